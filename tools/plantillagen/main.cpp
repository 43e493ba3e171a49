// Writes the eleven page templates (plain, Windows-1252) from the form's description, laid out as
// the form shows its pages: a field becomes its caption and a "#name#" placeholder, a check-box
// group one question with a box per answer, a grid a table under its caption with its repeated
// row and its totals under their columns, a breakdown a table of categories by type; each on the
// template that the filling writes that kind of component into. What the description does not
// say is a small table of print rules below; the rules the filling relies on (style rules,
// shadeable cells, printed check boxes, the barcode entry, the hidden export) are added here.
// The sources in data/bd/Plantillas are its output:
//   plantillagen <folder>          writes them
//   plantillagen --check <folder>  exits 1 when any differs from what it would write
#include "core/atomicfile.h"
#include "core/cp1252.h"
#include "core/textutil.h"
#include "dialogs/tablasfilas.h"
#include "form/accionesgrid.h"
#include "form/declaraciones.h"
#include "form/description.h"
#include "form/dibujogrids.h"
#include "form/presupuesto.h"
#include "form/reglasempresa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vv;
using namespace vv::form;

namespace {

enum Permite { kEdit = 1, kCheck = 2, kMemo = 4, kCombo = 8 };

QString esc(const QString &t)
{
    return vv::EscaparXML(t);
}

// A section heading (documento drops the one that repeats its template's title).
QString apartadoHtml(const QString &texto)
{
    return QStringLiteral("<h2 class=\"apartat\"><span>") + esc(texto) + QStringLiteral("</span></h2>\r\n");
}

// A caption over what follows it.
QString rotuloHtml(const QString &texto)
{
    return QStringLiteral("<p class=\"rotul\"><span>") + esc(texto) + QStringLiteral("</span></p>\r\n");
}

// ---- Print rules: how the form's description prints, where the description alone does not say ----

// Rows of fields side by side without captions of their own print as one grid; the columns'
// captions are the table's (the form shows them as a ruler over the rows).
struct RejillaCampos {
    QRegularExpression primero; // the first field of a row
    QString cabecera;           // caption over the rows' own captions
    QStringList columnas;
};

const QList<RejillaCampos> &rejillas()
{
    static const QList<RejillaCampos> r = [] {
        QStringList anys;
        for (int y = kFirstIndicatorYear; y <= kLastIndicatorYear; ++y)
            anys << QString::number(y);
        return QList<RejillaCampos>{
            {QRegularExpression(QStringLiteral("^f?ind[0-9]+%1$").arg(kFirstIndicatorYear)), QStringLiteral("Indicador"), anys}};
    }();
    return r;
}

// Grids whose rows the filling never writes: only their totals print, under their columns' captions
// and a caption that says so.
const QStringList kSoloTotales = {"mem2_6", "mem2_7", "mem2_8", "mem2_9"};
const QString kTotalesDeclarados = QString::fromUtf8("Totals declarats al full adjunt (€)");

// Grids whose rows stand only under a "Sí" to their question: the check box of that answer. The
// converter leaves such a grid out, caption and all, while it holds no rows and the question was
// answered "No" or left blank.
const QHash<QString, QString> kGridsDeRespuesta = {
    {"ppp", "prop1"}, {"mem2_5_1", "sol2"}, {"ddg", "sieranet"}, {"dpcp", "sieranet"}};

// Grids that share the form's drawing of amount columns but hold text there (the roles).
const QStringList kSinImportes = {"rolActivitat", "rolActivitatGes"};

// What a table with no value in any cell prints under its caption instead.
const QString kSinDatos = QStringLiteral("Sense dades.");

// Grids that print nothing while they hold no rows although their page shows: the staff list,
// which only an application with management staff costs fills, and the roles, which nothing on
// the form fills.
const QStringList kNadaSinFilas = {"per", "rolActivitat", "rolActivitatGes"};

// The "Sí" box of the declaration whose answer shows `pagina`, or nothing.
QString respuestaSi(const OwnerDesc &o, const QString &pagina)
{
    const bool empresa = &o == &companyPages();
    for (const ParDeclaracion &par : empresa ? ParesDeclaracionEmpresa() : ParesDeclaracion())
        if (pagina == QLatin1String(par.pagina))
            return QString::fromLatin1(par.si);
    return {};
}

// The tab a scroll box stands on.
const PageDesc *pestana(const OwnerDesc &o, const PageDesc &p)
{
    if (p.hostPage.isEmpty())
        return &p;
    for (const PageDesc &h : o.pages)
        if (h.name == p.hostPage)
            return &h;
    return &p;
}

// A page the form never shows: hidden, and no declaration's answer shows it.
bool nuncaMostrada(const OwnerDesc &o, const PageDesc &p)
{
    const PageDesc *t = pestana(o, p);
    return !t->tabVisible && respuestaSi(o, t->name).isEmpty();
}

// Hidden fields that print all the same: the filling greys the company's percentage of capital.
const QStringList kOcultosImpresos = {"fitxempporccapital"};

// The line of totals under a grid, as the form lays it out.
const PieTotales *pieDe(const OwnerDesc &o, const QString &grid)
{
    const bool empresa = &o == &companyPages();
    for (const PieTotales &p : TablaPies())
        if (p.empresa == empresa && p.grid == grid)
            return &p;
    return nullptr;
}

// What a grid's column holds, as its row dialog enters it, or for a grid that no dialog fills (the
// summaries) as the form draws it: amounts stand right-aligned, a yes/no answer prints as a word.
enum class Contenido { Texto, Importe, SiNo };

Contenido contenidoColumna(const OwnerDesc &o, const QString &grid, int columna)
{
    const bool empresa = &o == &companyPages();
    if (const PieTotales *p = pieDe(o, grid))
        for (const auto &t : p->columnas)
            if (t.first == columna)
                return Contenido::Importe;
    for (const AccionGrid &a : accionesGrids()) {
        if (a.grid != grid || a.empresa != empresa || a.dialogo.isEmpty())
            continue;
        for (const vv::dialogs::TablaDialogo &t : vv::dialogs::tablasDialogos()) {
            if (t.clase != a.dialogo)
                continue;
            for (const vv::dialogs::CampoFila &c : t.campos)
                if (c.valor == columna)
                    return c.tipo == vv::dialogs::TipoCampo::Importe ? Contenido::Importe
                         : c.tipo == vv::dialogs::TipoCampo::SiNo  ? Contenido::SiNo
                                                                    : Contenido::Texto;
        }
        return Contenido::Texto;
    }
    for (const FilaDibujo &f : TablaDibujo())
        if (f.empresa == empresa && f.grids.contains(grid) && !kSinImportes.contains(grid))
            return alineacionColumna(f.variante, columna) == Alineacion::Derecha ? Contenido::Importe : Contenido::Texto;
    return Contenido::Texto;
}

// The rows of the project's budget, in their order: the applicant's and a participant's budgets
// print theirs in the same order, so that the three read side by side.
QStringList ordenPresupuesto()
{
    const OwnerDesc &f = applicationForm();
    const PageDesc *p = f.pageOf(QStringLiteral("totaltot"));
    QStringList r;
    if (p)
        for (const ControlDesc &d : p->controls)
            if (d.isDataControl() && d.cell > 0 && d.beside.isEmpty())
                r << sinDosPuntos(d.label);
    return r;
}

// The caption a field shows on the form; the field's name in messages only where it has none.
QString etiqueta(const ControlDesc &d)
{
    const QString l = sinDosPuntos(d.label);
    return l.isEmpty() ? d.fieldName() : l;
}

// Cells that the filling may grey: each gets a class of its own (fixed width, so that no
// class name is the prefix of another); an amount's stands right-aligned.
class Sombreables {
public:
    explicit Sombreables(QStringList marcas) : m_marcas(std::move(marcas)) {}
    // `otra`: the class of the cell when the filling never greys it.
    QString clase(const QString &nombre, const QString &otra, bool importe)
    {
        if (!m_marcas.contains(nombre))
            return otra;
        if (!m_clases.contains(nombre))
            m_clases.insert(nombre, QStringLiteral("s%1").arg(m_clases.size() + 1, 2, 10, QLatin1Char('0')));
        if (importe)
            m_derecha.insert(m_clases.value(nombre));
        return m_clases.value(nombre);
    }
    QString reglas() const
    {
        QString r;
        QStringList nombres = m_clases.values();
        nombres.sort();
        for (const QString &c : nombres)
            r += QStringLiteral(".%1{background-color:#FFFFFF;font-size:8pt;%2}\r\n")
                     .arg(c, m_derecha.contains(c) ? QStringLiteral("text-align:right;") : QString());
        return r;
    }

private:
    QStringList m_marcas;
    QHash<QString, QString> m_clases;
    QSet<QString> m_derecha;
};

// Headings are kept with what follows them (and left out by the converter when nothing does);
// a check box cell is drawn as a box, marked when the filling writes "S"; amounts and their
// columns' captions stand right-aligned; a yes/no cell prints its answer as a word; the running
// line names the participant company on every page of its own.
const QString kEstiloBase = QStringLiteral(
    ".titol{font-size:13pt;font-weight:bold;text-align:center;}\r\n"
    ".apartat{font-size:10pt;font-weight:bold;background-color:#D9E2F3;margin-top:6pt;page-break-after:avoid;}\r\n"
    ".rotul{font-size:8pt;font-weight:bold;margin-top:4pt;page-break-after:avoid;}\r\n"
    ".etq{font-size:8pt;font-weight:normal;color:#333333;background-color:#F2F2F2;}\r\n"
    ".v{font-size:8pt;background-color:#FFFFFF;}\r\n"
    ".cap{font-size:7pt;font-weight:bold;background-color:#E7E6E6;}\r\n"
    ".g{font-size:7pt;}\r\n"
    ".tot{font-size:7pt;font-weight:bold;background-color:#F2F2F2;}\r\n"
    ".buit{font-size:7pt;border:none;}\r\n"
    ".chk{font-size:8pt;display:check-box;}\r\n"
    ".resp{font-size:8pt;border:none;}\r\n"
    ".memo{font-size:8pt;}\r\n"
    ".marca{display:none;}\r\n"
    ".nota{font-size:8pt;font-style:italic;}\r\n"
    ".imp{font-size:7pt;text-align:right;}\r\n"
    ".impcap{font-size:7pt;font-weight:bold;background-color:#E7E6E6;text-align:right;}\r\n"
    ".impv{font-size:8pt;background-color:#FFFFFF;text-align:right;}\r\n"
    ".sn{font-size:7pt;display:yes-no;}\r\n"
    ".empresa{font-size:8pt;font-style:italic;color:#555555;}\r\n");

// What a table prints under its caption while no cell holds a value.
enum class SinValores { Nota, Nada };

// Opens a table of values: while no cell holds one it prints kSinDatos, or nothing at all.
QString obrirTaula(const QString &anchos, SinValores sin = SinValores::Nota)
{
    return QStringLiteral("<table") + (anchos.isEmpty() ? QString() : QStringLiteral(" widths=\"") + anchos + QStringLiteral("\""))
        + (sin == SinValores::Nada ? QStringLiteral("><empty/>")
                                   : QStringLiteral("><empty class=\"nota\"><span>") + kSinDatos + QStringLiteral("</span></empty>"));
}

// The caption cell of a column: an amount's stands right.
QString capcalera(const QString &titol, bool importe)
{
    return QStringLiteral("<td class=\"") + (importe ? QStringLiteral("impcap") : QStringLiteral("cap")) + QStringLiteral("\">")
        + esc(titol) + QStringLiteral("</td>");
}

// The fields' table: a caption and its value, or a question and its boxes with their answers; a
// caption prints only over a value.
const QString kTablaCampos = QStringLiteral("<table widths=\"46 4 23 4 23\" rows=\"filled\">");

class Generador {
public:
    Generador(const OwnerDesc &owner, Sombreables &s, QStringList checks = {})
        : m_owner(owner), m_s(s), m_checks(std::move(checks)) {}

