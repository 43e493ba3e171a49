#!/bin/sh
# Makes the class-data sharing archive of the converter tools:
#   herramientas-cds.sh <java> <tools folder> <sample page document> <archive>
# Runs the three tools once on the sample as the program runs them, records the classes they
# load, and dumps the JDK's among them (with the JDK's own default list) into the archive. The
# tools' own classes and iText stay out: the program runs the tools from a fresh copy of their
# folder each time, a path that class-data sharing would not match for application classes, so
# the archive holds only the runtime's classes and is valid wherever it is copied. A failure leaves
# no archive and the tools run without one.
set -u
. "$(dirname "$0")/../cds-volcado.sh"
java=$1 tools=$2 sample=$3 archive=$4
work=$(mktemp -d) || exit 0
trap 'rm -rf "$work"' EXIT
rm -f "$archive"

cp "$sample" "$work/Stemp00.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<comApp><workPaths><inFiles><inFile>%s</inFile></inFiles></workPaths></comApp>' \
    "$work/Stemp00.xml" >"$work/Scomunicacion.xml"
printf 'size=8\nheader.left=VEVERIVOV 0\nfooter.center=P\xe0gina {page} de {pages}\n' >"$work/t.xtf"
printf 'mark=ESBORRANY\nheader.center=Esborrany\n' >"$work/b.xtf"

# The options the program gives the tools that bear on which classes they load.
opts="-Djava.awt.headless=true -Djava.locale.providers=COMPAT"
list() { echo "$work/$1.classlist"; }
cd "$tools" || exit 0
"$java" $opts -XX:DumpLoadedClassList="$(list conv)" -cp "pdfConv.jar:$tools/*" pdfConv \
    "$work/Scomunicacion.xml" /usr/share/fonts/truetype/ >/dev/null 2>&1
"$java" $opts -XX:DumpLoadedClassList="$(list merge)" -cp "PaginaZEVEZ.jar:$tools/*" \
    zenda/conversores/paginacionpdf/PdfMerge "$work" "$work/StempTotal.pdf" >/dev/null 2>&1
cd "$work" || exit 0
"$java" $opts -XX:DumpLoadedClassList="$(list post)" -cp "$tools/PaginaZEVEZ.jar:$tools/*" \
    zenda/conversores/paginacionpdf/PostProcesoCabsPies b.xtf "" "" "" t.xtf t.xtf t.xtf 2.5 1 0 \
    "$work/StempTotal.pdf" "$work/S.pdf" /usr/share/fonts/truetype/ >/dev/null 2>&1
[ -s "$work/S.pdf" ] || { echo "herramientas-cds.sh: the sample run failed; no archive" >&2; exit 0; }

# The runtime's default list first, then what the tools add, without their own classes.
volcar_cds "$java" "$work" "$archive" herramientas-cds.sh 'pdfConv|TformRenderer|Fonts|zenda/' \
    "$(list conv)" "$(list merge)" "$(list post)"
exit 0
