/*
 * Converts between text and amounts, integers, dates and versions in the format these files use: a
 * comma for decimals, dots for thousands and dd/mm/yyyy dates. Parsers report bad input by
 * throwing VvError with a numeric code text (1001 for numbers, 1002 for dates) or by returning
 * std::nullopt. The Validar* functions turn those throws into a code string and rewrite accepted
 * text into canonical form. Number formatting works on the 15 significant decimal digits that
 * digitosSignificativos yields, so rounding and trimming are done on digit strings, not on binary
 * values. The file, version and name helpers draw only on recortar and TextoAEntero.
 */
#include "core/textutil.h"

#include "core/vverror.h"

#include <QDir>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vv {

namespace {

const QString kErrorNumero = QStringLiteral("1001");
const QString kErrorFecha = QStringLiteral("1002");

// Accepts only ASCII 0 to 9, so other Unicode digits make a number or date text invalid.
bool esDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The decimal digits of |valor| rounded to 15 significant digits, and the power of ten of the
// first one: 1234.5 -> "123450000000000", 3.
struct Digitos {
    std::string cifras;
    int exponente = 0;
};

Digitos digitosSignificativos(double valor)
{
    char buffer[64];
    // Precision 14 in scientific form means one digit before the point and 14 after, 15
    // significant digits in total, and the sign is dropped by fabs.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(valor),
                                 std::chars_format::scientific, 14);
    const std::string texto(buffer, r.ptr);
    // d.ddddddddddddddde[+-]xx
    Digitos d;
    const auto e = texto.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (texto[i] != '.')
            d.cifras.push_back(texto[i]);
    // from_chars does not accept a leading '+', so that sign is skipped: "e+03" reads from "03"
    // and "e-05" from "-05".
    std::from_chars(texto.data() + e + (texto[e + 1] == '+' ? 2 : 1), texto.data() + texto.size(),
                    d.exponente);
    return d;
}

// Adds one to a text of decimal digits.
void incrementar(std::string &cifras)
{
    // Carries from the right: "199" becomes "200" and "99" becomes "100".
    for (auto i = cifras.size(); i-- > 0;) {
        if (cifras[i] != '9') {
            ++cifras[i];
            return;
        }
        cifras[i] = '0';
    }
    cifras.insert(cifras.begin(), '1');
}

QString agrupar(const std::string &entero)
{
    QString resultado;
    const auto n = entero.size();
    // A dot goes before position i when the count of digits left is a multiple of 3: "1234567"
    // becomes "1.234.567".
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            resultado += QLatin1Char('.');
        resultado += QLatin1Char(entero[i]);
    }
    return resultado;
}

std::optional<QString> textoNoFinito(double valor)
{
    if (std::isnan(valor))
        return QStringLiteral("NAN");
    if (std::isinf(valor))
        return valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return std::nullopt;
}

// Day, month and year of a text shaped as a date (digits where TextoAFecha wants them), before
// asking whether they make one.
struct PartesFecha {
    int dia = 0, mes = 0, anyo = 0;
};

std::optional<PartesFecha> partesFecha(const QString &texto)
{
    // Dashes become slashes before trimming and splitting, so "5-3-24" reads as day 5, month 3,
    // year 2024. Three-digit years are refused. Ranges are not checked here: "31/2/2019" passes
    // and is judged later.
    const QStringList partes = recortar(ReemplazarCaracter(texto, QStringLiteral("-"), QStringLiteral("/")))
                                   .split(QLatin1Char('/'));
    if (partes.size() != 3)
        return std::nullopt;
    const auto soloDigitos = [](const QString &p, int minimo, int maximo) {
        if (p.size() < minimo || p.size() > maximo)
            return false;
        for (const QChar c : p)
            if (!esDigito(c))
                return false;
        return true;
    };
    const QString &anyo = partes[2];
    if (!soloDigitos(partes[0], 1, 2) || !soloDigitos(partes[1], 1, 2)
        || !(soloDigitos(anyo, 4, 4) || soloDigitos(anyo, 1, 2)))
        return std::nullopt;
    // A short year as desktop date conversion reads it, in a fixed window: 00-49 are 2000-2049,
    // 50-99 are 1950-1999.
    int any = anyo.toInt();
    if (anyo.size() <= 2)
        any += any < 50 ? 2000 : 1900;
    return PartesFecha{partes[0].toInt(), partes[1].toInt(), any};
}

