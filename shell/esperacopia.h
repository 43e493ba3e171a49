#pragma once
// What the user sees while a copy of documents runs (import, export, "Duplica"): a wait window for
// the copy's length, and at each piece the copy writes the window's own events (not the user's
// input) are processed, so that the bar moves and the windows are painted.
#include "shell/copiadocumento.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace vv::shell {

// A wait window: shown when made, gone when destroyed.
class VentanaEspera {
public:
    virtual ~VentanaEspera();
};
// Makes the wait window over `owner` with `mensaje`; the program installs the wait bar's. Answers
// the one it replaces (none by default: nothing is shown).
using CreadorEspera = std::function<std::unique_ptr<VentanaEspera>(QWidget *owner, const QString &mensaje)>;
CreadorEspera setCreadorEspera(CreadorEspera creador);

// The wait while it lives.
class EsperaCopia {
public:
    EsperaCopia(QWidget *owner, const QString &mensaje);
    ~EsperaCopia();
    EsperaCopia(const EsperaCopia &) = delete;
    EsperaCopia &operator=(const EsperaCopia &) = delete;

private:
    std::unique_ptr<VentanaEspera> m_ventana;
    AvanceCopia m_previo;
};

// The wait window's text while the document `nombre` is copied.
QString textoCopiando(const QString &nombre);

} // namespace vv::shell