    // The fields of `page` that `permite` lets onto this template, and the grids `grids`
    // accepts; the others are left to `resto` (when given). A heading prints only over
    // something of its own, and a caption over the grid it names; a grid that the heading in
    // force does not name stands under its caption made a heading.
    QString campos(const PageDesc &page, int permite, const std::function<bool(const QString &)> &grids,
                   QList<const ControlDesc *> *resto = nullptr)
    {
        m_out.clear();
        m_filas.clear();
        m_sinValores = nuncaMostrada(m_owner, page) ? SinValores::Nada : SinValores::Nota;
        if (page.hostPage.isEmpty()) { // a further box of a tab stands under the tab's last heading
            m_apartado.clear();
            m_textoApartado.clear();
        }
        m_rotulo.clear();
        m_apartadoAjeno = true; // whatever heading stands now is another page's
        m_apartadoConGrid = false;
        QSet<QString> hechos; // fields and groups already printed (totals under their grid, boxes of a group)
        QSet<QString> omitidos; // labels that totals or grids' captions replace
        for (const ControlDesc &d : page.controls)
            if (d.kind == Kind::Grid)
                if (const PieTotales *pie = pieDe(m_owner, d.name)) {
                    for (const auto &c : pie->columnas)
                        hechos.insert(c.second);
                    if (pie->rotulo)
                        omitidos.insert(QString::fromLatin1(pie->rotulo));
                    for (const QString &l : pie->sobrantes)
                        omitidos.insert(l);
                }
        const auto &cs = page.controls;
        for (size_t i = 0; i < cs.size(); ++i) {
            const ControlDesc &d = cs[i];
            if (d.kind == Kind::Label) {
                if (omitidos.contains(d.name) || omitidos.contains(d.beside))
                    continue;
                if (d.heading) {
                    cerrar();
                    m_apartado = apartadoHtml(d.label);
                    m_textoApartado = d.label;
                    m_apartadoAjeno = false;
                    m_apartadoConGrid = false;
                    m_rotulo.clear();
                } else if (d.cell > 0 && d.beside.isEmpty()) {
                    i = matriz(cs, i, permite, resto);
                } else if (d.label.isEmpty() && d.beside.isEmpty()) {
                    // a line the form writes under the table before it
                    if (permite & kEdit) {
                        cerrar();
                        contenido(QStringLiteral("<p class=\"nota\"><span class=\"nota\">#") + d.name
                                  + QStringLiteral("#</span></p>\r\n"));
                    }
                } else if (d.beside.isEmpty()) {
                    cerrar();
                    m_rotulo = d.label;
                }
                continue;
            }
            if (d.kind == Kind::Grid) {
                if (grids(d.name)) {
                    cerrar();
                    const QString html = rotuloGrid(d.label) + grid(d);
                    // a grid its question does not open goes with its caption
                    contenido(kGridsDeRespuesta.contains(d.name)
                                  ? QStringLiteral("<div yes=\"#%1#\">").arg(kGridsDeRespuesta.value(d.name)) + html
                                        + QStringLiteral("</div>\r\n")
                                  : html);
                    m_apartadoConGrid = true;
                } else if (kSoloTotales.contains(d.name) && (permite & kEdit)) {
                    cerrar();
                    rotular(d.label);
                    contenido(soloTotales(d));
                    m_apartadoConGrid = true;
                }
                m_rotulo.clear();
                continue;
            }
            // The control code prints in every header and footer, and on pag1 by its own rule.
            if (!d.isDataControl() || (!d.visible && !kOcultosImpresos.contains(d.name))
                || d.name.startsWith(QLatin1String("codZEVEZ_S_"))
                || hechos.contains(d.name))
                continue;
            const int k = d.kind == Kind::Edit ? kEdit : d.kind == Kind::Check ? kCheck
                        : d.kind == Kind::Memo ? kMemo : kCombo;
            if (!(permite & k)) {
                if (resto)
                    resto->append(&d);
                continue;
            }
            if (d.kind == Kind::Memo) { // its caption heads its lines only
                cerrar();
                contenido(QStringLiteral("<div>") + rotuloHtml(etiqueta(d))
                          + QStringLiteral("<p class=\"memo\"><span class=\"memo\">#") + d.name
                          + QStringLiteral("#</span></p></div>\r\n"));
                continue;
            }
            if (d.kind == Kind::Check) {
                const QString g = d.group.isEmpty() ? d.name : d.group;
                if (hechos.contains(QStringLiteral("grupo:") + g))
                    continue;
                hechos.insert(QStringLiteral("grupo:") + g);
                pregunta(cs, d);
                continue;
            }
            if (const RejillaCampos *r = rejilla(d); r && (permite & kEdit)) {
                i = filasDeValores(cs, i, *r);
                continue;
            }
            fila(QStringLiteral("<th class=\"etq\">") + esc(etiqueta(d)) + QStringLiteral("</th>") + valor(d, 4));
        }
        cerrar();
        // a declaration's page prints while its question is answered "Sí" or it holds values
        const QString si = m_preguntas ? respuestaSi(m_owner, pestana(m_owner, page)->name) : QString();
        if (!si.isEmpty() && !m_out.isEmpty())
            return QStringLiteral("<div yes=\"#%1#\">").arg(si) + m_out + QStringLiteral("</div>\r\n");
        return m_out;
    }