// The text is shaped as TextoAFecha reads a date, with a month from 1 to 12 and a day from 1 to
// 31 that this month of this year lacks (31/02/2019, 29/02/2019).
bool diaInexistente(const QString &texto)
{
    // True only when the shape is accepted and the month and day are in range, so 31/02/2019 gives
    // true but 32/01/2019 and 31/13/2019 give false.
    const std::optional<PartesFecha> p = partesFecha(texto);
    return p && p->mes >= 1 && p->mes <= 12 && p->dia >= 1 && p->dia <= 31 && p->anyo >= 1
           && !QDate(p->anyo, p->mes, p->dia).isValid();
}


bool validarFechaDesde(QString &texto, QString &codigo, const QDate &limite)
{
    // An empty text passes with an empty code.
    codigo.clear();
    if (texto.isEmpty())
        return true;
    QDate fecha;
    try {
        fecha = TextoAFecha(texto);
    } catch (const VvError &) {
        // A day its month lacks is told so: the format is right.
        codigo = diaInexistente(texto) ? QStringLiteral("2025") : QStringLiteral("2008");
        return false;
    }
    // The text is rewritten as dd/mm/yyyy before the limit check, so even a date refused with 2007
    // comes back in canonical form.
    texto = FechaATexto(fecha);
    if (fecha < limite) {
        codigo = QStringLiteral("2007");
        return false;
    }
    return true;
}

} // namespace

QString recortar(const QString &texto)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    // Trims every code unit up to 0x20, control characters as well as spaces.
    while (inicio < fin && texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1).unicode() <= 0x20)
        --fin;
    return texto.mid(inicio, fin - inicio);
}

// ---- Text cleaning ----

std::pair<QString, QString> SepararTab2(const QString &linea)
{
    // Without a tab the whole line is the second part and the first is empty.
    const auto tab = linea.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {QString(), linea};
    return {linea.left(tab), linea.mid(tab + 1)};
}

std::array<QString, 3> SepararTab3(const QString &linea)
{
    // With a single tab the middle field is empty: "a\tb" gives {"a", "", "b"}.
    const auto [primero, resto] = SepararTab2(linea);
    const auto [segundo, tercero] = SepararTab2(resto);
    return {primero, segundo, tercero};
}

QString QuitarPuntos(const QString &texto)
{
    QString resultado = texto;
    resultado.remove(QLatin1Char('.'));
    return resultado;
}

QString QuitarSeparadores(const QString &texto)
{
    static const QString separadores = QStringLiteral(" ,-./:;\\_");
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto)
        if (!separadores.contains(c))
            resultado += c;
    return resultado;
}

QString ReemplazarCaracter(const QString &texto, const QString &buscado, const QString &reemplazo)
{
    if (buscado.size() != 1)
        return texto;
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == buscado.at(0))
            resultado += reemplazo;
        else
            resultado += c;
    }
    return resultado;
}

QString QuitarDecimalesCero(const QString &texto)
{
    const auto coma = texto.indexOf(QLatin1Char(','));
    // Without a comma the whole text is "the part after it".
    const QString decimales = coma < 0 ? texto : texto.mid(coma + 1);
    // "12,00" gives "12" and "12,5" is unchanged. A bare "00" with no comma gives an empty string.
    if (decimales == QLatin1String("00"))
        return coma < 0 ? QString() : texto.left(coma);
    return texto;
}

