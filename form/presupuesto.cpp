#include "form/presupuesto.h"

#include "core/griddata.h"
#include "core/presupuesto.h"
#include "core/textutil.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "form/dibujogrids.h"
#include "form/preguntas.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vv::form {

using L = OrigenPresupuesto::Lugar;

namespace {

// Sums of cents, refused as "1001" beyond the largest amount.
void sumar(qint64 &a, qint64 b) { a = SumarCentimos(a, b); }
qint64 SumaCentimos(std::initializer_list<qint64> v)
{
    qint64 s = 0;
    for (qint64 x : v)
        sumar(s, x);
    return s;
}

const QString kR = QStringLiteral("R");
const QString kD = QStringLiteral("D");
const QString kRane = QStringLiteral("R (ane)");
const QString kDane = QStringLiteral("D (ane)");
const QString kGE = QStringLiteral("GE");
const QString kCero = QStringLiteral("0,00");
// Columns of a grid read from a stored table: every type and amount column the breakdown reads,
// as the pages' grids have them.
constexpr int kColumnasGuardadas = 7;

QString txt(const char *s) { return QString::fromLatin1(s); }

const XmlElement *hijo(const XmlElement *e, const char *nombre)
{
    return e ? e->find(QString::fromLatin1(nombre)) : nullptr;
}

QString textoHijo(const XmlElement *e, const char *nombre)
{
    const XmlElement *h = hijo(e, nombre);
    return h ? h->text() : QString();
}

QList<const XmlElement *> hijos(const XmlElement *e, const char *nombre)
{
    QList<const XmlElement *> r;
    if (e)
        for (XmlElement *h : e->elements(QString::fromLatin1(nombre)))
            r.push_back(h);
    return r;
}

// Sums of one category in the project budget: its column and its typed sums.
struct Sumas {
    qint64 columna = 0, R = 0, D = 0, Rane = 0, Dane = 0, GE = 0;
    qint64 tipadas() const { return SumaCentimos({R, D, Rane, Dane, GE}); }
};

// Adds one row to a category; `gestion` grids know "R", "D" and "GE" only.
void sumarFila(Sumas &s, const QString &tipo, const QString &importe, bool gestion)
{
    const qint64 c = TextoACentimos(importe);
    sumar(s.columna, c);
    if (tipo == kR)
        sumar(s.R, c);
    else if (tipo == kD)
        sumar(s.D, c);
    else if (!gestion && tipo == kRane)
        sumar(s.Rane, c);
    else if (!gestion && tipo == kDane)
        sumar(s.Dane, c);
    else if (gestion && tipo == kGE)
        sumar(s.GE, c);
}

// The seven categories of the project budget, with the project-total fields of each
// (R, D, R (ane), D (ane), general, total; nullptr where there is none).
struct CategoriaProyecto {
    const char *gridSolicitante;
    const char *tablaParticipante;
    int colTipo, colImporte;
    bool gestion;
    const char *totales[6];
};

const CategoriaProyecto kProyecto[] = {
    {"dpc", "dpc2", 2, 6, false,
     {"persrecercatot", "persdesentot", "persrecercaanetot", "persdesenanetot", "persgentot", "perstot"}},
    {"dcd2", "dcd3", 1, 4, false,
     {"colrecercatot", "coldesentot", "colrecercaanetot", "coldesenanetot", "colgentot", "coltot"}},
    {"dmi", "dmi2", 2, 5, false,
     {"adqecercatot", "adqdesentot", "adqrecercaanetot", "adqdesenanetot", "adqgentot", "adqtot"}},
    {"dad", "dad2", 1, 3, false,
     {"altrecercatot", "altdesentot", "altrecercaanetot", "altdesenanetot", "altgentot", "alttot"}},
    {"dce", "dce2", 1, 4, false,
     {"colextrecercatot", "colextdesentot", "colextrecercaanetot", "colextdesenanetot", nullptr, "colexttot"}},
    {"ddg", "dad3", 1, 3, true, {"desrecercatot", "desdesentot", nullptr, nullptr, "desgentot", "destot"}},
    {"dpcp", nullptr, 2, 6, true,
     {"desperrecercatot", "desperdesentot", nullptr, nullptr, "desgentot_p", "despertot"}},
};
enum { kPers, kCol, kAdq, kAlt, kColext, kDes, kDesper, kCategorias };

// The summary grids' column totals, columns 1 onwards.
const char *const kTotalesProyecto[] = {"total_ppc", "total_ce", "total_ae", "total_ad", "total_dg",
                                        "total_dgper", "total_ind", "total_da", "total_resumActivitats"};
const char *const kTotalesSolicitante[] = {"total_ppcs", "total_ces", "total_aes", "total_ads", "total_dgs",
                                           "total_dgpers", "total_inds", "total_das", "total_resActSol"};
const char *const kTotalesParticipante[] = {"total_ppcp", "total_cep", "total_aep", "total_adp",
                                            "total_indp", "total_aud", "total_resActPar"};
// The financing grid's column totals, columns 1 to 9.
const char *const kTotalesFinanciacion[] = {"finperstotal", "fincoltotal", "fincolexttotal",
                                            "finalttotal", "findertotal", "finderpertotal",
                                            "finindtotal", "finadqtotal", "fintotal"};
// The applicant's row of the financing grid, columns 1 to 9.
const char *const kFilaSolicitante[] = {"perstotalsol", "coltotalsol", "colexttotalsol",
                                        "alttotalsol", "destotalsol", "despertotalsol",
                                        "indtotalsol", "adqtotalsol", "totcostsub"};

template <size_t N>
void totalesColumnas(const GridData *g, const char *const (&campos)[N],
                     const std::function<void(const QString &, qint64)> &poner)
{
    for (size_t i = 0; i < N; ++i)
        poner(txt(campos[i]), g ? TotalColumnaCentimos(*g, int(i) + 1) : 0);
}

// The row of no activity: what it holds, six "0,00", the indirect costs, an empty cell, its
// total (the indirect costs, the dissemination it counts and the audit).
QStringList filaSinActividad(qint64 indirectos, qint64 difusion, qint64 auditoria)
{
    QStringList fila{Presupuesto::EtiquetaSinActividad(indirectos, difusion, auditoria)};
    for (int i = 0; i < 6; ++i)
        fila << kCero;
    fila << CentimosATexto(indirectos) << QString()
         << CentimosATexto(SumaCentimos({indirectos, difusion, auditoria}));
    return fila;
}

QStringList filaDirectos(const QString &etiqueta, const Sumas (&s)[kCategorias])
{
    qint64 total = 0;
    for (const Sumas &c : s)
        sumar(total, c.columna);
    return {etiqueta,
            CentimosATexto(s[kPers].columna),
            CentimosATexto(s[kCol].columna),
            CentimosATexto(s[kAdq].columna),
            CentimosATexto(s[kAlt].columna),
            CentimosATexto(s[kDes].columna),
            CentimosATexto(s[kDesper].columna),
            kCero,
            QString(),
            CentimosATexto(total)};
}

// A participant's breakdown fields that its budget per activity reads, in cents.
struct ActividadesParticipante {
    qint64 pers, col, adq, alt, colext, gestion, indirectos, difusion, auditoria;
};
ActividadesParticipante leerActividadesParticipante(const std::function<QString(const QString &)> &leer)
{
    const auto c = [&](const char *campo) {
        const QString t = leer(txt(campo));
        return t.isEmpty() ? 0 : TextoACentimos(t);
    };
    // Only its R and D management rows count in the participant's total.
    return {c("perstotal"), c("coltotal"), c("adqtotal"), c("alttotal"), c("colexttotal"),
            SumaCentimos({c("gesrecerca"), c("gesdesen")}), c("indtotal"), c("viattotal"), c("audtotal")};
}

// A participant's breakdown, as its pages compute it: from its expense grids, the totals of its
// dissemination and audit grids and its two indirect costs, each output handed to `poner` as it
// is worked out (a "1001" on the way leaves the earlier outputs written). A missing typed grid
// gives only its R and D, as RepartoRD leaves the rest.
struct EntradasParticipante {
    QString difusion, auditoria, indirectosR, indirectosD;
};
void DesglosarParticipante(const std::function<const GridData *(const QString &)> &grid,
                           const EntradasParticipante &entradas,
                           const std::function<void(const QString &, const QString &)> &poner)
{
    const auto ponerC = [&](const QString &c, qint64 v) { poner(c, CentimosATexto(v)); };
    Reparto suma;
    for (const CategoriaGasto &c : CategoriasTipadas()) {
        const QString raiz = txt(c.raizParticipante);
        const auto r = RepartoRD(grid(txt(c.gridParticipante)), c.colTipo, c.colImporte);
        const Reparto v = r.value_or(Reparto{});
        ponerC(raiz + QLatin1String("recerca"), v.R);
        ponerC(raiz + QLatin1String("desen"), v.D);
        if (r) {
            ponerC(raiz + QLatin1String("recercaane"), v.Rane);
            ponerC(raiz + QLatin1String("desenane"), v.Dane);
            ponerC(raiz + QLatin1String("total"), v.total());
        }
        sumar(suma.R, v.R);
        sumar(suma.D, v.D);
        sumar(suma.Rane, v.Rane);
        sumar(suma.Dane, v.Dane);
    }
    // Management: its "R (ane)" and "D (ane)" rows count in `gestotal` only.
    const auto ges = RepartoRD(grid(QStringLiteral("dad3")), 1, 3);
    const Reparto g = ges.value_or(Reparto{});
    ponerC(QStringLiteral("gesrecerca"), g.R);
    ponerC(QStringLiteral("gesdesen"), g.D);
    if (ges)
        ponerC(QStringLiteral("gestotal"), g.total());
    sumar(suma.R, g.R);
    sumar(suma.D, g.D);

    // Indirect costs: research and development as typed; the page asks for no general part.
    const qint64 indR = TextoACentimos(entradas.indirectosR);
    const qint64 indD = TextoACentimos(entradas.indirectosD);
    poner(QStringLiteral("indgen"), kCero);
    ponerC(QStringLiteral("indtotal"), SumaCentimos({indR, indD}));
    sumar(suma.R, indR);
    sumar(suma.D, indD);

    qint64 otros = 0;
    for (const auto &[raiz, t] :
         {std::pair{"viat", entradas.difusion}, std::pair{"aud", entradas.auditoria}}) {
        const QString r = txt(raiz);
        poner(r + QLatin1String("recerca"), kCero);
        poner(r + QLatin1String("desen"), kCero);
        poner(r + QLatin1String("gen"), t);
        poner(r + QLatin1String("total"), t);
        sumar(otros, TextoACentimos(t));
    }
    ponerC(QStringLiteral("ea1"), suma.R);
    ponerC(QStringLiteral("ea2"), suma.D);
    ponerC(QStringLiteral("ea3"), otros);
    ponerC(QStringLiteral("ea6"), suma.Rane);
    ponerC(QStringLiteral("ea7"), suma.Dane);
    ponerC(QStringLiteral("ea5"), SumaCentimos({suma.total(), otros}));
}

// The grids of a stored company, each read when first asked as the pages load it (the last table
// of an id wins), a missing one empty.
class GridsGuardados {
public:
    explicit GridsGuardados(const EmpresaGuardada &e, const QStringList &excluidos = {})
        : m_e(e), m_excluidos(excluidos)
    {
    }
    const GridData *operator()(const QString &id)
    {
        std::unique_ptr<GridData> &g = m_grids[id];
        if (g)
            return g.get();
        const QList<QStringList> *filas = filasDe(id);
        int columnas = kColumnasGuardadas;
        if (filas)
            for (const QStringList &f : *filas)
                columnas = qMax(columnas, int(f.size()));
        g = std::make_unique<GridData>(id, columnas);
        if (filas) {
            const int n = int(filas->size());
            g->setRowCount(qMax(2, n));
            // The stored grid always ends with its empty row below the last.
            for (int f = 1; f < g->RowCount(); ++f)
                g->setRowCells(f, f - 1 < n - 1 ? filas->at(f - 1) : QStringList());
        }
        return g.get();
    }
    // Whether the record holds a table of that id.
    bool guardada(const QString &id) const { return filasDe(id); }

private:
    const QList<QStringList> *filasDe(const QString &id) const
    {
        // A table the answers exclude reads as an empty one: its rows count nowhere.
        static const QList<QStringList> kSinFilas;
        const QList<QStringList> *filas = nullptr;
        if (m_excluidos.contains(id)) {
            for (const auto &[tabla, f] : m_e.tablas)
                if (tabla == id)
                    return &kSinFilas;
            return nullptr;
        }
        for (const auto &[tabla, f] : m_e.tablas)
            if (tabla == id)
                filas = &f;
        return filas;
    }

