#include "core/widgets/messageboxprompter.h"
#include "shell/documentwindow.h"
#include "shell/shellservices.h"
#include "shell/startup.h"
#include "shell/tfconexioninternet.h"
#include "shell/tfjava.h"
#include "shell/tnsolicitud.h"
#include "shell/tupanel.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

// The parts of the program that exist so far; the rest keep the shell's placeholders.
class AppServices : public vv::shell::ShellServices {
public:
    void abrirPanel(QWidget *parent) override
    {
        vv::shell::TUPanel panel(dynamic_cast<vv::shell::DocumentWindowList *>(parent), {}, parent);
        panel.exec();
    }
    void nuevaSolicitud(QWidget *parent) override
    {
        vv::shell::TUPanel panel(dynamic_cast<vv::shell::DocumentWindowList *>(parent), {}, parent);
        vv::shell::TNsolicitud nueva(parent);
        if (nueva.exec() == QDialog::Accepted)
            panel.exec();
    }
    void conexionInternet(QWidget *parent) override
    {
        vv::shell::TFConexionInternet dialog(parent);
        dialog.exec();
    }
    void configuracionJava(QWidget *parent) override
    {
        vv::shell::TFJava dialog(parent);
        dialog.setWindowTitle(QString::fromUtf8("Configuració"));
        dialog.exec();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer inicio;
    inicio.start();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("veverivov"));
    vv::MessageBoxPrompter prompter;
    vv::setPrompter(&prompter);
    AppServices servicios;
    vv::shell::OnlineRoute ruta;
    const int status = vv::shell::ejecutarAplicacion(app, servicios, ruta, inicio);
    vv::setPrompter(nullptr);
    return status;
}
