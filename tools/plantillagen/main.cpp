// Writes the eleven page templates (plain, Windows-1252) from the form's description: every
// printed field of a page becomes a labelled "#name#" placeholder, every grid a table with its
// repeated row, on the template that the filling writes that kind of component into; the few
// rules the filling relies on (style rules, shadeable cells, printed check boxes, the barcode
// entry, the hidden export) are added here. The sources in data/bd/Plantillas are its output:
//   plantillagen <folder>          writes them
//   plantillagen --check <folder>  exits 1 when any differs from what it would write
#include "core/cp1252.h"
#include "core/textutil.h"
#include "form/description.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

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

// Cells that the filling may grey: each gets a class of its own (fixed width, so that no
// class name is the prefix of another).
class Sombreables {
public:
    explicit Sombreables(QStringList marcas) : m_marcas(std::move(marcas)) {}
    QString clase(const QString &nombre)
    {
        if (!m_marcas.contains(nombre))
            return QStringLiteral("v");
        if (!m_clases.contains(nombre))
            m_clases.insert(nombre, QStringLiteral("s%1").arg(m_clases.size() + 1, 2, 10, QLatin1Char('0')));
        return m_clases.value(nombre);
    }
    QString reglas() const
    {
        QString r;
        QStringList nombres = m_clases.values();
        nombres.sort();
        for (const QString &c : nombres)
            r += QStringLiteral(".%1{background-color:#FFFFFF;font-size:8pt;}\r\n").arg(c);
        return r;
    }

private:
    QStringList m_marcas;
    QHash<QString, QString> m_clases;
};

const QString kEstiloBase = QStringLiteral(
    ".titol{font-size:13pt;font-weight:bold;text-align:center;}\r\n"
    ".apartat{font-size:10pt;font-weight:bold;background-color:#D9E2F3;margin-top:6pt;}\r\n"
    ".etq{font-size:8pt;color:#333333;background-color:#F2F2F2;}\r\n"
    ".v{font-size:8pt;background-color:#FFFFFF;}\r\n"
    ".cap{font-size:7pt;font-weight:bold;background-color:#E7E6E6;}\r\n"
    ".g{font-size:7pt;}\r\n"
    ".memo{font-size:8pt;}\r\n"
    ".marca{display:none;}\r\n"
    ".nota{font-size:8pt;font-style:italic;}\r\n");

QString etiqueta(const OwnerDesc &owner, const ControlDesc &d)
{
    QString l = d.fieldName();
    if (d.kind == Kind::Check) {
        const GroupDesc *g = owner.group(d.group);
        const QString pregunta = g ? (g->caption.isEmpty() ? g->nombre : g->caption) : QString();
        l = pregunta.isEmpty() ? d.label : pregunta + QStringLiteral(" - ") + d.label;
    }
    return l;
}

struct Pagina {
    QString nombre, titulo;
    QString cuerpo;
};

class Generador {
public:
    Generador(const OwnerDesc &owner, Sombreables &s, QStringList checks = {})
        : m_owner(owner), m_s(s), m_checks(std::move(checks)) {}

    // The fields of `page` that `permite` lets onto this template, and the grids `grids`
    // accepts; the others are left to `resto` (when given).
    QString campos(const PageDesc &page, int permite, const std::function<bool(const QString &)> &grids,
                   QList<const ControlDesc *> *resto = nullptr)
    {
        QString out;
        QString filas;
        auto cerrar = [&] {
            if (!filas.isEmpty())
                out += QStringLiteral("<table widths=\"40 60\">") + filas + QStringLiteral("</table>\r\n");
            filas.clear();
        };
        for (const ControlDesc &d : page.controls) {
            if (d.kind == Kind::Label && d.heading) {
                cerrar();
                out += QStringLiteral("<p class=\"apartat\"><span>") + esc(d.label) + QStringLiteral("</span></p>\r\n");
                continue;
            }
            if (d.kind == Kind::Grid) {
                if (grids(d.name)) {
                    cerrar();
                    out += grid(d);
                }
                continue;
            }
            // The control code prints in every header and footer, and on pag1 by its own rule.
            if (!d.isDataControl() || !d.visible || d.name.startsWith(QLatin1String("codZEVEZ_S_")))
                continue;
            const int k = d.kind == Kind::Edit ? kEdit : d.kind == Kind::Check ? kCheck
                        : d.kind == Kind::Memo ? kMemo : kCombo;
            if (!(permite & k)) {
                if (resto)
                    resto->append(&d);
                continue;
            }
            if (d.kind == Kind::Memo) {
                cerrar();
                out += QStringLiteral("<p class=\"etq\"><span>") + esc(etiqueta(m_owner, d)) + QStringLiteral("</span></p>\r\n");
                out += QStringLiteral("<p class=\"memo\"><span class=\"memo\">#") + d.name + QStringLiteral("#</span></p>\r\n");
                continue;
            }
            QString clase = m_s.clase(QLatin1Char('#') + d.name + QLatin1Char('#'));
            if (d.kind == Kind::Check && m_checks.contains(d.name))
                clase = QStringLiteral("check") + d.name;
            filas += QStringLiteral("<tr class=\"f\"><td class=\"etq\">") + esc(etiqueta(m_owner, d))
                + QStringLiteral("</td><td class=\"") + clase + QStringLiteral("\">#") + d.name
                + QStringLiteral("#</td></tr>");
        }
        cerrar();
        return out;
    }