    const EmpresaGuardada &m_e;
    const QStringList m_excluidos;
    std::map<QString, std::unique_ptr<GridData>> m_grids;
};

// The stored value of a field: the last of its name, as the pages load it.
QString valorGuardado(const EmpresaGuardada &e, const QString &campo)
{
    QString v;
    for (const auto &[nombre, valor] : e.campos)
        if (nombre == campo)
            v = valor;
    return v;
}

// "a", "a i b", "a, b i c": a list as a sentence says it.
QString enumeracion(QStringList partes)
{
    const QString ultima = partes.takeLast();
    return partes.isEmpty() ? ultima : partes.join(QStringLiteral(", ")) + QStringLiteral(" i ") + ultima;
}

bool esResumen(const QString &grid)
{
    // The budget's own grids, which its runs fill and total.
    return grid == QLatin1String("dsp") || grid == QLatin1String("gridResActPar")
        || grid == QLatin1String("gridResumActivitats") || grid == QLatin1String("gridResActSol");
}

} // namespace

std::vector<EmpresaGuardada> LeerEmpresasGuardadas(const XmlElement *anexos)
{
    std::vector<EmpresaGuardada> r;
    for (const XmlElement *a : hijos(anexos, "anexo")) {
        EmpresaGuardada e;
        e.id = textoHijo(a, "id");
        const XmlElement *datos = hijo(a, "datos_anexo");
        for (const XmlElement *c : hijos(hijo(datos, "campos"), "campo"))
            e.campos.push_back({textoHijo(c, "nombre"), textoHijo(c, "valor")});
        for (const XmlElement *t : hijos(hijo(datos, "tablas"), "tabla")) {
            QList<QStringList> filas;
            for (const XmlElement *f : hijos(hijo(t, "filas"), "fila")) {
                QStringList columnas;
                for (const XmlElement *c : hijos(f, "columna"))
                    columnas << c->text();
                filas << columnas;
            }
            e.tablas.push_back({textoHijo(t, "id"), filas});
        }
        r.push_back(std::move(e));
    }
    return r;
}

