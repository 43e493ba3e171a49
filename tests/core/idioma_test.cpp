// Qt's own texts (the file dialog, the edit menu of a field) come out in Catalan once the
// application's translation is installed, and the file dialog writes dates in Catalan whatever
// the system's locale.
#include "core/widgets/idioma.h"

#include "tests/common/testsupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Lists the texts of the non-separator actions, dropping anything after a tab, which is where a
// shortcut is written.
QStringList textos(const QList<QAction *> &acciones)
{
    QStringList t;
    for (const QAction *a : acciones)
        if (!a->isSeparator())
            t << a->text().section(QLatin1Char('\t'), 0, 0);
    return t;
}

class IdiomaQtTest : public ::testing::Test {
protected:
    // Skips rather than fails where the Catalan translation file is absent, since Qt then stays in
    // English.
    void SetUp() override
    {
        if (!QFile::exists(vv::rutaTraduccionQt()))
            GTEST_SKIP() << "Qt's Catalan translation " << vv::rutaTraduccionQt().toStdString()
                         << " is not installed (Debian package qt6-translations-l10n): Qt stays in English";
        // The returned translator is kept so TearDown can remove and delete it.
        m_traductor = vv::instalarIdiomaQt(*QCoreApplication::instance());
        ASSERT_NE(m_traductor, nullptr);
    }
    // Undoes the install so the other tests in the process see Qt untranslated and the default
    // locale as it was.
    void TearDown() override
    {
        if (m_traductor) {
            QCoreApplication::removeTranslator(m_traductor);
            delete m_traductor;
        }
        QLocale::setDefault(m_antes);
    }

    // Captures the default locale when the fixture is built, before SetUp installs the
    // translation.
    QLocale m_antes;
    QTranslator *m_traductor = nullptr;
};

TEST_F(IdiomaQtTest, TheFileDialogSpeaksCatalan)
{
    vvtest::TempProgramFolder carpeta;
    QFileDialog dialogo(nullptr, QStringLiteral("Importar"), carpeta.path(), QStringLiteral("Fitxers ZEVEZ (*.qvd)"));
    vv::prepararDialogoFicheros(dialogo);
    dialogo.setFileMode(QFileDialog::ExistingFiles);
    QStringList etiquetas;
    // Qt's widget file dialog names these labels, its button box and its tree view, so they can be
    // looked up by object name.
    for (const char *nombre : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
        etiquetas << dialogo.findChild<QLabel *>(QLatin1String(nombre))->text();
    QStringList botones;
    for (QAbstractButton *b : dialogo.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->buttons())
        botones << b->text();
    QStringList columnas;
    const QAbstractItemModel *modelo = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"))->model();
    for (int c = 0; c < modelo->columnCount(); ++c)
        columnas << modelo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(etiquetas, QStringList({"Cerca a:", "&Nom de fitxer:", "Fitxers de tipus:"}));
    EXPECT_EQ(botones, QStringList({"&Obre", QString::fromUtf8("Cancel·la")}));
    EXPECT_EQ(columnas, QStringList({"Nom", "Mida", "Tipus", QString::fromUtf8("Data de modificació")}));
}

TEST_F(IdiomaQtTest, TheEditMenuOfAFieldSpeaksCatalan)
{
    QLineEdit camp;
    camp.setText(QStringLiteral("text"));
    const std::unique_ptr<QMenu> menu(camp.createStandardContextMenu());
    EXPECT_EQ(textos(menu->actions()),
              QStringList({QString::fromUtf8("&Desfés"), QString::fromUtf8("&Refés"), "Re&talla", "&Copia", "&Enganxa",
                           "Suprimeix", "Selecciona-ho tot"}));
}

TEST_F(IdiomaQtTest, QtFormatsInCatalan)
{
    // Passes only if installing the translation also made Catalan the default locale for
    // QLocale().
    EXPECT_EQ(QLocale().toString(QDate(2019, 12, 13), QLocale::LongFormat),
              QString::fromUtf8("divendres, 13 de desembre de 2019"));
}

// Qt writes the file dialog's sizes and dates with the system's locale; ours are Catalan
// whatever it is.
TEST_F(IdiomaQtTest, TheFileDialogWritesDatesInCatalan)
{
    vvtest::TempProgramFolder carpeta;
    // 1500 bytes is shown as 1500 / 1024 = 1.46 KiB, written with a comma: "1,46 KiB".
    carpeta.write("Prova.qvd", QByteArray(1500, 'x'));
    QFile fitxer(carpeta.file("Prova.qvd"));
    ASSERT_TRUE(fitxer.open(QIODevice::ReadWrite));
    // A fixed modification time of 13 December 2019 at 10:30 makes the expected date text exact.
    ASSERT_TRUE(fitxer.setFileTime(QDateTime(QDate(2019, 12, 13), QTime(10, 30)), QFileDevice::FileModificationTime));
    fitxer.close();
    QFileDialog dialogo(nullptr, QStringLiteral("Importar"), carpeta.path());
    vv::prepararDialogoFicheros(dialogo);
    const QTreeView *vista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"));
    QModelIndex fila;
    // The folder is read in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QAbstractItemModel *m = vista->model();
        // value(0) yields an invalid index while match finds nothing yet, which keeps the wait
        // going.
        fila = m->match(m->index(0, 0, vista->rootIndex()), Qt::DisplayRole, QStringLiteral("Prova.qvd")).value(0);
        return fila.isValid();
    }, 10000));
    // Column 3 is the modification date and column 1 the size, in the order Nom, Mida, Tipus,
    // Data.
    EXPECT_EQ(fila.siblingAtColumn(3).data().toString(), QStringLiteral("13/12/19 10:30"));
    EXPECT_EQ(fila.siblingAtColumn(1).data().toString(), QStringLiteral("1,46 KiB"));
}

} // namespace