// Dots are removed first, so "1.234,00" gives "1234".
QString NormalizarImporte(const QString &texto) { return QuitarDecimalesCero(QuitarPuntos(texto)); }

QString EscaparXML(const QString &texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '"': resultado += QLatin1String("&quot;"); break;
        case '&': resultado += QLatin1String("&amp;"); break;
        case '\'': resultado += QLatin1String("&apos;"); break;
        case '<': resultado += QLatin1String("&lt;"); break;
        case '>': resultado += QLatin1String("&gt;"); break;
        default: resultado += c;
        }
    }
    return resultado;
}

// ---- Numbers ----

QChar LetraNIF(qint64 n)
{
    static const char letras[] = "TRWAGMYFPDXBNJZSQVHLCKET";
    // The double modulo keeps the index in 0..22 even for negative n.
    return QLatin1Char(letras[((n % 23) + 23) % 23]);
}

double TextoAImporte(const QString &texto)
{
    // An empty field contributes nothing.
    if (texto.isEmpty())
        return 0.0;
    // Every dot is removed, wherever it stands: "1.2.3" reads as 123.
    const QString limpio = QuitarPuntos(texto);
    qsizetype i = 0;
    qsizetype fin = limpio.size();
    // Only spaces are trimmed, so a tab at either end is left over and fails the final check.
    while (i < fin && limpio.at(i) == QLatin1Char(' '))
        ++i;
    while (fin > i && limpio.at(fin - 1) == QLatin1Char(' '))
        --fin;

    // [+-] digits [, digits] [e [+-] digits], with at least one digit before the exponent.
    std::string numero;
    // '+' is dropped because from_chars refuses it.
    if (i < fin && (limpio.at(i) == QLatin1Char('+') || limpio.at(i) == QLatin1Char('-'))) {
        if (limpio.at(i) == QLatin1Char('-'))
            numero.push_back('-');
        ++i;
    }
    std::string entero;
    std::string fraccion;
    while (i < fin && esDigito(limpio.at(i)))
        entero.push_back(char(limpio.at(i++).unicode()));
    if (i < fin && limpio.at(i) == QLatin1Char(',')) {
        ++i;
        while (i < fin && esDigito(limpio.at(i)))
            fraccion.push_back(char(limpio.at(i++).unicode()));
    }
    // A sign alone or a lone "," throws. "5," is read as 5 and ",5" as 0.5.
    if (entero.empty() && fraccion.empty())
        throw VvError(kErrorNumero);
    numero += entero.empty() ? std::string("0") : entero;
    if (!fraccion.empty())
        numero += '.' + fraccion;
    if (i < fin && (limpio.at(i) == QLatin1Char('e') || limpio.at(i) == QLatin1Char('E'))) {
        numero.push_back('e');
        ++i;
        if (i < fin && (limpio.at(i) == QLatin1Char('+') || limpio.at(i) == QLatin1Char('-')))
            numero.push_back(char(limpio.at(i++).unicode()));
        const auto inicioExponente = i;
        while (i < fin && esDigito(limpio.at(i)))
            numero.push_back(char(limpio.at(i++).unicode()));
        // An exponent marker without digits, as in "1e" or "1e+", throws.
        if (i == inicioExponente)
            throw VvError(kErrorNumero);
    }
    if (i != fin)
        throw VvError(kErrorNumero);

    double valor = 0;
    const auto r = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
    // An exponent too large for a double, such as "1e999", sets ec and throws as well.
    if (r.ec != std::errc() || r.ptr != numero.data() + numero.size() || !std::isfinite(valor))
        throw VvError(kErrorNumero);
    return valor;
}

