#!/bin/sh
# What CI runs: builds every fuzz target (fuzz/build.sh fuzz_all) and runs each in turn for
# SECONDS over its seeds, with its reader's bounds, so that neither the fuzz build nor a target
# can break unseen. Fails on the first target that does not build, crashes or finds anything;
# its log is printed. New inputs go to a temporary folder (the seeds are only read).
# Usage: fuzz/smoke.sh [SECONDS]   (default 4). FUZZ_FLAGS defaults to -O0 here.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
. "$here/limites.sh"
secs=${1:-4}
# A build folder apart from the -O1 one of the long runs, so that neither rebuilds the other.
build=${FUZZ_BUILD_DIR:-$root/build-fuzz-smoke}
FUZZ_BUILD_DIR=$build FUZZ_FLAGS=${FUZZ_FLAGS:--O0} "$here/build.sh" fuzz_all
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
for t in $(all_targets); do
    set -- $(limits "$t")
    mkdir -p "$work/$t"
    start=$(date +%s)
    if ! QT_QPA_PLATFORM=offscreen "$build/fuzz/${t}_fuzz" "$work/$t" "$(seeds "$t")" \
        -max_total_time="$secs" -max_len="$1" -rss_limit_mb="$2" -malloc_limit_mb="$2" -timeout="$3" \
        -artifact_prefix="$work/$t/" -print_final_stats=1 > "$work/$t.log" 2>&1; then
        tail -n 60 "$work/$t.log"
        echo "fuzz target $t failed" >&2
        exit 1
    fi
    echo "fuzz target $t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$') inputs in $(( $(date +%s) - start ))s"
done