bool TotalConcuerda(const QString &guardado, qint64 centimos)
{
    if (guardado.isEmpty())
        return centimos == 0;
    try {
        return TextoACentimos(guardado) == centimos;
    } catch (const VvError &) {
        return false;
    }
}

void TotalesDeGrids(Titular titular, const std::function<const GridData *(const QString &)> &grid,
                    const std::function<QString(const QString &)> &leer,
                    const std::function<void(const QString &, const QString &)> &escribir)
{
    for (const PieTotales &pie : TablaPies()) {
        if (pie.empresa != (titular == Titular::Empresa) || esResumen(pie.grid))
            continue;
        const GridData *g = grid(pie.grid);
        if (!g)
            continue;
        // Under rows every total shows its figure, "0,00" included: a blank one reads as missing.
        const bool conFilas = !GridVacio(g);
        for (const auto &[columna, campo] : pie.columnas) {
            const qint64 suma = TotalColumnaCentimos(*g, columna);
            const QString guardado = leer(campo);
            if (!TotalConcuerda(guardado, suma) || (conFilas && guardado.isEmpty()))
                escribir(campo, CentimosATexto(suma));
        }
    }
}

QStringList ExcluidosEmpresa(const EmpresaGuardada &e, const std::function<QString(const QString &)> &solicitante)
{
    return NoDeclarados(Titular::Empresa, [&](const QString &n) { return valorGuardado(e, n); }, solicitante);
}

