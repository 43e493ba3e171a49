/*
 * Implements the field validators on top of the text helpers. Each one clears its code, lets the
 * empty text through where allowed, may rewrite the text, and rejects through fallo, which stores
 * the code and returns false. Tax numbers share one cleaning step and the personal and company
 * rules, while amounts share one parse-and-round path. VvError from parsing is caught wherever it
 * can arise.
 */
#include "core/validators.h"

#include "core/textutil.h"
#include "core/vverror.h"

#include <cmath>
#include <optional>

namespace vv {

const QString kMensajeDosMails = QStringLiteral("No pot haver més d'un mail al camp mail");

namespace {

// Only ASCII 0-9 and A-Z count, so lower-case or accented letters fail. The tax-number checks
// upper-case their text first.
bool esCifra(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool esLetra(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }

bool soloDigitos(const QString &texto, int longitud)
{
    if (texto.size() != longitud)
        return false;
    for (const QChar c : texto)
        if (!esCifra(c))
            return false;
    return true;
}

bool fallo(QString &codigo, const char *valor)
{
    codigo = QLatin1String(valor);
    return false;
}

QString limpiarNif(const QString &texto) { return QuitarSeparadores(texto.toUpper()); }

// Letters that take a control letter, and letters that take a control digit.
const QString kLetrasControlLetra = QStringLiteral("ABCDEFGHJKLMNPQRSUVW");
const QString kLetrasControlDigito = QStringLiteral("ABCDEFGHJUV");

// The control sum of a 9-character company code, or nothing when positions 2 to 8 are not all
// digits.
std::optional<int> sumaCif(const QString &t)
{
    int s = 0;
    for (int pos = 2; pos <= 8; ++pos) {
        const QChar c = t.at(pos - 1);
        if (!esCifra(c))
            return std::nullopt;
        const int d = c.unicode() - '0';
        // Positions 3, 5 and 7 add their digit. Positions 2, 4, 6 and 8 add the digit sum of twice
        // theirs, so a 7 there adds 1 + 4 = 5.
        s += pos % 2 == 1 ? d : (2 * d) % 10 + (2 * d) / 10;
    }
    return s;
}

// The digit that raises the sum to a multiple of ten: 23 gives 7, and 30 gives 0.
int digitoControlCif(int s) { return s % 10 == 0 ? 0 : 10 - s % 10; }
// Character code 74 minus the sum's last digit, so each last digit selects a different letter.
QChar letraControlCif(int s) { return QChar(74 - s % 10); }

// The company rule on an upper-case, cleaned, 9-character text. `nifLaxo` gives vNIF's
// reading: a text the letter rule does not decide passes unless it carries a wrong control
// digit.
bool cifValido(const QString &t, bool nifLaxo)
{
    const auto s = sumaCif(t);
    if (!s)
        return false;
    const QChar primero = t.at(0);
    const QChar noveno = t.at(8);
    if (kLetrasControlLetra.contains(primero) && esLetra(noveno))
        return noveno == letraControlCif(*s);
    const bool conDigito = kLetrasControlDigito.contains(primero) && esCifra(noveno);
    const bool digitoCorrecto = conDigito && noveno.unicode() - '0' == digitoControlCif(*s);
    // Lax mode rejects only a text that takes a control digit and carries the wrong one. A first
    // letter outside kLetrasControlDigito ending in a digit passes here but fails in strict mode.
    if (nifLaxo)
        return !conDigito || digitoCorrecto;
    return digitoCorrecto;
}

// The personal rule on an upper-case, cleaned text.
bool dniValido(const QString &t)
{
    if (t.isEmpty())
        return false;
    const QChar primero = t.at(0);
    QString numero;
    // A leading digit reads all but the last character. X, Y or Z becomes 0, 1 or 2 before the
    // next seven characters, so X1234567L reads 01234567. K, L or M is dropped together with the
    // last character.
    if (esCifra(primero))
        numero = t.left(t.size() - 1);
    else if (QStringLiteral("XYZ").contains(primero))
        numero = QString::number(QStringLiteral("XYZ").indexOf(primero)) + t.mid(1, 7);
    else if (QStringLiteral("KLM").contains(primero))
        numero = t.mid(1, t.size() - 2);
    else
        return false;
    // An empty, non-numeric or negative part fails before the letter is compared.
    const auto n = TextoAEntero(numero);
    if (!n || *n < 0)
        return false;
    return t.at(t.size() - 1) == LetraNIF(*n);
}

bool importeNoNegativo(QString &texto, QString &codigo, const char *error)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    double valor = 0;
    try {
        valor = TextoAImporte(texto);
    } catch (const VvError &) {
        return fallo(codigo, error);
    }
    // Beyond the largest amount (or not finite) is no amount: it would never round to cents.
    if (valor < 0 || !ImporteACentimos(valor))
        return fallo(codigo, error);
    // Rounded to whole cents under the current floating-point rounding mode, then written by
    // ImporteATexto, so 1234,5 is stored back as 1.234,50.
    valor = std::nearbyint(valor / 0.01) * 0.01;
    texto = ImporteATexto(valor);
    return true;
}

} // namespace

const QStringList &NombresMeses(const QString &idioma)
{
    // Built once, and the returned reference stays valid for the whole program. An unknown
    // language gets the empty list, so NumeroMes returns 0.
    static const QStringList cat{
        QStringLiteral("Gener "),   QStringLiteral("Febrer "),   QStringLiteral("Març "),
        QStringLiteral("Abril "),   QStringLiteral("Maig "),     QStringLiteral("Juny "),
        QStringLiteral("Juliol "),  QStringLiteral("Agost "),    QStringLiteral("Setembre "),
        QStringLiteral("Octubre "), QStringLiteral("Novembre "), QStringLiteral("Desembre ")};
    static const QStringList es{
        QStringLiteral("ENERO"),      QStringLiteral("FEBRERO"), QStringLiteral("MARZO"),
        QStringLiteral("ABRIL"),      QStringLiteral("MAYO"),    QStringLiteral("JUNIO"),
        QStringLiteral("JULIO"),      QStringLiteral("AGOSTO"),  QStringLiteral("SEPTIEMBRE"),
        QStringLiteral("OCTUBRE"),    QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
    static const QStringList ninguno;
    if (idioma == QLatin1String("cat"))
        return cat;
    if (idioma == QLatin1String("es"))
        return es;
    return ninguno;
}

bool vEntero(const QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty() || TextoAEntero(texto))
        return true;
    return fallo(codigo, "2002");
}

bool vTelefono(const QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty() || soloDigitos(texto, 9))
        return true;
    return fallo(codigo, "2003");
}

