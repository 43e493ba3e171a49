// The shapes of real reports the library once refused, damaged or spent minutes on, made by
// tests/data/pdf/regresion.py: each is appended to a small form within a time and memory bound,
// or refused with its text; what is appended passes qpdf's check and keeps its text, page size
// and rotation.
#include "pdftestutil.h"

#include <QDir>
#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using pdftest::ejecutar;

namespace {
// Peak memory of the appending process: this many times the two files plus a constant (the
// bound the README states).
constexpr qint64 kVecesMemoria = 10;
constexpr qint64 kMemoriaFijaKb = 64 * 1024;
// Processor time of the appending process (user + system, not elapsed: on a busy machine the
// elapsed time grows with the other programs' load). The slowest case takes a few seconds.
constexpr qint64 kMaxCpuMs = 20000;

const char *const kCiclo = "Error: El árbol de páginas del documento se contiene a sí mismo.";

const char *const kSinRaiz = "No se encuentra el objeto \"Root\".";

const char *const kCifrado =
    "Error: El documento PDF está cifrado. Guárdelo sin contraseña ni restricciones y vuelva a intentarlo.";

struct Caso {
    const char *fichero;
    // Empty: appended; otherwise the library's text (a trailing "@" matches any offset before it).
    const char *rechazo;
};

class RegresionTest : public ::testing::TestWithParam<Caso> {
protected:
    static void SetUpTestSuite()
    {
        s_dir = pdftest::ficherosRegresion();
        s_generado = !s_dir.isEmpty();
    }
    void SetUp() override
    {
        for (const char *eina : {"python3", "qpdf", "pdftotext", "pdfinfo"})
            if (!ejecutar(QString::fromLatin1(eina), {QStringLiteral("--version")}))
                GTEST_SKIP() << eina << " is not installed";
        ASSERT_TRUE(s_generado);
    }

    static QString s_dir;
    static bool s_generado;
};
QString RegresionTest::s_dir;
bool RegresionTest::s_generado = false;

QByteArray texto(const QString &pdf, int desde)
{
    auto r = ejecutar("pdftotext", {"-f", QString::number(desde), pdf, "-"});
    return r ? r->out : QByteArray("(pdftotext failed)");
}

// The size and rotation of every page from the given one on, without the page numbers.
QStringList geometria(const QString &pdf, int desde)
{
    auto r = ejecutar("pdfinfo", {"-f", QString::number(desde), "-l", "100000", pdf});
    QStringList out;
    static const QRegularExpression linea(QStringLiteral("^Page\\s+\\d+ (size|rot):\\s+(.*)$"));
    for (const QString &l : QString::fromLatin1(r ? r->out : QByteArray()).split('\n'))
        if (auto m = linea.match(l); m.hasMatch())
            out << m.captured(1) + ' ' + m.captured(2).trimmed();
    return out;
}
} // namespace

