#!/bin/sh
# Builds the PDF reader fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and runs it.
# Not part of the default build (`cmake --build build --target pdf_reader_fuzz` builds it when clang
# is installed). Usage: fuzz/run.sh [seconds] [extra libFuzzer options...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
secs=${1:-600}
[ $# -gt 0 ] && shift
mkdir -p "$out/corpus" "$out/artifacts"
qtflags=$(pkg-config --cflags Qt6Core)
qtlibs=$(pkg-config --libs Qt6Core)
clang++ -std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" $qtflags \
    "$here/pdf_reader_fuzz.cpp" "$root"/annex/pdf/*.cpp \
    $qtlibs -lz -o "$out/pdf_reader_fuzz"
# FUZZ_BUILD_ONLY=1 builds the fuzzer and stops (the build's optional target uses it).
[ -n "${FUZZ_BUILD_ONLY:-}" ] && exit 0
cp -n "$root"/tests/data/pdf/corpus/* "$out/corpus/" 2>/dev/null || true
# Seeds of the shapes real files have: cross-reference and object streams, hybrid tables,
# encryption, inherited page attributes, a flooded table (small versions).
python3 "$root/tests/data/pdf/regresion.py" "$out/corpus" --small || true
cd "$out"
# Inputs up to 1 MB, so that faults that grow with the size of the file are in reach.
exec ./pdf_reader_fuzz corpus -max_total_time="$secs" -max_len=1048576 -len_control=0 -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@"