EmpresaGuardada ConTotalesDeSusFilas(const EmpresaGuardada &e, const QStringList &excluidos)
{
    EmpresaGuardada r = e;
    const auto poner = [&](const QString &campo, const QString &texto) {
        const QString t = texto.isEmpty() ? kCero : texto;
        const qint64 centimos = TextoACentimos(t);
        bool hay = false;
        for (auto &[nombre, valor] : r.campos)
            if (nombre == campo) {
                hay = true;
                if (!TotalConcuerda(valor, centimos))
                    valor = t;
            }
        if (!hay)
            r.campos.push_back({campo, t});
    };
    GridsGuardados grids(e, excluidos);
    // A total whose table the record leaves out has no rows to be set against.
    TotalesDeGrids(
        Titular::Empresa, [&](const QString &id) { return grids.guardada(id) ? grids(id) : nullptr; },
        [&](const QString &c) { return valorGuardado(r, c); }, poner);
    DesglosarParticipante([&](const QString &id) { return grids(id); },
                          {valorGuardado(r, QStringLiteral("Imp7")),
                           valorGuardado(r, QStringLiteral("Imp8")),
                           valorGuardado(r, QStringLiteral("indrecerca")),
                           valorGuardado(r, QStringLiteral("inddesen"))},
                          poner);
    // The page's read-only copy of the company's budget, as its page keeps it.
    poner(QStringLiteral("fitxempinvpre"), valorGuardado(r, QStringLiteral("ea5")));
    // The totals of its budget per activity, whose rows its pages draw from that breakdown.
    const QList<QStringList> filas = FilasActividadesParticipante([&](const QString &c) { return valorGuardado(r, c); });
    for (size_t i = 0; i < std::size(kTotalesParticipante); ++i) {
        qint64 suma = 0;
        for (const QStringList &f : filas)
            if (const QString t = f.value(int(i) + 1); !t.isEmpty())
                sumar(suma, TextoACentimos(t));
        poner(txt(kTotalesParticipante[i]), CentimosATexto(suma));
    }
    return r;
}

qint64 Reparto::total() const { return SumaCentimos({R, D, Rane, Dane}); }

std::optional<Reparto> RepartoRD(const GridData *grid, int colTipo, int colImporte)
{
    if (!grid || colTipo >= grid->ColCount() || colImporte >= grid->ColCount())
        return std::nullopt;
    Reparto r;
    for (int f = 1; f < grid->RowCount(); ++f) {
        const QString tipo = grid->cell(colTipo, f);
        qint64 *suma = tipo == kR      ? &r.R
                       : tipo == kD    ? &r.D
                       : tipo == kRane ? &r.Rane
                       : tipo == kDane ? &r.Dane
                                       : nullptr;
        if (suma)
            sumar(*suma, TextoACentimos(grid->cell(colImporte, f)));
    }
    return r;
}

const std::vector<CategoriaGasto> &CategoriasTipadas()
{
    static const std::vector<CategoriaGasto> k = {
        {"dpc", "dpc2", 2, 6, "pers", "pers", true},
        {"dcd2", "dcd3", 1, 4, "col", "col", true},
        {"dmi", "dmi2", 2, 5, "adq", "adq", true},
        {"dad", "dad2", 1, 3, "alt", "alt", true},
        {"dce", "dce2", 1, 4, "colext", "colext", false},
    };
    return k;
}

const QStringList &GridsDelPresupuesto()
{
    static const QStringList k = [] {
        QStringList g{QStringLiteral("empresaspp")};
        for (const CategoriaProyecto &c : kProyecto) {
            g << txt(c.gridSolicitante);
            if (c.tablaParticipante)
                g << txt(c.tablaParticipante);
        }
        return g;
    }();
    return k;
}

const QList<QPair<QString, int>> &ColumnasFinanciacion()
{
    static const QList<QPair<QString, int>> k = {
        {QStringLiteral("perstotal"), 1}, {QStringLiteral("coltotal"), 2},
        {QStringLiteral("colexttotal"), 3}, {QStringLiteral("alttotal"), 4},
        {QStringLiteral("gestotal"), 5},  {QStringLiteral("indtotal"), 7},
        {QStringLiteral("adqtotal"), 8},  {QStringLiteral("ea5"), 9}};
    return k;
}

