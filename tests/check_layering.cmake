# The library order, checked from the include lines: a library includes headers of its own or
# of earlier libraries only, and widget-free libraries include no Qt Widgets header.
set(libraries core core/widgets shell dialogs form export annex/pdf annex submission)

# The library a path (relative to the source root) belongs to: the longest listed prefix.
function(library_of path out)
  set(found "")
  set(found_len 0)
  foreach(lib ${libraries})
    string(LENGTH "${lib}/" len)
    string(SUBSTRING "${path}" 0 ${len} head)
    if(head STREQUAL "${lib}/" AND len GREATER found_len)
      set(found ${lib})
      set(found_len ${len})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(bad "")
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/core/*.h ${ROOT}/core/*.cpp ${ROOT}/shell/*.h ${ROOT}/shell/*.cpp
  ${ROOT}/dialogs/*.h ${ROOT}/dialogs/*.cpp ${ROOT}/form/*.h ${ROOT}/form/*.cpp
  ${ROOT}/export/*.h ${ROOT}/export/*.cpp ${ROOT}/annex/*.h ${ROOT}/annex/*.cpp
  ${ROOT}/submission/*.h ${ROOT}/submission/*.cpp)
foreach(f ${files})
  library_of("${f}" lib)
  list(FIND libraries "${lib}" rank)
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    library_of("${header}" target)
    if(target STREQUAL "")
      continue()
    endif()
    list(FIND libraries "${target}" target_rank)
    if(target_rank GREATER rank)
      list(APPEND bad "${f} (${lib}) includes ${header} (${target})")
    endif()
  endforeach()
  # Widget code stays in core/widgets: nothing else in core, nor export or annex/pdf, includes
  # Qt Widgets.
  if(lib STREQUAL "core" OR lib STREQUAL "export" OR lib STREQUAL "annex/pdf")
    file(STRINGS ${ROOT}/${f} lines REGEX "#include[ \t]*<(QtWidgets/|QWidget|QApplication|QMessageBox|QDialog|QLineEdit|QMainWindow|QTableView|QPrinter|QtPrintSupport)")
    if(lines)
      list(APPEND bad "${f} (${lib}) includes a Qt Widgets header")
    endif()
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Library order broken:\n  ${text}")
endif()