    QString controles(const QList<const ControlDesc *> &lista)
    {
        PageDesc p;
        for (const ControlDesc *d : lista)
            p.controls.push_back(*d);
        return campos(p, kEdit | kCheck | kMemo | kCombo, [](const QString &) { return false; });
    }

    QString grid(const ControlDesc &d)
    {
        QString cap, fila;
        for (size_t c = 0; c < d.columns.size(); ++c) {
            if (d.columns[c].width <= 0 || d.columns[c].title.isEmpty())
                continue;
            const QString m = QStringLiteral("#%1_%2#").arg(d.name).arg(c + 1);
            cap += QStringLiteral("<td class=\"cap\">") + esc(d.columns[c].title) + QStringLiteral("</td>");
            const QString clase = m_s.clase(m);
            fila += QStringLiteral("<td class=\"") + (clase == QLatin1String("v") ? QStringLiteral("g") : clase)
                + QStringLiteral("\">") + m + QStringLiteral("</td>");
        }
        if (!fila.contains(QStringLiteral("#%1_1#").arg(d.name))) // the row is found by its first column
            fila = QStringLiteral("<td class=\"marca\">#%1_1#</td>").arg(d.name) + fila;
        QString t;
        if (!d.label.isEmpty())
            t += QStringLiteral("<p class=\"etq\"><span>") + esc(d.label) + QStringLiteral("</span></p>\r\n");
        t += QStringLiteral("<table><tr class=\"h\">") + cap + QStringLiteral("</tr>\r\n<tr>") + fila
            + QStringLiteral("</tr></table>\r\n");
        return t;
    }

private:
    const OwnerDesc &m_owner;
    Sombreables &m_s;
    QStringList m_checks;
};

