# Sourced by the fuzz scripts: each target's seeds and the bounds of its reader.
# limits TARGET prints: max_len rss_limit_mb timeout_s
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
    # Inputs up to 1 MB, so that faults that grow with the size of the file are in reach.
    pdf_reader)          echo 1048576 2048 300 ;;
    *) echo "unknown target $1" >&2; exit 2 ;;
    esac
}

# The seeds of TARGET (only read: new inputs go elsewhere).
seeds() {
    if [ "$1" = pdf_reader ]; then echo "$root/tests/data/pdf/corpus"; else echo "$root/tests/fuzz/$1"; fi
}

# Every target, in the order of fuzz/CMakeLists.txt.
all_targets() {
    sed -n '/^set(vv_fuzz_targets/,/)/p' "$root/fuzz/CMakeLists.txt" | tr -d '()' |
        awk '{for (i = 1; i <= NF; i++) if ($i !~ /vv_/) print $i}'
}

# A small quarantine and no returning of memory to the system: less allocator work per input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1}