const QStringList &GridsConNotaDeTotal()
{
    static const QStringList k = {QStringLiteral("gridResumActivitats"), QStringLiteral("gridResActSol"),
                                  QStringLiteral("dsp")};
    return k;
}

QString NotaDeTotal(const GridData &grid, qint64 difusion)
{
    struct Parte {
        const char *que; // "de consultoria", as it follows an amount
        qint64 centimos = 0;
    };
    QList<Parte> partes;
    const auto celda = [&](int col, int fila) {
        const QString t = grid.cell(col, fila);
        return t.isEmpty() ? 0 : TextoACentimos(t);
    };
    // What a row's total holds beyond its columns first to last.
    const auto resto = [&](int fila, int ultima) {
        qint64 r = celda(9, fila);
        for (int c = 1; c <= ultima; ++c)
            r = SumarCentimos(r, -celda(c, fila));
        return r;
    };
    // What no column holds beyond the dissemination is audit.
    qint64 sinColumna = 0;
    if (grid.name() == QLatin1String("dsp")) {
        // Columns 4 to 7 have no heading and do not print.
        partes = {{"d'altres despeses"}, {"de despeses de gestió"}, {"de despeses de gestió de personal"},
                  {"de costos indirectes"}};
        for (int f = 1; f < grid.RowCount(); ++f) {
            for (int c = 4; c <= 7; ++c)
                sumar(partes[c - 4].centimos, celda(c, f));
            sumar(sinColumna, resto(f, 8));
        }
    } else if (GridsConNotaDeTotal().contains(grid.name())) {
        // The direct costs count consultancy; the row of no activity the dissemination and audit.
        partes = {{"de consultoria"}};
        const QString directos = Presupuesto::EtiquetaCostesDirectos();
        for (int f = 1; f < grid.RowCount(); ++f)
            sumar(grid.cell(0, f) == directos ? partes[0].centimos : sinColumna, resto(f, 7));
    }
    if (!partes.isEmpty()) {
        partes.push_back({"de difusió", std::min(difusion, sinColumna)});
        partes.push_back({"d'auditoria", sinColumna - partes.last().centimos});
    }
    QStringList dichas;
    for (const Parte &p : partes)
        if (p.centimos > 0)
            dichas << CentimosATexto(p.centimos) + QString::fromUtf8(" € ") + QString::fromUtf8(p.que);
    if (dichas.isEmpty())
        return {};
    return QStringLiteral("El total inclou ") + enumeracion(dichas) + QString::fromUtf8(", sense columna pròpia a la taula.");
}

QList<QStringList> FilasActividadesParticipante(const std::function<QString(const QString &)> &leer)
{
    const ActividadesParticipante a = leerActividadesParticipante(leer);
    QList<QStringList> filas;
    if (SumaCentimos({a.indirectos, a.difusion, a.auditoria}) > 0) {
        QStringList f{Presupuesto::EtiquetaSinActividad(a.indirectos, a.difusion, a.auditoria)};
        for (int i = 0; i < 4; ++i)
            f << kCero;
        f << CentimosATexto(a.indirectos) << CentimosATexto(a.auditoria)
          << CentimosATexto(SumaCentimos({a.indirectos, a.difusion, a.auditoria}));
        filas << f;
    }
    filas << QStringList{Presupuesto::EtiquetaCostesDirectos(),
                         CentimosATexto(a.pers),
                         CentimosATexto(a.col),
                         CentimosATexto(a.adq),
                         CentimosATexto(a.alt),
                         kCero,
                         QString(),
                         CentimosATexto(SumaCentimos({a.pers, a.col, a.adq, a.alt, a.colext, a.gestion}))};
    return filas;
}

QString NotaActividadesParticipante(const std::function<QString(const QString &)> &leer)
{
    const ActividadesParticipante a = leerActividadesParticipante(leer);
    const std::pair<qint64, const char *> partes[] = {{a.colext, "de consultoria"},
                                                      {a.gestion, "de despeses de gestió"},
                                                      {a.difusion, "de difusió"},
                                                      {a.auditoria, "d'auditoria"}};
    QStringList dichas;
    for (const auto &[centimos, que] : partes)
        if (centimos > 0)
            dichas << CentimosATexto(centimos) + QString::fromUtf8(" € ") + QString::fromUtf8(que);
    if (dichas.isEmpty())
        return {};
    return QStringLiteral("El total inclou ") + enumeracion(dichas) + QString::fromUtf8(", sense columna pròpia a la taula.");
}

QStringList Presupuesto::excluidos(L l) const
{
    const auto solicitante = [this](const QString &n) { return m_o.respuesta(L::Formulario, n); };
    if (l == L::Formulario)
        return NoDeclaradosSolicitante(solicitante);
    return NoDeclarados(Titular::Empresa, [this](const QString &n) { return m_o.respuesta(L::Empresa, n); },
                        solicitante);
}