    // For a template packed only while its declaration is answered "Sí": its page asks nothing again.
    void sinPreguntas() { m_preguntas = false; }

    QString controles(const QList<const ControlDesc *> &lista)
    {
        PageDesc p;
        for (const ControlDesc *d : lista)
            p.controls.push_back(*d);
        return campos(p, kEdit | kCheck | kMemo | kCombo, [](const QString &) { return false; });
    }

    // A grid: its columns' captions, the row the filling repeats, and its totals under their
    // columns.
    QString grid(const ControlDesc &d)
    {
        QString cap, fila, pie;
        QStringList anchos;
        const PieTotales *totales = pieDe(m_owner, d.name);
        bool rotuloPuesto = false;
        for (size_t c = 0; c < d.columns.size(); ++c) {
            QString total;
            if (totales)
                for (const auto &t : totales->columnas)
                    if (t.first == int(c))
                        total = t.second;
            // A column the grid does not print has no total under it either: what a total
            // counts beyond the printed columns, the line under the grid says.
            if (d.columns[c].width <= 0 || d.columns[c].title.isEmpty())
                continue;
            const Contenido contenido = contenidoColumna(m_owner, d.name, int(c));
            const bool importe = contenido == Contenido::Importe;
            const QString m = QStringLiteral("#%1_%2#").arg(d.name).arg(c + 1);
            cap += capcalera(d.columns[c].title, importe);
            anchos << QString::number(d.columns[c].width);
            const QString clase = m_s.clase(m, importe ? QStringLiteral("imp") : contenido == Contenido::SiNo ? QStringLiteral("sn")
                                                                                                               : QStringLiteral("g"),
                                            importe);
            fila += QStringLiteral("<td class=\"") + clase + QStringLiteral("\">") + m + QStringLiteral("</td>");
            if (!total.isEmpty())
                pie += QStringLiteral("<td class=\"imp\">#") + total + QStringLiteral("#</td>");
            else if (totales && !rotuloPuesto)
                pie += QStringLiteral("<th class=\"tot\">") + esc(rotuloTotales(*totales)) + QStringLiteral("</th>");
            else
                pie += QStringLiteral("<td class=\"buit\"></td>");
            rotuloPuesto = rotuloPuesto || total.isEmpty();
        }
        if (!fila.contains(QStringLiteral("#%1_1#").arg(d.name))) // the row is found by its first column
            fila = QStringLiteral("<td class=\"marca\">#%1_1#</td>").arg(d.name) + fila;
        QString t = obrirTaula(anchos.join(' '), kNadaSinFilas.contains(d.name) ? SinValores::Nada : m_sinValores)
            + QStringLiteral("<thead><tr class=\"h\">") + cap
            + QStringLiteral("</tr></thead>\r\n<tr>") + fila + QStringLiteral("</tr>");
        if (totales)
            t += QStringLiteral("\r\n<tfoot><tr class=\"t\">") + pie + QStringLiteral("</tr></tfoot>");
        t += QStringLiteral("</table>\r\n");
        // what its total counts that no column prints
        const QString nota = GridsConNotaDeTotal().contains(d.name) ? QStringLiteral("nota_") + d.name
                             : d.name == QLatin1String("gridResActPar")
                                 ? QString::fromLatin1(kNotaActividadesParticipante)
                                 : QString();
        if (!nota.isEmpty())
            t += QStringLiteral("<p class=\"nota\"><span class=\"nota\">#") + nota
                + QStringLiteral("#</span></p>\r\n");
        return t;
    }

private:
    void contenido(const QString &html)
    {
        m_out += m_apartado + html;
        m_apartado.clear();
    }
    // The caption over what comes next: its own, else the pending one, unless the section's
    // heading says it.
    QString rotulo(const QString &propio)
    {
        const QString r = propio.isEmpty() ? m_rotulo : propio;
        m_rotulo.clear();
        return !r.isEmpty() && r != m_textoApartado ? rotuloHtml(r) : QString();
    }
    // A grid's caption. Under a heading that another page put there, or under one that already
    // heads a grid when a caption of its own names this one as another table, the caption is the
    // grid's own heading: the reader would otherwise take the grid's rows for what that heading
    // names (other expenses read as management costs). A grid's own title under its page's
    // heading (the staff's roles under the staff) stays a caption.
    QString rotuloGrid(const QString &propio)
    {
        const QString r = propio.isEmpty() ? m_rotulo : propio;
        const bool otraTabla = m_apartadoAjeno || (m_apartadoConGrid && propio.isEmpty());
        if (!otraTabla || r.isEmpty() || r == m_textoApartado)
            return rotulo(propio);
        m_rotulo.clear();
        m_textoApartado = r;
        return apartadoHtml(r);
    }
    void rotular(const QString &propio)
    {
        if (const QString r = rotulo(propio); !r.isEmpty())
            contenido(r);
    }
    void fila(const QString &celdas)
    {
        if (m_filas.isEmpty() && !m_rotulo.isEmpty())
            rotular(QString());
        m_filas += QStringLiteral("<tr class=\"f\">") + celdas + QStringLiteral("</tr>");
    }
    void cerrar()
    {
        if (!m_filas.isEmpty())
            contenido(kTablaCampos + m_filas + QStringLiteral("</table>\r\n"));
        m_filas.clear();
    }

