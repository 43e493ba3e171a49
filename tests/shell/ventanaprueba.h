#pragma once
// A plain document window that shows the document's name, for the shell's tests without the
// application form. Opening reads and checks the stored document.
#include "shell/documentwindow.h"

class QLabel;

namespace vvtest {

class VentanaPrueba : public vv::shell::DocumentWindow {
    Q_OBJECT
public:
    explicit VentanaPrueba(QWidget *parent = nullptr);

    bool AbrirSolicitud(const QString &nombre) override;
    void GuardarSolicitud() override {}
    void ValidarSolicitud() override {}
    bool PuedeContinuar() override { return true; }
    void ValidarObligatorios(const vv::shell::VectorControles &) override {}
    vv::shell::VectorControles ObtenerControles(QWidget *) override { return {}; }
    void IrAControl(QWidget *) override {}
    void IrAControlPorNombre(const QString &) override {}
    bool SinCambios() override { return true; }
    std::unique_ptr<TXMLTFORMS> ConstruirFormularios(bool, const QString &) override;
    std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(bool, const QString &) override;
    void GenerarPDF(bool, TXMLTFORMS *) override;
    void GenerarPDFDefinitivo() override;

    QString NombreSolicitud() const override { return m_nombre; }
    QString Estado() const override { return m_estado; }
    void SetEstado(const QString &estado) override { m_estado = estado; }
    bool TieneCodigo() const override { return false; }

    // The documents panel renames open documents through this.
    Q_INVOKABLE void SetNombreSolicitud(const QString &nombre);

private:
    QLabel *m_label;
    QString m_nombre;
    QString m_estado;
};

} // namespace vvtest