const GridData *Presupuesto::gridSumado(L l, const QString &nombre, const QStringList &excl)
{
    const GridData *g = m_o.grid(l, nombre);
    if (!g || !excl.contains(nombre))
        return g;
    auto vacio = std::make_shared<GridData>(nombre, g->ColCount());
    vacio->setRowCount(2);
    m_vacios.push_back(vacio);
    return vacio.get();
}

std::vector<EmpresaGuardada> Presupuesto::empresasSumadas(const QStringList &excl) const
{
    if (excl.contains(QLatin1String("empresaspp")))
        return {};
    return m_o.empresas();
}

QString Presupuesto::leerSumado(L l, const QString &c, const QStringList &excl) const
{
    return excl.contains(c) ? kCero : leer(l, c);
}

void Presupuesto::poner(OrigenPresupuesto::Lugar l, const QString &c, qint64 centimos)
{
    m_o.escribir(l, c, CentimosATexto(centimos));
}

QString Presupuesto::EtiquetaCostesDirectos()
{
    // The row sums every activity's direct costs: it names what it holds, not an activity
    // (the heading of the activities' number column read as one).
    return QString::fromUtf8("Costos directes");
}

QString Presupuesto::EtiquetaSinActividad(qint64 indirectos, qint64 difusion, qint64 auditoria)
{
    // Named by what it holds, as the direct-cost row is, and not "0" as if an activity.
    QStringList que;
    if (indirectos != 0)
        que << QStringLiteral("Costos indirectes");
    if (difusion != 0)
        que << QString::fromUtf8("difusió");
    if (auditoria != 0)
        que << QStringLiteral("auditoria");
    if (que.isEmpty())
        return QStringLiteral("Costos indirectes");
    QString r = enumeracion(que);
    r[0] = r[0].toUpper();
    return r;
}

QString NotaDeDifusion(const QString &difusionSolicitante)
{
    const qint64 c = TextoACentimos(difusionSolicitante);
    if (c == 0)
        return {};
    return QString::fromUtf8(
               "La difusió del sol·licitant, %1 €, no forma part del pressupost subvencionable.")
        .arg(CentimosATexto(c));
}

void Presupuesto::SumarDesglosesSolicitante()
{
    m_vacios.clear();
    const L f = L::Formulario;
    const QStringList excl = excluidos(f);
    Reparto suma;
    for (const CategoriaGasto &c : CategoriasTipadas()) {
        const QString raiz = txt(c.raizSolicitante);
        const auto r = RepartoRD(gridSumado(f, txt(c.gridSolicitante), excl), c.colTipo, c.colImporte);
        const Reparto v = r.value_or(Reparto{});
        poner(f, raiz + QLatin1String("recercasol"), v.R);
        poner(f, raiz + QLatin1String("desensol"), v.D);
        if (r) {
            poner(f, raiz + QLatin1String("recercaanesol"), v.Rane);
            poner(f, raiz + QLatin1String("desenanesol"), v.Dane);
            poner(f, raiz + QLatin1String("totalsol"), v.total());
        }
        if (c.tieneGeneral)
            poner(f, raiz + QLatin1String("gensol"), kCero);
        sumar(suma.R, v.R);
        sumar(suma.D, v.D);
        sumar(suma.Rane, v.Rane);
        sumar(suma.Dane, v.Dane);
    }
    // Management, personnel management and audit: their grids' totals, all general.
    struct Otro {
        const char *recerca, *desen, *gen, *total, *fuente;
    };
    static const Otro kOtros[] = {
        {"desrecercasol", "desdesensol", "desgensol", "destotalsol", "Imp5"},
        {"desperrecercasol", "desperdesensol", "desgenpersol", "despertotalsol", "Imp_gesper"},
        {"audrecercasol", "auddesensol", "audgensol", "audtotalsol", "Imp8"},
    };
    qint64 otros = 0;
    for (const Otro &o : kOtros) {
        const QString t = leerSumado(f, txt(o.fuente), excl);
        poner(f, txt(o.recerca), kCero);
        poner(f, txt(o.desen), kCero);
        poner(f, txt(o.gen), t);
        poner(f, txt(o.total), t);
        sumar(otros, TextoACentimos(t));
    }
    poner(f, QStringLiteral("a1"), suma.R);
    poner(f, QStringLiteral("a2"), suma.D);
    poner(f, QStringLiteral("a3"), suma.Rane);
    poner(f, QStringLiteral("a4"), suma.Dane);
    // The general column's total, so that the row of totals adds up to its total.
    poner(f, QStringLiteral("a5"), otros);
    poner(f, QStringLiteral("totcostsub"), SumaCentimos({suma.total(), otros}));
}

void Presupuesto::SumarDesglosesParticipante()
{
    m_vacios.clear();
    const L e = L::Empresa;
    const QStringList excl = excluidos(e);
    DesglosarParticipante([&](const QString &n) { return gridSumado(e, n, excl); },
                          {leerSumado(e, QStringLiteral("Imp7"), excl), leerSumado(e, QStringLiteral("Imp8"), excl),
                           leerSumado(e, QStringLiteral("indrecerca"), excl),
                           leerSumado(e, QStringLiteral("inddesen"), excl)},
                          [&](const QString &c, const QString &t) { poner(e, c, t); });
    if (GridData *par = m_o.grid(e, QStringLiteral("gridResActPar"))) {
        par->beginUpdate();
        struct Fin {
            GridData *g;
            ~Fin() { g->endUpdate(); }
        } fin{par};
        LimpiarGrid(*par);
        for (const QStringList &fila : FilasActividadesParticipante([&](const QString &c) { return leer(e, c); }))
            AnadirFila(*par, fila);
    }
    totalesColumnas(m_o.grid(e, QStringLiteral("gridResActPar")), kTotalesParticipante,
                    [&](const QString &c, qint64 v) { poner(e, c, v); });
}

