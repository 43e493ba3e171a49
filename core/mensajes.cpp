/*
 * Maps a numeric validation code to its Catalan message from a fixed table. ObtenerMensajeError
 * checks the language first and only then parses the code, so an unsupported language gets its
 * fixed answer even for a code that is no number; both accepted languages read the same table.
 */
#include "core/mensajes.h"

#include "core/textutil.h"
#include "core/vverror.h"

#include <QHash>

namespace vv {

namespace {

// A function-local static: the table is built on the first call and shared by later calls. The
// codes are not consecutive, and any code missing here falls through to the generic text.
const QHash<int, QString> &mensajesCatalan()
{
    // "#año", "#añoa" and "#añob" are replaced by the caller with the years it checked.
    static const QHash<int, QString> mensajes{
        {1001, QStringLiteral("El valor introduït no és un número vàlid.")},
        {1002, QStringLiteral("La data introduïda no és vàlida.")},
        {2002, QStringLiteral("El valor ha de ser un número enter.")},
        {2003, QStringLiteral("El número de telèfon ha de tenir 9 xifres.")},
        {2004, QStringLiteral("El CIF introduït no és vàlid.")},
        {2005, QStringLiteral("El DNI o NIE introduït no és vàlid.")},
        {2006, QStringLiteral("El NIF introduït no és vàlid.")},
        {2007, QStringLiteral("La data és anterior a la data mínima permesa.")},
        {2008, QStringLiteral("La data no és vàlida; ha de tenir el format dd/mm/aaaa.")},
        {2009, QStringLiteral("L'adreça de correu electrònic no és vàlida.")},
        {2010, QStringLiteral("El codi postal ha de tenir 5 xifres.")},
        {2011, QStringLiteral("El percentatge ha de ser un número entre 0 i 100.")},
        {2015, QStringLiteral("L'import no és vàlid o és negatiu.")},
        {2017, QStringLiteral("El valor no té la longitud correcta: el fax ha de tenir 9 xifres i l'any, 4.")},
        {2018, QStringLiteral("L'any no pot ser posterior a #año")},
        {2019, QStringLiteral("L'any ha de ser un número.")},
        {2020, QStringLiteral("El dia ha de ser un número entre 1 i 31.")},
        {2022, QStringLiteral("L'any ha d'estar entre #añoa i #añob.")},
        {2024, QStringLiteral("La plantilla no és vàlida o és negativa.")},
        {2025, QStringLiteral("La data no és vàlida: el mes no té aquest dia.")},
    };
    return mensajes;
}

} // namespace

QString ObtenerMensajeError(const QString &codigo, const QString &idioma)
{
    // Checked before the code is parsed, so this branch never throws.
    if (idioma != QLatin1String("cat") && idioma != QLatin1String("es"))
        return QStringLiteral("Idioma no definido.");
    // A code that does not parse as a whole number throws instead of getting the generic text.
    const auto numero = TextoAEntero(codigo);
    if (!numero)
        throw VvError(QStringLiteral("\"%1\" no és un valor enter vàlid.").arg(codigo));
    const auto &mensajes = mensajesCatalan();
    const auto it = mensajes.find(*numero);
    if (it != mensajes.end())
        return *it;
    // For example, "2001" is not in the table and gives "Error de validació desconegut (codi
    // 2001).".
    return QStringLiteral("Error de validació desconegut (codi %1).").arg(*numero);
}

} // namespace vv
