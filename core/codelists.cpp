/*
 * Reads the three classification lists into one process-wide CodeLists and turns each line of a
 * list into a code and description pair.
 */
#include "core/codelists.h"

#include "core/listas.h"
#include "core/programfolder.h"

namespace vv {

CodeLists &codeLists()
{
    // A function-local static, built on the first call; CargarListados fills it in place.
    static CodeLists lists;
    return lists;
}

L_registros parseCodeList(const QByteArray &plain)
{
    L_registros list;
    for (const QString &line : lineasDeLista(plain, UltimaLinea::Dato)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        registro r;
        // The line is split at the first TAB only: "01\tA\tB" gives code "01 " and description
        // "A\tB " once the blanks are appended. Without a TAB the code ends up as a single blank.
        if (tab < 0) {
            r.descripcion = line;
        } else {
            r.codigo = line.left(tab);
            r.descripcion = line.mid(tab + 1);
        }
        r.codigo += QLatin1Char(' ');
        r.descripcion += QLatin1Char(' ');
        list.append(r);
    }
    return list;
}

QString codeListPath(const QString &name)
{
    return programPath(QStringLiteral("Llistats/") + name + QStringLiteral(".bd"));
}

L_registros CargarListado(const QString &name)
{
    // The plain text is only an internal step: it never touches the disk.
    return parseCodeList(leerListaTexto(codeListPath(name), UltimaLinea::Dato));
}

void CargarListados()
{
    CodeLists &lists = codeLists();
    lists.ListaIAE = CargarListado(QStringLiteral("IAE98"));
    lists.ListaCnae = CargarListado(QStringLiteral("cnae"));
    lists.ListaCodisSIC = CargarListado(QStringLiteral("CodisSIC"));
}

} // namespace vv
