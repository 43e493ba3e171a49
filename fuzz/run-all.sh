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
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DVV_FUZZ=ON -DCMAKE_BUILD_TYPE=Fuzz \
        -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
fi
cmake --build "$build" -j3 --target fuzz_all

# name  max_len  rss_limit_mb  timeout_s
# The time-outs are wall-clock: at nice 19 on a loaded machine an input that takes 50 ms of CPU
# was seen to wait over a minute (inside the sanitizer's allocator), so they are set far above
# any input's own time; a real hang still ends the run.
limits() {
    case $1 in
    documento)           echo 65536 1536 300 ;;
    ajustes)             echo 16384 1024 300 ;;
    listas)              echo 65536 1024 300 ;;
    lista_seleccion)     echo 65536 1024 300 ;;
    paquete)             echo 65536 1536 300 ;;
    respuesta_conversor) echo 16384 1024 300 ;;
    respuesta_servidor)  echo 4096 512 300 ;;
    importes_fechas)     echo 256 512 300 ;;
    *) echo "unknown target $1" >&2; exit 2 ;;
    esac
}

# A small quarantine and no returning of memory to the system: less allocator work per input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1}

targets=${*:-"documento ajustes listas lista_seleccion paquete respuesta_conversor respuesta_servidor importes_fechas"}
for t in $targets; do
    set -- $(limits "$t")
    mkdir -p "$logs/corpus/$t" "$logs/artifacts/$t"
    QT_QPA_PLATFORM=offscreen nice -n 19 "$build/fuzz/${t}_fuzz" "$logs/corpus/$t" "$root/tests/fuzz/$t" \
        -max_total_time="$secs" -max_len="$1" -rss_limit_mb="$2" -malloc_limit_mb="$2" -timeout="$3" \
        -artifact_prefix="$logs/artifacts/$t/" -print_final_stats=1 \
        > "$logs/$t.log" 2>&1 &
    echo "$!" > "$logs/$t.pid"
    echo "$t: pid $!, log $logs/$t.log"
done
