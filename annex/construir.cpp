#include "annex/construir.h"

#include "annex/textoplantilla.h"
#include "core/base64.h"
#include "core/code128.h"
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/lineasmemo.h"
#include "core/programfolder.h"
#include "core/tcrypto.h"
#include "core/textutil.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "form/description.h"
#include "form/carpetadocumento.h"
#include "form/memoria.h"
#include "form/preguntas.h"
#include "form/presupuesto.h"
#include "core/identidad.h"

#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <functional>
#include <initializer_list>
#include <utility>

namespace vv::annex {

FormularioAnexo::~FormularioAnexo() = default;

const QStringList &plantillas()
{
    static const QStringList k = {
        QStringLiteral("VEVERIVOV19_formulari_pag1"),
        QStringLiteral("VEVERIVOV19_formulari_pag2-4"),
        QStringLiteral("VEVERIVOV19_formulari_pag6"),
        QStringLiteral("VEVERIVOV19_formulari_pag61"),
        QStringLiteral("VEVERIVOV19_formulari_pag7"),
        QStringLiteral("VEVERIVOV19_formulari_pag8"),
        QStringLiteral("VEVERIVOV19_formularimateixes_pag9-15"),
        QStringLiteral("VEVERIVOV19_formulariplantillasuperior_pag10"),
        QStringLiteral("VEVERIVOV19_formulariplantillasuperior_pag15"),
        QStringLiteral("VEVERIVOV19_formulariempresa_pag12-14"),
        QStringLiteral("VEVERIVOV19_formulariempresa_pag12-14-2"),
    };
    return k;
}

namespace {

using Tipo = ComponenteFormulario::Tipo;

QByteArray marca(const QString &nombre)
{
    return cp1252::encode(QLatin1Char('#') + nombre + QLatin1Char('#'));
}

// The pages of one filling run.
struct Paginas {
    QByteArray pag1, pag24, pag6, pag61, pag7, pag8, mateixes, sup10, sup15, empresa, empresaLarga;
    QByteArray medidasSol, mateixesSol;
};

const XmlElement *hijo(const XmlElement *e, const char *nombre)
{
    return e ? e->find(QLatin1String(nombre)) : nullptr;
}

QString textoHijo(const XmlElement *e, const char *nombre)
{
    const XmlElement *h = hijo(e, nombre);
    return h ? h->text() : QString();
}

// A memo is printed one paragraph per line as the memo displays it: wrapped at the memo's text
// width in the form, in the memos' font. A final line break adds no line; an empty memo has none.
QStringList lineasMemo(const QString &texto, const vv::ControlDesc *memo)
{
    const int ancho = memo && memo->textWidth > 0 ? memo->textWidth : kAnchoTextoMemo;
    QStringList lineas = TextosLineasMostradas(texto, ancho, fuenteMemo());
    if (lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// A company's type as stored: empty or a negative index when none was chosen (a record saved
// before the type was picked keeps the list's "no selection", -1).
bool tipoElegido(const QString &valor)
{
    const std::optional<int> i = TextoAEntero(valor);
    return !valor.isEmpty() && (!i || *i >= 0);
}

void sombrear(QByteArray &estilo, const QByteArray &pagina, const QStringList &marcas)
{
    for (const QString &m : marcas)
        SombrearCelda(estilo, pagina, cp1252::encode(m));
}

// A stored table without rows: what a grid the record leaves out prints as.
const XmlElement *tablaVacia()
{
    static const XmlDocument doc = [] {
        XmlDocument d;
        d.setRoot(QStringLiteral("tabla"));
        return d;
    }();
    return doc.root();
}

// A record written by another program or an earlier version stores only some fields: every
// field and grid of the company pages it leaves out prints as its empty control (an empty
// text, an unchecked box, a memo without lines, a grid without rows, a cell a short stored row
// lacks), never as its placeholder.
void vaciarNoGuardados(const QList<QPair<QString, QString>> &campos, const QSet<QString> &tablasGuardadas,
                       QByteArray &pagina, QByteArray &medidas, QByteArray &mateixes)
{
    QSet<QString> guardados;
    for (const auto &campo : campos)
        guardados.insert(campo.first);
    for (const vv::PageDesc &pg : form::companyPages().pages)
        for (const vv::ControlDesc &d : pg.controls) {
            const QByteArray m = marca(d.name);
            if (d.kind == vv::Kind::Grid) {
                // mem2_7 prints on the shared aid page under the names of mem2_5.
                const bool mem27 = d.name == QLatin1String("mem2_7");
                const QString prefijo = mem27 ? QStringLiteral("mem2_5") : d.name;
                QByteArray &destino = mem27 ? mateixes : pagina;
                if (!tablasGuardadas.contains(d.name))
                    RellenarFilasTabla(*tablaVacia(), marca(prefijo + QStringLiteral("_1")), prefijo, destino);
                // cells that a stored row does not reach
                for (size_t c = 1; c <= d.columns.size(); ++c)
                    destino.replace(marca(prefijo + QLatin1Char('_') + QString::number(c)), QByteArray());
                continue;
            }
            if (!d.isDataControl() || guardados.contains(d.name))
                continue;
            const QByteArray vacio = d.kind == vv::Kind::Check ? QByteArray("N") : QByteArray();
            if (d.kind == vv::Kind::Memo && !ExtraerParrafo(m, pagina).isEmpty())
                RellenarLineas(QString(), m, pagina);
            else
                pagina.replace(m, vacio);
            medidas.replace(m, vacio);
            if (d.name.startsWith(QLatin1String("mem2_7"), Qt::CaseInsensitive)) {
                QString n2 = d.name;
                n2.replace(QLatin1String("mem2_7"), QLatin1String("mem2_5"));
                mateixes.replace(marca(n2), vacio);
            }
        }
}

// The company's budget per activity as its pages draw it from its breakdown, whatever the record
// stores of it (earlier versions stored it empty), with the line on what its total counts.
void actividadesParticipante(const QList<QPair<QString, QString>> &campos, QByteArray &pagina)
{
    const auto leer = [&](const QString &campo) {
        QString v;
        for (const auto &[n, valor] : campos)
            if (n == campo)
                v = valor;
        return v;
    };
    QString nota;
    GridData grid(QStringLiteral("gridResActPar"), 8);
    try {
        const QList<QStringList> filas = form::FilasActividadesParticipante(leer);
        grid.setRowCount(int(filas.size()) + 1);
        for (qsizetype i = 0; i < filas.size(); ++i)
            grid.setRowCells(int(i) + 1, filas[i]);
        nota = form::NotaActividadesParticipante(leer);
    } catch (const VvError &) {
        // A breakdown that is no amount prints no rows, as the pages draw none.
    }
    RellenarFilasGrid(grid, marca(QStringLiteral("gridResActPar_1")), pagina);
    pagina.replace(marca(QString::fromLatin1(form::kNotaActividadesParticipante)), valorPagina(nota));
}

class Relleno {
public:
    Relleno(FormularioAnexo &form, bool borrador, const QString &codigo, bool conBarras)
        : m_form(form), m_borrador(borrador), m_codigo(codigo), m_conBarras(conBarras)
    {
    }

    std::unique_ptr<TXMLTFORMS> ejecutar();

private:
    void cargar();
    void estiloPag1();
    void sombrearPag24();
    void exportacion();
    void componentes();
    void notaDifusion();
    // A line the budget writes under a table of the main pages, worked out by `texto`: the budget
    // writes the amounts it speaks of, so one that is no amount leaves the line empty.
    void ponerNota(const QString &nombre, const std::function<QString()> &texto);
    void edit(const ComponenteFormulario &c);
    void grid(const ComponenteFormulario &c);
    void empresas(TXMLTFORMS &paquete);
    void informe(TXMLTFORMS &paquete);
    const ComponenteFormulario *componente(const QString &nombre) const;
    // Exact replacement in `antes`, then in the applicant's shared-aid and measures pages while
    // they are printed (when `conAdjuntas`), then in `despues`.
    void poner(const QByteArray &m, const QByteArray &v, std::initializer_list<QByteArray *> antes, bool conAdjuntas,
               std::initializer_list<QByteArray *> despues);
    bool marcado(const QString &nombre) const
    {
        const ComponenteFormulario *c = componente(nombre);
        return c && c->marcado;
    }
    QString codigoCabecera() const
    {
        return textoHijo(hijo(m_form.solicitud(), "cabecera"), "codigoZEVEZ");
    }

    FormularioAnexo &m_form;
    bool m_borrador;
    QString m_codigo;
    bool m_conBarras;
    Paginas p;
    QList<ComponenteFormulario> m_componentes;
    bool m_sol2 = false, m_sol4_2 = false;
    // The applicant's answers as the table of governing questions reads them, and the grids and
    // totals they leave unstated: the export states none of them, so none prints.
    form::ValorRespuesta m_respuestas;
    QStringList m_noDeclarados;
};

const ComponenteFormulario *Relleno::componente(const QString &nombre) const
{
    for (const ComponenteFormulario &c : m_componentes)
        if (c.nombre == nombre)
            return &c;
    return nullptr;
}

void Relleno::poner(const QByteArray &m, const QByteArray &v, std::initializer_list<QByteArray *> antes,
                    bool conAdjuntas, std::initializer_list<QByteArray *> despues)
{
    for (QByteArray *pg : antes)
        pg->replace(m, v);
    if (conAdjuntas && m_sol2)
        p.mateixesSol.replace(m, v);
    if (conAdjuntas && m_sol4_2)
        p.medidasSol.replace(m, v);
    for (QByteArray *pg : despues)
        pg->replace(m, v);
}

void Relleno::cargar()
{
    const TCrypto crypto;
    QList<QByteArray *> destino = {&p.pag1, &p.pag24, &p.pag6, &p.pag61, &p.pag7, &p.pag8,
                                   &p.mateixes, &p.sup10, &p.sup15, &p.empresa, &p.empresaLarga};
    for (int i = 0; i < plantillas().size(); ++i)
        *destino[i] = crypto.decryptFile(programPath(QStringLiteral("Plantillas/") + plantillas()[i]
                                                     + QStringLiteral(".bd")));
}

void Relleno::estiloPag1()
{
    p.pag1.replace(".texto0{white-space:pre;}",
                   ".texto0{white-space:pre;}\r\n.textomio1{white-space:pre;font-family:Courier New;font-size:10pt;}");
    if (m_borrador)
        p.pag1.replace(".buttonimprimir{", ".buttonimprimir{display:none;");
}

void Relleno::sombrearPag24()
{
    QByteArray estilo = ExtraerEstilo(p.pag24);
    const auto quitarPregunta = [&](const QByteArray &marca) {
        QuitarFila(p.pag1, marca);
        QuitarFila(p.pag24, marca);
    };
    if (marcado(QStringLiteral("pj1")))
        sombrear(estilo, p.pag24, {"#dadesnom_2#", "#dadessigla_1#", "#dadesdirecc_2#", "#dadescp_1#",
                                   "#dadesmunici_1#", "#dadescomarca_1#", "#dadestel1_1#", "#dadesact1_1#",
                                   "#dadescnae_1#"});
    const ComponenteFormulario *tipus = componente(QStringLiteral("dadestipus"));
    const QString t = tipus ? tipus->texto.trimmed() : QString();
    if (t == QString::fromUtf8("Agrupació amb personalitat jurídica pròpia (Constituïda)")
        || t == QString::fromUtf8("Agrupació amb personalitat jurídica pròpia (en fase constitució)"))
        sombrear(estilo, p.pag24, {"#dadesempresa#"});
    else
        sombrear(estilo, p.pag24, {"#dadesnatu#"});
    const ComponenteFormulario *sub = componente(QStringLiteral("projsubsector"));
    if (sub && sub->tag == 5)
        sombrear(estilo, p.pag24, {"#projsubsector#"});
    if (!(marcado(QStringLiteral("prop1")) && !marcado(QStringLiteral("prop2"))))
        for (int n = 1; n <= 5; ++n)
            sombrear(estilo, p.pag24, {QStringLiteral("#nomproto%1#").arg(n), QStringLiteral("#dataproto%1#").arg(n),
                                       QStringLiteral("#costproto%1#").arg(n), QStringLiteral("#previproto%1#").arg(n)});
    // The form asks an "organisme intermedi" applicant whether its centre has legal personality,
    // and any other type about profit: a question not asked prints nothing, not two blank boxes.
    const ComponenteFormulario *mida = componente(QStringLiteral("dadesmida"));
    if (mida && mida->indice == 4) {
        sombrear(estilo, p.pag24, {"#dadesiae#", "#GridCapital_1#", "#GridCapital_2#", "#GridCapital_3#",
                                   "#GridCapital_4#"});
        CallarTablaVacia(p.pag24, "#GridCapital_1#");
        quitarPregunta("#ep1#");
    } else if (mida && mida->indice >= 0) {
        quitarPregunta("#pj1#");
    }
    p.pag24 = ReemplazarEstilo(p.pag24, estilo);
}

void Relleno::exportacion()
{
    if (m_borrador) {
        p.pag1.replace("#xmlexp#", QByteArray());
        return;
    }
    // Characters outside Windows-1252 cannot stand in the page; the sent export keeps them.
    p.pag1.replace("#xmlexp#", valorPagina(QString::fromUtf8(m_form.exportacion())));
}

void Relleno::edit(const ComponenteFormulario &c)
{
    const QByteArray m = marca(c.nombre);
    if (c.nombre == QLatin1String("codZEVEZ_S_1")) {
        if (m_borrador) {
            poner(m, QByteArray(), {&p.pag1, &p.pag24, &p.pag61, &p.pag6, &p.pag7}, true, {&p.pag8});
            return;
        }
        p.pag1.replace(m, valorPagina(QStringLiteral("VEVERIVOV ")
                                      + (m_codigo.isEmpty() ? codigoCabecera() : m_codigo)));
    }
    const QByteArray v = m_noDeclarados.contains(c.nombre) ? QByteArray() : valorPagina(c.texto);
    reemplazarSinCaso(p.pag1, m, v);
    reemplazarSinCaso(p.pag24, m, v);
    poner(m, v, {&p.pag61, &p.pag6, &p.pag7}, true, {});
    reemplazarSinCaso(p.pag8, m, v);
}

void Relleno::grid(const ComponenteFormulario &c)
{
    if (!c.grid)
        return;
    const QString &n = c.nombre;
    if (m_noDeclarados.contains(n)) {
        const GridData vacio(n, c.grid->ColCount());
        ComponenteFormulario sinFilas = c;
        sinFilas.grid = &vacio;
        const QStringList noDeclarados = std::exchange(m_noDeclarados, {});
        grid(sinFilas);
        m_noDeclarados = noDeclarados;
        return;
    }
    const QByteArray m = marca(n + QStringLiteral("_1"));
    if (n == QLatin1String("act") || n == QLatin1String("aep")) {
        RellenarSeccionesGrid(*c.grid, p.pag24);
    } else if (QStringList{"dpc", "dcd2", "dad", "dce", "ddg", "dmi", "ddv1", "daud", "dpcp"}.contains(n)) {
        RellenarFilasGrid(*c.grid, m, p.pag8);
    } else if (n == QLatin1String("dsp")) {
        RellenarFilasGrid(*c.grid, m, p.pag61);
    } else if (n == QLatin1String("gridResumActivitats")) {
        RellenarFilasGrid(*c.grid, m, p.pag24);
        RellenarFilasGrid(*c.grid, m, p.pag6);
    } else if (n == QLatin1String("gridResActSol")) {
        RellenarFilasGrid(*c.grid, m, p.pag24);
        RellenarFilasGrid(*c.grid, m, p.pag7);
    } else if (n == QLatin1String("mem2_5")) {
        if (m_sol2)
            RellenarFilasGrid(*c.grid, m, p.mateixesSol);
    } else if (n == QLatin1String("gridResActPar")) {
        RellenarFilasGrid(*c.grid, m, p.pag24);
        RellenarFilasGrid(*c.grid, m, p.empresa);
        RellenarFilasGrid(*c.grid, m, p.empresaLarga);
    } else if (n == QLatin1String("mem2_6") || n == QLatin1String("mem2_7") || n == QLatin1String("mem2_8")) {
        // not printed
    } else {
        RellenarFilasGrid(*c.grid, m, p.pag24);
    }
    if (form::GridsConNotaDeTotal().contains(n))
        ponerNota(QStringLiteral("nota_") + n, [&] {
            // The participants' dissemination is what the project's totals count of it.
            const ComponenteFormulario *difusion = n == QLatin1String("gridResActSol")
                                                       ? nullptr
                                                       : componente(QStringLiteral("viatgentot"));
            return form::NotaDeTotal(*c.grid, difusion ? TextoACentimos(difusion->texto) : 0);
        });
}

void Relleno::notaDifusion()
{
    // As the form's lines under the project's budget and the applicant's say it.
    for (const char *label : {form::kNotaDifusion, form::kNotaDifusionSolicitante})
        ponerNota(QString::fromLatin1(label), [&] {
            const ComponenteFormulario *difusion = componente(QStringLiteral("Imp7"));
            return form::NotaDeDifusion(difusion ? difusion->texto : QString());
        });
}

void Relleno::ponerNota(const QString &nombre, const std::function<QString()> &texto)
{
    QString t;
    try {
        t = texto();
    } catch (const VvError &) {
    }
    poner(marca(nombre), valorPagina(t), {&p.pag1, &p.pag24, &p.pag6, &p.pag61, &p.pag7, &p.pag8}, false, {});
}

void Relleno::componentes()
{
    for (const ComponenteFormulario &c : m_componentes) {
        const QByteArray m = marca(c.nombre);
        switch (c.tipo) {
        case Tipo::Edit:
            edit(c);
            break;
        case Tipo::Check:
            poner(m, c.marcado ? "S" : "N", {&p.pag1, &p.pag24, &p.pag6, &p.pag7}, true, {&p.pag8});
            break;
        case Tipo::Memo: {
            QList<QByteArray *> paginas = {&p.pag1, &p.pag24};
            if (m_sol4_2)
                paginas << &p.medidasSol;
            const QString texto = m_noDeclarados.contains(c.nombre) ? QString() : c.texto;
            const QStringList lineas = lineasMemo(texto, form::applicationForm().find(c.nombre));
            for (QByteArray *pg : paginas)
                if (!ExtraerParrafo(m, *pg).isEmpty())
                    RellenarLineasLista(lineas, m, *pg);
            break;
        }
        case Tipo::Combo:
            poner(m, valorPagina(c.texto), {&p.pag1, &p.pag24, &p.pag6, &p.pag7}, true, {});
            break;
        case Tipo::Grid:
            grid(c);
            break;
        }
    }
}

void Relleno::empresas(TXMLTFORMS &paquete)
{
    const XmlElement *anexos = hijo(hijo(m_form.solicitud(), "datos"), "anexos");
    if (!anexos || !form::EmpresasDeclaradas(m_respuestas))
        return;
    const vv::OwnerDesc &marco = form::companyPages();
    const vv::ControlDesc *soltip = marco.find(QStringLiteral("fitxempsoltip"));
    const QList<XmlElement *> lista = anexos->elements(QStringLiteral("anexo"));
    // The company's number, as the company list and its own pages show it: a "pag" record
    // between two companies takes no number, so the company after it is not printed as another.
    const std::vector<form::EmpresaGuardada> registros = form::LeerEmpresasGuardadas(anexos);
    int numero = 0;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const XmlElement *anexo = lista[i];
        if (textoHijo(anexo, "id").contains(QLatin1String("pag")))
            continue;
        ++numero;
        const XmlElement *datos = hijo(anexo, "datos_anexo");
        // The page prints the totals its rows give where the record lacks or contradicts them,
        // as the company's pages show it; a row that is no amount leaves the record as stored.
        // What the company's answers exclude prints as nothing, as the export states nothing of it,
        // and no total of the company counts it.
        const QStringList noDeclarados = form::NoDeclaradosEmpresa(*anexo, m_respuestas);
        QList<QPair<QString, QString>> campos = registros[size_t(i)].campos;
        try {
            campos = form::ConTotalesDeSusFilas(registros[size_t(i)], noDeclarados).campos;
        } catch (const VvError &) {
        }
        for (auto &[n, v] : campos)
            if (noDeclarados.contains(n))
                v.clear();
        const QList<XmlElement *> tablas =
            hijo(datos, "tablas") ? hijo(datos, "tablas")->elements(QStringLiteral("tabla")) : QList<XmlElement *>();
        const XmlElement *capital = nullptr;
        const XmlElement *mem27 = nullptr;
        for (const XmlElement *t : tablas) {
            if (!capital && textoHijo(t, "id") == QLatin1String("GridCapital_par"))
                capital = t;
            if (!mem27 && textoHijo(t, "id") == QLatin1String("mem2_7"))
                mem27 = t;
        }
        const qsizetype filas = hijo(capital, "filas") ? hijo(capital, "filas")->elements(QStringLiteral("fila")).size() : 0;
        QByteArray pagina = filas >= 9 ? p.empresaLarga : p.empresa;

        QByteArray estilo = ExtraerEstilo(pagina);
        sombrear(estilo, pagina, {"#fitxempporccapital#"});
        for (const auto &[n, v] : campos) {
            if (n == QLatin1String("fitxemppj2") && v == QLatin1String("N"))
                sombrear(estilo, pagina, {"#fitxempdadesnom_2#", "#fitxempdadessigla_1#", "#fitxempdadesdirecc_2#",
                                          "#fitxempdadescp_1#", "#fitxempdadesmunici_1#", "#fitxempdadescomarca_1#",
                                          "#fitxempdadescnae_1#", "#fitxempdadesact1_1#", "#fitxempdadestel1_1#"});
            else if (n == QLatin1String("fitxempsoltip") && v == QLatin1String("4")) {
                sombrear(estilo, pagina, {"#fitxempiae#", "#GridCapital_par_1#", "#GridCapital_par_2#",
                                          "#GridCapital_par_3#", "#GridCapital_par_4#"});
                CallarTablaVacia(pagina, "#GridCapital_par_1#");
            } else if (n == QLatin1String("fitxempsoltip") && tipoElegido(v)) {
                // The pages ask a company of another type nothing about profit nor legal
                // personality: they grey both questions. Blank boxes would read as answers left out.
                QuitarFila(pagina, "#fep1#");
                QuitarFila(pagina, "#fitxemppj1#");
            } else if (n == QLatin1String("fitxempsoltip")) {
                // With no type the pages grey the legal personality question.
                QuitarFila(pagina, "#fitxemppj1#");
                ColorCheck(estilo, QStringLiteral("fep1"), QStringLiteral("#EFEFEF"));
                ColorCheck(estilo, QStringLiteral("fep2"), QStringLiteral("#EFEFEF"));
            }
        }
        pagina = ReemplazarEstilo(pagina, estilo);

        QByteArray medidas = p.sup15;
        QByteArray mateixes = p.mateixes;
        bool fsol2 = false, fsol4_2 = false;
        pagina.replace("#fitxempnum#", QByteArray::number(numero));
        for (const auto &[n, v] : campos) {
            const QByteArray m = marca(n);
            const vv::ControlDesc *d = marco.find(n);
            if (n == QLatin1String("fitxempsoltip")) {
                QString item;
                if (tipoElegido(v)) {
                    const std::optional<int> i = TextoAEntero(v);
                    if (!i)
                        throw VvError(QStringLiteral("\"%1\" is not a valid integer value").arg(v));
                    if (!soltip || *i >= soltip->items.size())
                        throw VvError(QStringLiteral("List index out of bounds (%1)").arg(*i));
                    item = soltip->items[*i];
                }
                pagina.replace(m, cp1252::encode(item));
            } else if (d && d->kind == vv::Kind::Check) {
                pagina.replace(m, valorPagina(v));
                if (n == QLatin1String("fsol2") && v == QLatin1String("S"))
                    fsol2 = true;
                if (n == QLatin1String("fsol4_2") && v == QLatin1String("S"))
                    fsol4_2 = true;
            } else if (d && d->kind == vv::Kind::Memo) {
                // A company memo is shown as the applicant's are: one paragraph per line.
                if (!ExtraerParrafo(m, pagina).isEmpty())
                    RellenarLineasLista(lineasMemo(v, d), m, pagina);
                else
                    pagina.replace(m, valorPagina(v));
            } else {
                pagina.replace(m, valorPagina(v));
            }
            medidas.replace(m, valorPagina(v));
            if (n.startsWith(QLatin1String("mem2_7"), Qt::CaseInsensitive)) {
                QString n2 = n;
                n2.replace(QLatin1String("mem2_7"), QLatin1String("mem2_5"));
                mateixes.replace(marca(n2), valorPagina(v));
            }
        }
        QSet<QString> tablasGuardadas;
        for (const XmlElement *t : tablas) {
            const QString id = textoHijo(t, "id");
            if (noDeclarados.contains(id))
                continue;
            tablasGuardadas.insert(id);
            if (id == QLatin1String("mem2_7") || id == QLatin1String("mem2_8") || id == QLatin1String("mem2_9")
                || id == QLatin1String("gridResActPar"))
                continue;
            RellenarFilasTabla(*t, marca(id + QStringLiteral("_1")), id, pagina);
        }
        actividadesParticipante(campos, pagina);
        tablasGuardadas.insert(QStringLiteral("gridResActPar"));
        if (fsol2 && mem27 && !noDeclarados.contains(QStringLiteral("mem2_7")))
            RellenarFilasTabla(*mem27, "#mem2_5_1#", QStringLiteral("mem2_5"), mateixes);
        vaciarNoGuardados(campos, tablasGuardadas, pagina, medidas, mateixes);
        // Its other pages name the company as its company page does, on every page.
        const QByteArray cabecera = ExtraerCabecera(pagina);
        mateixes = ReemplazarCabecera(mateixes, cabecera);
        medidas = ReemplazarCabecera(medidas, cabecera);
        paquete.anadirDocumento(pagina);
        if (fsol2)
            paquete.anadirDocumento(mateixes);
        if (fsol4_2)
            paquete.anadirDocumento(medidas);
    }
}

void Relleno::informe(TXMLTFORMS &paquete)
{
    if (m_borrador && m_codigo.isEmpty())
        return;
    const ComponenteFormulario *ruta = componente(QStringLiteral("ruta"));
    if (!ruta || ruta->texto.isEmpty())
        return;
    // Only a file of the document's own folder is packed, whatever folders the stored name holds,
    // and never one reached through a link put where that folder was.
    const QString carpeta = identidad::carpetaSolicitud(m_form.nombreSolicitud());
    if (!form::MotivoCarpetaNoPropia(carpeta).isEmpty())
        throw VvError(form::AdjuntoAusente(carpeta, ruta->texto));
    const QString fichero = FicheroEnCarpeta(carpeta, ruta->texto);
    paquete.anadirAnexo(QFileInfo(fichero).fileName(), FicheroZlibB64(fichero), 3);
}

std::unique_ptr<TXMLTFORMS> Relleno::ejecutar()
{
    m_componentes = m_form.componentes();
    m_sol2 = marcado(QStringLiteral("sol2"));
    m_sol4_2 = marcado(QStringLiteral("sol4_2"));
    m_respuestas = [this](const QString &n) {
        const ComponenteFormulario *c = componente(n);
        if (form::EsCampoDeTexto(n))
            return c ? c->texto : QString();
        return c && c->marcado ? QStringLiteral("S") : QStringLiteral("N");
    };
    m_noDeclarados = form::NoDeclaradosSolicitante(m_respuestas);
    cargar();
    estiloPag1();
    p.medidasSol = p.sup10;
    p.mateixesSol = p.mateixes;
    sombrearPag24();
    exportacion();
    componentes();
    notaDifusion();

    auto paquete = std::make_unique<TXMLTFORMS>();
    if (m_conBarras && !m_borrador) {
        QImage imagen(300, 37, QImage::Format_RGB32);
        CodBarras128(imagen, identidad::GetAplicacion() + QLatin1Char('-') + codigoCabecera());
        p.pag1 = IncrustarImagen(p.pag1, QStringLiteral("codigobarras.jpg"), imagen);
    }
    for (const QByteArray *pg : {&p.pag1, &p.pag24, &p.pag6, &p.pag61, &p.pag7, &p.pag8})
        paquete->anadirDocumento(*pg);
    if (m_sol2)
        paquete->anadirDocumento(p.mateixesSol);
    if (m_sol4_2)
        paquete->anadirDocumento(p.medidasSol);
    empresas(*paquete);
    informe(*paquete);
    return paquete;
}

} // namespace

std::unique_ptr<TXMLTFORMS> ConstruirFormularios(FormularioAnexo &form, bool borrador, const QString &codigo)
{
    return Relleno(form, borrador, codigo, true).ejecutar();
}

std::unique_ptr<TXMLTFORMS> ConstruirFormulariosSinCodigo(FormularioAnexo &form, bool borrador,
                                                           const QString &codigo)
{
    return Relleno(form, borrador, codigo, false).ejecutar();
}

} // namespace vv::annex
