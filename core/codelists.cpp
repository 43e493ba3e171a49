#include "core/codelists.h"

#include "core/cp1252.h"
#include "core/programfolder.h"
#include "core/tcrypto.h"

namespace vv {

CodeLists &codeLists()
{
    static CodeLists lists;
    return lists;
}

L_registros parseCodeList(const QByteArray &plain)
{
    const QString text = cp1252::decode(plain);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without its line end is still a line; a final line end opens no new one.
    if (start < n)
        lines.append(text.mid(start));

    L_registros list;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        registro r;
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
    return parseCodeList(TCrypto().decryptFile(codeListPath(name)));
}

void CargarListados()
{
    CodeLists &lists = codeLists();
    lists.ListaIAE = CargarListado(QStringLiteral("IAE98"));
    lists.ListaCnae = CargarListado(QStringLiteral("cnae"));
    lists.ListaCodisSIC = CargarListado(QStringLiteral("CodisSIC"));
}

} // namespace vv
