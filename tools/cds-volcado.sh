# Sourced by the scripts that make the Java tools' class-data sharing archives.
#
# volcar_cds <java> <work folder> <archive> <script name> <own classes> <class list>...
# Dumps into <archive> the runtime's default class list followed by the classes the given lists
# recorded, each once, without iText's classes nor those whose name begins as <own classes> (an
# extended regular expression of alternatives, such as 'zenda/|pdfConv'). A failed dump leaves no
# archive and says so on the error output, naming <script name>.
volcar_cds() {
    cds_java=$1 cds_work=$2 cds_archive=$3 cds_nombre=$4 cds_propias=$5
    shift 5
    cds_home=$(dirname "$(dirname "$(readlink -f "$(command -v "$cds_java")")")")
    {
        cat "$cds_home/lib/classlist" 2>/dev/null
        cat "$@"
    } | grep -v -E "^(@lambda-proxy |@lambda-form-invoker )?(com/lowagie/|org/bouncycastle/|$cds_propias)" \
        | grep -v '^#' | awk '!seen[$0]++' >"$cds_work/all.classlist"
    "$cds_java" -Xshare:dump -XX:SharedClassListFile="$cds_work/all.classlist" -XX:SharedArchiveFile="$cds_archive" \
        >"$cds_work/dump.log" 2>&1 || { rm -f "$cds_archive"; echo "$cds_nombre: dump failed; no archive" >&2; }
}
