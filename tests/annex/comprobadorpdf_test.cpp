// The PDF library's second opinion on a report never waits on what stands at the report's name:
// a pipe there would hold the check, and the test, until CTest's time-out.
#include "annex/comprobadorpdf.h"

#include "common/canonada.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ComprobadorTLibPDFTest, ANamedPipeInPlaceOfTheReportIsRefusedWithoutAWait)
{
    QTemporaryDir dir;
    vvtest::Canonada tub(dir.filePath(QStringLiteral("memoria.pdf")));
    ASSERT_TRUE(tub.ok());
    QString motivo;
    EXPECT_FALSE(vv::annex::ComprobadorTLibPDF().EsPDFValido(tub.ruta(), motivo));
    EXPECT_FALSE(motivo.isEmpty());
}

} // namespace
