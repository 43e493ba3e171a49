// The shell's hooks into parts that live elsewhere: a hook nothing overrode fails loudly, so a
// forgotten installer shows at once instead of leaving an action that does nothing.
#include "common/fakeprompter.h"
#include "core/vverror.h"
#include "core/widgets/guard.h"
#include "shell/ventanaprueba.h"
#include "shell/shellservices.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vv;
using namespace vv::shell;

namespace {

// Each case calls a hook on default-built services, route or test window, where nothing installed
// an implementation, and every one must throw ParteNoInstalada.
TEST(GanchosShellTest, AHookNothingOverrodeThrowsInsteadOfDoingNothing)
{
    ShellServices servicios;
    OnlineRoute ruta;
    vvtest::VentanaPrueba ventana;
    const std::vector<std::pair<const char *, std::function<void()>>> casos = {
        {"abrirPanel", [&] { servicios.abrirPanel(nullptr); }},
        {"nuevaSolicitud", [&] { servicios.nuevaSolicitud(nullptr); }},
        {"importar", [&] { servicios.importar(nullptr); }},
        {"exportar", [&] { servicios.exportar(nullptr); }},
        {"configuracionCentral", [&] { servicios.configuracionCentral(nullptr); }},
        {"conexionInternet", [&] { servicios.conexionInternet(nullptr); }},
        {"configuracionJava", [&] { servicios.configuracionJava(nullptr); }},
        {"abrirDocumento", [&] {
             // Empty window list for abrirDocumento, which needs one to look through.
             struct SinVentanas : DocumentWindowList {
                 QList<DocumentWindow *> ventanas() const override { return {}; }
                 DocumentWindow *activa() const override { return nullptr; }
                 void activar(DocumentWindow *) override {}
                 void agregar(DocumentWindow *) override {}
             } lista;
             servicios.abrirDocumento(QStringLiteral("Doc"), lista);
         }},
        {"confirmar", [&] { ruta.confirmar(nullptr); }},
        {"ObtenerCodigo", [&] { ruta.ObtenerCodigo(ventana); }},
        {"EnviarDatos", [&] { ruta.EnviarDatos(ventana); }},
        {"GenerarSolicitud", [&] { ventana.GenerarSolicitud(); }},
        {"Desbloquear", [&] { ventana.Desbloquear(); }},
        {"MostrarErrorPresentacion", [&] { ventana.MostrarErrorPresentacion(); }},
    };
    for (const auto &[nombre, llamada] : casos) {
        // Names the case, so a failure shows which hook did nothing.
        SCOPED_TRACE(nombre);
        EXPECT_THROW(llamada(), ParteNoInstalada);
        // From the event loop the guard shows it as a message in Catalan, naming the hook.
        vvtest::FakePrompter prompts;
        // Run through the guard, the call returns false and the throw becomes one message,
        // recorded by the prompter made for this case.
        EXPECT_FALSE(ejecutarProtegido(llamada));
        ASSERT_EQ(prompts.texts().size(), 1);
        EXPECT_TRUE(prompts.texts().first().startsWith(QString::fromUtf8("Part del programa no instal·lada: ")))
            << prompts.texts().first().toStdString();
        EXPECT_TRUE(prompts.texts().first().contains(QLatin1String(nombre))) << prompts.texts().first().toStdString();
    }
}

} // namespace
