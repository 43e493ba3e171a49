# Fewer and larger translation units: each library and test suite is compiled in batches of
# files (CMake's unity build), so the Qt, GoogleTest and standard headers, most of the time of a
# file, are parsed once per batch. A batch is one translation unit: helpers that two files of a
# target define under one name (in anonymous namespaces, or static) would clash there, so those
# files compile on their own, as listed here. A clash shows at once as a redefinition error:
# list the file, or give the helper a distinct name.
option(VV_UNITY "Compile each library and test suite in batches of files" ON)
set(VV_UNITY_BATCH 8 CACHE STRING "Files per batch of the unity build")

set(VV_UNITY_ALONE
  tests/common/test_main.cpp
  core/textutil.cpp
  core/validators.cpp
  shell/acciones.cpp
  shell/importexport.cpp
  shell/tferrores.cpp
  shell/tupanel.cpp
  dialogs/tablasfilas.cpp
  dialogs/tfbuscacodigo.cpp
  dialogs/tfdeclaracion.cpp
  dialogs/tfgridfila.cpp
  dialogs/tfseleccion.cpp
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
  submission/dialogos.cpp
  submission/envio.cpp
  submission/tfsocket.cpp
  tests/core/bloqueodocumento_test.cpp
  tests/core/code128_test.cpp
  tests/core/codelists_test.cpp
  tests/core/controls_test.cpp
  tests/core/fallosfichero_test.cpp
  tests/core/focuscontroller_test.cpp
  tests/core/griddata_test.cpp
  tests/core/ini_test.cpp
  tests/core/listas_test.cpp
  tests/core/proxy_test.cpp
  tests/core/solicitud_test.cpp
  tests/core/tcrypto_test.cpp
  tests/core/textutil_test.cpp
  tests/core/tfuncion_test.cpp
  tests/core/validators_test.cpp
  tests/shell/acciones_test.cpp
  tests/shell/comprobacionjava_test.cpp
  tests/shell/docking_test.cpp
  tests/shell/importexport_test.cpp
  tests/shell/nombre_test.cpp
  tests/shell/panel_test.cpp
  tests/shell/settings_test.cpp
  tests/shell/tferrores_test.cpp
  tests/shell/tfimprimir_test.cpp
  tests/shell/tfprincipal_test.cpp
  tests/shell/tfquant_test.cpp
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
  tests/form/validacion_test.cpp
  tests/dialogs/busquedamunicipio_test.cpp
  tests/dialogs/tablasfilas_test.cpp
  tests/dialogs/tfcnae_test.cpp
  tests/dialogs/tfdeclaracion_test.cpp
  tests/dialogs/tfgridfila_test.cpp
  tests/dialogs/tfmeses_test.cpp
  tests/dialogs/tfseleccion_test.cpp
  tests/dialogs/vistaslista_test.cpp
  tests/export/fuenteformulario_test.cpp
  tests/export/generarxml_test.cpp
  tests/annex/comandos_test.cpp
  tests/annex/herramientas_java_test.cpp
  tests/annex/loquesepregunta_test.cpp
  tests/annex/muerte_anexo_test.cpp
  tests/annex/pipeline_test.cpp
  tests/annex/tforms_test.cpp
  tests/annex/pdf/hashtables_test.cpp
  tests/annex/pdf/libpdf_test.cpp
  tests/submission/conexion_test.cpp
  tests/submission/dialogos_test.cpp
  tests/submission/paquete_test.cpp
  tests/submission/rutaenlinea_test.cpp
  tests/submission/tfsocket_test.cpp)

# vv_unity(TARGET SOURCES...): TARGET compiles its SOURCES in batches, but those listed above.
function(vv_unity target)
  if(NOT VV_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VV_UNITY_BATCH})
  foreach(src ${ARGN})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST VV_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