TEST_P(RegresionTest, AppendsWithinTheBoundsOrRefusesWithItsText)
{
    const QString informe = QDir(s_dir).filePath(QString::fromLatin1(GetParam().fichero));
    if (!QFileInfo::exists(informe))
        GTEST_SKIP() << "qpdf could not make " << GetParam().fichero;
    const QString host = vvtest::dataPath("pdf/formulari.pdf");
    QTemporaryDir temporal;
    const QString salida = temporal.filePath(QStringLiteral("sortida.pdf"));
    auto r = ejecutar(QStringLiteral(VV_BUILD_DIR "/bin/pdf_adjuntar"), {host, informe, salida});
    ASSERT_TRUE(r);
    const QStringList lineas = QString::fromUtf8(r->out).trimmed().split('\n');
    ASSERT_EQ(lineas.size(), 2) << r->out.constData() << r->err.constData();

    static const QRegularExpression medida(QStringLiteral("^ms=\\d+ cpu_ms=(\\d+) rss_kb=(\\d+)$"));
    const auto m = medida.match(lineas[1]);
    ASSERT_TRUE(m.hasMatch()) << lineas[1].toStdString();
    const qint64 limiteKb = kVecesMemoria * (QFileInfo(host).size() + QFileInfo(informe).size()) / 1024 + kMemoriaFijaKb;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's shadow memory and quarantine inflate the peak: the bounds hold for the
    // plain build, where they are measured.
    (void)limiteKb;
#else
    EXPECT_LE(m.captured(1).toLongLong(), kMaxCpuMs);
    EXPECT_LE(m.captured(2).toLongLong(), limiteKb);
#endif

    const QString rechazo = QString::fromUtf8(GetParam().rechazo);
    if (!rechazo.isEmpty()) {
        ASSERT_TRUE(lineas[0].startsWith("error: ")) << lineas[0].toStdString();
        const QString t = lineas[0].mid(7);
        if (rechazo.startsWith('@'))
            EXPECT_TRUE(t.startsWith("Error en desplazamiento: ") && t.endsWith(rechazo.mid(1))) << t.toStdString();
        else
            EXPECT_EQ(t, rechazo);
        EXPECT_FALSE(QFileInfo::exists(salida));
        return;
    }
    ASSERT_EQ(lineas[0], "ok");
    auto check = ejecutar("qpdf", {"--check", salida});
    ASSERT_TRUE(check);
    EXPECT_EQ(check->codigo, 0) << check->out.constData() << check->err.constData();
    // The form has two pages; the report's follow them unchanged.
    EXPECT_EQ(texto(salida, 3), texto(informe, 1));
    EXPECT_EQ(geometria(salida, 3), geometria(informe, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Ficheros, RegresionTest,
    ::testing::Values(Caso{"clasico.pdf", ""}, Caso{"inundacion.pdf", ""},
                      Caso{"diez_millones_vectores.pdf", "@El documento necesita más memoria de la permitida."},
                      Caso{"cifrado_rc4_40.pdf", kCifrado}, Caso{"cifrado_rc4_128.pdf", kCifrado},
                      Caso{"cifrado_aes_256.pdf", kCifrado}, Caso{"cabeza_65536.pdf", ""},
                      Caso{"heredados.pdf", ""}, Caso{"hibrido.pdf", ""}, Caso{"flujos_objetos.pdf", ""},
                      Caso{"flujos_objetos_qdf.pdf", ""}, Caso{"arbol_propio.pdf", kCiclo},
                      Caso{"arbol_mutuo.pdf", kCiclo}, Caso{"arbol_ciclo_profundo.pdf", kCiclo},
                      // The end is read where the file ends: a last update cut short is no
                      // document, the earlier revision before it not taken for one.
                      Caso{"actualizacion_cortada.pdf",
                           "El fichero está cortado: tras su final empieza una actualización que no termina."},
                      Caso{"actualizacion_entera.pdf", ""}, Caso{"bytes_tras_final.pdf", ""},
                      // Zero bytes after the end, and the bytes "/Encrypt" in a page's content,
                      // say nothing of the file: it is refused for what it lacks.
                      Caso{"ceros_tras_final.pdf", kSinRaiz}, Caso{"cifrado_en_contenido.pdf", kSinRaiz},
                      Caso{"tabla_que_miente.pdf", "@Numero de objeto fuera de rango."},
                      // An entry in use at offset 0, as pdfunite writes them, is a free one.
                      Caso{"desplazamiento_cero.pdf", ""},
                      // Two hundred ends, each naming a stream that inflates to 60 MB: the bound
                      // is the file's, so the answer comes within the processor time bound.
                      Caso{"doscientos_finales.pdf", "El flujo descomprimido supera el tamaño permitido."}),
    [](const auto &info) {
        std::string n = info.param.fichero;
        n = n.substr(0, n.find('.'));
        return n;
    });

namespace {
// The peak of the whole process in kilobytes and its first line, for `pdf_adjuntar` run on these
// arguments.
std::pair<QString, qint64> medir(const QStringList &argumentos)
{
    auto r = ejecutar(QStringLiteral(VV_BUILD_DIR "/bin/pdf_adjuntar"), argumentos);
    if (!r)
        return {QStringLiteral("(not run)"), 0};
    const QStringList lineas = QString::fromUtf8(r->out).trimmed().split('\n');
    static const QRegularExpression medida(QStringLiteral("rss_kb=(\\d+)$"));
    const auto m = medida.match(lineas.value(1));
    return {lineas.value(0), m.hasMatch() ? m.captured(1).toLongLong() : 0};
}
} // namespace

// Reading alone, as the check of an attached report does, stays under 8 × S + 48 MB, and
// appending a report of R bytes to a host of H bytes under 8 × H + 16 × R + 80 MB (the bounds
// the README states): a valid report of a hundred thousand small pages, under 15 MB, is read
// whole; ten million arrays are refused for the memory they need.
TEST(LecturaRegresionTest, ReadsWithinTheStatedBoundsOrRefusesForMemory)
{
    if (!ejecutar(QStringLiteral("python3"), {QStringLiteral("--version")}))
        GTEST_SKIP() << "python3 is not installed";
    const QString dir = pdftest::ficherosRegresion();
    ASSERT_FALSE(dir.isEmpty());
    const QString paginas = QDir(dir).filePath(QStringLiteral("cien_mil_paginas.pdf"));
    const QString vectores = QDir(dir).filePath(QStringLiteral("diez_millones_vectores.pdf"));
    ASSERT_LT(QFileInfo(paginas).size(), 15 * 1024 * 1024);
    const auto lectura = [](const QString &f) { return 8 * QFileInfo(f).size() / 1024 + 48 * 1024; };

    const auto [leido, picoLeido] = medir({paginas});
    EXPECT_EQ(leido, QStringLiteral("ok"));
    const auto [rechazado, picoRechazado] = medir({vectores});
    EXPECT_TRUE(rechazado.endsWith(QString::fromUtf8("El documento necesita más memoria de la permitida.")))
        << rechazado.toStdString();
    QTemporaryDir temporal;
    const QString host = vvtest::dataPath("pdf/formulari.pdf");
    const auto [adjuntado, picoAdjuntado] = medir({host, paginas, temporal.filePath(QStringLiteral("s.pdf"))});
    EXPECT_EQ(adjuntado, QStringLiteral("ok"));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(picoLeido, 0);
    EXPECT_LE(picoLeido, lectura(paginas));
    EXPECT_LE(picoRechazado, lectura(vectores));
    EXPECT_LE(picoAdjuntado, (8 * QFileInfo(host).size() + 16 * QFileInfo(paginas).size()) / 1024 + 80 * 1024);
#endif
}