QString NumeroATexto(double valor)
{
    if (const auto t = textoNoFinito(valor))
        return *t;
    if (valor == 0)
        return QStringLiteral("0");
    auto [cifras, exponente] = digitosSignificativos(valor);
    // Trailing zeros are trimmed: 1234.5 leaves "12345" with exponent 3.
    while (cifras.size() > 1 && cifras.back() == '0')
        cifras.pop_back();

    QString resultado = valor < 0 ? QStringLiteral("-") : QString();
    // The exponent form is used for very large or very small values: 0.00001234 has exponent -5
    // and gives "1,234E-5".
    if (exponente >= 15 || exponente < -4) {
        resultado += QLatin1Char(cifras[0]);
        if (cifras.size() > 1)
            resultado += QLatin1Char(',') + QString::fromLatin1(cifras.substr(1));
        resultado += QLatin1Char('E') + QString::number(exponente);
        return resultado;
    }
    if (exponente < 0) {
        // -exponent-1 zeros follow "0,": 0.0123 has exponent -2 and gives "0,0123".
        resultado += QLatin1String("0,") + QString(-exponente - 1, QLatin1Char('0'))
                   + QString::fromLatin1(cifras);
        return resultado;
    }
    const auto enteras = std::size_t(exponente) + 1;
    // 1200 gives "12" plus two zeros, "1200"; 1234.5 splits after 4 digits into "1234,5".
    if (cifras.size() <= enteras)
        return resultado + QString::fromLatin1(cifras) + QString(int(enteras - cifras.size()), QLatin1Char('0'));
    return resultado + QString::fromLatin1(cifras.substr(0, enteras)) + QLatin1Char(',')
         + QString::fromLatin1(cifras.substr(enteras));
}

QString ImporteATexto(double valor)
{
    if (const auto t = textoNoFinito(valor))
        return *t;
    std::string centimos;
    if (valor != 0) {
        const auto [cifras, exponente] = digitosSignificativos(valor);
        // Digits down to the cents, then the next one decides the rounding.
        const int conservadas = exponente + 3;
        if (conservadas > 0) {
            for (int k = 0; k < conservadas; ++k)
                centimos.push_back(k < int(cifras.size()) ? cifras[k] : '0');
            if (conservadas < int(cifras.size()) && cifras[conservadas] >= '5')
                incrementar(centimos);
        } else if (conservadas == 0 && cifras[0] >= '5') {
            centimos.push_back('1');
        }
    }
    // Padding to three digits leaves at least one integer digit: "1" becomes "001", which gives
    // "0,01".
    while (centimos.size() < 3)
        centimos.insert(centimos.begin(), '0');
    std::string entero = centimos.substr(0, centimos.size() - 2);
    const std::string decimales = centimos.substr(centimos.size() - 2);
    const auto primera = entero.find_first_not_of('0');
    entero = primera == std::string::npos ? std::string("0") : entero.substr(primera);

    // A value that rounds to zero loses its sign, so -0.001 gives "0,00", not "-0,00".
    const bool cero = entero == "0" && decimales == "00";
    const QString signo = valor < 0 && !cero ? QStringLiteral("-") : QString();
    return signo + agrupar(entero) + QLatin1Char(',') + QString::fromLatin1(decimales);
}

std::optional<qint64> ImporteACentimos(double valor)
{
    // Above the largest amount (just under 1e16) the cents are refused before they are counted:
    // from about 9.2e16 on they would not fit in 64 bits.
    if (!std::isfinite(valor) || std::fabs(valor) >= 1e16)
        return std::nullopt;
    const QString texto = ImporteATexto(valor);
    qint64 centimos = 0;
    // The digits of the formatted text are the cents: "1.234,57" reads as 123457 because dots and
    // the comma are skipped.
    for (const QChar c : texto)
        if (esDigito(c))
            centimos = centimos * 10 + (c.unicode() - '0');
    if (centimos > kCentimosMaximos)
        return std::nullopt;
    return texto.startsWith(QLatin1Char('-')) ? -centimos : centimos;
}

