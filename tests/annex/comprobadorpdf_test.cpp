// The PDF library's second opinion on a report never waits on what stands at the report's name.
#include "annex/comprobadorpdf.h"

#include "common/canonada.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ComprobadorTLibPDFTest, ANamedPipeInPlaceOfTheReportIsRefusedWithoutAWait)
{
    QTemporaryDir dir;
    vvtest::Canonada tub(dir.filePath(QStringLiteral("memoria.pdf")));
    ASSERT_TRUE(tub.ok());
    QElapsedTimer rellotge;
    rellotge.start();
    QString motivo;
    EXPECT_FALSE(vv::annex::ComprobadorTLibPDF().EsPDFValido(tub.ruta(), motivo));
    EXPECT_LT(rellotge.elapsed(), 5000);
    EXPECT_FALSE(motivo.isEmpty());
}

} // namespace