    // A value cell: shadeable cells keep their class; an amount stands right.
    QString valor(const ControlDesc &d, int span)
    {
        const QString clase = m_s.clase(QLatin1Char('#') + d.name + QLatin1Char('#'),
                                        d.alignRight ? QStringLiteral("impv") : QStringLiteral("v"), d.alignRight);
        return QStringLiteral("<td class=\"") + clase + QStringLiteral("\"")
            + (span > 1 ? QStringLiteral(" colspan=\"%1\"").arg(span) : QString()) + QStringLiteral(">#") + d.name
            + QStringLiteral("#</td>");
    }

    QString caja(const ControlDesc &d)
    {
        const QString clase = m_checks.contains(d.name) ? QStringLiteral("check") + d.name : QStringLiteral("chk");
        return QStringLiteral("<td class=\"") + clase + QStringLiteral("\">#") + d.name + QStringLiteral("#</td>");
    }

    // A check-box group prints once: its question with a box per answer, as the form shows it;
    // long answers (a group shown one box a line) each on a line of their own.
    void pregunta(const std::vector<ControlDesc> &cs, const ControlDesc &primera)
    {
        const GroupDesc *g = primera.group.isEmpty() ? nullptr : m_owner.group(primera.group);
        QList<const ControlDesc *> cajas;
        for (const ControlDesc &c : cs)
            if (c.kind == Kind::Check && c.visible && (primera.group.isEmpty() ? &c == &primera : c.group == primera.group))
                cajas << &c;
        const QString texto = !g ? etiqueta(primera) : !g->caption.isEmpty() ? g->caption : g->nombre;
        if (cajas.size() <= 2 && !(g && g->enColumna)) {
            QString celdas = QStringLiteral("<th class=\"etq\">") + esc(texto) + QStringLiteral("</th>");
            for (const ControlDesc *c : cajas)
                celdas += caja(*c) + QStringLiteral("<td class=\"resp\">") + esc(sinDosPuntos(c->label)) + QStringLiteral("</td>");
            if (cajas.size() == 1)
                celdas += QStringLiteral("<td class=\"buit\" colspan=\"2\"></td>");
            fila(celdas);
            return;
        }
        if (g) {
            cerrar();
            m_rotulo = sinDosPuntos(texto);
        }
        for (const ControlDesc *c : cajas)
            fila(QStringLiteral("<th class=\"etq\">") + esc(sinDosPuntos(c->label)) + QStringLiteral("</th>") + caja(*c)
                 + QStringLiteral("<td class=\"buit\" colspan=\"3\"></td>"));
    }

