#include "core/listas.h"

#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/tcrypto.h"

namespace vv {

namespace {

// The lines of a text, each line end being "\r\n", "\n" or "\r".
QStringList lineas(const QString &texto)
{
    QStringList out;
    const QChar *p = texto.constData();
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        out.append(texto.mid(inicio, i - inicio));
        if (c == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    out.append(texto.mid(inicio));
    return out;
}

// A byte no list of ours holds: control characters but TAB, CR and LF, DEL, and the bytes
// Windows-1252 leaves undefined.
bool byteExtrano(unsigned char c)
{
    if (c < 0x20)
        return c != '\t' && c != '\r' && c != '\n';
    return c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

} // namespace

bool listaIntegra(const QByteArray &plain, UltimaLinea ultima)
{
    if (!plain.endsWith('\n') && !plain.endsWith('\r'))
        return false;
    for (const char c : plain)
        if (byteExtrano(static_cast<unsigned char>(c)))
            return false;
    QStringList lineas = vv::lineas(cp1252::decode(plain));
    lineas.removeLast(); // what follows the final line end
    if (lineas.size() < (ultima == UltimaLinea::Cierre ? 2 : 1) || lineas.first().isEmpty())
        return false;
    // The data lines have one number of fields. The last line may be anything: some lists close
    // with a trailer line (an empty one, or one without fields), and a list cut at a line end
    // ends with a whole line anyway.
    qsizetype campos = -1;
    for (qsizetype i = 1; i + 1 < lineas.size(); ++i) {
        const QString &l = lineas.at(i);
        const qsizetype n = l.count(QLatin1Char('\t'));
        if (l.isEmpty() || (campos >= 0 && n != campos))
            return false;
        campos = n;
    }
    return true;
}

QByteArray leerListaCifrada(const QString &ruta, const std::function<bool(const QByteArray &)> &integra)
{
    const QString malmes = textoFicheroMalmes(ruta);
    QByteArray cifrado;
    try {
        cifrado = readWholeFile(ruta, kLimiteLlista);
    } catch (const FicheroDesmesurado &) {
        throw ListaMalmesa(malmes, malmes);
    } catch (const FicheroNoNormal &e) {
        throw ListaMalmesa(e.text(), e.detail()); // reported as a damaged list is, with its own words
    }
    try {
        const QByteArray plano = TCrypto().DesencriptarStream(cifrado);
        if (integra(plano))
            return plano;
    } catch (const std::exception &) {
    }
    throw ListaMalmesa(malmes, malmes);
}

QByteArray leerListaTexto(const QString &ruta, UltimaLinea ultima)
{
    return leerListaCifrada(ruta, [ultima](const QByteArray &plano) { return listaIntegra(plano, ultima); });
}

QStringList lineasDeLista(const QByteArray &plain, UltimaLinea ultima)
{
    QStringList lineas = vv::lineas(cp1252::decode(plain));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast(); // the final line end
    const qsizetype fuera = ultima == UltimaLinea::Cierre ? 2 : 1;
    if (lineas.size() <= fuera)
        return {};
    return lineas.mid(1, lineas.size() - fuera);
}

} // namespace vv
