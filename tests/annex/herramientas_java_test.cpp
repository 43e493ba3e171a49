// The converter tools' own contracts, run on the real JVM: the merger takes only this run's
// pages in numeric order, the converter always answers.
#include "core/fileutil.h"
#include "core/xmltree.h"

#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString kJava = QStringLiteral(VV_BUILD_DIR "/app/java");

bool hayHerramientas()
{
    return QFile::exists(kJava + "/pdfConv.jar") && !QStandardPaths::findExecutable("java").isEmpty()
        && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

QString java(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(kJava);
    p.start(QStandardPaths::findExecutable("java"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

void paginaPdf(const QString &ruta, const QString &texto)
{
    QPdfWriter w(ruta);
    QPainter p(&w);
    p.drawText(QPointF(200, 200), texto);
}

TEST(HerramientasJava, MergeTakesOnlyThisRunsPagesInNumericOrder)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    for (const char *n : {"09", "10", "100", "11"})
        paginaPdf(dir.filePath(QStringLiteral("Btemp%1.pdf").arg(n)), QStringLiteral("pagina%1").arg(n));
    paginaPdf(dir.filePath("Altretemp05.pdf"), "aliena");
    paginaPdf(dir.filePath("Btemp12.pdf.part"), "mitja");
    const QString M = dir.filePath("BtempTotal.pdf");
    java({"-cp", ".:PaginaZEVEZ.jar:" + kJava + "/*", "zenda/conversores/paginacionpdf/PdfMerge", dir.path(), M});
    QProcess p;
    p.start("pdftotext", {M, "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_EQ(text, "pagina09 pagina10 pagina11 pagina100");
    EXPECT_FALSE(QFile::exists(M + ".part"));
}

TEST(HerramientasJava, ConverterAlwaysAnswers)
{
    if (!hayHerramientas())
        GTEST_SKIP() << "no Java runtime or converter tools";
    QTemporaryDir dir;
    const QString bien = dir.filePath("Xtemp00.xml"), mal = dir.filePath("Xtemp01.xml");
    QFile f1(bien), f2(mal);
    ASSERT_TRUE(f1.open(QIODevice::WriteOnly) && f2.open(QIODevice::WriteOnly));
    f1.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><name>p</name><page><style>.a{color:red;}</style>"
             "<p class=\"a\"><span>P\xe0gina</span></p></page></tform>\r\n");
    f2.write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform><page><p>sense tancar</page></tform>\r\n");
    f1.close();
    f2.close();
    struct Caso { const char *nombre; QString comando; QString estado, codigo; };
    const QList<Caso> casos = {
        {"one good page", "<comApp><workPaths><inFiles><inFile>" + bien + "</inFile></inFiles></workPaths></comApp>", "0", ""},
        {"a bad page", "<comApp><workPaths><inFiles><inFile>" + bien + "</inFile><inFile>" + mal
                           + "</inFile></inFiles></workPaths></comApp>", "1", "5"},
        {"no work paths", "<comApp/>", "1", "2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString comando = dir.filePath("Xcomunicacion.xml");
        QFile f(comando);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + c.comando.toUtf8());
        f.close();
        java({"-cp", ".:pdfConv.jar:" + kJava + "/*", "pdfConv", comando, "/usr/share/fonts/truetype/"});
        vv::XmlDocument d = vv::XmlDocument::parse(vv::LeerFichero(comando));
        vv::XmlElement &r = d.root()->child("response");
        EXPECT_EQ(r.childText("state"), c.estado);
        EXPECT_EQ(r.child("error").childText("code"), c.codigo);
        if (!c.codigo.isEmpty()) {
            EXPECT_FALSE(r.child("error").childText("description").isEmpty());
        }
        EXPECT_EQ(QFile::exists(dir.filePath("Xtemp00.pdf")), QString(c.nombre) != "no work paths");
        QFile::remove(dir.filePath("Xtemp00.pdf"));
    }
}

} // namespace
