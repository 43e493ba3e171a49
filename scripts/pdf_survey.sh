#!/bin/sh
# Interoperability survey of the PDF library (not a test: it depends on what is installed).
# Every PDF under /usr/share/doc, the shapes of tests/data/pdf/regresion.py, and files made by
# qpdf (each mode), Ghostscript, LibreOffice, cairo and Qt when they are installed, are appended
# to the small form tests/data/pdf/formulari.pdf by build/bin/pdf_adjuntar. An appended file
# passes when qpdf --check finds no more trouble in the output than in the source, and the text
# of the appended pages (pdftotext) equals that of the source.
#   scripts/pdf_survey.sh [BUILD_DIR]        prints one line per file, then the totals
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
tool=$build/bin/pdf_adjuntar
host=$root/tests/data/pdf/formulari.pdf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

# --- the files ------------------------------------------------------------------------------
n=0
find -L /usr/share/doc -type f \( -name '*.pdf' -o -name '*.pdf.gz' \) | sort | while read -r f; do
    n=$((n + 1))
    dst="$work/in/doc_$(echo "$f" | sed 's|/usr/share/doc/||; s|/|_|g; s|\.gz$||')"
    case "$f" in *.gz) gzip -dc "$f" > "$dst" ;; *) cp "$f" "$dst" ;; esac
    head -c 5 "$dst" | grep -q '%PDF-' || rm -f "$dst"
done
python3 "$root/tests/data/pdf/regresion.py" "$work/gen" --small >/dev/null 2>&1
for f in "$work"/gen/*.pdf; do cp "$f" "$work/in/regresion_$(basename "$f")"; done

# Qt (QPdfWriter), the source of the qpdf modes below.
cat > "$work/qt.cpp" <<'CPP'
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QPdfWriter w(QString::fromLocal8Bit(argv[1]));
    QPainter p(&w);
    for (int i = 0; i < 3; ++i) {
        if (i) w.newPage();
        p.drawText(QPointF(300, 600), QStringLiteral("Pagina Qt %1 amb accents: àéíòú").arg(i + 1));
    }
    return 0;
}
CPP
if g++ -std=c++17 -fPIC "$work/qt.cpp" -o "$work/qt" $(pkg-config --cflags --libs Qt6Gui) 2>/dev/null; then
    QT_QPA_PLATFORM=offscreen "$work/qt" "$work/in/qt.pdf"
fi
src=$work/in/qt.pdf
[ -f "$src" ] || src=$work/gen/clasico.pdf
big=$(ls -S "$work"/in/doc_* 2>/dev/null | head -1)
if command -v qpdf >/dev/null; then
    for s in "$src" ${big:+"$big"}; do
        b=$(basename "$s" .pdf)
        i=0
        for mode in "--object-streams=generate" "--object-streams=preserve" "--object-streams=disable" \
                    "--qdf" "--linearize" "--linearize --object-streams=generate" "--compress-streams=n" \
                    "--newline-before-endstream" "--normalize-content=y" "--stream-data=uncompress" \
                    "--encrypt u o 256 --" "--allow-weak-crypto --encrypt u o 128 --use-aes=n --" \
                    "--allow-weak-crypto --encrypt u o 40 --"; do
            i=$((i + 1))
            # shellcheck disable=SC2086
            qpdf $mode "$s" "$work/in/qpdf${i}_$b.pdf" 2>/dev/null
            [ $? -le 3 ] || rm -f "$work/in/qpdf${i}_$b.pdf"
        done
    done
fi
if command -v gs >/dev/null; then
    for lvl in 1.4 1.5 1.7; do
        gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=pdfwrite -dCompatibilityLevel=$lvl \
            -sOutputFile="$work/in/gs_$lvl.pdf" "$src" 2>/dev/null
    done
fi
if command -v soffice >/dev/null; then
    printf 'Informe de LibreOffice\n\nSegona linia amb accents: àéíòú\n' > "$work/lo.txt"
    (cd "$work" && timeout 120 soffice --headless --convert-to pdf lo.txt >/dev/null 2>&1) && mv "$work/lo.pdf" "$work/in/libreoffice.pdf"
fi
py=python3; [ -x /usr/bin/python3 ] && py=/usr/bin/python3
if $py -c 'import cairo' 2>/dev/null; then
    $py - "$work/in/cairo.pdf" <<'PY'
import sys, cairo
s = cairo.PDFSurface(sys.argv[1], 595, 842)
c = cairo.Context(s)
for i in range(3):
    c.select_font_face("Sans")
    c.set_font_size(20)
    c.move_to(72, 100)
    c.show_text("Pagina cairo %d" % (i + 1))
    c.show_page()
s.finish()
PY
fi

# --- the survey -----------------------------------------------------------------------------
pass=0; fail=0; refused=0; total=0
: > "$work/refusals"
for f in "$work"/in/*.pdf; do
    total=$((total + 1))
    name=$(basename "$f")
    out=$("$tool" "$host" "$f" "$work/out.pdf" 2>&1)
    first=$(echo "$out" | head -1)
    meas=$(echo "$out" | tail -1)
    if [ "$first" != "ok" ]; then
        refused=$((refused + 1))
        reason=$(echo "$first" | sed 's/^error: //; s/desplazamiento: [0-9]*/desplazamiento: N/')
        echo "$reason" >> "$work/refusals"
        echo "REFUSED $name ($meas): $reason"
        continue
    fi
    qpdf --check "$f" >/dev/null 2>&1; qs=$?
    qpdf --check "$work/out.pdf" >/dev/null 2>&1; qo=$?
    pdftotext "$f" "$work/a.txt" 2>/dev/null
    pdftotext -f 3 "$work/out.pdf" "$work/b.txt" 2>/dev/null
    if [ $qo -le $qs ] && cmp -s "$work/a.txt" "$work/b.txt"; then
        pass=$((pass + 1))
        echo "PASS    $name ($meas)"
    else
        fail=$((fail + 1))
        echo "FAIL    $name ($meas): qpdf source $qs output $qo, text $(cmp -s "$work/a.txt" "$work/b.txt" && echo same || echo differs)"
    fi
done
echo
echo "files: $total  passed: $pass  failed: $fail  refused: $refused"
[ -s "$work/refusals" ] && { echo "refused, by reason:"; sort "$work/refusals" | uniq -c | sort -rn; }
exit 0