    const RejillaCampos *rejilla(const ControlDesc &d) const
    {
        for (const RejillaCampos &r : rejillas())
            if (r.primero.match(d.name).hasMatch())
                return &r;
        return nullptr;
    }

    // Consecutive rows of fields that print as one grid: the row's caption once, its fields under
    // the table's column captions. Gives the index of the last control taken.
    size_t filasDeValores(const std::vector<ControlDesc> &cs, size_t i, const RejillaCampos &r)
    {
        cerrar();
        QString t = obrirTaula(QStringLiteral("40") + QString(" 8").repeated(r.columnas.size()), m_sinValores)
            + QStringLiteral("<thead><tr class=\"h\">") + capcalera(r.cabecera, false);
        for (const QString &c : r.columnas)
            t += capcalera(c, true);
        t += QStringLiteral("</tr></thead>\r\n");
        size_t j = i;
        // The values are counts and amounts: they stand right, as numbers do.
        const auto numero = [this](ControlDesc c) {
            c.alignRight = true;
            return valor(c, 1);
        };
        while (j < cs.size() && rejilla(cs[j])) {
            const ControlDesc &primero = cs[j];
            t += QStringLiteral("<tr class=\"f\"><th class=\"etq\">") + esc(etiqueta(primero)) + QStringLiteral("</th>") + numero(primero);
            ++j;
            while (j < cs.size() && cs[j].beside == primero.name && cs[j].label.isEmpty()) {
                t += numero(cs[j]);
                ++j;
            }
            t += QStringLiteral("</tr>\r\n");
        }
        contenido(t + QStringLiteral("</table>\r\n"));
        return j - 1;
    }

    // A breakdown table as the form shows it: the captions of its columns, then a row per
    // category with its caption and its amounts in their columns. Gives the index of the last
    // control taken.
    size_t matriz(const std::vector<ControlDesc> &cs, size_t i, int permite, QList<const ControlDesc *> *resto)
    {
        cerrar();
        QMap<int, QString> columnas;
        const QString cabeza = cs[i].name;
        size_t j = i;
        for (; j < cs.size() && cs[j].kind == Kind::Label && (j == i || cs[j].beside == cabeza); ++j)
            columnas.insert(cs[j].cell, cs[j].label);
        QString t = obrirTaula(QStringLiteral("34") + QString(" 11").repeated(columnas.size()), m_sinValores)
            + QStringLiteral("<thead><tr class=\"h\"><td class=\"buit\"></td>");
        for (const QString &c : columnas)
            t += capcalera(c, true);
        t += QStringLiteral("</tr></thead>\r\n");
        bool alguna = false;
        QList<std::pair<QString, QString>> filas; // caption, row
        while (j < cs.size() && cs[j].isDataControl() && cs[j].cell > 0 && cs[j].beside.isEmpty()) {
            const ControlDesc &primero = cs[j];
            QMap<int, const ControlDesc *> celdas;
            for (; j < cs.size() && (&cs[j] == &primero || (cs[j].beside == primero.name && cs[j].cell > 0)); ++j)
                celdas.insert(cs[j].cell, &cs[j]);
            if (!(permite & kEdit) || !primero.visible) {
                if (resto && primero.visible)
                    for (const ControlDesc *c : celdas)
                        resto->append(c);
                continue;
            }
            alguna = true;
            QString f = QStringLiteral("<tr class=\"f\"><th class=\"etq\">") + esc(sinDosPuntos(primero.label)) + QStringLiteral("</th>");
            for (auto it = columnas.begin(); it != columnas.end(); ++it)
                f += celdas.contains(it.key()) ? valor(*celdas.value(it.key()), 1) : QStringLiteral("<td class=\"buit\"></td>");
            filas.append({sinDosPuntos(primero.label), f + QStringLiteral("</tr>\r\n")});
        }
        // The rows the project's budget also has take its order, in the places they hold here.
        static const QStringList orden = ordenPresupuesto();
        QList<qsizetype> lugares;
        QList<std::pair<QString, QString>> comunes;
        for (qsizetype k = 0; k < filas.size(); ++k)
            if (orden.contains(filas[k].first)) {
                lugares << k;
                comunes << filas[k];
            }
        std::stable_sort(comunes.begin(), comunes.end(),
                         [](const auto &a, const auto &b) { return orden.indexOf(a.first) < orden.indexOf(b.first); });
        for (qsizetype k = 0; k < lugares.size(); ++k)
            filas[lugares[k]] = comunes[k];
        for (const auto &f : filas)
            t += f.second;
        if (alguna)
            contenido(t + QStringLiteral("</table>\r\n"));
        return j - 1;
    }

