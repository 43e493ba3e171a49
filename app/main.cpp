#include "core/widgets/messageboxprompter.h"
#include "shell/shellservices.h"
#include "shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char **argv)
{
    QElapsedTimer inicio;
    inicio.start();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("veverivov"));
    vv::MessageBoxPrompter prompter;
    vv::setPrompter(&prompter);
    vv::shell::ShellServices servicios;
    vv::shell::OnlineRoute ruta;
    const int status = vv::shell::ejecutarAplicacion(app, servicios, ruta, inicio);
    vv::setPrompter(nullptr);
    return status;
}
