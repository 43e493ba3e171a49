#pragma once
// Fakes for the main-window tests: services that record what was asked of them and document
// windows whose answers a test scripts.
#include "common/fakeprompter.h"
#include "common/testsupport.h"
#include "core/vverror.h"
#include "shell/documentwindow.h"
#include "shell/shellservices.h"
#include "shell/tferrores.h"
#include "shell/tfprincipal.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

namespace vvtest {

// Shared call log. Each fake holds a reference to one Registro and appends to llamadas as it is
// called, so entries from services, route and documents interleave in the order the code under
// test made the calls.
struct Registro {
    QStringList llamadas;
};

// Each dialog-style service only appends its fixed tag. buscarJava answers from javaEncontrado
// without logging, and document opening is handed to the abridor hook.
class FakeServices : public vv::shell::ShellServices {
public:
    // Only a reference is kept, so the Registro must outlive the fake.
    explicit FakeServices(Registro &r) : m_r(r) {}
    bool javaEncontrado = true;
    // Optional hook for abrirDocumento; while it is empty, every open reports failure by returning
    // null.
    std::function<vv::shell::DocumentWindow *(const QString &, vv::shell::DocumentWindowList &)> abridor;

    void abrirPanel(QWidget *) override { m_r.llamadas << QStringLiteral("panel"); }
    void nuevaSolicitud(QWidget *) override { m_r.llamadas << QStringLiteral("nueva"); }
    void configuracionCentral(QWidget *) override { m_r.llamadas << QStringLiteral("configcentral"); }
    void conexionInternet(QWidget *) override { m_r.llamadas << QStringLiteral("confint"); }
    void configuracionJava(QWidget *) override { m_r.llamadas << QStringLiteral("java"); }
    bool buscarJava() override { return javaEncontrado; }
    vv::shell::DocumentWindow *abrirDocumento(const QString &n, vv::shell::DocumentWindowList &l) override
    {
        // The name is logged before the hook runs, so a failed open still leaves an "abrir " plus
        // name entry.
        m_r.llamadas << QStringLiteral("abrir ") + n;
        return abridor ? abridor(n, l) : nullptr;
    }
    void acercaDe(QWidget *) override { m_r.llamadas << QStringLiteral("acercade"); }
    void ayudaWeb(QWidget *) override { m_r.llamadas << QStringLiteral("ayudaweb"); }
    void avisoImprimir(QWidget *) override { m_r.llamadas << QStringLiteral("aviso"); }
    void abrirWeb() override { m_r.llamadas << QStringLiteral("web"); }

private:
    Registro &m_r;
};

// Scripted online submission: the confirmation answer, the code returned and whether sending
// succeeds.
class FakeRoute : public vv::shell::OnlineRoute {
public:
    explicit FakeRoute(Registro &r) : m_r(r) {}
    bool acepta = true;
    int codigo = 1;
    bool envioOk = true;
    bool confirmar(QWidget *) override
    {
        m_r.llamadas << QStringLiteral("confirmar");
        return acepta;
    }
    int ObtenerCodigo(vv::shell::DocumentWindow &) override
    {
        m_r.llamadas << QStringLiteral("obtener");
        return codigo;
    }
    void EnviarDatos(vv::shell::DocumentWindow &d) override
    {
        m_r.llamadas << QStringLiteral("enviar");
        // Only a successful send marks the document as submitted. With envioOk false the
        // document's state stays as it was, which lets a test tell a failed send from a good one.
        if (envioOk)
            d.SetEstado(QStringLiteral("Presentada"));
    }

private:
    Registro &m_r;
};

// A document window with one edit named "camp1"; what it answers is scripted.
class FakeDocument : public vv::shell::DocumentWindow {
public:
    // The principal pointer is dereferenced when validation reports problems and on every close,
    // so it must be non-null whenever either happens.
    FakeDocument(const QString &nombre, Registro &r, vv::shell::TFPrincipal *principal)
        : m_nombre(nombre), m_r(r), m_principal(principal)
    {
        // Gives the window one real child named camp1, so IrAControlPorNombre and the errors added
        // by ValidarSolicitud point at a control that can take focus.
        auto *lay = new QVBoxLayout(this);
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("camp1"));
        lay->addWidget(e);
    }
    bool puede = true;
    bool codigo = false;
    bool rechazaCierre = false;
    QStringList problemas; // messages ValidarSolicitud reports
    QString estado;

    bool AbrirSolicitud(const QString &) override { return true; }
    void GuardarSolicitud() override { log(QStringLiteral("guardar")); }
    // Adds one error per scripted problem to the principal's error list, each one attributed to
    // this document and its camp1 control.
    void ValidarSolicitud() override
    {
        log(QStringLiteral("validar"));
        for (const QString &p : problemas)
            m_principal->FErrores().AnadirError(m_nombre, p, QStringLiteral("camp1"), -1);
    }
    bool PuedeContinuar() override
    {
        log(QStringLiteral("puede"));
        return puede;
    }
    void ValidarObligatorios(const vv::shell::VectorControles &) override {}
    vv::shell::VectorControles ObtenerControles(QWidget *) override { return {}; }
    void IrAControl(QWidget *c) override { c->setFocus(); }
    void IrAControlPorNombre(const QString &n) override
    {
        // The request is logged before the lookup, so an unknown name is recorded too but moves no
        // focus.
        log(QStringLiteral("ir ") + n);
        if (auto *w = findChild<QWidget *>(n))
            IrAControl(w);
    }
    bool SinCambios() override { return true; }
    // The package type is opaque to the shell: these are never called here.
    std::unique_ptr<TXMLTFORMS> ConstruirFormularios(bool, const QString &) override { throw VvError(QStringLiteral("paquet")); }
    std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(bool, const QString &) override
    {
        throw VvError(QStringLiteral("paquet"));
    }
    void GenerarPDF(bool borrador, TXMLTFORMS *p) override
    {
        // Records the draft flag and whether a package pointer was passed.
        log(QStringLiteral("pdf %1 %2").arg(borrador).arg(p == nullptr ? QStringLiteral("sin") : QStringLiteral("con")));
    }
    void GenerarPDFDefinitivo() override { log(QStringLiteral("definitivo")); }
    QString NombreSolicitud() const override { return m_nombre; }
    QString Estado() const override { return estado; }
    void SetEstado(const QString &e) override { estado = e; }
    bool TieneCodigo() const override { return codigo; }
    void GenerarSolicitud() override { log(QStringLiteral("generar")); }
    void Desbloquear() override { log(QStringLiteral("desbloquear")); }
    void VaciarCodigoCabecera() override { log(QStringLiteral("vaciarcodigo")); }
    void LimpiarCodigo() override { log(QStringLiteral("limpiarcodigo")); }
    void MostrarErrorPresentacion() override { log(QStringLiteral("errorpresentacion")); }
    void SeleccionarFilaGrid(const QString &grid, int fila) override
    {
        log(QStringLiteral("fila %1 %2").arg(grid).arg(fila));
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        log(QStringLiteral("cerrar"));
        // The principal is told the outcome before the event is accepted or ignored, so it learns
        // whether this document refused to close.
        m_principal->SetCierreCancelado(rechazaCierre);
        if (rechazaCierre)
            e->ignore();
        else
            e->accept();
    }

private:
    // Prefixes the document name. For example, saving a document named a logs a:guardar, which
    // keeps the entries of several open documents apart in the one Registro.
    void log(const QString &s) { m_r.llamadas << m_nombre + QLatin1Char(':') + s; }
    QString m_nombre;
    Registro &m_r;
    vv::shell::TFPrincipal *m_principal;
};

} // namespace vvtest
