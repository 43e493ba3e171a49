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
  # GCC takes the files of a batch for headers, and a test fixture in an anonymous namespace
  # then draws a warning that holds only for real headers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
