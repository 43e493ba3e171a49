#!/bin/sh
# Builds the PDF reader's fuzz target (fuzz/build.sh: clang, libFuzzer, AddressSanitizer, UBSan,
# from the libraries' own build targets) and runs it on inputs up to 1 MB, seeded with the shapes
# of tests/data/pdf/regresion.py. Usage: fuzz/run.sh [seconds] [extra libFuzzer options...]
# FUZZ_BUILD_DIR: the build folder (default build-fuzz). FUZZ_BUILD_ONLY=1 builds and stops.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
. "$here/limites.sh"
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
secs=${1:-600}
[ $# -gt 0 ] && shift
FUZZ_BUILD_DIR=$out "$here/build.sh" pdf_reader_fuzz
[ -n "${FUZZ_BUILD_ONLY:-}" ] && exit 0
mkdir -p "$out/corpus" "$out/artifacts"
cp -n "$(seeds pdf_reader)"/* "$out/corpus/" 2>/dev/null || true
# Seeds of the shapes real files have: cross-reference and object streams, hybrid tables,
# encryption, inherited page attributes, a flooded table (small versions).
python3 "$root/tests/data/pdf/regresion.py" "$out/corpus" --small || true
set -- $(limits pdf_reader) "$@"
len=$1 rss=$2
shift 3
cd "$out"
exec ./fuzz/pdf_reader_fuzz corpus -max_total_time="$secs" -max_len="$len" -len_control=0 -rss_limit_mb="$rss" -timeout=10 \
    -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$@"