qint64 TextoACentimos(const QString &texto)
{
    // A value past the limits throws the same 1001 code as unreadable text.
    const auto centimos = ImporteACentimos(TextoAImporte(texto));
    if (!centimos)
        throw VvError(kErrorNumero);
    return *centimos;
}

QString CentimosATexto(qint64 centimos)
{
    // The magnitude is negated in unsigned arithmetic, so the most negative qint64 does not
    // overflow.
    const quint64 magnitud = centimos < 0 ? quint64(0) - quint64(centimos) : quint64(centimos);
    // Cents are always two digits: -5 gives "-0,05" and 123456 gives "1.234,56".
    const QString decimales = QStringLiteral("%1").arg(magnitud % 100, 2, 10, QLatin1Char('0'));
    const QString texto = agrupar(std::to_string(magnitud / 100)) + QLatin1Char(',') + decimales;
    return centimos < 0 ? QLatin1Char('-') + texto : texto;
}

QString EnteroATexto(qint64 valor)
{
    const quint64 magnitud = valor < 0 ? quint64(0) - quint64(valor) : quint64(valor);
    const QString grupos = agrupar(std::to_string(magnitud));
    return valor < 0 ? QLatin1Char('-') + grupos : grupos;
}

QString RellenarCerosIzquierda(const QString &texto, int longitud)
{
    // An empty text stays empty, and a text already at or over the length is not cut.
    if (texto.isEmpty() || texto.size() >= longitud)
        return texto;
    return QString(longitud - texto.size(), QLatin1Char('0')) + texto;
}

