/*
 * Builds a filled application for the annex tests. The constructor walks the application form's
 * pages and makes one component per data control, and one GridData per grid. It then builds a
 * "solicitud" tree with a header code and one "anexo" per company id, filled from the company
 * pages. The overrides hand these to the code under test. dejarSolo and vaciarSolicitante change
 * them afterwards, and componente lets a test edit one control. `grids` owns the GridData whose
 * raw pointers the components hold, so it must outlive every list that componentes() returns.
 */
#pragma once
// A filled application for the annex tests, made from the form's description: every data
// control holds a value, every grid one data row per `filasGrid`, and the stored companies
// hold every field and table of the company pages.
#include "annex/construir.h"
#include "core/griddata.h"
#include "core/xmltree.h"
#include "form/description.h"

#include <QMap>
#include <memory>
#include <vector>

namespace vvtest {

class FormularioFalso : public vv::annex::FormularioAnexo {
public:
    // `empresas`: the ids of the stored `anexo` elements ("pag..." ids are not companies).
    explicit FormularioFalso(const QStringList &empresas = {"1", "2"}, int filasCapital = 2)
    {
        using vv::Kind;
        using Tipo = vv::annex::ComponenteFormulario::Tipo;
        for (const vv::PageDesc &p : vv::form::applicationForm().pages) {
            for (const vv::ControlDesc &d : p.controls) {
                vv::annex::ComponenteFormulario c;
                c.nombre = d.name;
                switch (d.kind) {
                case Kind::Edit: case Kind::PlainEdit:
                    c.tipo = Tipo::Edit;
                    c.texto = d.name == "ruta" ? QString() : valor(d.name); // no report unless a test names one
                    break;
                case Kind::Memo: c.tipo = Tipo::Memo; c.texto = valor(d.name) + "\nsegona l\u00ednia"; break;
                // Every combo selects item 1; QStringList::value gives an empty text when the
                // control lists fewer than two items.
                case Kind::Combo: c.tipo = Tipo::Combo; c.indice = 1; c.texto = d.items.value(1); break;
                case Kind::Check: c.tipo = Tipo::Check; c.marcado = true; break;
                case Kind::Grid: {
                    c.tipo = Tipo::Grid;
                    auto g = std::make_unique<vv::GridData>(d.name, int(d.columns.size()));
                    // Two rows, with values only in row 1: column 0 of grid "G" holds "v_G.1".
                    g->setRowCount(2);
                    for (int col = 0; col < int(d.columns.size()); ++col)
                        g->setCell(col, 1, valor(d.name) + "." + QString::number(col + 1));
                    c.grid = g.get();
                    grids.push_back(std::move(g));
                    break;
                }
                // Controls of other kinds get no component, since `continue` skips the append
                // below.
                default:
                    continue;
                }
                m_componentes << c;
            }
        }
        doc.setRoot("solicitud");
        vv::XmlElement &raiz = *doc.root();
        raiz.child("cabecera").setChildText("codigoZEVEZ", "0123456789");
        vv::XmlElement &anexos = raiz.child("datos").child("anexos");
        for (const QString &id : empresas) {
            vv::XmlElement &anexo = anexos.appendChild("anexo");
            anexo.setChildText("id", id);
            vv::XmlElement &datos = anexo.child("datos_anexo");
            vv::XmlElement &campos = datos.child("campos");
            vv::XmlElement &tablas = datos.child("tablas");
            for (const vv::PageDesc &p : vv::form::companyPages().pages) {
                for (const vv::ControlDesc &d : p.controls) {
                    if (d.isDataControl()) {
                        vv::XmlElement &campo = campos.appendChild("campo");
                        campo.setChildText("nombre", d.name);
                        // A check box stores "S" and the field "fitxempsoltip" stores "2". Any
                        // other field stores its name and company, so field "nom" of company "1"
                        // reads "v_nom-1".
                        campo.setChildText("valor", d.kind == Kind::Check ? QStringLiteral("S")
                                                    : d.name == "fitxempsoltip" ? QStringLiteral("2")
                                                    : valor(d.name) + "-" + id);
                    } else if (d.kind == Kind::Grid) {
                        vv::XmlElement &tabla = tablas.appendChild("tabla");
                        tabla.setChildText("id", d.name);
                        // Only the capital table takes its row count from the caller; with
                        // filasCapital 0 it has an empty "filas".
                        const int filas = d.name == "GridCapital_par" ? filasCapital : 2;
                        for (int f = 0; f < filas; ++f) {
                            vv::XmlElement &fila = tabla.child("filas").appendChild("fila");
                            for (size_t col = 0; col <= d.columns.size(); ++col)
                                fila.appendChild("columna").setText(valor(d.name) + "." + QString::number(col + 1));
                        }
                    }
                }
            }
        }
    }

    static QString valor(const QString &nombre) { return "v_" + nombre; }

    // Every stored company keeps only the fields and tables named, as a record written by
    // another program or an earlier version does.
    void dejarSolo(const QStringList &nombres)
    {
        vv::XmlElement &anexos = doc.root()->child("datos").child("anexos");
        for (vv::XmlElement *anexo : anexos.elements("anexo"))
            for (const char *lista : {"campos", "tablas"}) {
                vv::XmlElement &l = anexo->child("datos_anexo").child(lista);
                for (vv::XmlElement *e : l.elements())
                    if (!nombres.contains(e->childText(lista == QLatin1String("campos") ? "nombre" : "id")))
                        l.removeChild(e);
            }
    }

    // The applicant's form as a document that stores nothing leaves it: empty edits and memos,
    // clear check boxes, no selection, grids with their one blank row.
    void vaciarSolicitante()
    {
        // An index of -1 means no combo selection.
        for (auto &c : m_componentes) {
            c.texto.clear();
            c.marcado = false;
            c.indice = -1;
        }
        // Row 1 is blanked but the row count stays 2, matching the blank row an unfilled grid
        // keeps.
        for (auto &g : grids) {
            g->setRowCount(2);
            for (int col = 0; col < g->ColCount(); ++col)
                g->setCell(col, 1, QString());
        }
    }

    QList<vv::annex::ComponenteFormulario> componentes() const override { return m_componentes; }
    const vv::XmlElement *solicitud() const override { return doc.root(); }
    QString nombreSolicitud() const override { return nombre; }
    QByteArray exportacion() override
    {
        // Counts the calls so a test can check how many times the export ran. The text is fixed
        // UTF-8 with an escaped ampersand and a non-ASCII character, to test how encoding is
        // handled downstream.
        ++exportaciones;
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dades>R&amp;D \xe2\x82\xac</dades>";
    }

    // Returns the first component with that name, or nullptr when none has it. The pointer goes
    // into m_componentes, so a test may edit the control in place until the list is next resized.
    vv::annex::ComponenteFormulario *componente(const QString &n)
    {
        for (auto &c : m_componentes)
            if (c.nombre == n)
                return &c;
        return nullptr;
    }

    QList<vv::annex::ComponenteFormulario> m_componentes;
    std::vector<std::unique_ptr<vv::GridData>> grids;
    vv::XmlDocument doc;
    // Returned by nombreSolicitud(); a test may replace it before running a command.
    QString nombre = "Prova";
    int exportaciones = 0;
};

} // namespace vvtest
