/*
 * Reads the postal-code list into rows and looks up a code in them. cargarCodigosPostales reads
 * and parses the list, and filasDelCodigo keeps the rows whose zero-padded code equals the key.
 * BuscarMunicipio fills the out texts from a single match or opens the chooser for several. It
 * records the match count of each lookup in a file-level counter that NumCoincidencias reads.
 */
#include "dialogs/busquedamunicipio.h"

#include "core/listas.h"
#include "core/programfolder.h"
#include "core/textutil.h"
#include "core/vverror.h"
#include "core/widgets/dialogfactory.h"
#include "dialogs/tfpobl.h"

#include <QRegularExpression>

namespace vv::dialogs {

namespace {

// Reset to 0 at the start of each lookup, so a list that cannot be read reports no matches.
int g_numCoincidencias = 0;

// A failed read is tried again a few times before the lookup gives up.
constexpr int kReadAttempts = 3;

} // namespace

QList<FilaMunicipio> leerCodigosPostales(const QByteArray &plain)
{
    QList<FilaMunicipio> filas;
    for (const QString &line : lineasDeLista(plain, UltimaLinea::Cierre)) {
        const auto parts = SepararTab3(line);
        filas.append({parts[0], parts[1], parts[2]});
    }
    return filas;
}

QString clavePostal(const QString &codigoPostal)
{
    // For example, "8001" becomes "08001" and so matches a caller's five-character code.
    return RellenarCerosIzquierda(codigoPostal, 5);
}

QList<FilaMunicipio> filasDelCodigo(const QList<FilaMunicipio> &filas, const QString &codigo)
{
    QList<FilaMunicipio> out;
    // Checked first because clavePostal leaves an empty code empty, so an empty key would
    // otherwise match rows without a code.
    if (codigo.isEmpty())
        return out;
    for (const FilaMunicipio &f : filas) {
        if (clavePostal(f.codigoPostal) == codigo)
            out.append(f);
    }
    return out;
}

std::optional<QList<FilaMunicipio>> cargarCodigosPostales()
{
    const QString path = programPath(QStringLiteral("Llistats/cp.bd"));
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        try {
            return leerCodigosPostales(leerListaTexto(path, UltimaLinea::Cierre));
        } catch (const ListaMalmesa &) {
            // A damaged list is rethrown at once; any other VvError is dropped and the read is
            // tried again, up to three times, before giving nothing.
            throw; // reading again gives the same
        } catch (const VvError &) {
        }
    }
    return std::nullopt;
}

int NumCoincidencias() { return g_numCoincidencias; }

void BuscarMunicipio(const QString &codigo, QString &municipio, QString &comarca)
{
    g_numCoincidencias = 0;
    const auto lista = cargarCodigosPostales();
    if (!lista)
        return;
    const QList<FilaMunicipio> filas = filasDelCodigo(*lista, codigo);
    g_numCoincidencias = int(filas.size());
    if (filas.size() == 1) {
        municipio = filas.first().municipio;
        comarca = filas.first().comarca;
    } else if (filas.size() > 1) {
        // Several matches: the chooser gets the code and the whole list and runs modally, while
        // the out texts stay untouched.
        TFpobl &chooser = Fpobl();
        chooser.CodigoPostal = codigo;
        chooser.CargarMunicipios(*lista);
        execDialog(chooser);
    }
}

} // namespace vv::dialogs
