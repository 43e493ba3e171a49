#pragma once
// The named parts of the application form. The form's lifecycle, its checks and its actions
// reach the company pages, the budget, the declarations, the code and lock, the grid row
// actions, the annex and the online route only through these interfaces. Each part installs
// its implementation on the form (instalarPartes, or an installer of its own library added
// with anadirInstaladorFormulario); calling a part that nothing installed throws
// ParteNoInstalada: a wiring fault shows at once instead of silently doing nothing. The annex
// part (parteanexo.h) is installed with TFPIC::setParteAnexo and refuses as it documents.
#include "form/parteanexo.h"
#include "core/solicitud.h"
#include "core/vverror.h"

#include <QString>
#include <QStringList>

#include <any>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

class QWidget;

namespace vv {
class GridData;
}

namespace vv::form {

using vv::ParteNoInstalada;

// The participant company shown on the company pages, held by its row in `empresaspp` and the
// key of its annex (never by a pointer into the document tree).
struct EmpresaMostrada {
    int fila = 0;         // row of `empresaspp`, 0 for none
    QString anexo;        // `id` of its annex, empty for none (a new company)
    bool nueva = false;   // the "<nova empresa>" row is shown
    bool cambiada = false; // changed since loaded or stored; read by the save
    bool preguntar = false; // ask before another company replaces a changed one
};

// The company pages: the participant list and the shown company.
class ParteEmpresas {
public:
    virtual ~ParteEmpresas();
    virtual EmpresaMostrada &Mostrada() = 0;
    // Rebuilds `empresaspp` from the document's annexes.
    virtual void CargarListaEmpresas() = 0;
    // The company pages' type rules (legal form, IAE, capital) for the participant type, as a
    // company is shown: the centre's fields keep what the record holds.
    virtual void AplicarTipoParticipante() = 0;
    // The click handler of `empresaspp`: loads the selected company into the pages.
    virtual void MostrarEmpresaSeleccionada() = 0;
    // Stores the shown company into its annex. `conEmisor` false: as the form's own store does
    // (never saves the document); true: the company action "Guardar", which saves the document
    // once more unless the form is checking for changes.
    virtual void GuardarEmpresa(bool conEmisor) = 0;
    // An edit of the company pages changed.
    virtual void CambioEmpresa(QWidget *sender) = 0;
    // A company is being loaded into the pages (its fields' hooks stay quiet).
    virtual bool CargandoEmpresa() const = 0;
    // The company annexes of the open document; nothing while none is open.
    virtual std::optional<FicheroDatos::TXMLAnexosType> AnexosEmpresas() const = 0;
    // A project that stops being collaborative: with the company-loading flag set, the pages
    // are cleared, every company record is deleted and the list keeps only "<nova empresa>".
    // Throws ParteNoInstalada unless the installed part provides it.
    virtual void EliminarEmpresas();
    // The shown company's pages hold what its loading (or its last store) put there: the
    // totals the loading wrote from the record's rows are no change. False when unknown.
    virtual bool PaginasComoCargadas() const { return false; }
};

// The budget: the breakdowns, the participants' totals and the budget summary.
class PartePresupuesto {
public:
    virtual ~PartePresupuesto();
    virtual void SumarDesglosesSolicitante() = 0;
    virtual void SumarDesglosesParticipante() = 0;
    virtual void TotalesParticipantes() = 0;
    virtual void CalcularPresupuesto() = 0;
};

// The declarations and their drawn grids.
class ParteDeclaraciones {
public:
    virtual ~ParteDeclaraciones();
    // Row heights of a declaration grid (`mem2_*`).
    virtual void AjustarAltoFilasDeclaracion(GridData &grid) = 0;
};

// The presentation code, the lock and the applicant-type rules of the form.
class ParteCodigo {
public:
    virtual ~ParteCodigo();
    virtual void BloquearFormulario() = 0;
    virtual void MostrarCodigo(const QString &codigo) = 0;
    virtual void MostrarCodigoSinBarras(const QString &codigo) = 0;
    virtual void LimpiarCodigo() = 0;
    // "Validar i generar annex sol·licitud" after the validation: code, save, annex, lock.
    virtual void GenerarSolicitud() = 0;
    // "Editar": discards the code and unlocks.
    virtual void Desbloquear() = 0;
    // The applicant type's rules on the form (legal form, IAE, `ep`, capital).
    virtual void AplicarTipoSolicitante() = 0;
    virtual void HabilitarCamposTipo() = 0;
    virtual void DeshabilitarCamposTipo() = 0;
};

// The field checks that the lifecycle runs again (the applicant type's change handler).
class ParteComprobaciones {
public:
    virtual ~ParteComprobaciones();
    virtual void dadesmidaChange() = 0;
    // The applicant type (`dadesmida` index) remembered at opening and after each accepted
    // change; -1 for none. Throws ParteNoInstalada unless the installed part provides it.
    virtual int TamanoRecordado() const;
    // Empties the applicant's expense tables and their totals, then recomputes the budget.
    // Throws ParteNoInstalada unless the installed part provides it.
    virtual void VaciarDesglosesSolicitante();
};

// The whole-form validation into the error list.
class ParteValidacion {
public:
    virtual ~ParteValidacion();
    virtual void ValidarSolicitud() = 0;
};

// The grid row actions and their cascades.
class ParteFilasGrid {
public:
    virtual ~ParteFilasGrid();
    // Makes `fila` the current row of the grid and runs its double-click action.
    virtual void SeleccionarFilaGrid(const QString &grid, int fila) = 0;
    // Empties a grid of the form or of the company pages (header and one blank row left).
    virtual void VaciarGrid(const QString &grid) = 0;
    // Empties the management grid of every stored company, each stored again, and recomputes the
    // budget. Throws ParteNoInstalada unless the installed part provides it.
    virtual void VaciarGestionEmpresas();
};

// The online route's report on the form.
class ParteEnvio {
public:
    virtual ~ParteEnvio();
    // Shows the last submission failure and offers printing without a code.
    virtual void MostrarErrorPresentacion() = 0;
};

// The parts installed on one form. Installing a part again replaces it.
class PartesFormulario {
public:
    PartesFormulario();
    ~PartesFormulario();
    PartesFormulario(const PartesFormulario &) = delete;
    PartesFormulario &operator=(const PartesFormulario &) = delete;