    QString rotuloTotales(const PieTotales &p) const
    {
        if (p.rotulo)
            if (const ControlDesc *l = m_owner.find(QString::fromLatin1(p.rotulo)))
                return sinDosPuntos(l->label);
        for (const auto &c : p.columnas)
            if (const ControlDesc *d = m_owner.find(c.second); d && !d->label.isEmpty())
                return sinDosPuntos(d->label);
        return QStringLiteral("Totals (€)");
    }

    // The totals of a grid whose rows never print, under their columns' captions.
    QString soloTotales(const ControlDesc &d)
    {
        const PieTotales *p = pieDe(m_owner, d.name);
        if (!p)
            return {};
        QString cap = QStringLiteral("<td class=\"buit\"></td>"),
                fila = QStringLiteral("<th class=\"tot\">") + esc(kTotalesDeclarados) + QStringLiteral("</th>");
        for (const auto &c : p->columnas) {
            const ControlDesc *t = m_owner.find(c.second);
            if (!t)
                continue;
            cap += capcalera(d.columns.at(c.first).title, true);
            fila += valor(*t, 1);
        }
        // the totals count as values only while they are not zero
        return obrirTaula(QString()) + QStringLiteral("<thead><tr class=\"h\">") + cap
            + QStringLiteral("</tr></thead>\r\n<tfoot><tr class=\"f\">") + fila + QStringLiteral("</tr></tfoot></table>\r\n");
    }

