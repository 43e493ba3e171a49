#pragma once
// A test of the annex commands: the program folder laid out by prepararCarpetaAnexo, the data
// export fixed and the PDF viewer only recorded while it runs.
#include "annex/comandos.h"
#include "annex/entornoanexo.h"

#include "common/fakeprompter.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vvtest {

// Whether the built converter tools, a Java runtime and poppler are there to make and read a
// real annex.
inline bool hayHerramientas()
{
    return QFile::exists(QStringLiteral(VV_BUILD_DIR "/app/java/pdfConv.jar"))
        && !QStandardPaths::findExecutable("java").isEmpty() && !QStandardPaths::findExecutable("pdftotext").isEmpty();
}

class FixturaAnexo : public ::testing::Test {
protected:
    void SetUp() override
    {
        prepararCarpetaAnexo(carpeta.path());
        vv::annex::setExportacionDades(&exportacion);
        vv::annex::setAbridorPdf(&abridor);
    }
    void TearDown() override
    {
        vv::annex::setExportacionDades(nullptr);
        vv::annex::setAbridorPdf(nullptr);
    }

    TempTemporaryFolder temporal;
    TempProgramFolder carpeta;
    FakePrompter prompter;
    ExportacionFija exportacion;
    AbridorFalso abridor;
    FormHostPrueba host;
    vv::annex::AnexoPIC anexo;
};

} // namespace vvtest