std::optional<int> TextoAEntero(const QString &texto)
{
    qsizetype i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto.at(i) == QLatin1Char('+') || texto.at(i) == QLatin1Char('-'))) {
        negativo = texto.at(i) == QLatin1Char('-');
        ++i;
    }
    // Both empty text and a sign alone give std::nullopt.
    if (i == texto.size())
        return std::nullopt;
    qint64 valor = 0;
    for (; i < texto.size(); ++i) {
        if (!esDigito(texto.at(i)))
            return std::nullopt;
        valor = valor * 10 + (texto.at(i).unicode() - '0');
        // The bound is checked after each digit, so valor never leaves qint64 however long the
        // text is. One more than INT_MAX is allowed only so that "-2147483648" can pass, and the
        // final check refuses it as a positive number.
        if (valor > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negativo)
        valor = -valor;
    if (valor > std::numeric_limits<int>::max() || valor < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(valor);
}

// ---- Dates ----

QString FechaATexto(const QDate &fecha)
{
    // An invalid date gives an empty text, matching the empty input that the Validar* functions
    // accept.
    if (!fecha.isValid())
        return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(fecha.day(), 2, 10, QLatin1Char('0'))
        .arg(fecha.month(), 2, 10, QLatin1Char('0'))
        .arg(fecha.year(), 4, 10, QLatin1Char('0'));
}


QDate TextoAFecha(const QString &texto)
{
    const std::optional<PartesFecha> p = partesFecha(texto);
    if (!p)
        throw VvError(kErrorFecha);
    const QDate fecha(p->anyo, p->mes, p->dia);
    // Also refuses year 0, which a four-digit "0000" can produce.
    if (!fecha.isValid() || fecha.year() < 1)
        throw VvError(kErrorFecha);
    return fecha;
}

bool ValidarFecha(QString &texto, QString &codigo)
{
    return validarFechaDesde(texto, codigo, QDate(1900, 1, 1));
}

bool ValidarFecha2000(QString &texto, QString &codigo)
{
    return validarFechaDesde(texto, codigo, QDate(2000, 1, 1));
}

QString AnosEntreFechas(const QString &fin, const QString &inicio)
{
    static const QString invalido = QStringLiteral("-1");
    QString textoFin = fin;
    QString textoInicio = inicio;
    QString codigo;
    // Both dates are validated against the 1900 limit and normalised, and a missing or invalid
    // date gives "-1".
    if (textoFin.isEmpty() || textoInicio.isEmpty() || !ValidarFecha(textoFin, codigo)
        || !ValidarFecha(textoInicio, codigo))
        return invalido;
    const QDate f = TextoAFecha(textoFin);
    const QDate i = TextoAFecha(textoInicio);
    // Whole months from a day difference of more than 14 count up and from one below -15 count
    // down. From 10/01/2000 to 25/03/2010 this gives 10 years and 3 months.
    int anos = f.year() - i.year();
    int meses = f.month() - i.month();
    if (f.month() < i.month()) {
        meses += 12;
        anos -= 1;
    }
    const int dias = f.day() - i.day();
    if (dias > 14)
        meses += 1;
    else if (dias < -15)
        meses -= 1;
    // The twelfth as the stored results have always been computed, not an exact one.
    double valor = meses * 0.08333333333 + anos;
    // Rounds to two decimals: 10 + 3 × 0.08333333333 = 10.24999999999 becomes 10.25, giving
    // "10,25".
    valor = std::nearbyint(valor * 100) / 100;
    return NumeroATexto(valor);
}

// ---- Files, versions and names ----

void ListarFicheros(const QString &carpeta, const QString &mascara, QStringList &lista)
{
    // Both '/' and '\\' count as an existing separator, so none is added twice.
    QString prefijo = carpeta;
    if (!prefijo.endsWith(QLatin1Char('/')) && !prefijo.endsWith(QLatin1Char('\\')))
        prefijo += QLatin1Char('/');
    // "*.*" names every file, also those without an extension.
    const QString filtro = mascara == QLatin1String("*.*") ? QStringLiteral("*") : mascara;
    const QDir dir(carpeta);
    // Hidden and system files are included, the names are sorted case-insensitively, and they are
    // appended to lista without clearing it.
    const QStringList nombres = dir.entryList({filtro}, QDir::Files | QDir::Hidden | QDir::System,
                                              QDir::Name | QDir::IgnoreCase);
    for (const QString &nombre : nombres)
        lista.append(prefijo + nombre);
}

void QuitarRutas(QStringList &lista)
{
    for (QString &entrada : lista) {
        // The cut is at the later of the two separators, so mixed paths lose their whole folder
        // part.
        const auto corte = std::max(entrada.lastIndexOf(QLatin1Char('/')), entrada.lastIndexOf(QLatin1Char('\\')));
        if (corte >= 0)
            entrada = entrada.mid(corte + 1);
    }
}

QStringList PartesVersion(const QString &version)
{
    QStringList partes{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    if (version.isEmpty())
        return partes;
    const QStringList textos = version.split(QLatin1Char('.'));
    // Parts past the fourth are not compared.
    for (int k = 0; k < 4 && k < textos.size(); ++k)
        partes[k] = QString::number(TextoAEntero(textos[k]).value_or(0));
    return partes;
}

int CompararVersiones(const QString &a, const QString &b)
{
    const QStringList pa = PartesVersion(a);
    const QStringList pb = PartesVersion(b);
    for (int k = 0; k < 4; ++k) {
        const int x = pa[k].toInt();
        const int y = pb[k].toInt();
        if (x < y)
            return -1;
        if (x > y)
            return 1;
    }
    return 0;
}

QString UnirNombre(const QString &nombre, const QString &apellido1, const QString &apellido2)
{
    QString resultado;
    // Parts are trimmed, empty parts are skipped and the rest are joined by single spaces: " Ana
    // ", "", "Ruiz" gives "Ana Ruiz".
    for (const QString &parte : {nombre, apellido1, apellido2}) {
        const QString limpia = recortar(parte);
        if (limpia.isEmpty())
            continue;
        if (!resultado.isEmpty())
            resultado += QLatin1Char(' ');
        resultado += limpia;
    }
    return resultado;
}

} // namespace vv
