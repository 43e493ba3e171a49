#include "shell/startup.h"

#include "core/ini.h"

#include "core/atomicfile.h"
#include "core/programfolder.h"

#include "core/codelists.h"
#include "core/identidad.h"
#include "core/prompter.h"
#include "core/tcrypto.h"
#include "core/vverror.h"
#include "shell/copiadocumento.h"
#include "shell/panelwiring.h"
#include "shell/tfimprimir.h"
#include "shell/tfjava.h"
#include "shell/tfprincipal.h"
#include "shell/tnsolicitud.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace vv::shell {

namespace {

// Reports the first time the main window is on screen, then ends the process.
class SondaInicio : public QObject {
public:
    explicit SondaInicio(const QElapsedTimer &inicio) : m_inicio(inicio) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Expose) {
            if (auto *w = qobject_cast<QWindow *>(o); w && w->isExposed()) {
                std::printf("startup-ms %lld\n", static_cast<long long>(m_inicio.elapsed()));
                std::fflush(stdout);
                ::_exit(0);
            }
        }
        return false;
    }

private:
    const QElapsedTimer &m_inicio;
};

} // namespace

void registrarSustitucionesFuentes()
{
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}

bool comprobarFraseClaveInicio()
{
    if (TCrypto::fraseClaveValida())
        return true;
    prompter().error(TCrypto::textoFraseClaveNoValida());
    return false;
}

bool cargarListadosInicio()
{
    try {
        CargarListados();
        return true;
    } catch (const VvError &e) {
        prompter().error(e.text());
    } catch (const std::exception &e) {
        prompter().error(QString::fromUtf8(e.what()));
    }
    return false;
}

int ejecutarAplicacion(QApplication &app, ShellServices &servicios, OnlineRoute &ruta, const QElapsedTimer &inicio,
                       const FormulariosInicio &formularios)
{
    registrarSustitucionesFuentes();
    if (!comprobarFraseClaveInicio())
        return kSalidaFraseClave;
    // A plain settings copy left by an interrupted run holds the proxy password: remove it.
    removeStalePlainSettings();
    // A killed copy of a document leaves the old one or the new one whole, and nothing else;
    // so do the saves that a killed run never finished.
    // What it sets aside under another name is told before anything more is asked.
    for (const QString &aviso : recuperarCopiasInterrumpidas(identidad::GetRutaSolicitudes()))
        prompter().info(aviso);
    quitarNuevasInterrumpidas(identidad::GetRutaSolicitudes());
    removeStaleTemporaries(programFolder());
    if (!cargarListadosInicio())
        return kSalidaListados;

    // The forms that live for the whole run, hidden until used, in their order. Of the shell's,
    // only the notice is used again (the final annex and the online route show it); the Java
    // dialog of the run is only created. The grid editors and the exit dialog of the later
    // libraries are made when first used.
    std::optional<TFJava::AvisoAjustesUnaVez> unaVez(std::in_place);
    TFPrincipal principal(servicios, ruta);
    instalarServiciosShell(principal);
    if (formularios)
        formularios();
    Fimprimir();
    TFJava java;
    unaVez.reset();
    SondaInicio sonda(inicio);
    const bool sondear = !qEnvironmentVariableIsEmpty("VEVERIVOV_STARTUP_PROBE");
    if (sondear) {
        principal.winId(); // creates the native window so the probe can watch it
        principal.windowHandle()->installEventFilter(&sonda);
    }
    // Without a window manager a maximise request may be ignored: take the available area.
    if (QScreen *s = QGuiApplication::primaryScreen())
        principal.setGeometry(s->availableGeometry());
    principal.showMaximized();
    return app.exec();
}

} // namespace vv::shell
