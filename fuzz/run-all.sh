#!/bin/sh
# Builds the readers' fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in a build
# folder of their own and runs them side by side, one low-priority process per target, each
# with the memory bound and time-out of its reader. Findings land in LOGDIR/artifacts/<target>/,
# new inputs in LOGDIR/corpus/<target>/ (the seeds in tests/fuzz/ are only read).
# Usage: fuzz/run-all.sh SECONDS LOGDIR [target...]   (no targets: all of them)
# FUZZ_BUILD_DIR overrides the build folder (default: build-fuzz).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
secs=${1:?seconds}
logs=${2:?log folder}
shift 2
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
. "$here/limites.sh"
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)

FUZZ_BUILD_DIR=$build "$here/build.sh" fuzz_all

# The PDF reader's own run (fuzz/run.sh) seeds it with generated shapes as well.
targets=${*:-$(all_targets | grep -v '^pdf_reader$')}
for t in $targets; do
    set -- $(limits "$t")
    mkdir -p "$logs/corpus/$t" "$logs/artifacts/$t"
    QT_QPA_PLATFORM=offscreen nice -n 19 "$build/fuzz/${t}_fuzz" "$logs/corpus/$t" "$(seeds "$t")" \
        -max_total_time="$secs" -max_len="$1" -rss_limit_mb="$2" -malloc_limit_mb="$2" -timeout="$3" \
        -artifact_prefix="$logs/artifacts/$t/" -print_final_stats=1 \
        > "$logs/$t.log" 2>&1 &
    echo "$!" > "$logs/$t.pid"
    echo "$t: pid $!, log $logs/$t.log"
done
