#pragma once
// The program's start-up sequence: the code lists first (a missing one ends the program before
// any window exists), then the main window, then the message loop.
#include <QElapsedTimer>
#include <functional>

class QApplication;

namespace vv::shell {

class OnlineRoute;
class ShellServices;

// The exit status when start-up stops on a code list.
constexpr int kSalidaListados = 2;
// The exit status when start-up stops on a pass phrase that cannot key the encrypted files.
constexpr int kSalidaFraseClave = 3;

// Maps the fonts the windows name to the metric twins installed here.
void registrarSustitucionesFuentes();

// Checks the pass phrase before anything encrypted is read. A phrase with characters that
// Windows-1252 cannot hold is refused: its text is shown with the error icon and the answer
// is false.
bool comprobarFraseClaveInicio();

// Loads the three code lists. On failure shows the failure's text with the error icon and
// answers false.
bool cargarListadosInicio();

// Creates, after the main window, the forms of the later libraries that live for the whole run
// (the municipality chooser first); the shell creates its own after it.
using FormulariosInicio = std::function<void()>;

// Runs the whole sequence and the message loop; answers the exit status. With
// VEVERIVOV_STARTUP_PROBE set, prints "startup-ms <n>" (since `inicio` started) when the main
// window is first on screen and ends there.
int ejecutarAplicacion(QApplication &app, ShellServices &servicios, OnlineRoute &ruta, const QElapsedTimer &inicio,
                       const FormulariosInicio &formularios = {});

} // namespace vv::shell
