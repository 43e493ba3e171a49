// The help texts that the help buttons and the automatic help of the form and the company
// pages name ship with the program.
#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(AyudasEnviadasTest, EveryHelpTextTheButtonsNameShips)
{
    const QDir ayuda(QStringLiteral(VV_SOURCE_DIR "/data/plain/Ajuda"));
    QStringList presentes;
    for (const QString &f : ayuda.entryList(QDir::Files))
        presentes << f.toLower();
    QStringList nombres = {QStringLiteral("Ajuda_titol.rvf")};
    // Fixed files and help numbers of the buttons, the declaration switches and the fields.
    for (int n : {11, 17, 18, 19, 20, 21, 25, 27, 28, 31, 33, 36, 38, 43, 48, 51, 52, 54, 55, 57, 58, 60, 61, 62,
                  64, 66, 68, 69, 70, 71, 73, 78, 79, 89, 90, 91, 92, 93, 116, 119, 120, 121})
        nombres << QStringLiteral("Ajuda%1.rvf").arg(n);
    for (const QString &n : nombres) {
        EXPECT_TRUE(presentes.contains(n.toLower())) << n.toStdString();
        QFile f(ayuda.filePath(n.toLower()));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray texto = f.readAll();
            EXPECT_TRUE(texto.contains("<body>") && texto.size() > 150) << n.toStdString();
        }
    }
}

} // namespace