    const OwnerDesc &m_owner;
    Sombreables &m_s;
    QStringList m_checks;
    QString m_out, m_filas, m_apartado, m_textoApartado, m_rotulo;
    SinValores m_sinValores = SinValores::Nota; // nothing on a page the form never shows
    bool m_apartadoAjeno = false; // the heading in force is another page's
    bool m_apartadoConGrid = false; // the heading in force heads a grid already
    bool m_preguntas = true;
};

// The running line of a participant company's pages: its number and name on every page. The
// company's shared aid and measures pages get it, filled, from its company page.
QString cabeceraEmpresa(const QString &texto)
{
    return QStringLiteral("<header class=\"empresa\"><span>") + texto + QStringLiteral("</span></header>\r\n");
}
const QString kCabeceraEmpresa = cabeceraEmpresa(QStringLiteral("Entitat participant #fitxempnum#: #fitxempnom#"));

QByteArray documento(const QString &nombre, const QString &titulo, const QString &estilo, QString cuerpo,
                     const QString &extra = {}, const QString &cabecera = {})
{
    cuerpo.remove(apartadoHtml(titulo)); // the title says it
    const QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform>\r\n<name>") + nombre
        + QStringLiteral("</name>\r\n<label>") + esc(titulo) + QStringLiteral("</label>\r\n<page>\r\n<style>\r\n")
        + estilo + QStringLiteral("</style>\r\n") + cabecera + QStringLiteral("<p class=\"titol\"><span>") + esc(titulo)
        + QStringLiteral("</span></p>\r\n") + cuerpo + QStringLiteral("</page>\r\n") + extra
        + QStringLiteral("</tform>\r\n");
    bool ok = true;
    const QByteArray b = vv::cp1252::encode(t, &ok);
    if (!ok)
        std::fprintf(stderr, "plantillagen: %s has characters outside Windows-1252\n", qPrintable(nombre));
    return b;
}

const PageDesc *paginaDe(const OwnerDesc &o, const QString &componente)
{
    return o.pageOf(componente);
}

QMap<QString, QByteArray> generar()
{
    const OwnerDesc &f = applicationForm();
    const OwnerDesc &e = companyPages();
    QMap<QString, QByteArray> r;
    const QStringList filasPag8 = {"dpc", "dcd2", "dad", "dce", "ddg", "dmi", "ddv1", "daud", "dpcp"};

    // Which scroll boxes feed which template.
    const PageDesc *pgDsp = paginaDe(f, "dsp");
    const PageDesc *pgResumen = paginaDe(f, "gridResumActivitats");
    const PageDesc *pgResSol = paginaDe(f, "gridResActSol");
    const PageDesc *pgMateixes = paginaDe(f, "mem2_5");
    const PageDesc *pgMedidas = paginaDe(f, "altres_mesures");
    QSet<QString> pag8Boxes;
    for (const QString &g : filasPag8)
        if (const PageDesc *p = paginaDe(f, g))
            pag8Boxes.insert(p->scrollBox);

    // ---- pag1 ----
    {
        Sombreables s({});
        Generador g(f, s);
        QString cuerpo = QStringLiteral(
            "<table widths=\"60 40\"><tr class=\"f\"><td class=\"v\"><p class=\"texto0\"><span>Codi de control: #codZEVEZ_S_1#</span></p></td>"
            "<td class=\"v\"><img src=\"codigobarras.jpg\"/></td></tr></table>\r\n");
        for (const PageDesc &p : f.pages)
            if (p.scrollBox == QLatin1String("sc1"))
                cuerpo += g.campos(p, kEdit | kCheck | kMemo | kCombo, [](const QString &) { return false; });
        cuerpo += QStringLiteral("<p class=\"buttonimprimir\"><span>Imprimiu aquest formulari, signeu-lo i presenteu-lo "
                                 "juntament amb la documentaci\u00f3 requerida.</span></p>\r\n");
        const QString estilo = kEstiloBase + QStringLiteral(".texto0{white-space:pre;}\r\n.buttonimprimir{font-size:9pt;font-weight:bold;}\r\n");
        r["VEVERIVOV19_formulari_pag1"] = documento("pag1", QString::fromUtf8("Sol·licitud d'ajut"), estilo, cuerpo,
            QStringLiteral("<data><xmlexp>#xmlexp#</xmlexp></data>\r\n<images><image><name>codigobarras.jpg</name>\r\n<content></content></image></images>\r\n"));
    }

    // ---- pag2-4: every other page of the form ----
    QList<const ControlDesc *> resto;
    {
        const QStringList sombra = {
            "#dadesnom_2#", "#dadessigla_1#", "#dadesdirecc_2#", "#dadescp_1#", "#dadesmunici_1#", "#dadescomarca_1#",
            "#dadestel1_1#", "#dadesact1_1#", "#dadescnae_1#", "#dadesempresa#", "#dadesnatu#", "#projsubsector#",
            "#dadesiae#", "#GridCapital_1#", "#GridCapital_2#", "#GridCapital_3#", "#GridCapital_4#"};
        QStringList todas = sombra;
        for (int n = 1; n <= 5; ++n)
            todas << QStringLiteral("#nomproto%1#").arg(n) << QStringLiteral("#dataproto%1#").arg(n)
                  << QStringLiteral("#costproto%1#").arg(n) << QStringLiteral("#previproto%1#").arg(n);
        Sombreables s(todas);
        Generador g(f, s, {"ep1", "ep2"});
        QString cuerpo;
        auto gridsPag24 = [&](const QString &n) {
            return !filasPag8.contains(n) && n != QLatin1String("dsp") && n != QLatin1String("mem2_5")
                && n != QLatin1String("act") && n != QLatin1String("aep")
                && !kSoloTotales.contains(n) && n != QLatin1String("empresaspp")
                && n != QLatin1String("gridResumActivitats") && n != QLatin1String("gridResActSol"); // on pag6, pag7
        };
        for (const PageDesc &p : f.pages) {
            if (p.scrollBox == QLatin1String("sc1") || &p == pgMedidas || &p == pgMateixes)
                continue;
            for (const char *grid : {"act", "aep"}) { // activities and entities: one section per row
                const ControlDesc *d = f.find(grid);
                if (!d || f.pageOf(grid) != &p)
                    continue;
                QString titulo = d->label; // else the heading the grid stands under
                for (const ControlDesc &c : p.controls) {
                    if (&c == d)
                        break;
                    if (c.kind == Kind::Label && c.heading && d->label.isEmpty())
                        titulo = c.label;
                }
                QString cap, fila, memos;
                QStringList anchos;
                for (size_t c = 0; c < d->columns.size(); ++c) {
                    if (d->columns[c].title.isEmpty())
                        continue;
                    const QString m = QStringLiteral("#%1_%2#").arg(grid).arg(c + 1);
                    if (QString(grid) == "act" && (c == 5 || c == 6)) { // the filling writes these line by line
                        memos += rotuloHtml(d->columns[c].title)
                            + QStringLiteral("<p class=\"memo\"><span class=\"memo\">") + m + QStringLiteral("</span></p>\r\n");
                        continue;
                    }
                    const Contenido contenido = contenidoColumna(f, grid, int(c));
                    cap += capcalera(d->columns[c].title, contenido == Contenido::Importe);
                    fila += QStringLiteral("<td class=\"%1\">").arg(contenido == Contenido::Importe ? "imp" : contenido == Contenido::SiNo ? "sn" : "g")
                        + m + QStringLiteral("</td>");
                    anchos << QString::number(std::max(d->columns[c].width, 60));
                }
                cuerpo += apartadoHtml(titulo)
                    + QStringLiteral("<p class=\"marca\"><span>#inicio_%1#</span></p>\r\n").arg(grid)
                    + obrirTaula(anchos.join(' ')) + QStringLiteral("<thead><tr class=\"h\">") + cap
                    + QStringLiteral("</tr></thead><tr class=\"f\">") + fila + QStringLiteral("</tr></table>\r\n") + memos
                    + QStringLiteral("<p class=\"marca\"><span>#fin_%1#</span></p>\r\n").arg(grid);
            }
            const bool propia = pag8Boxes.contains(p.scrollBox) || &p == pgDsp || &p == pgResumen || &p == pgResSol;
            if (propia) // its fields go to their own template; its grids are printed here when the table says so
                cuerpo += g.campos(p, 0, gridsPag24);
            else
                cuerpo += g.campos(p, kEdit | kCheck | kMemo | kCombo, gridsPag24);
        }
        const QString estilo = kEstiloBase + s.reglas()
            + QStringLiteral(".checkep1{background-color:#FFFFFF;width:6em;}\r\n.checkep2{background-color:#FFFFFF;width:6em;}\r\n"
                             ".checkep1{font-size:8pt;display:check-box;}\r\n.checkep2{font-size:8pt;display:check-box;}\r\n");
        r["VEVERIVOV19_formulari_pag2-4"] = documento("pag2-4", QString::fromUtf8("Dades de l'empresa i del projecte"), estilo, cuerpo + QStringLiteral("%RESTO%"));
    }

    // ---- pag6, pag61, pag7, pag8 ----
    auto propia = [&](const char *nombre, const QString &titulo, QList<const PageDesc *> pags, int permite,
                      std::function<bool(const QString &)> grids) {
        Sombreables s({});
        Generador g(f, s);
        QString cuerpo;
        for (const PageDesc *p : pags)
            if (p)
                cuerpo += g.campos(*p, permite, grids, &resto);
        return documento(QString(nombre).section('_', 2), titulo, kEstiloBase, cuerpo);
    };
    r["VEVERIVOV19_formulari_pag6"] = propia("VEVERIVOV19_formulari_pag6", "Pressupost del projecte", {pgResumen},
                                           kEdit | kCheck | kCombo, [](const QString &n) { return n == "gridResumActivitats"; });
    r["VEVERIVOV19_formulari_pag61"] = propia("VEVERIVOV19_formulari_pag61", QString::fromUtf8("Finançament dels participants"), {pgDsp},
                                            kEdit, [](const QString &n) { return n == "dsp"; });
    r["VEVERIVOV19_formulari_pag7"] = propia("VEVERIVOV19_formulari_pag7", QString::fromUtf8("Pressupost del sol·licitant"), {pgResSol},
                                           kEdit | kCheck | kCombo, [](const QString &n) { return n == "gridResActSol"; });
    {
        // A page shared with pag7 gives pag8 only its grids.
        Sombreables s({});
        Generador g(f, s);
        QString cuerpo;
        for (const PageDesc &p : f.pages)
            if (pag8Boxes.contains(p.scrollBox))
                cuerpo += g.campos(p, &p == pgResSol ? 0 : kEdit | kCheck, [&](const QString &n) { return filasPag8.contains(n); },
                                   &p == pgResSol ? nullptr : &resto);
        r["VEVERIVOV19_formulari_pag8"] = documento("pag8", QString::fromUtf8("Pressupost del sol·licitant: desglossaments"), kEstiloBase, cuerpo);
    }
    // Fields that their page's template cannot take are printed on pag2-4.
    {
        Sombreables s({});
        Generador g(f, s);
        QByteArray &p24 = r["VEVERIVOV19_formulari_pag2-4"];
        p24.replace("%RESTO%", vv::cp1252::encode(resto.isEmpty() ? QString() : g.controles(resto)));
    }

    // ---- shared aid page: the applicant's grid, and the companies' stored fields ----
    {
        Sombreables s({});
        Generador g(f, s);
        g.sinPreguntas();
        QString cuerpo;
        if (pgMateixes)
            cuerpo += g.campos(*pgMateixes, kEdit | kCheck | kCombo, [](const QString &n) { return n == "mem2_5"; });
        r["VEVERIVOV19_formularimateixes_pag9-15"] = documento("pag9-15", QString::fromUtf8("Declaració d'altres ajuts per als mateixos costos"), kEstiloBase, cuerpo,
                                                              {}, cabeceraEmpresa(QString()));
    }
    // ---- measures pages ----
    {
        Sombreables s({});
        Generador g(f, s);
        g.sinPreguntas();
        r["VEVERIVOV19_formulariplantillasuperior_pag10"] = documento("pag10", "Mesures contra l'assetjament sexual",
            kEstiloBase, pgMedidas ? g.campos(*pgMedidas, kEdit | kCheck | kMemo | kCombo, [](const QString &) { return false; }) : QString());
        Generador ge(e, s);
        ge.sinPreguntas();
        QString cuerpo;
        for (const PageDesc &p : e.pages)
            if (p.scrollBox == QLatin1String("ScrollBox3") || p.scrollBox == QLatin1String("ScrollBox8"))
                cuerpo += ge.campos(p, kEdit | kCheck | kCombo | kMemo, [](const QString &) { return false; });
        r["VEVERIVOV19_formulariplantillasuperior_pag15"] = documento("pag15", QString::fromUtf8("Entitat participant #fitxempnom#: mesures contra l'assetjament sexual"),
                                                                     kEstiloBase, cuerpo, {}, cabeceraEmpresa(QString()));
    }
    // ---- company pages ----
    for (int larga = 0; larga < 2; ++larga) {
        QStringList sombra = {"#fitxempporccapital#", "#fitxempdadesnom_2#", "#fitxempdadessigla_1#", "#fitxempdadesdirecc_2#",
                              "#fitxempdadescp_1#", "#fitxempdadesmunici_1#", "#fitxempdadescomarca_1#", "#fitxempdadescnae_1#",
                              "#fitxempdadesact1_1#", "#fitxempdadestel1_1#", "#fitxempiae#", "#GridCapital_par_1#",
                              "#GridCapital_par_2#", "#GridCapital_par_3#", "#GridCapital_par_4#"};
        Sombreables s(sombra);
        Generador g(e, s, {"fep1", "fep2"});
        QString cuerpo;
        for (const PageDesc &p : e.pages) {
            if (p.scrollBox == QLatin1String("ScrollBox3") || p.scrollBox == QLatin1String("ScrollBox8"))
                continue;
            cuerpo += g.campos(p, kEdit | kCheck | kMemo | kCombo,
                               [&](const QString &n) { return !kSoloTotales.contains(n); });
        }
        if (larga)
            cuerpo.replace(apartadoHtml(QString::fromUtf8("Distribució de capital")),
                           apartadoHtml(QString::fromUtf8("Distribució de capital (9 accionistes o més)")));
        const QString estilo = kEstiloBase + s.reglas()
            + QStringLiteral(".checkfep1{background-color:#FFFFFF;width:6em;}\r\n.checkfep2{background-color:#FFFFFF;width:6em;}\r\n"
                             ".checkfep1{font-size:8pt;display:check-box;}\r\n.checkfep2{font-size:8pt;display:check-box;}\r\n");
        r[larga ? "VEVERIVOV19_formulariempresa_pag12-14-2" : "VEVERIVOV19_formulariempresa_pag12-14"] =
            documento(larga ? "pag12-14-2" : "pag12-14", "Entitat participant", estilo, cuerpo, {}, kCabeceraEmpresa);
    }
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool comprobar = args.value(0) == QLatin1String("--check");
    const QString carpeta = comprobar ? args.value(1) : args.value(0);
    if (carpeta.isEmpty()) {
        std::fprintf(stderr, "plantillagen [--check] <folder>\n");
        return 2;
    }
    int diferentes = 0;
    const QMap<QString, QByteArray> t = generar();
    for (auto it = t.begin(); it != t.end(); ++it) {
        const QString ruta = carpeta + QLatin1Char('/') + it.key() + QStringLiteral(".xml");
        QFile f(ruta);
        if (comprobar) {
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != it.value()) {
                std::fprintf(stderr, "plantillagen: %s is not what the description gives\n", qPrintable(ruta));
                ++diferentes;
            }
        } else {
            try {
                vv::writeFileAtomically(ruta, it.value());
            } catch (const VvError &) {
                std::fprintf(stderr, "plantillagen: cannot write %s\n", qPrintable(ruta));
                return 1;
            }
        }
    }
    return diferentes ? 1 : 0;
}
