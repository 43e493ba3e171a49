# Fewer and larger translation units: each library and test suite is compiled in batches of
# files (CMake's unity build), so the Qt, GoogleTest and standard headers, most of the time of a
# file, are parsed once per batch. A batch is one translation unit: helpers that two files of a
# target define under one name (in anonymous namespaces, or static) would clash there, so those
# files compile on their own, as listed here. A clash shows at once as a redefinition error:
# list the file, or give the helper a distinct name.
option(VV_UNITY "Compile each library and test suite in batches of files" ON)
set(VV_UNITY_BATCH 8 CACHE STRING "Files per batch of the unity build")

set(VV_UNITY_ALONE
  form/accionesgrid.cpp
  form/codigo.cpp
  form/comprobaciones.cpp
  form/comprobaciones_empresas.cpp
  form/declaraciones.cpp
  form/dibujogrids.cpp
  form/empresas.cpp
  form/indicadores.cpp
  form/inventario_empresas.cpp
  form/inventario_pic.cpp
  form/memoria.cpp
  form/memoriaform.cpp
  form/presupuesto.cpp
  form/registrosempresas.cpp
  form/reglasempresa.cpp
  form/selectores.cpp
  form/tframe_empresas.cpp
  form/validacion.cpp
  tests/form/accionesgrid_test.cpp
  tests/form/alturasfilas_test.cpp
  tests/form/ayudasgrid_test.cpp
  tests/form/builder_test.cpp
  tests/form/cadenapresupuesto_test.cpp
  tests/form/casillas_test.cpp
  tests/form/codigo_test.cpp
  tests/form/comprobaciones_test.cpp
  tests/form/dibujogrids_test.cpp
  tests/form/empresas_test.cpp
  tests/form/formatosregionales_test.cpp
  tests/form/indicadores_test.cpp
  tests/form/memoria_test.cpp
  tests/form/paginasempresa_test.cpp
  tests/form/personalintern_test.cpp
  tests/form/presupuesto_test.cpp
  tests/form/reglasempresa_test.cpp
  tests/form/selectores_test.cpp
  tests/form/tfpic_lifecycle_test.cpp
  tests/form/tfsolicitud_test.cpp
  tests/form/validacion_test.cpp)

# vv_unity(TARGET SOURCES...): TARGET compiles its SOURCES in batches, but those listed above.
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
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST VV_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