    ParteEmpresas &empresas() const { return requerida<ParteEmpresas>(); }
    PartePresupuesto &presupuesto() const { return requerida<PartePresupuesto>(); }
    ParteDeclaraciones &declaraciones() const { return requerida<ParteDeclaraciones>(); }
    ParteCodigo &codigo() const { return requerida<ParteCodigo>(); }
    ParteComprobaciones &comprobaciones() const { return requerida<ParteComprobaciones>(); }
    ParteValidacion &validacion() const { return requerida<ParteValidacion>(); }
    ParteFilasGrid &filasGrid() const { return requerida<ParteFilasGrid>(); }
    ParteEnvio &envio() const { return requerida<ParteEnvio>(); }

    // Installs a part the caller keeps alive for the form's lifetime.
    template <class I>
    void instalar(I &parte)
    {
        std::get<I *>(m_partes) = &parte;
    }
    // Installs a part the form owns from then on; answers it.
    template <class I, class T>
    T &adoptar(std::unique_ptr<T> parte)
    {
        T &p = *parte;
        m_propias.push_back(std::shared_ptr<T>(std::move(parte)));
        instalar<I>(p);
        return p;
    }
    template <class I>
    bool instalada() const
    {
        return std::get<I *>(m_partes) != nullptr;
    }
    template <class I>
    void quitar()
    {
        std::get<I *>(m_partes) = nullptr;
    }
    // The names of the parts not installed, in declaration order.
    QStringList faltan() const;

private:
    template <class I>
    I &requerida() const
    {
        I *p = std::get<I *>(m_partes);
        if (!p)
            throw ParteNoInstalada(nombre<I>());
        return *p;
    }
    template <class I>
    static constexpr const char *nombre()
    {
        if constexpr (std::is_same_v<I, ParteEmpresas>) return "ParteEmpresas";
        else if constexpr (std::is_same_v<I, PartePresupuesto>) return "PartePresupuesto";
        else if constexpr (std::is_same_v<I, ParteDeclaraciones>) return "ParteDeclaraciones";
        else if constexpr (std::is_same_v<I, ParteCodigo>) return "ParteCodigo";
        else if constexpr (std::is_same_v<I, ParteComprobaciones>) return "ParteComprobaciones";
        else if constexpr (std::is_same_v<I, ParteValidacion>) return "ParteValidacion";
        else if constexpr (std::is_same_v<I, ParteFilasGrid>) return "ParteFilasGrid";
        else return "ParteEnvio";
    }

    std::tuple<ParteEmpresas *, PartePresupuesto *, ParteDeclaraciones *, ParteCodigo *,
               ParteComprobaciones *, ParteValidacion *, ParteFilasGrid *, ParteEnvio *>
        m_partes{};
    std::vector<std::shared_ptr<void>> m_propias;
};

} // namespace vv::form