void Presupuesto::TotalesParticipantes()
{
    m_vacios.clear();
    const L f = L::Formulario;
    GridData *dsp = m_o.grid(f, QStringLiteral("dsp"));
    if (!dsp)
        return;
    const QStringList excl = excluidos(f);
    const GridData *lista = gridSumado(f, QStringLiteral("empresaspp"), excl);
    dsp->beginUpdate();
    struct Fin {
        GridData *g;
        ~Fin() { g->endUpdate(); }
    } fin{dsp};
    // The shape first: rows that come into the grid start empty.
    dsp->setRowCount(lista ? lista->RowCount() : 2);
    dsp->setCell(0, 1, leer(f, QStringLiteral("solemp")).left(83));
    for (int i = 0; i < 9; ++i)
        dsp->setCell(i + 1, 1, leerSumado(f, txt(kFilaSolicitante[i]), excl));
    // Each company takes the row after the previous company's, as in the company list: a
    // "pag" record between two companies takes no row. Counting every record instead would
    // push the companies after it past the grid's last row, out of every total.
    int fila = 1;
    for (const EmpresaGuardada &guardada : empresasSumadas(excl)) {
        if (guardada.id.contains(QLatin1String("pag")))
            continue;
        ++fila;
        // Its row as its pages would total it: what the record lacks or contradicts comes from
        // its rows and its indirect costs.
        const EmpresaGuardada e = ConTotalesDeSusFilas(guardada, ExcluidosEmpresa(guardada, respuestas()));
        QSet<QString> puestos;
        for (const auto &[nombre, valor] : e.campos) {
            if (!m_o.componenteEmpresa(nombre))
                continue;
            if (nombre == QLatin1String("fitxempnom")) {
                dsp->setCell(0, fila, valor.left(43));
            } else {
                for (const auto &[campo, col] : ColumnasFinanciacion())
                    if (nombre == campo) {
                        dsp->setCell(col, fila, valor.isEmpty() ? kCero : valor);
                        puestos.insert(campo);
                    }
            }
        }
        for (const auto &[campo, col] : ColumnasFinanciacion())
            if (!puestos.contains(campo))
                dsp->setCell(col, fila, kCero);
        dsp->setCell(6, fila, kCero);
    }
    for (int r = 1; r < dsp->RowCount(); ++r)
        dsp->setRowHeight(r, GridData::kLineHeight);
    totalesColumnas(dsp, kTotalesFinanciacion,
                    [&](const QString &c, qint64 v) { poner(f, c, v); });
}

