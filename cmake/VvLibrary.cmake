# vv_library(NAME DIR [RECURSE] [PCH KIND] DEPS ...): a static library of every .cpp/.h in DIR,
# compiled with the precompiled headers of KIND (see VvPrecompiled.cmake).
# Sources are globbed so that adding a file needs no edit here.
function(vv_library name dir)
  cmake_parse_arguments(A "RECURSE" "PCH" "DEPS" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  endif()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// this library has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_PCH)
    vv_precompile(${name} ${A_PCH})
  endif()
  vv_unity(${name})
endfunction()

# Test code is half of a cold build: it is compiled lighter than the libraries it checks, which
# keep the build type's flags. -Og (the optimisations that keep code debuggable, and the
# warnings that need data flow) and line tables compile a suite about a quarter faster than -O1.
function(vv_light_test_code target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -Og -g1)
  endif()
endfunction()

# vv_tests(NAME DIR DEPS ...): one test executable of every .cpp in DIR, run through CTest.
function(vv_tests name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  # The sanitized build runs the suites it was asked for only.
  if(VV_SANITIZE AND NOT name IN_LIST VV_SANITIZE_TESTS AND NOT VV_SANITIZE_TESTS STREQUAL "all")
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE vv_testmain vv_testsupport ${A_DEPS})
  vv_light_test_code(${name})
  vv_precompile(${name} tests)
  vv_unity(${name})
  if(VV_SANITIZE)
    # One process per suite: a sanitized start-up for each case costs more than the cases.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    add_dependencies(sanitize_all ${name})
    return()
  endif()
  # Case names come from the name generators, never from printed values (which may be bytes that
  # change from run to run).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