bool vCIF(QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    texto = limpiarNif(texto);
    if (texto.size() == 9 && cifValido(texto, false))
        return true;
    return fallo(codigo, "2004");
}

bool vDNI(QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    texto = limpiarNif(texto);
    if (dniValido(texto))
        return true;
    return fallo(codigo, "2005");
}

bool vNIF(QString &texto, QString &codigo)
{
    codigo.clear();
    // Unlike vCIF and vDNI, cleaning comes before the empty test, so a text of separators only,
    // such as " - ", becomes empty and passes.
    texto = limpiarNif(texto);
    if (texto.isEmpty())
        return true;
    const QChar primero = texto.at(0);
    bool valido = false;
    // X, Y, Z, K, L and M take the personal rule, although K, L and M also start company codes.
    // Other capital letters need nine characters for the lax company rule.
    if (esCifra(primero) || QStringLiteral("XYZKLM").contains(primero))
        valido = dniValido(texto);
    else if (esLetra(primero) && texto.size() == 9)
        valido = cifValido(texto, true);
    return valido || fallo(codigo, "2006");
}

bool vFecha(QString &texto, QString &codigo) { return ValidarFecha(texto, codigo); }

bool vMail(const QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    const auto arroba = texto.indexOf(QLatin1Char('@'));
    if (arroba <= 0)
        return fallo(codigo, "2009");
    const auto punto = texto.indexOf(QLatin1Char('.'), arroba + 1);
    if (punto < 0 || punto == arroba + 1 || punto == texto.size() - 1)
        return fallo(codigo, "2009");
    if (texto.indexOf(QLatin1Char('@'), arroba + 1) >= 0) {
        codigo = kMensajeDosMails;
        return false;
    }
    return true;
}

bool vCodigoPostal(const QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty() || soloDigitos(texto, 5))
        return true;
    return fallo(codigo, "2010");
}

bool vPorcentaje(const QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    // Signs, dots and exponents are refused before parsing. A text that is still no number, such
    // as 1,2,3, throws and also gives "2011".
    for (const QChar c : texto)
        if (!esCifra(c) && c != QLatin1Char(','))
            return fallo(codigo, "2011");
    try {
        const double valor = TextoAImporte(texto);
        if (valor < 0 || valor > 100)
            return fallo(codigo, "2011");
    } catch (const VvError &) {
        return fallo(codigo, "2011");
    }
    return true;
}

