// The program quotes a name, a path or a value in its messages with "…" only. This reads the
// string literals of every C++ source of the program (every top-level folder but the suites,
// the benchmarks and the fuzz targets, whose literals are fixtures) and names each one that
// quotes with single quotes or with «…», so that a new message cannot bring them back.
//
// The rule, on the text of a literal (escapes decoded):
//  - « and » are never used;
//  - a single quote is the Catalan apostrophe when it joins two letters (l'annex, s'ha,
//    perdre'ls), or when it ends the literal right after an elided l, d, s, n, m or t, the rest
//    of the word being put after it (as in "de l'" + nom);
//  - a single quote between a double quote and "]" is a pattern's class ["'] or [^"'], which
//    matches either quote character, not a mark around a name;
//  - any other single quote is a quote mark, and a finding.
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace vvtest_comillas {

struct Literal {
    int linea;
    QString texto; // with its escapes decoded
};

bool esIdentificador(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The text of a literal body with its escapes decoded: simple ones to their character, octal and
// hexadecimal ones to the byte they write, the whole read as UTF-8 (as the program reads it); a
// universal character name is kept as written (it never stands for a quote here).
QString decodificar(QStringView cuerpo)
{
    QByteArray b;
    qsizetype tramo = 0; // where the text not yet put in `b` starts
    for (qsizetype k = 0; k < cuerpo.size(); ++k) {
        if (cuerpo[k] != QLatin1Char('\\') || k + 1 == cuerpo.size())
            continue;
        b += cuerpo.mid(tramo, k - tramo).toUtf8();
        const QChar e = cuerpo[++k];
        switch (e.unicode()) {
        case 'n': b += '\n'; break;
        case 'r': b += '\r'; break;
        case 't': b += '\t'; break;
        case 'a': b += '\a'; break;
        case 'b': b += '\b'; break;
        case 'f': b += '\f'; break;
        case 'v': b += '\v'; break;
        case 'x': {
            qsizetype f = k + 1;
            while (f < cuerpo.size() && QStringLiteral("0123456789abcdefABCDEF").contains(cuerpo[f]))
                ++f;
            b += char(cuerpo.mid(k + 1, f - k - 1).toUInt(nullptr, 16));
            k = f - 1;
            break;
        }
        default:
            if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                qsizetype f = k;
                while (f < cuerpo.size() && f < k + 3 && cuerpo[f] >= QLatin1Char('0') && cuerpo[f] <= QLatin1Char('7'))
                    ++f;
                b += char(cuerpo.mid(k, f - k).toUInt(nullptr, 8));
                k = f - 1;
            } else if (e == QLatin1Char('u') || e == QLatin1Char('U')) {
                b += '\\';
                b += char(e.unicode());
            } else {
                b += QString(e).toUtf8(); // \" \' \\ \?
            }
        }
        tramo = k + 1;
    }
    b += cuerpo.mid(tramo).toUtf8();
    return QString::fromUtf8(b);
}

// Every string literal of a C++ source, raw ones included; comments and character literals are
// passed over, and a quote inside a number is a digit separator (1'000).
std::vector<Literal> literalesDe(const QString &s)
{
    std::vector<Literal> v;
    const qsizetype n = s.size();
    int linea = 1;
    auto avanzar = [&](qsizetype &i, qsizetype hasta) {
        for (; i < hasta && i < n; ++i)
            if (s[i] == QLatin1Char('\n'))
                ++linea;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        const QChar d = i + 1 < n ? s[i + 1] : QChar();
        if (c == QLatin1Char('/') && d == QLatin1Char('/')) {
            const qsizetype fin = s.indexOf(QLatin1Char('\n'), i);
            avanzar(i, fin < 0 ? n : fin);
        } else if (c == QLatin1Char('/') && d == QLatin1Char('*')) {
            const qsizetype fin = s.indexOf(QLatin1String("*/"), i + 2);
            avanzar(i, fin < 0 ? n : fin + 2);
        } else if (c == QLatin1Char('R') && d == QLatin1Char('"')
                   && (i == 0 || !esIdentificador(s[i - 1]) || s[i - 1] == QLatin1Char('8')
                       || s[i - 1] == QLatin1Char('u') || s[i - 1] == QLatin1Char('U') || s[i - 1] == QLatin1Char('L'))) {
            const qsizetype abre = s.indexOf(QLatin1Char('('), i + 2);
            const QString cierre = QLatin1Char(')') + s.mid(i + 2, abre - i - 2) + QLatin1Char('"');
            const qsizetype fin = s.indexOf(cierre, abre);
            v.push_back({linea, s.mid(abre + 1, (fin < 0 ? n : fin) - abre - 1)});
            avanzar(i, fin < 0 ? n : fin + cierre.size());
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            if (c == QLatin1Char('\'') && i > 0 && esIdentificador(s[i - 1])) {
                qsizetype a = i;
                while (a > 0 && (esIdentificador(s[a - 1]) || s[a - 1] == QLatin1Char('\'') || s[a - 1] == QLatin1Char('.')))
                    --a;
                if (s[a].isDigit()) { // a digit separator
                    ++i;
                    continue;
                }
            }
            qsizetype k = i + 1;
            while (k < n && s[k] != c && s[k] != QLatin1Char('\n'))
                k += s[k] == QLatin1Char('\\') ? 2 : 1;
            if (c == QLatin1Char('"'))
                v.push_back({linea, decodificar(QStringView(s).mid(i + 1, k - i - 1))});
            avanzar(i, k + 1);
        } else {
            avanzar(i, i + 1);
        }
    }
    return v;
}

// The quote marks of a literal's text that are not apostrophes, as the rule above says: the
// offsets of every «, » and quoting single quote.
std::vector<qsizetype> comillasProhibidas(const QString &t)
{
    std::vector<qsizetype> malas;
    const qsizetype n = t.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (t[k] == QChar(0x00AB) || t[k] == QChar(0x00BB)) {
            malas.push_back(k);
            continue;
        }
        if (t[k] != QLatin1Char('\''))
            continue;
        const bool letraAntes = k > 0 && t[k - 1].isLetter();
        const bool entreLetras = letraAntes && k + 1 < n && t[k + 1].isLetter();
        const bool elision = letraAntes && k + 1 == n && QStringLiteral("ldsnmtLDSNMT").contains(t[k - 1])
            && (k == 1 || !t[k - 2].isLetter());
        const bool clase = k > 0 && t[k - 1] == QLatin1Char('"') && k + 1 < n && t[k + 1] == QLatin1Char(']');
        if (!entreLetras && !elision && !clase)
            malas.push_back(k);
    }
    return malas;
}

