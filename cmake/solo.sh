#!/bin/sh
# Compiler launcher of the include check (VvUnity.cmake): runs the compile command it is given for
# syntax only, and on success leaves the empty object that tells the build the file compiled
# alone. The dependency file comes from the same run, so a changed header checks its users again.
obj=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && obj=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit
: > "$obj"
