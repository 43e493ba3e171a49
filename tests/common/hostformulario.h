#pragma once
// What a form under test needs of the main window, only recorded, and a stored document written
// from the inside of its `datos`. Header-only: only targets that link the form library include it.
#include "common/documentoprueba.h"
#include "core/identidad.h"
#include "core/tcrypto.h"
#include "form/tfpic.h"

#include <QDir>
#include <QStringList>

namespace vvtest {

class HostFormulario : public vv::form::DocumentHost, public vv::form::FormHost {
public:
    QStringList mensajes;   // error-list entries
    bool acopladas = false; // the error list is docked
    bool habilitada = true; // the main window is enabled
    void AnadirError(const QString &, const QString &m, QObject *, int) override { mensajes << m; }
    void SetCierreCancelado(bool) override {}
    bool ErroresVisibles() const override { return acopladas; }
    void OcultarErrores() override { acopladas = false; }
    void ActualizarAcciones() override {}
    void LimpiarErrores() override { mensajes.clear(); }
    bool HayErrores() const override { return !mensajes.isEmpty(); }
    void AcoplarErrores() override { acopladas = true; }
    void SetPrincipalHabilitada(bool h) override { habilitada = h; }
};

// Stores the document `nombre` of the program's version, encrypted, with `datos` inside its
// `datos` element, and creates its folder.
inline void escribirDocumento(const QString &nombre, const QString &datos) { escribirDocumentoPrueba(nombre, datos); }

} // namespace vvtest
