#pragma once
// The budget of an application, without widgets: the applicant's and the shown company's
// breakdowns by expense type, the financing grid of all participants and the project budget
// with its summary grids. Every sum is taken in cents; every output is overwritten on each run.
// A cell, stored value or field that is not an amount throws VvError("1001"): the run stops
// there and the outputs written so far keep their new texts.
#include "form/titular.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vv {
class GridData;
class XmlElement;
} // namespace vv

namespace vv::form {

// A participant company as stored in the document's annexes, read without touching the tree.
struct EmpresaGuardada {
    QString id;
    QList<QPair<QString, QString>> campos;             // stored order
    QList<QPair<QString, QList<QStringList>>> tablas;  // id, rows of columns; stored order
};

// The `anexo` entries under the document's `anexos` element, in stored order. Missing elements
// read as empty; nothing is added to the tree.
std::vector<EmpresaGuardada> LeerEmpresasGuardadas(const XmlElement *anexos);

// A stored total agrees with its rows when it reads as their sum; an empty total agrees with no
// sum, as a grid the user never filled leaves it.
bool TotalConcuerda(const QString &guardado, qint64 centimos);

// The totals that stand under the columns of the user's grids (the expense grids' totals and the
// declaration grids' totals; not the budget's own summaries), on the form or on the company pages:
// each one that lacks its column's sum or reads another amount is written that sum, and under a
// grid that holds rows a blank one is written its sum too ("0,00" included). A cell that is no
// amount throws VvError("1001"), as the grids' own totals always did.
void TotalesDeGrids(Titular titular, const std::function<const GridData *(const QString &)> &grid,
                    const std::function<QString(const QString &)> &leer,
                    const std::function<void(const QString &, const QString &)> &escribir);

// What the budget reads and writes: fields and grids of the form or of the company page, by
// name, and the stored companies. A missing field reads empty and ignores writes.
class OrigenPresupuesto {
public:
    enum Lugar { Formulario, Empresa };
    virtual ~OrigenPresupuesto() = default;
    virtual QString texto(Lugar lugar, const QString &campo) const = 0;
    // Writes only a changed text, so a field's change handler runs once per real change.
    virtual void escribir(Lugar lugar, const QString &campo, const QString &texto) = 0;
    virtual GridData *grid(Lugar lugar, const QString &nombre) const = 0;
    // An answer to a question of the table of governing questions, on the form (the applicant's)
    // or on the company page (the shown company's): "S" for a ticked box, a text field's text.
    virtual QString respuesta(Lugar lugar, const QString &nombre) const = 0;
    // The company page has a component so named.
    virtual bool componenteEmpresa(const QString &nombre) const = 0;
    virtual std::vector<EmpresaGuardada> empresas() const = 0;
};

// The sums of one grid by expense type, in cents.
struct Reparto {
    qint64 R = 0, D = 0, Rane = 0, Dane = 0;
    qint64 total() const; // refused as "1001" beyond the largest amount
};

// Sums the amount column over the data rows whose type cell is exactly "R", "D", "R (ane)" or
// "D (ane)". Nothing for a missing grid or one without both columns.
std::optional<Reparto> RepartoRD(const GridData *grid, int colTipo, int colImporte);

// One breakdown category: its grids and columns and the stems of its output fields.
struct CategoriaGasto {
    const char *gridSolicitante; // nullptr: no applicant grid
    const char *gridParticipante; // nullptr: no participant grid
    int colTipo;
    int colImporte;
    const char *raizSolicitante; // "pers" -> persrecercasol ... perstotalsol
    const char *raizParticipante; // "pers" -> persrecerca ... perstotal
    bool tieneGeneral;            // writes <raiz>gensol := "0,00"
};
// Every grid whose rows some sum of the budget counts, the applicant's and the companies', and
// the companies' list.
const QStringList &GridsDelPresupuesto();
// The five typed categories, in the order of the breakdown.
const std::vector<CategoriaGasto> &CategoriasTipadas();

// A stored company with every total its pages compute from its rows (the totals of the tables it
// holds, then the breakdown, the dissemination, audit and indirect totals included) set where the
// record lacks it or holds another amount; what agrees stays as stored. Throws VvError("1001") on a cell
// that is no amount, as the pages do. The tables named in `excluidos` (what the answers leave
// unstated, NoDeclaradosEmpresa) count as empty: no total of the company counts their rows.
EmpresaGuardada ConTotalesDeSusFilas(const EmpresaGuardada &e, const QStringList &excluidos = {});
// The grids, totals and fields a stored company's answers (and the applicant's) leave unstated.
QStringList ExcluidosEmpresa(const EmpresaGuardada &e, const std::function<QString(const QString &)> &solicitante);

// The summary grids whose total column counts amounts that no column of theirs prints: the
// activities' budgets (consultancy; audit and the participants' dissemination in the row of no
// activity) and the financing grid (other expenses, management, personnel management and
// indirect costs in its hidden columns; dissemination and audit in no column). Under each the
// annex prints one line, its placeholder "#nota_<grid>#".
const QStringList &GridsConNotaDeTotal();
// That line: what the grid's totals include beyond its printed columns, with the amounts, worked
// out from its rows; `difusion` is the part of that excess which is dissemination (the rest is
// audit). Empty when they include nothing more. Throws VvError("1001") on a cell that is no
// amount.
QString NotaDeTotal(const GridData &grid, qint64 difusion = 0);

// The line under the project's budget and under the applicant's: the applicant's dissemination,
// which the programme leaves out of the subsidisable budget, with its amount; empty when there is
// none. Throws VvError("1001") when the total is no amount. The form shows it in the labels so
// named, the annex prints it under both tables.
inline constexpr char kNotaDifusion[] = "lblNotaDifusio";
inline constexpr char kNotaDifusionSolicitante[] = "lblNotaDifusioSol";
QString NotaDeDifusion(const QString &difusionSolicitante);

// A participant's budget per activity, laid out as the applicant's (`gridResActPar`): the row of
// no activity when it holds anything (its indirect costs, its audit in the hidden column, its
// dissemination in the total), then the direct-cost row (consultancy and management in the total
// only). `leer` gives the participant's breakdown fields, as its pages compute them; the rows'
// total is its `ea5`. Throws VvError("1001") on a field that is no amount.
QList<QStringList> FilasActividadesParticipante(const std::function<QString(const QString &)> &leer);
// The line under those rows: what their total counts with no printed column (consultancy,
// management, dissemination, audit), with the amounts; empty when nothing.
QString NotaActividadesParticipante(const std::function<QString(const QString &)> &leer);
// Its placeholder in the company pages' template.
inline constexpr char kNotaActividadesParticipante[] = "nota_gridResActPar";

// The financing grid's columns read from a stored company, "fitxempnom" aside.
const QList<QPair<QString, int>> &ColumnasFinanciacion();

class Presupuesto {
public:
    explicit Presupuesto(OrigenPresupuesto &origen) : m_o(origen) {}

