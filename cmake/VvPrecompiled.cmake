# Precompiled headers: the Qt, GoogleTest and standard headers that nearly every file includes,
# parsed once per kind of target instead of once per file. Off by default: GCC's header of
# QtCore alone is some 100 MB, and on our virtual machines, where a page fault is dear, mapping
# it into each compiler cost as much system time as it saved in parsing (core and its suite
# measured 850 s of CPU with them against 770 s without); the unity build (VvUnity.cmake) saves
# the parsing instead. Only headers from outside the project go here: a project header would
# rebuild every user of the list on each change. Each list is a superset of the one before it.
option(VV_PCH "Precompile the common Qt, GoogleTest and standard headers" OFF)

# Code that must not see Qt Gui or Widgets (core's logic, the PDF library).
set(VV_PCH_HEADERS_logic
  <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional> <stdexcept>
  <string> <utility> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QPointer>
  <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QUrl>)
# The widget libraries and the programs on them.
set(VV_PCH_HEADERS_widgets ${VV_PCH_HEADERS_logic}
  <QColor> <QImage> <QKeyEvent> <QPainter>
  <QAbstractButton> <QAction> <QApplication> <QDialog> <QHBoxLayout> <QHeaderView> <QLabel>
  <QLineEdit> <QPushButton> <QScrollArea> <QTabWidget> <QTextBrowser> <QToolBar>
  <QVBoxLayout> <QWidget>)
# Test code, and the benchmarks (which share the test support).
set(VV_PCH_HEADERS_tests ${VV_PCH_HEADERS_widgets}
  <gtest/gtest.h>
  <QElapsedTimer> <QProcess> <QSignalSpy> <QStandardPaths> <QTemporaryDir> <QTest>)
set(VV_PCH_HEADERS_bench ${VV_PCH_HEADERS_tests})

# vv_precompile(TARGET KIND [REUSE_ONLY]): TARGET compiles with the precompiled headers of KIND
# (logic, widgets, tests or bench), built once and reused by every target of the kind. GCC takes
# a reused header only from a build with the same flags whose macros the user defines alike (it
# may define more, if the headers do not test them); a mismatch is reported by -Winvalid-pch,
# and the file then compiles without it. So the logic and widget headers are built by targets
# of their own that see the fewest Qt module macros, and the test headers by the test support
# library, whose macros and flags every suite shares. Clang refuses a mismatched header
# outright, so under clang each target builds its own, except a REUSE_ONLY one (a program of a
# file or two, for which building the headers costs more than it saves).
function(vv_precompile target kind)
  cmake_parse_arguments(A "REUSE_ONLY" "" "" ${ARGN})
  if(NOT VV_PCH OR (A_REUSE_ONLY AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU"))
    return()
  endif()
  if(NOT DEFINED VV_PCH_HEADERS_${kind})
    message(FATAL_ERROR "vv_precompile: no header list for '${kind}'")
  endif()
  get_property(owner GLOBAL PROPERTY VV_PCH_OWNER_${kind})
  if(owner AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${VV_PCH_HEADERS_${kind}})
    if(NOT owner)
      set_property(GLOBAL PROPERTY VV_PCH_OWNER_${kind} ${target})
    endif()
  endif()
endfunction()

if(VV_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(vv_pch_stub ${CMAKE_BINARY_DIR}/vv_pch_stub.cpp)
  file(WRITE ${vv_pch_stub} "// only here to build the precompiled headers of its target\n")
  add_library(vv_pch_logic OBJECT ${vv_pch_stub})
  target_link_libraries(vv_pch_logic PRIVATE Qt6::Core)
  vv_precompile(vv_pch_logic logic)
  add_library(vv_pch_widgets OBJECT ${vv_pch_stub})
  target_link_libraries(vv_pch_widgets PRIVATE Qt6::Widgets)
  vv_precompile(vv_pch_widgets widgets)
endif()

# ccache caches a precompiled header and its users only when told to ignore the macros and the
# time stamps that a header build records; without that it compiles them uncached every time.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "(^|/)ccache$" AND VV_PCH)
  set(CMAKE_CXX_COMPILER_LAUNCHER env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