QByteArray documento(const QString &nombre, const QString &titulo, const QString &estilo, const QString &cuerpo,
                     const QString &extra = {})
{
    const QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<tform>\r\n<name>") + nombre
        + QStringLiteral("</name>\r\n<label>") + esc(titulo) + QStringLiteral("</label>\r\n<page>\r\n<style>\r\n")
        + estilo + QStringLiteral("</style>\r\n<p class=\"titol\"><span>") + esc(titulo)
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
    const QStringList noImpresas = {"mem2_6", "mem2_7", "mem2_8", "mem2_9"};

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
                && !noImpresas.contains(n) && n != QLatin1String("empresaspp");
        };
        for (const PageDesc &p : f.pages) {
            if (p.scrollBox == QLatin1String("sc1") || &p == pgMedidas || &p == pgMateixes)
                continue;
            for (const char *grid : {"act", "aep"}) { // activities: one section per row
                const ControlDesc *d = f.find(grid);
                if (!d || f.pageOf(grid) != &p)
                    continue;
                const QString titulo = !d->label.isEmpty() ? d->label
                    : QString(grid) == "act" ? QString::fromUtf8("Activitats del projecte")
                                             : QString::fromUtf8("Entitats externes participants");
                QString sec = QStringLiteral("<p class=\"apartat\"><span>") + esc(titulo)
                    + QStringLiteral("</span></p>\r\n")
                    + QStringLiteral("<p class=\"marca\"><span>#inicio_%1#</span></p>\r\n").arg(grid);
                for (size_t c = 0; c < d->columns.size(); ++c) {
                    if (d->columns[c].title.isEmpty())
                        continue;
                    const QString m = QStringLiteral("#%1_%2#").arg(grid).arg(c + 1);
                    const bool memo = QString(grid) == "act" && (c == 5 || c == 6);
                    sec += QStringLiteral("<p class=\"etq\"><span>") + esc(d->columns[c].title) + QStringLiteral("</span></p>\r\n")
                        + (memo ? QStringLiteral("<p class=\"memo\"><span class=\"memo\">") + m + QStringLiteral("</span></p>\r\n")
                                : QStringLiteral("<p class=\"g\"><span>") + m + QStringLiteral("</span></p>\r\n"));
                }
                sec += QStringLiteral("<p class=\"marca\"><span>#fin_%1#</span></p>\r\n").arg(grid);
                cuerpo += sec;
            }
            const bool propia = pag8Boxes.contains(p.scrollBox) || &p == pgDsp || &p == pgResumen || &p == pgResSol;
            if (propia) // its fields go to their own template; its grids are printed here when the table says so
                cuerpo += g.campos(p, 0, gridsPag24);
            else
                cuerpo += g.campos(p, kEdit | kCheck | kMemo | kCombo, gridsPag24);
        }
        const QString estilo = kEstiloBase + s.reglas()
            + QStringLiteral(".checkep1{background-color:#FFFFFF;width:6em;}\r\n.checkep2{background-color:#FFFFFF;width:6em;}\r\n"
                             ".checkep1{font-size:8pt;}\r\n.checkep2{font-size:8pt;}\r\n");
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
    r["VEVERIVOV19_formulari_pag6"] = propia("VEVERIVOV19_formulari_pag6", "Pressupost per activitats del projecte", {pgResumen},
                                           kEdit | kCheck | kCombo, [](const QString &n) { return n == "gridResumActivitats"; });
    r["VEVERIVOV19_formulari_pag61"] = propia("VEVERIVOV19_formulari_pag61", QString::fromUtf8("Finançament dels participants"), {pgDsp},
                                            kEdit, [](const QString &n) { return n == "dsp"; });
    r["VEVERIVOV19_formulari_pag7"] = propia("VEVERIVOV19_formulari_pag7", QString::fromUtf8("Pressupost per activitats del sol·licitant"), {pgResSol},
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
        QString cuerpo;
        if (pgMateixes)
            cuerpo += g.campos(*pgMateixes, kEdit | kCheck | kCombo, [](const QString &n) { return n == "mem2_5"; });
        r["VEVERIVOV19_formularimateixes_pag9-15"] = documento("pag9-15", QString::fromUtf8("Declaració d'altres ajuts per als mateixos costos"), kEstiloBase, cuerpo);
    }
    // ---- measures pages ----
    {
        Sombreables s({});
        Generador g(f, s);
        r["VEVERIVOV19_formulariplantillasuperior_pag10"] = documento("pag10", "Mesures contra l'assetjament sexual",
            kEstiloBase, pgMedidas ? g.campos(*pgMedidas, kEdit | kCheck | kMemo | kCombo, [](const QString &) { return false; }) : QString());
        Generador ge(e, s);
        QString cuerpo;
        for (const PageDesc &p : e.pages)
            if (p.scrollBox == QLatin1String("ScrollBox3") || p.scrollBox == QLatin1String("ScrollBox8"))
                cuerpo += ge.campos(p, kEdit | kCheck | kCombo | kMemo, [](const QString &) { return false; });
        r["VEVERIVOV19_formulariplantillasuperior_pag15"] = documento("pag15", QString::fromUtf8("Entitat participant #fitxempnom#: mesures contra l'assetjament sexual"),
                                                                     kEstiloBase, cuerpo);
    }
    // ---- company pages ----
    for (int larga = 0; larga < 2; ++larga) {
        QStringList sombra = {"#fitxempporccapital#", "#fitxempdadesnom_2#", "#fitxempdadessigla_1#", "#fitxempdadesdirecc_2#",
                              "#fitxempdadescp_1#", "#fitxempdadesmunici_1#", "#fitxempdadescomarca_1#", "#fitxempdadescnae_1#",
                              "#fitxempdadesact1_1#", "#fitxempdadestel1_1#", "#fitxempiae#", "#GridCapital_par_1#",
                              "#GridCapital_par_2#", "#GridCapital_par_3#", "#GridCapital_par_4#"};
        Sombreables s(sombra);
        Generador g(e, s, {"fep1", "fep2"});
        QString cuerpo = QStringLiteral("<table widths=\"40 60\"><tr class=\"f\"><td class=\"etq\">Entitat participant n\u00fam.</td><td class=\"v\">#fitxempnum#</td></tr>"
                                        "<tr class=\"f\"><td class=\"etq\">Percentatge de capital</td><td class=\"%1\">#fitxempporccapital#</td></tr></table>\r\n")
                             .arg(s.clase("#fitxempporccapital#"));
        for (const PageDesc &p : e.pages) {
            if (p.scrollBox == QLatin1String("ScrollBox3") || p.scrollBox == QLatin1String("ScrollBox8"))
                continue;
            cuerpo += g.campos(p, kEdit | kCheck | kMemo | kCombo,
                               [&](const QString &n) { return !noImpresas.contains(n); });
        }
        if (larga)
            cuerpo.replace(QStringLiteral("<p class=\"etq\"><span>Distribuci\u00f3 de capital</span></p>"),
                           QStringLiteral("<p class=\"etq\"><span>Distribuci\u00f3 de capital (9 accionistes o m\u00e9s)</span></p>"));
        const QString estilo = kEstiloBase + s.reglas()
            + QStringLiteral(".checkfep1{background-color:#FFFFFF;width:6em;}\r\n.checkfep2{background-color:#FFFFFF;width:6em;}\r\n"
                             ".checkfep1{font-size:8pt;}\r\n.checkfep2{font-size:8pt;}\r\n");
        r[larga ? "VEVERIVOV19_formulariempresa_pag12-14-2" : "VEVERIVOV19_formulariempresa_pag12-14"] =
            documento(larga ? "pag12-14-2" : "pag12-14", "Entitat participant", estilo, cuerpo);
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
        } else if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(it.value()) != it.value().size()) {
            std::fprintf(stderr, "plantillagen: cannot write %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return diferentes ? 1 : 0;
}
