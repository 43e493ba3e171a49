#pragma once
// The participant companies of a collaborative project: the list `empresaspp` with its last row
// "<nova empresa>", the shown company (held by its list row and annex id, never by a node), the
// digest test that asks before a changed company is replaced, and the actions "Nova empresa",
// "Valida empresa", "Desa empresa" and "Suprimeix empresa".
#include "form/partes.h"

#include <QObject>

namespace vv {
class GridData;
class XmlElement;
} // namespace vv

namespace vv::form {

class TFPIC;

class EmpresasPIC : public QObject, public ParteEmpresas {
    Q_OBJECT
public:
    explicit EmpresasPIC(TFPIC &form);

    // ParteEmpresas
    EmpresaMostrada &Mostrada() override { return m_mostrada; }
    void CargarListaEmpresas() override;
    void AplicarTipoParticipante() override;
    void MostrarEmpresaSeleccionada() override { empresasppClick(); }
    void GuardarEmpresa(bool conEmisor) override { GuardarExecute(conEmisor); }
    void CambioEmpresa(QWidget *sender) override;
    bool CargandoEmpresa() const override { return m_cargando; }
    std::optional<FicheroDatos::TXMLAnexosType> AnexosEmpresas() const override;
    void EliminarEmpresas() override;
    bool PaginasComoCargadas() const override;

    void empresasppClick();
    void PreguntarGuardarEmpresa();
    void CargarEmpresa(const QString &id);
    void LimpiarEmpresa();
    // Writes the pages into the record (`validada` "NO" when empty).
    void GuardarEmpresaEn(XmlElement &anexo);

    void NovaExecute();
    // `conEmisor`: the action itself ("Desa empresa"), which keeps "SÍ" only when it reads so.
    void GuardarExecute(bool conEmisor);
    void ValidarExecute();
    void EliminarExecute();
    // The participants page came to the front: a project that is not collaborative is told.
    void pagina5Enter();

private:
    GridData &lista() const;
    XmlElement *anexos() const;
    QString textoPagina(const char *nombre) const;
    void ponerPagina(const char *nombre, const QString &valor);
    bool pagina5Visible() const;
    // Every field and grid of the pages as a new company gets them: emptied (each grid its
    // header and one blank row), the totals "0,00". Marks no change.
    void vaciarPaginas();
    // The pages hold again what the record's loading or last store put there: the company
    // takes its record's validation back and counts as unchanged. False otherwise.
    bool SinCambioSiComoCargadas();
    void EstadoDelRegistroEnLista(const XmlElement &anexos);
    void mostrarPaginasOpcionales(bool declaracion, bool minimis, bool pesca, bool assetjament);

    TFPIC &m_form;
    EmpresaMostrada m_mostrada;
    bool m_cargando = false;
    // The shown company's record as its pages wrote it when it was loaded or last stored.
    struct {
        QString anexo, resumen;
    } m_cargada;
};

// Installs the company part on the form, with the four company actions and the list's click.
void instalarEmpresas(TFPIC &form);

} // namespace vv::form
