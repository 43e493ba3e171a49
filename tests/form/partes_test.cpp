// The named parts of the application form: installed by their parts, loud when missing.
#include "form/partes.h"

#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/widgets/guard.h"
#include "form/crearfpic.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

// The online route's report comes from its own library; the form installs every other part,
// and nothing stands in for the missing one.
TEST(PartesFormularioTest, InstallingTheFormsPartsInstallsEveryInterfaceOfTheForm)
{
    TFPIC form;
    // A new form reports all eight of its parts as missing before anything installs them.
    EXPECT_EQ(form.partes().faltan().size(), 8);
    // instalarPartes fills every slot except ParteEnvio, which stays the only name faltan returns.
    instalarPartes(form);
    EXPECT_EQ(form.partes().faltan(), QStringList{QStringLiteral("ParteEnvio")});
}

TEST(PartesFormularioTest, TheRegisteredInstallerInstallsThemOnEveryNewForm)
{
    // The installer is registered before CrearFPIC so the form gets its parts while it is being
    // created. The next line unregisters it straight away, so forms built later in the same run
    // start without parts.
    instalarPartesFormulario();
    std::unique_ptr<TFPIC> form(CrearFPIC());
    quitarInstaladoresFormulario();
    EXPECT_EQ(form->partes().faltan(), QStringList{QStringLiteral("ParteEnvio")});
}

TEST(PartesFormularioTest, AMissingPartFailsLoudly)
{
    vvtest::TempProgramFolder carpeta;
    TFPIC form;
    instalarPartes(form);
    // Removing one installed part puts it back on the list, which then names ParteValidacion ahead
    // of ParteEnvio.
    form.partes().quitar<ParteValidacion>();
    EXPECT_EQ(form.partes().faltan(), (QStringList{QStringLiteral("ParteValidacion"), QStringLiteral("ParteEnvio")}));
    // A call that needs the removed part throws ParteNoInstalada instead of quietly doing nothing.
    EXPECT_THROW(form.ValidarSolicitud(), ParteNoInstalada);
    // From an action, the guard shows it instead of ending the program.
    vvtest::FakePrompter prompts;
    // ejecutarProtegido catches the throw and returns false. The fake prompter records exactly one
    // message, and that message names the missing part.
    EXPECT_FALSE(ejecutarProtegido([&] { form.ValidarSolicitud(); }));
    ASSERT_EQ(prompts.texts().size(), 1);
    EXPECT_TRUE(prompts.texts().first().contains(QStringLiteral("ParteValidacion")));

    // A form with no parts at all throws both when its parts are reached directly and when its own
    // methods run. AbrirSolicitud only has to throw some std::exception.
    TFPIC sinPartes;
    EXPECT_THROW(sinPartes.partes().empresas(), ParteNoInstalada);
    EXPECT_THROW(sinPartes.LimpiarCodigo(), ParteNoInstalada);
    EXPECT_THROW(sinPartes.AbrirSolicitud(QStringLiteral("Qualsevol")), std::exception);
}

TEST(PartesFormularioTest, TheOnlineRoutesReportFailsLoudlyUntilItsLibraryInstallsIt)
{
    struct Envio : ParteEnvio {
        int informes = 0;
        void MostrarErrorPresentacion() override { ++informes; }
    };
    vvtest::FakePrompter prompts;
    TFPIC form;
    instalarPartes(form);
    EXPECT_THROW(form.MostrarErrorPresentacion(), ParteNoInstalada);
    // adoptar takes ownership of the new part and returns it, so the test can read its counter
    // after the form calls it.
    Envio &envio = form.partes().adoptar<ParteEnvio>(std::make_unique<Envio>());
    form.MostrarErrorPresentacion();
    EXPECT_EQ(envio.informes, 1);
    // Installing again replaces the part.
    Envio &otro = form.partes().adoptar<ParteEnvio>(std::make_unique<Envio>());
    form.MostrarErrorPresentacion();
    // After the second adoptar only the replacement's counter is read; a count of 1 shows the
    // second report reached it.
    EXPECT_EQ(otro.informes, 1);
    // Both reports went to the parts, so no prompt was ever shown.
    EXPECT_TRUE(prompts.texts().isEmpty());
}

TEST(PartesFormularioTest, TheFormOwnsItsGridsForTheRowDialogs)
{
    TFPIC form;
    dialogs::PropietarioGrid &propietario = form;
    // Seen through PropietarioGrid, a name resolves to the same grid the form itself returns, and
    // an unknown name such as cap gives nullptr.
    EXPECT_EQ(propietario.GridPorNombre(QStringLiteral("dcd2")), form.grid(QStringLiteral("dcd2")));
    EXPECT_NE(propietario.GridPorNombre(QStringLiteral("dcd2")), nullptr);
    EXPECT_EQ(propietario.GridPorNombre(QStringLiteral("cap")), nullptr);
    EXPECT_TRUE(propietario.EsSolicitante());
}

} // namespace
