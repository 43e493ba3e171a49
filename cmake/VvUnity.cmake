# Fewer and larger translation units: each library and test suite is compiled in batches of
# files (CMake's unity build), so the Qt, GoogleTest and standard headers, most of the time of a
# file, are parsed once per batch. A batch is one translation unit, so the file-local helpers of
# a target's files (anonymous namespaces, static) each have a name of their own: a clash shows
# as a redefinition or an ambiguous call in a Unity/unity_N_cxx.cxx file. A file-wide
# `using namespace` reaches the files after it in the batch too.
option(VV_UNITY "Compile each library and test suite in batches of files" ON)
set(VV_UNITY_BATCH 8 CACHE STRING "Files per batch of the unity build")

# vv_unity(TARGET): TARGET compiles its sources in batches.
function(vv_unity target)
  if(NOT VV_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VV_UNITY_BATCH})
  set_property(GLOBAL APPEND PROPERTY VV_UNITY_TARGETS ${target})
  # GCC takes the files of a batch for headers, and a test fixture in an anonymous namespace
  # then draws a warning that holds only for real headers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A batch hides a missing include: a file that uses a header it does not include compiles while a
# file before it in its batch includes that header, and fails once the batches change or
# VV_UNITY is off. The include check compiles each file of the listed unity targets alone, for
# syntax only (no code, no ccache), into a target of its own, <target>_solo, that the default
# build builds: an empty object marks a file that compiled alone, so only a changed file or
# header is checked again. A file alone costs some 4 s of processor, most of it Qt's headers:
# the default list, the form and shell libraries (53 files), takes about 100 s on CI's
# two cores; `all` checks every unity target (260 files, some fifteen minutes on two cores),
# OFF none.
set(VV_INCLUDE_CHECK "vv_form;vv_shell" CACHE STRING
    "Unity targets whose files are also compiled one by one for syntax (all, OFF or a list)")

# vv_include_check(): the <target>_solo targets; called once, after every target is defined, so
# that each copies its target's final include folders, definitions and libraries.
function(vv_include_check)
  if(NOT VV_UNITY OR NOT VV_INCLUDE_CHECK OR VV_SANITIZE OR VV_FUZZ)
    return()
  endif()
  get_property(unity GLOBAL PROPERTY VV_UNITY_TARGETS)
  if(VV_INCLUDE_CHECK STREQUAL "all")
    set(targets ${unity})
  else()
    set(targets ${VV_INCLUDE_CHECK})
  endif()
  add_custom_target(include_check)
  foreach(target IN LISTS targets)
    if(NOT target IN_LIST unity)
      message(FATAL_ERROR "VV_INCLUDE_CHECK: ${target} is no unity target")
    endif()
    get_target_property(srcs ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    list(TRANSFORM srcs PREPEND ${dir}/ REGEX "^[^/]")
    set(solo ${target}_solo)
    add_library(${solo} OBJECT ${srcs})
    foreach(prop INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
      get_target_property(value ${target} ${prop})
      if(value)
        set_property(TARGET ${solo} PROPERTY ${prop} ${value})
      endif()
    endforeach()
    # Warnings are the real build's to give; a file's own warnings would show twice.
    target_compile_options(${solo} PRIVATE -w)
    set_target_properties(${solo} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF
      CXX_COMPILER_LAUNCHER "sh;${CMAKE_SOURCE_DIR}/cmake/solo.sh")
    add_dependencies(include_check ${solo})
  endforeach()
endfunction()
