#include "form/empresas.h"

#include "core/widgets/focuscontroller.h"

#include "core/griddata.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/utf8.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "core/widgets/guard.h"
#include "core/xmltree.h"

#include <QAction>
#include "form/accionesgrid.h"
#include "form/preguntas.h"
#include "form/presupuestoform.h"
#include "form/description.h"
#include "form/reglasempresa.h"
#include "form/registrosempresas.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "form/valorescampos.h"

#include <memory>

#include <QScopedValueRollback>
#include <QSet>

#include <QScrollArea>
#include <QTabWidget>

namespace vv::form {

namespace {


using FicheroDatos::TXMLCamposType;
using FicheroDatos::TXMLTablasType;

XmlElement &camposDe(XmlElement &anexo)
{
    return anexo.child(QStringLiteral("datos_anexo")).child(QStringLiteral("campos"));
}
XmlElement &tablasDe(XmlElement &anexo)
{
    return anexo.child(QStringLiteral("datos_anexo")).child(QStringLiteral("tablas"));
}
QString idDe(XmlElement &anexo) { return anexo.childText(QStringLiteral("id")); }

// Rewrites a record from the pages: their fields and grids, then the stored declarations that
// no page asks, as they were, so a record of another writer exports the same whether or not
// its company was shown at a save.
void escribirPaginasEn(TFrame_empresas &paginas, XmlElement &anexo)
{
    QList<QPair<QString, QString>> sinPagina;
    for (const XmlElement *c : camposDe(anexo).elements(QStringLiteral("campo"))) {
        const XmlElement *n = c->find(QStringLiteral("nombre"));
        const XmlElement *v = c->find(QStringLiteral("valor"));
        for (const char *d : kDeclaracionesSinPagina)
            if (n && n->text().compare(QLatin1String(d), Qt::CaseInsensitive) == 0)
                sinPagina.append({n->text(), v ? v->text() : QString()});
    }
    camposDe(anexo).clear();
    tablasDe(anexo).clear();
    const TXMLCamposType campos(&camposDe(anexo));
    paginas.GuardarCampos(campos, true);
    for (const auto &[nombre, valor] : sinPagina) {
        const FicheroDatos::TXMLCampoType campo = campos.Add();
        campo.Set_Nombre(nombre);
        campo.Set_Valor(valor);
    }
    paginas.GuardarTablas(TXMLTablasType(&tablasDe(anexo)));
}

// The digest of the record as the pages would write it now; the record itself is untouched.
QString resumenPaginasEn(TFrame_empresas &paginas, const XmlElement &anexo)
{
    const std::unique_ptr<XmlElement> copia = anexo.clone();
    escribirPaginasEn(paginas, *copia);
    return resumenAnexo(*copia);
}

// The optional pages of the company pages, by their tab captions.
const char *const kPaginasOpcionales[] = {"Declaració d'altres ajuts ", " Ajuts Minimis", " Ajuts Minimis Pesca ",
                                          "Assetjament sexual"};

} // namespace

EmpresasPIC::EmpresasPIC(TFPIC &form) : QObject(&form), m_form(form)
{
    m_mostrada.preguntar = true;
}

GridData &EmpresasPIC::lista() const
{
    GridData *g = m_form.grid(QStringLiteral("empresaspp"));
    if (!g)
        throw std::logic_error("empresaspp missing");
    return *g;
}

XmlElement *EmpresasPIC::anexos() const
{
    const auto a = m_form.Anexos();
    return a ? a->node() : nullptr;
}

std::optional<FicheroDatos::TXMLAnexosType> EmpresasPIC::AnexosEmpresas() const { return m_form.Anexos(); }

QString EmpresasPIC::textoPagina(const char *nombre) const
{
    return controlText(m_form.Frame_empresas1()->registry().widget(QLatin1String(nombre)));
}

void EmpresasPIC::ponerPagina(const char *nombre, const QString &valor)
{
    if (DataControl *d = DataControl::of(m_form.Frame_empresas1()->registry().widget(QLatin1String(nombre))))
        d->setFieldText(valor);
}

void EmpresasPIC::CargarListaEmpresas()
{
    GridData &l = lista();
    XmlElement *a = anexos();
    const QList<FilaEmpresa> filas = a ? filasEmpresas(*a) : QList<FilaEmpresa>{};
    l.beginUpdate();
    l.setRowCount(2);
    l.setRow(std::min(l.Row(), 1), false);
    l.setRowCount(int(filas.size()) + 2);
    for (int i = 0; i < filas.size(); ++i)
        l.setRowCells(i + 1, {filas.at(i).nif, filas.at(i).nombre, filas.at(i).estado});
    l.setRowCells(int(filas.size()) + 1, {kNovaEmpresa, kNovaEmpresa, QString()});
    l.endUpdate();
    int fila = m_mostrada.fila == 0 ? 1 : m_mostrada.fila;
    // A remembered row beyond the rebuilt list falls back to the first.
    if (fila >= l.RowCount())
        fila = 1;
    if (fila != l.Row())
        l.setRow(fila, true);
}

void EmpresasPIC::empresasppClick()
{
    GridData &l = lista();
    // A click on the list leaves the field being edited: a refusal there ends the switch, and
    // the company shown stays selected.
    if (FocusController *fc = FocusController::forWidget(&m_form); fc && !fc->flush()) {
        if (m_mostrada.fila > 0 && m_mostrada.fila < l.RowCount() && l.Row() != m_mostrada.fila)
            l.setRow(m_mostrada.fila, false);
        return;
    }
    const int fila = l.Row();
    m_mostrada.fila = fila;
    TFrame_empresas *paginas = m_form.Frame_empresas1();
    auto copiarProyecto = [&](bool soloSiDifiere) {
        const std::pair<const char *, const char *> pares[] = {
            {"solproject", "fitxempproj"}, {"dginiral", "fitxempdginiral"}, {"dgfinral", "fitxempdgfinral"}};
        for (const auto &[origen, destino] : pares) {
            const QString v = controlText(m_form.registry().widget(QLatin1String(origen)));
            if (!soloSiDifiere || textoPagina(destino) != v)
                ponerPagina(destino, v);
        }
    };
    if (l.cell(0, fila) == kNovaEmpresa) {
        PreguntarGuardarEmpresa();
        m_mostrada.anexo.clear();
        m_cargando = true;
        LimpiarEmpresa();
        if (l.RowCount() > 2)
            m_mostrada.nueva = true;
        copiarProyecto(false);
        ponerPagina("fitxempnum", QString::number(fila));
        AplicarTipoParticipante();
        m_cargando = false;
        return;
    }
    if (fila <= 0)
        return;
    const QString id = QString::number(fila);
    XmlElement *a = anexos();
    XmlElement *registro = a ? buscarAnexo(*a, id) : nullptr;
    if (!registro) {
        LimpiarEmpresa();
        return;
    }
    if (camposDe(*registro).elementCount() > 0) {
        PreguntarGuardarEmpresa();
        m_mostrada.nueva = false;
        if (GridData *capital = paginas->registry().gridData(QStringLiteral("GridCapital_par"))) {
            // Part of loading the next company: no edit of the one shown.
            const QScopedValueRollback<bool> cargando(m_cargando, true);
            VaciarGrid(*capital);
        }
        CargarEmpresa(id);
        copiarProyecto(true);
        AplicarTipoParticipante();
    } else {
        LimpiarEmpresa();
    }
    m_mostrada.anexo = id;
}

void EmpresasPIC::PreguntarGuardarEmpresa()
{
    XmlElement *a = anexos();
    if (!a)
        return;
    TFrame_empresas *paginas = m_form.Frame_empresas1();
    if (!m_mostrada.anexo.isEmpty()) {
        XmlElement *registro = buscarAnexo(*a, m_mostrada.anexo);
        if (!registro)
            return;
        const QString antes = resumenAnexo(*registro);
        const QString despues = resumenPaginasEn(*paginas, *registro);
        // Pages as their loading left them hold nothing of the user's: the record keeps what it
        // stores, even a total left blank that the loading wrote from its rows.
        if (antes == despues || (m_cargada.anexo == m_mostrada.anexo && despues == m_cargada.resumen))
            return;
        if (!m_mostrada.preguntar) {
            escribirPaginasEn(*paginas, *registro);
            return;
        }
        // The record stays as it was unless the answer is Yes.
        if (prompter().confirm(utf8("Les dades de l'empresa ") + m_mostrada.anexo
                               + utf8(" han canviat. ¿Desitja guardar els canvis?"))) {
            GuardarExecute(true);
        } else {
            // The edit withdrew the validation in the list at once; dropped, the company is
            // again what its record says.
            EstadoDelRegistroEnLista(*a);
        }
        return;
    }
    if (lista().RowCount() > 2 && m_mostrada.nueva && m_mostrada.cambiada) {
        if (prompter().confirm(utf8("Ha emplenat dades d'una nova empresa. Desitja guardar els canvis?")))
            GuardarExecute(true);
        else
            m_mostrada.cambiada = false;
    }
}

void EmpresasPIC::mostrarPaginasOpcionales(bool declaracion, bool minimis, bool pesca, bool assetjament)
{
    QTabWidget *tabs = m_form.Frame_empresas1()->pageControl();
    if (!tabs)
        return;
    const bool visibles[] = {declaracion, minimis, pesca, assetjament};
    for (int t = 0; t < tabs->count(); ++t)
        for (int i = 0; i < 4; ++i)
            if (tabs->tabText(t) == utf8(kPaginasOpcionales[i]))
                tabs->setTabVisible(t, visibles[i]);
}

void EmpresasPIC::CargarEmpresa(const QString &id)
{
    XmlElement *a = anexos();
    XmlElement *registro = a ? buscarAnexo(*a, id) : nullptr;
    if (!registro)
        return;
    TFrame_empresas *paginas = m_form.Frame_empresas1();
    m_cargando = true;
    // A record need not hold every field and grid (another writer's, an older version's): what
    // it lacks shows empty, never the company shown before, and is not stored into this one.
    // The project's copies are the project's, and are compared with it after the load.
    const char *const copiasProyecto[] = {"fitxempproj", "fitxempdginiral", "fitxempdgfinral"};
    QStringList proyecto;
    for (const char *n : copiasProyecto)
        proyecto << textoPagina(n);
    vaciarPaginas();
    for (int i = 0; i < proyecto.size(); ++i)
        ponerPagina(copiasProyecto[i], proyecto.at(i));
    paginas->CargarCampos(TXMLCamposType(&camposDe(*registro)));
    paginas->CargarTablas(TXMLTablasType(&tablasDe(*registro)));
    auto marcado = [&](const char *n) {
        auto *c = paginas->registry().get<TCheckBoxEx>(QLatin1String(n));
        return c && c->isChecked();
    };
    mostrarPaginasOpcionales(marcado("fsol2"), marcado("fsol4"), marcado("fsol4_1"), marcado("fsol4_2"));
    ponerPagina("fitxempnum", QString::number(lista().Row()));
    // Every grid's total from its rows: a record may hold rows without their totals. A table
    // the record leaves out has no rows to set against its stored total.
    QSet<QString> tablas;
    for (const XmlElement *t : tablasDe(*registro).elements(QStringLiteral("tabla")))
        if (const XmlElement *idTabla = t->find(QStringLiteral("id")))
            tablas.insert(idTabla->text());
    TotalesDeGrids(Titular::Empresa, paginas->registry(), [&](const QString &n) -> const GridData * {
        return tablas.contains(n) ? paginas->registry().gridData(n) : nullptr;
    });
    m_form.partes().presupuesto().SumarDesglosesParticipante();
    m_form.partes().presupuesto().CalcularPresupuesto();
    m_cargando = false;
    m_mostrada.cambiada = false;
    m_cargada = {id, resumenPaginasEn(*paginas, *registro)};
}

bool EmpresasPIC::PaginasComoCargadas() const
{
    if (m_mostrada.anexo.isEmpty() || m_cargada.anexo != m_mostrada.anexo)
        return false;
    XmlElement *a = anexos();
    const XmlElement *registro = a ? buscarAnexo(*a, m_mostrada.anexo) : nullptr;
    return registro && resumenPaginasEn(*m_form.Frame_empresas1(), *registro) == m_cargada.resumen;
}

// A box given back to what the record holds (a refused question ticks it back) leaves the pages
// as they were loaded or last stored: the company is again what its record says.
bool EmpresasPIC::SinCambioSiComoCargadas()
{
    XmlElement *a = anexos();
    if (!a || m_mostrada.anexo.isEmpty() || m_cargada.anexo != m_mostrada.anexo)
        return false;
    const XmlElement *registro = buscarAnexo(*a, m_mostrada.anexo);
    if (!registro)
        return false;
    // The validation mark as the record holds it; kept withdrawn when anything else changed.
    const QString marca = textoPagina("validada");
    ponerPagina("validada", ValorEmpresa(*registro, QStringLiteral("validada")));
    if (!PaginasComoCargadas()) {
        ponerPagina("validada", marca);
        return false;
    }
    m_mostrada.cambiada = false;
    EstadoDelRegistroEnLista(*a);
    return true;
}

// The list's state of the company shown, as its record holds it.
void EmpresasPIC::EstadoDelRegistroEnLista(const XmlElement &anexos)
{
    bool ok = false;
    const int fila = m_mostrada.anexo.toInt(&ok);
    const QList<FilaEmpresa> filas = filasEmpresas(anexos);
    GridData &l = lista();
    if (ok && fila >= 1 && fila <= filas.size() && fila < l.RowCount() - 1)
        l.setCell(2, fila, filas.at(fila - 1).estado);
}

void EmpresasPIC::vaciarPaginas()
{
    TFrame_empresas *paginas = m_form.Frame_empresas1();
    const QScopedValueRollback<bool> cargando(m_cargando, true);
    {
        const QScopedValueRollback<bool> limpiando(paginas->FLimpiando, true);
        paginas->Limpiar();
    }
    for (const char *n : kTotalesPaginasEmpresa)
        ponerPagina(n, QStringLiteral("0,00"));
}

void EmpresasPIC::LimpiarEmpresa()
{
    const QScopedValueRollback<bool> cargando(m_cargando, true);
    vaciarPaginas();
    mostrarPaginasOpcionales(false, false, false, false);
    ponerPagina("fitxempproj", controlText(m_form.registry().widget(QStringLiteral("solproject"))));
    m_mostrada.cambiada = false;
    m_cargada = {};
}

void EmpresasPIC::EliminarEmpresas()
{
    const QScopedValueRollback<bool> cargando(m_cargando, true);
    LimpiarEmpresa();
    GridData &l = lista();
    VaciarGrid(l);
    const int ultima = l.RowCount() - 1;
    l.setCell(0, ultima, kNovaEmpresa);
    l.setCell(1, ultima, kNovaEmpresa);
    if (XmlElement *a = anexos())
        for (XmlElement *registro : a->elements())
            if (esRegistroEmpresa(*registro))
                a->removeChild(registro);
    // No record is left to store the pages into: the "<nova empresa>" row is the shown one.
    m_mostrada.fila = ultima;
    m_mostrada.anexo.clear();
    m_mostrada.nueva = false;
    m_mostrada.cambiada = false;
}

void EmpresasPIC::GuardarEmpresaEn(XmlElement &anexo)
{
    if (textoPagina("validada").isEmpty())
        ponerPagina("validada", QStringLiteral("NO"));
    escribirPaginasEn(*m_form.Frame_empresas1(), anexo);
    m_mostrada.cambiada = false;
    // Stored: the pages are now as the record holds them.
    m_cargada = {idDe(anexo), resumenAnexo(anexo)};
}

void EmpresasPIC::CambioEmpresa(QWidget *origen)
{
    if (m_cargando)
        return;
    if (qobject_cast<TCheckBoxEx *>(origen) && SinCambioSiComoCargadas())
        return;
    m_mostrada.cambiada = true;
    GridData &l = lista();
    if (l.cell(0, l.Row()) != kNovaEmpresa) {
        ponerPagina("validada", QStringLiteral("NO"));
        l.setCell(2, l.Row(), kNoValidada);
    }
}

void EmpresasPIC::AplicarTipoParticipante()
{
    // The company pages' type rules, from the type shown now.
    ReglasEmpresa &reglas = ReglasEmpresa::de(m_form);
    if (auto *tipo = m_form.Frame_empresas1()->registry().get<TComboBoxExt>(QStringLiteral("fitxempsoltip")))
        reglas.FTipoAnterior = tipo->ItemIndex();
    reglas.AplicarTipoEmpresa(true);
}

void EmpresasPIC::NovaExecute()
{
    if (!pagina5Visible())
        return;
    // The key or the button leaves no field by itself: the field being edited is left first,
    // and its refusal ends the new company before the shown one is asked about or replaced.
    if (!m_form.PuedeContinuar())
        return;
    GridData &l = lista();
    const int ultima = l.RowCount() - 1;
    // Selecting runs the click only when the selection moves; the click below always runs.
    l.setRow(ultima, l.Row() != ultima);
    empresasppClick();
}

void EmpresasPIC::GuardarExecute(bool conEmisor)
{
    if (!pagina5Visible())
        return;
    XmlElement *a = anexos();
    // A field's refusal ends the store: the company is stored once the field is mended.
    if (!a || !m_form.PuedeContinuar())
        return;
    XmlElement *destino = m_mostrada.anexo.isEmpty() ? nullptr : buscarAnexo(*a, m_mostrada.anexo);
    if (!destino)
        destino = &nuevoAnexo(*a, lista().RowCount() - 1);
    if (conEmisor)
        ponerPagina("validada", textoPagina("validada") == utf8("SÍ") ? utf8("SÍ") : QStringLiteral("NO"));
    m_mostrada.nueva = false;
    GuardarEmpresaEn(*destino);
    m_mostrada.anexo = idDe(*destino);
    CargarListaEmpresas();
    m_form.partes().presupuesto().TotalesParticipantes();
    if (!m_form.ComprobandoCambios)
        m_form.GuardarSolicitud();
    m_form.partes().presupuesto().CalcularPresupuesto();
}

void EmpresasPIC::EliminarExecute()
{
    if (!pagina5Visible())
        return;
    GridData &l = lista();
    const int r = l.Row();
    if (r <= 0 || l.cell(0, r) == kNovaEmpresa) {
        m_form.partes().presupuesto().CalcularPresupuesto();
        return;
    }
    if (!prompter().confirm(utf8("Està segur que desitja eliminar la fitxa d'empresa seleccionada?")))
        return;
    XmlElement *a = anexos();
    if (a)
        eliminarAnexo(*a, r);
    // The deleted company is shown no more: the re-selection neither asks about it nor stores
    // its pending edits under the id that the next company now has.
    m_mostrada.anexo.clear();
    m_mostrada.cambiada = false;
    m_mostrada.nueva = false;
    m_mostrada.fila = r;
    CargarListaEmpresas();
    empresasppClick();
    m_form.partes().presupuesto().TotalesParticipantes();
    m_form.partes().presupuesto().CalcularPresupuesto();
}

void EmpresasPIC::pagina5Enter()
{
    if (!m_form.ProyectoColaborativo())
        prompter().message(utf8("Per poder introduir aquest apartat, primer cal consignar el tipus de projecte a "
                             "l'apartat 3. Només caldrà emplenar la fitxa de participants pels projectes "
                             "col·laboratius, si s'escau."));
}

bool EmpresasPIC::pagina5Visible() const
{
    QTabWidget *tabs = m_form.AdvPageControl1();
    QWidget *pagina = m_form.registry().widget(QStringLiteral("pagina5"));
    if (!tabs || !pagina)
        return true;
    const int i = tabs->indexOf(pagina);
    return i < 0 || tabs->isTabVisible(i);
}


void EmpresasPIC::ValidarExecute()
{
    if (!pagina5Visible())
        return;
    TFrame_empresas *paginas = m_form.Frame_empresas1();
    FormHost *errores = m_form.formHost();
    if (!m_form.PuedeContinuar())
        return;
    if (errores)
        errores->LimpiarErrores();
    auto error = [&](const QString &mensaje, const char *control) {
        if (DocumentHost *host = m_form.host())
            host->AnadirError(m_form.NombreSolicitud(), mensaje,
                              paginas->registry().find(QLatin1String(control)), -1);
    };
    for (QObject *c : paginas->registry().components())
        if (auto *caja = qobject_cast<QScrollArea *>(c))
            m_form.ValidarObligatorios(m_form.ObtenerControles(caja));
    // Each field's own check on what the pages hold: the record may come from elsewhere.
    InformarValoresRechazados(m_form, ValoresRechazados(paginas->registry().dataControls()));
    GridData &l = lista();
    // The list's cells, not the records: an edit withdraws a validation in the list at once.
    QList<FilaEmpresa> filas;
    for (int r = 1; r < l.RowCount() - 1; ++r)
        filas.append({l.cell(0, r), l.cell(1, r), l.cell(2, r)});
    if (nifRepetido(filas, l.Row(), textoPagina("fitxemnif")))
        error(utf8("El camp \"NIF\" està repetit en la taula d'empreses."), "fitxemnif");
    auto marcado = [&](const char *n) {
        auto *c = paginas->registry().get<TCheckBoxEx>(QLatin1String(n));
        return c && c->isChecked();
    };
    auto sinFilas = [&](const char *grid) {
        GridData *g = paginas->registry().gridData(QLatin1String(grid));
        return g && g->RowCount() >= 2 && g->cell(1, 1).isEmpty();
    };
    if (marcado("fsol2") && sinFilas("mem2_7"))
        error(utf8("Error: Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la "
                "declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses\""),
              "mem2_7");
    if (marcado("fsol4") && sinFilas("mem2_8"))
        error(utf8("Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració "
                "de les ajudes rebudes/sol·licitades en concepte de minimis\""),
              "mem2_8");
    if (marcado("fsol4_1") && sinFilas("mem2_9"))
        error(utf8("Ha d'introduir almenys un ajut rebut/sol·licitat dins del quadre \"Full adjunt de la declaració "
                "de les ajudes rebudes/sol·licitades en concepte de minimis en el sector pesquer\""),
              "mem2_9");
    if (marcado("fsol4_2")) {
        bool alguna = false;
        for (int i = 1; i <= 10; ++i)
            alguna = alguna || marcado(QStringLiteral("fmesura%1").arg(i).toLatin1().constData());
        if (!alguna)
            error(utf8("Ha d'introduir almenys un mitjà adoptat dins del \"Full adjunt de la declaració dels mitjans "
                    "adoptats  per prevenir i detectar casos d'assetjament sexual i d'assetjament per raó de sexe "
                    "en el cas de disposar d'una plantilla igual o superior a 25 treballadors\""),
                  "fmesura1");
    }
    // The company pages' own rules (capital, contribution), into the same error list.
    paginas->ValidarObligatorios(m_form.host(), m_form.NombreSolicitud());
    if (errores && errores->HayErrores()) {
        errores->AcoplarErrores();
        ponerPagina("validada", QStringLiteral("NO"));
        if (l.cell(1, l.Row()) != kNovaEmpresa)
            l.setCell(2, l.Row(), kNoValidada);
    } else {
        if (errores)
            errores->OcultarErrores();
        ponerPagina("validada", utf8("SÍ"));
        l.setCell(2, l.Row(), kValidada);
        GuardarExecute(false);
        prompter().message(utf8("Les dades han estat validades amb éxit."));
    }
    m_form.partes().presupuesto().TotalesParticipantes();
    m_form.partes().presupuesto().CalcularPresupuesto();
}

} // namespace vv::form

