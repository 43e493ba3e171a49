// The PDF library's second opinion on a report never waits on what stands at the report's name:
// a pipe there would hold the check, and the test, until CTest's time-out.
#include "annex/comprobadorpdf.h"

#include "annex/pdf/pdftestutil.h"
#include "common/canonada.h"
#include "core/atomicfile.h"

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

namespace {

// A page tree whose nodes hold no page: nothing of it would reach the annex.
TEST(ComprobadorTLibPDFTest, RefusesAReportWithoutAPage)
{
    QTemporaryDir dir;
    const QString fichero = dir.filePath(QStringLiteral("buit.pdf"));
    vv::writeFileAtomically(fichero, pdftest::construir({"<< /Type /Catalog /Pages 2 0 R >>",
                                                        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                        "<< /Type /Pages /Parent 2 0 R /Kids [] /Count 1 >>"}));
    QString motivo;
    EXPECT_FALSE(vv::annex::ComprobadorTLibPDF().EsPDFValido(fichero, motivo));
    EXPECT_EQ(motivo, vv::form::TextoDefecto(vv::DefectoPDF::Malmes));
}

} // namespace
