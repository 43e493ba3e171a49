#!/bin/sh
# Makes the class-data sharing archive of the attachment tool:
#   adjuntador-cds.sh <java> <tools folder> <archive>
# Runs the tool, with the options the program gives it, on small reports it writes (one with a cross-reference
# table, one with a cross-reference stream, and a damaged one, so that the refusal's classes load
# too), records the classes it loads, and dumps the runtime's among them (with the runtime's own
# default list) into the archive. The tool's own classes and iText stay out: an archive that
# holds application classes is refused wherever the class path differs from the one it was made
# with (a class path that begins with a non-empty folder, as the pinned one does, or the jars
# copied elsewhere), while one of the runtime's classes alone is valid wherever the tools are.
# A failure leaves no archive, and the tool runs without one.
set -u
. "$(dirname "$0")/../cds-volcado.sh"
java=$1 tools=$2 archive=$3
work=$(mktemp -d) || exit 0
trap 'rm -rf "$work"' EXIT
rm -f "$archive"

# A one-page report, with a classic cross-reference table and with a cross-reference stream
# (its rows unfiltered), and a damaged one.
printf '%%PDF-1.4\n' >"$work/cuerpo"
n=0
for o in '<< /Type /Catalog /Pages 2 0 R >>' '<< /Type /Pages /Kids [3 0 R] /Count 1 >>' \
         '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>'; do
    n=$((n + 1))
    eval "off$n=$(wc -c <"$work/cuerpo")"
    printf '%d 0 obj\n%s\nendobj\n' "$n" "$o" >>"$work/cuerpo"
done
xref=$(wc -c <"$work/cuerpo")
{
    cat "$work/cuerpo"
    printf 'xref\n0 4\n0000000000 65535 f \n'
    printf '%010d 00000 n \n' "$off1" "$off2" "$off3"
    printf 'trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n' "$xref"
} >"$work/informe.pdf"
{
    sed '1s/1\.4/1.5/' "$work/cuerpo"
    printf '4 0 obj\n<< /Type /XRef /Size 5 /W [1 4 0] /Root 1 0 R /Length 25 >>\nstream\n'
    for o in 0 "$off1" "$off2" "$off3" "$xref"; do
        printf "\\$(printf '%03o' 1)\\$(printf '%03o' $((o >> 24 & 255)))\\$(printf '%03o' $((o >> 16 & 255)))"
        printf "\\$(printf '%03o' $((o >> 8 & 255)))\\$(printf '%03o' $((o & 255)))"
    done
    printf '\nendstream\nendobj\nstartxref\n%d\n%%%%EOF\n' "$xref"
} >"$work/informe.pdf.flujo"
{ printf '%%PDF-1.4\n'; head -c 200 /dev/zero | tr '\0' '\1'; printf '\n%%%%EOF\n'; } >"$work/informe.pdf.malo"

# The options the program gives the tool that bear on which classes it loads.
opts="-XX:TieredStopAtLevel=1 -XX:+UseSerialGC"
i=0
for f in "$work/informe.pdf" "$work/informe.pdf.flujo" "$work/informe.pdf.malo"; do
    i=$((i + 1))
    (cd "$tools" && "$java" $opts -XX:DumpLoadedClassList="$work/$i.classlist" \
        -cp "Adjuntador2.jar:$tools/*" com/zazire/adjuntador/Main "$work/r$i" "$f" "$f" >/dev/null 2>&1)
done
[ -s "$work/r1" ] && [ -s "$work/r2" ] && [ -s "$work/r3.txt" ] \
    || { echo "adjuntador-cds.sh: the sample run failed; no archive" >&2; exit 0; }

volcar_cds "$java" "$work" "$archive" adjuntador-cds.sh 'com/zazire/|zenda/' \
    "$work/1.classlist" "$work/2.classlist" "$work/3.classlist"
exit 0