namespace vv::form {

void instalarEmpresas(TFPIC &form)
{
    auto *e = &form.partes().adoptar<ParteEmpresas>(std::make_unique<EmpresasPIC>(form));
    // The pages' declarations and type rules come with the company part that applies them.
    instalarReglasEmpresa(form);
    auto enlazar = [&](const char *nombre, void (EmpresasPIC::*accion)()) {
        if (QAction *a = form.registry().action(QLatin1String(nombre)))
            alDisparar(a, [e, accion] { (e->*accion)(); });
    };
    enlazar("Nova", &EmpresasPIC::NovaExecute);
    enlazar("Validar", &EmpresasPIC::ValidarExecute);
    enlazar("Eliminar", &EmpresasPIC::EliminarExecute);
    if (QAction *a = form.registry().action(QStringLiteral("Guardar")))
        alDisparar(a, [e] { e->GuardarExecute(true); });
    if (GridData *lista = form.grid(QStringLiteral("empresaspp")))
        lista->setClickHandler([e] { ejecutarProtegido([e] { e->empresasppClick(); }); });
    // The participants page, whenever it comes to the front; it opens anyway.
    QWidget *pagina5 = form.registry().widget(QStringLiteral("pagina5"));
    // The company actions' keys (Ctrl+A, Ctrl+N, Ctrl+D, Ctrl+S) act where their buttons are:
    // pressed on another page, in a control that does not take them for itself (a check box,
    // a list), they would validate, store or delete the company shown and open the error list
    // under the user's pointer.
    if (pagina5)
        for (const char *nombre : {"Nova", "Validar", "Guardar", "Eliminar"})
            if (QAction *a = form.registry().action(QLatin1String(nombre)); a && !a->shortcut().isEmpty()) {
                form.removeAction(a);
                pagina5->addAction(a);
            }
    if (QTabWidget *paginas = form.AdvPageControl1(); paginas && pagina5)
        conectarProtegido(paginas, &QTabWidget::currentChanged, e, [e, paginas, pagina5](int) {
            if (paginas->currentWidget() == pagina5)
                e->pagina5Enter();
        });
}

} // namespace vv::form