TEST(ComillasTest, NoMessageQuotesWithSingleQuotesOrGuillemets)
{
    // The rule on the shapes it must tell apart, read through the same reader of sources.
    struct Caso {
        const char *fuente;
        bool mala;
    };
    const Caso casos[] = {
        {R"(f("No s'ha pogut obrir l'annex: perdre'ls, copiï'ls.");)", false},
        {R"(f(QStringLiteral("de l'") + nom + "d'" + x);)", false},
        {R"(f("El fitxer \"" + ruta + "\" no existeix.");)", false},
        {R"(QRegularExpression("=\\s*[\"']([^\"']*)[\"']");)", false},
        {"// el fitxer 'x' d'un comentari\n/* 'y' */ c == '\\'' || c == '\"'; int m = 1'000'000; f(\"ok\");", false},
        {R"(f("El fitxer '" + ruta + "' no existeix.");)", true},
        {R"(f("'%1' no és un valor enter vàlid.");)", true},
        {R"(f("la sol·licitud 'X' està oberta");)", true},
        {R"(f("Comprovi que l'arxiu\r'" + s);)", true},
        {R"(f("the companies' list");)", true},
        {R"(f("la sol·licitud «X»");)", true},
        {R"(f("la sol·licitud \xC2\xABX\xC2\xBB");)", true},
        {R"(f("\xEF\xBB\xBF<?xml");)", false},
        {"f(R\"(un nom 'entre' cometes)\");", true},
    };
    for (const Caso &c : casos) {
        bool mala = false;
        for (const Literal &l : literalesDe(QString::fromUtf8(c.fuente)))
            mala = mala || !comillasProhibidas(l.texto).empty();
        EXPECT_EQ(mala, c.mala) << c.fuente;
    }

    // Every source of the program.
    const QString raiz = QStringLiteral(VV_SOURCE_DIR);
    const QStringList fuera = {QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz")};
    QStringList hallazgos;
    QStringList leidos;
    for (const QFileInfo &carpeta : QDir(raiz).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fuera.contains(carpeta.fileName()) || QFileInfo::exists(carpeta.filePath() + QStringLiteral("/CMakeCache.txt")))
            continue;
        QDirIterator it(carpeta.filePath(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
            const QString relativa = QDir(raiz).relativeFilePath(ruta);
            leidos << relativa;
            for (const Literal &l : literalesDe(QString::fromUtf8(f.readAll())))
                if (!comillasProhibidas(l.texto).empty())
                    hallazgos << relativa + QLatin1Char(':') + QString::number(l.linea) + QStringLiteral(": ") + l.texto;
        }
    }
    // The scan read the program's sources, those of its messages among them.
    EXPECT_TRUE(leidos.contains(QStringLiteral("core/fileutil.cpp")) && leidos.contains(QStringLiteral("shell/copiadocumento.cpp")))
        << leidos.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(hallazgos.isEmpty())
        << "Quote a name, path or value in a message with \"...\", never with '...' or a guillemet:\n"
        << hallazgos.join(QLatin1Char('\n')).toStdString();
}

} // namespace vvtest_comillas
