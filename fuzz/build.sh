#!/bin/sh
# Builds fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) from the libraries' own
# build targets, in a build folder of their own (-DVV_FUZZ=ON): the sources of each library are
# the ones its CMake target lists, so a new file of a library is in every fuzz build at once.
# Usage: fuzz/build.sh TARGET...   (fuzz_all: every target; pdf_reader_fuzz, documento_fuzz, ...)
# FUZZ_BUILD_DIR: the build folder (default build-fuzz). FUZZ_FLAGS: the compiler's optimisation
# and debug flags (default "-O1 -gline-tables-only", for long runs; CI takes -O0, which compiles in
# a third of the time). FUZZ_JOBS: parallel jobs (default 3).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
flags=${FUZZ_FLAGS:--O1 -gline-tables-only}
[ $# -gt 0 ] || { echo "usage: fuzz/build.sh TARGET..." >&2; exit 2; }
launcher=
command -v ccache >/dev/null 2>&1 && launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
cmake -S "$root" -B "$build" -G Ninja -DVV_FUZZ=ON -DCMAKE_BUILD_TYPE=Fuzz \
    "-DCMAKE_CXX_FLAGS_FUZZ=$flags" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $launcher >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-3}" --target "$@"