    void SumarDesglosesSolicitante();
    void SumarDesglosesParticipante();
    void TotalesParticipantes();
    void CalcularPresupuesto();

    // The label of the direct-cost rows, which sum all the activities.
    static QString EtiquetaCostesDirectos();
    // The label of the row that belongs to no activity: what it holds, by the amounts it holds.
    static QString EtiquetaSinActividad(qint64 indirectos, qint64 difusion, qint64 auditoria);

private:
    QString leer(OrigenPresupuesto::Lugar l, const QString &c) const { return m_o.texto(l, c); }
    // What the table of governing questions leaves unstated on the form or the company page
    // (grids, their totals, fields): no sum of the budget counts it, whatever it holds.
    QStringList excluidos(OrigenPresupuesto::Lugar l) const;
    // A grid as the sums read it: nullptr when missing, an empty one of its shape when excluded.
    const GridData *gridSumado(OrigenPresupuesto::Lugar l, const QString &nombre, const QStringList &excl);
    // A total field as the sums read it: "0,00" when excluded.
    QString leerSumado(OrigenPresupuesto::Lugar l, const QString &c, const QStringList &excl) const;
    // The applicant's answers, as the table reads them.
    std::function<QString(const QString &)> respuestas() const
    {
        return [this](const QString &n) { return m_o.respuesta(OrigenPresupuesto::Formulario, n); };
    }
    // The stored companies the budget counts: none when the answers leave the companies' list
    // unstated (an individual project).
    std::vector<EmpresaGuardada> empresasSumadas(const QStringList &excl) const;
    std::vector<std::shared_ptr<GridData>> m_vacios;
    void poner(OrigenPresupuesto::Lugar l, const QString &c, qint64 centimos);
    void poner(OrigenPresupuesto::Lugar l, const QString &c, const QString &texto) { m_o.escribir(l, c, texto); }
    OrigenPresupuesto &m_o;
};

} // namespace vv::form