bool vImporte(QString &texto, QString &codigo) { return importeNoNegativo(texto, codigo, "2015"); }

bool vFax(const QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty() || soloDigitos(texto, 9))
        return true;
    return fallo(codigo, "2017");
}

bool vAnyo(const QString &texto, int maximo, QString &codigo)
{
    codigo.clear();
    // No check returns early, so a later failure overwrites the code. "12345" with maximum 2100
    // ends with "2018", and the empty text ends with "2019".
    bool resultado = true;
    if (texto.size() != 4)
        resultado = fallo(codigo, "2017");
    const auto anyo = TextoAEntero(texto);
    if (!anyo)
        resultado = fallo(codigo, "2019");
    else if (*anyo > maximo)
        resultado = fallo(codigo, "2018");
    return resultado;
}

bool vDia(const QString &texto, QString &codigo)
{
    codigo.clear();
    if (texto.isEmpty())
        return true;
    const auto dia = TextoAEntero(texto);
    if (dia && *dia >= 1 && *dia <= 31)
        return true;
    return fallo(codigo, "2020");
}

bool vAnyoRango(const QString &texto, int minimo, int maximo, QString &codigo)
{
    codigo.clear();
    // Four digits guarantee that toInt succeeds. With limits 1900 and 2099, "2100" gives "2022".
    if (!soloDigitos(texto, 4))
        return fallo(codigo, "2017");
    const int anyo = texto.toInt();
    if (anyo < minimo || anyo > maximo)
        return fallo(codigo, "2022");
    return true;
}

int NumeroMes(const QString &mes, const QString &idioma)
{
    // Both sides are trimmed and compared ignoring case, so "gener" and "Gener " both give 1 for
    // "cat".
    const QString buscado = recortar(mes);
    if (buscado.isEmpty())
        return 0;
    const QStringList &meses = NombresMeses(idioma);
    for (qsizetype i = 0; i < meses.size(); ++i)
        if (recortar(meses[i]).compare(buscado, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

bool vFechaDiaMes(const QString &dia, const QString &mes, const QString &anyo, const QString &idioma,
                  QString &codigo)
{
    codigo.clear();
    if (dia.isEmpty() || mes.isEmpty())
        return true;
    const auto numeroDia = TextoAEntero(dia);
    const int numeroMes = NumeroMes(mes, idioma);
    if (!numeroDia || numeroMes == 0)
        return fallo(codigo, "1002");
    const auto dosCifras = [](int n) {
        return n < 10 && n >= 0 ? QLatin1Char('0') + QString::number(n) : QString::number(n);
    };
    const QString fecha = dosCifras(*numeroDia) + QLatin1Char('/') + dosCifras(numeroMes) + QLatin1Char('/') + anyo;
    try {
        TextoAFecha(fecha);
    } catch (const VvError &) {
        // A day its month lacks is told so; a day beyond any month is no date.
        QString copia = fecha, otro;
        // vFecha gets a copy because it rewrites its text, and it is asked only for a day from 1
        // to 31. So 31 Abril 2019 gets its "2025", while day 40 gives "1002" without calling it.
        return fallo(codigo, *numeroDia >= 1 && *numeroDia <= 31 && !vFecha(copia, otro) && otro == QLatin1String("2025")
                                 ? "2025"
                                 : "1002");
    }
    return true;
}

bool vPlantilla(QString &texto, QString &codigo) { return importeNoNegativo(texto, codigo, "2024"); }

bool vLongitudMaxima(QString &texto, int longitudMaxima, QString &mensaje)
{
    mensaje.clear();
    if (texto.isEmpty() || longitudMaxima == 0)
        return true;
    // A length of 7 gives 9999,99, shown as 9.999,99 in the message. A length of 3 or less leaves
    // only ",99", and a zero length has already skipped the check above.
    const QString maximo = QString(std::max(longitudMaxima - 3, 0), QLatin1Char('9')) + QStringLiteral(",99");
    try {
        const double valorMaximo = TextoAImporte(maximo);
        if (TextoAImporte(texto) > valorMaximo) {
            texto.clear();
            mensaje = QStringLiteral("El valor introduït ha de ser menor o igual que ") + ImporteATexto(valorMaximo)
                    + QLatin1Char('.');
            return false;
        }
    } catch (const VvError &) {
        texto.clear();
        mensaje = QStringLiteral("Error en la comprobación vLongitudMaxima");
        return false;
    }
    return true;
}

} // namespace vv