void Presupuesto::CalcularPresupuesto()
{
    m_vacios.clear();
    const L f = L::Formulario;
    const QStringList excl = excluidos(f);
    GridData *proyecto = m_o.grid(f, QStringLiteral("gridResumActivitats"));
    GridData *solicitante = m_o.grid(f, QStringLiteral("gridResActSol"));
    for (GridData *g : {proyecto, solicitante})
        if (g)
            LimpiarGrid(*g);

    // The applicant's dissemination is no part of the subsidisable budget: a line under it says
    // so. The participants' counts in their totals, and so in the project's.
    const QString nota = NotaDeDifusion(leer(f, QStringLiteral("Imp7")));
    for (const char *label : {kNotaDifusion, kNotaDifusionSolicitante})
        poner(f, QString::fromLatin1(label), nota);
    qint64 difusion = 0;
    qint64 auditoria = TextoACentimos(leer(f, QStringLiteral("Imp8")));
    qint64 indR = TextoACentimos(leer(f, QStringLiteral("indrecercasol")));
    qint64 indD = TextoACentimos(leer(f, QStringLiteral("inddesensol")));
    const qint64 indG = TextoACentimos(leer(f, QStringLiteral("indgensol")));
    const qint64 indSol = TextoACentimos(leer(f, QStringLiteral("indtotalsol")));

    if (SumaCentimos({indSol, auditoria}) > 0 && solicitante)
        AnadirFila(*solicitante, filaSinActividad(indSol, 0, auditoria));

    const std::vector<EmpresaGuardada> empresas = empresasSumadas(excl);
    std::vector<QStringList> exclEmpresas;
    for (const EmpresaGuardada &guardada : empresas)
        exclEmpresas.push_back(ExcluidosEmpresa(guardada, respuestas()));
    qint64 indPar = 0;
    for (size_t k = 0; k < empresas.size(); ++k) {
        // The dissemination and audit totals as the record's rows give them.
        for (const auto &[nombre, valor] : ConTotalesDeSusFilas(empresas[k], exclEmpresas[k]).campos) {
            qint64 *destino = nombre == QLatin1String("Imp7")         ? &difusion
                              : nombre == QLatin1String("Imp8")       ? &auditoria
                              : nombre == QLatin1String("indtotal")   ? &indPar
                              : nombre == QLatin1String("indrecerca") ? &indR
                              : nombre == QLatin1String("inddesen")   ? &indD
                                                                      : nullptr;
            if (destino)
                sumar(*destino, TextoACentimos(valor));
        }
    }
    if (SumaCentimos({indSol, indPar, difusion, auditoria}) > 0 && proyecto)
        AnadirFila(*proyecto,
                   filaSinActividad(SumaCentimos({indSol, indPar}), difusion, auditoria));
    poner(f, QStringLiteral("viatgentot"), difusion);
    poner(f, QStringLiteral("audgentot"), auditoria);

    Sumas s[kCategorias];
    for (int i = 0; i < kCategorias; ++i) {
        const CategoriaProyecto &c = kProyecto[i];
        const GridData *g = gridSumado(f, txt(c.gridSolicitante), excl);
        if (!g)
            continue;
        for (int r = 1; r < g->RowCount(); ++r)
            sumarFila(s[i], g->cell(c.colTipo, r), g->cell(c.colImporte, r), c.gestion);
    }
    const QString etiqueta = EtiquetaCostesDirectos();
    if (solicitante)
        AnadirFila(*solicitante, filaDirectos(etiqueta, s));

    for (size_t k = 0; k < empresas.size(); ++k) {
        for (const auto &[id, filas] : empresas[k].tablas) {
            if (exclEmpresas[k].contains(id))
                continue;
            for (int i = 0; i < kCategorias; ++i) {
                const CategoriaProyecto &c = kProyecto[i];
                if (!c.tablaParticipante || id != QLatin1String(c.tablaParticipante))
                    continue;
                // The stored grid always ends with its empty row below the last.
                for (qsizetype r = 0; r + 1 < filas.size(); ++r) {
                    const QStringList &fila = filas[r];
                    const QString tipo = fila.value(c.colTipo);
                    // The participant's management table knows no "GE".
                    sumarFila(s[i], tipo == kGE ? QString() : tipo, fila.value(c.colImporte), c.gestion);
                }
            }
        }
    }
    if (proyecto)
        AnadirFila(*proyecto, filaDirectos(etiqueta, s));

    const auto ponerF = [&](const QString &c, qint64 v) { poner(f, c, v); };
    totalesColumnas(proyecto, kTotalesProyecto, ponerF);
    totalesColumnas(solicitante, kTotalesSolicitante, ponerF);
    totalesColumnas(m_o.grid(L::Empresa, QStringLiteral("gridResActPar")), kTotalesParticipante,
                    [&](const QString &c, qint64 v) { poner(L::Empresa, c, v); });

    qint64 R = indR, D = indD, Rane = 0, Dane = 0, GE = indG, todas = 0;
    for (int i = 0; i < kCategorias; ++i) {
        const CategoriaProyecto &c = kProyecto[i];
        const Sumas &v = s[i];
        const qint64 valores[5] = {v.R, v.D, v.Rane, v.Dane, v.GE};
        for (int k = 0; k < 5; ++k) {
            if (!c.totales[k])
                continue;
            // The general column of the typed categories is always zero.
            poner(f, txt(c.totales[k]), k == 4 && !c.gestion ? 0 : valores[k]);
        }
        poner(f, txt(c.totales[5]), v.tipadas());
        sumar(R, v.R);
        sumar(D, v.D);
        sumar(Rane, v.Rane);
        sumar(Dane, v.Dane);
        sumar(GE, v.GE);
        sumar(todas, v.tipadas());
    }
    poner(f, QStringLiteral("indrecercatot"), indR);
    poner(f, QStringLiteral("inddesentot"), indD);
    poner(f, QStringLiteral("indgentot"), indG);
    poner(f, QStringLiteral("indtot"), SumaCentimos({indR, indD, indG}));
    poner(f, QStringLiteral("viatrecercatot"), kCero);
    poner(f, QStringLiteral("viatdesentot"), kCero);
    poner(f, QStringLiteral("audrecercatot"), kCero);
    poner(f, QStringLiteral("auddesentot"), kCero);
    poner(f, QStringLiteral("viattot"), leer(f, QStringLiteral("viatgentot")));
    poner(f, QStringLiteral("audtot"), leer(f, QStringLiteral("audgentot")));
    poner(f, QStringLiteral("recercatot"), R);
    poner(f, QStringLiteral("desentot"), D);
    poner(f, QStringLiteral("recercaanetot"), Rane);
    poner(f, QStringLiteral("desenanetot"), Dane);
    // The general column holds the dissemination and audit rows as well: its total counts them.
    poner(f, QStringLiteral("gentot"), SumaCentimos({GE, difusion, auditoria}));
    poner(f, QStringLiteral("totaltot"), SumaCentimos({TextoACentimos(leer(f, QStringLiteral("indtot"))), todas,
                                                          TextoACentimos(leer(f, QStringLiteral("viattot"))),
                                                          TextoACentimos(leer(f, QStringLiteral("audtot")))}));
}

} // namespace vv::form
