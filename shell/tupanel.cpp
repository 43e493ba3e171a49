/*
 * Shows the documents found in the documents folder and its sub-folders, and runs the toolbar
 * actions on them: new, open, delete, import, export, rename and duplicate. Before an action
 * changes a document, it takes that name's BloqueoDocumento lock. Open, rename and duplicate first
 * read the document's header version, and discard one that belongs to another application or
 * version. Opened windows are handed to the DocumentWindowList passed in. After each change
 * RefrescarLista rebuilds the rows, which also resets them to case-insensitive collated order.
 */
#include "shell/tupanel.h"

#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/carpeta.h"
#include "core/identidad.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/guard.h"
#include "shell/copiadocumento.h"
#include "shell/documentwindow.h"
#include "shell/esperacopia.h"
#include "shell/importexport.h"
#include "shell/nombresolicitud.h"
#include "shell/tfrenombre.h"
#include "shell/tnsolicitud.h"

#include <QAction>
#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QTextBrowser>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vv::shell {
namespace {

// Item data role that holds the modification QDateTime behind column 1, so sorting by date
// compares real times rather than the dd/MM text.
constexpr int kRolFecha = Qt::UserRole + 1;
const char *const kFormatoFecha = "dd/MM/yyyy hh:mm:ss";


QString textoNoPertany() { return utf8("Esta sol·licitud no pertany a este programa."); }
QString textoVersioAnterior() { return utf8("Esta sol·licitud pertany a una versió anterior de l'aplicació"); }

// One row copied out of the tree so that ordenarFilas can reorder name, date text, date value and
// selection together.
struct Fila {
    QString nombre;
    QString fecha;
    QDateTime momento;
    bool seleccionada;
};

} // namespace

TUPanel::TUPanel(DocumentWindowList *ventanas, CreadorVentana crear, QWidget *parent)
    : QDialog(parent), m_ventanas(ventanas), m_crear(std::move(crear))
{
    setObjectName(QStringLiteral("UPanel"));
    setWindowTitle(utf8("Sol·licituds"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resize(515, 406);
    // Without a creator, opening a document throws ParteNoInstalada when the creator is called,
    // not here.
    if (!m_crear)
        m_crear = []() -> DocumentWindow * { throw ParteNoInstalada("TUPanel: document window"); };

    // Builds each action and routes its trigger through protegido, which wraps the slot call.
    auto accion = [this](const char *name, const char *caption, const char *hint, void (TUPanel::*slot)()) {
        auto *a = new QAction(utf8(caption), this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(utf8(hint));
        connect(a, &QAction::triggered, this, protegido(this, slot));
        return a;
    };
    Nova = accion("Nova", "Nova", "Nova", &TUPanel::NovaExecute);
    Obrir = accion("Obrir", "Obrir", "Obrir", &TUPanel::ObrirExecute);
    Eliminar = accion("Eliminar", "Suprimir", "Suprimir", &TUPanel::EliminarExecute);
    Importar = accion("Importar", "Importar", "Importar", &TUPanel::ImportarExecute);
    Exportar = accion("Exportar", "Exportar", "Exportar", &TUPanel::ExportarExecute);
    Salir = accion("Salir", "Surt", "Surt", &TUPanel::SalirExecute);
    Renombrar = accion("Renombrar", "Renombra", "Renombra una sol·licitud", &TUPanel::RenombrarExecute);
    Duplicar = accion("Duplicar", "Duplica", "Duplica una sol·licitud", &TUPanel::DuplicarExecute);
    // Only these six actions get standard style icons; Renombrar and Duplicar stay text-only
    // buttons.
    const std::pair<QAction *, QStyle::StandardPixmap> iconos[] = {
        {Nova, QStyle::SP_FileIcon},        {Obrir, QStyle::SP_DialogOpenButton}, {Eliminar, QStyle::SP_TrashIcon},
        {Importar, QStyle::SP_ArrowDown},   {Exportar, QStyle::SP_ArrowUp},       {Salir, QStyle::SP_DialogCloseButton},
    };
    for (const auto &[a, icono] : iconos)
        a->setIcon(style()->standardIcon(icono));

    auto *barra = new QWidget(this);
    auto *MArchivo1 = new QToolBar(barra);
    MArchivo1->setObjectName(QStringLiteral("MArchivo1"));
    MArchivo1->setStyleSheet(QStringLiteral("background: #FFF8DC;"));
    MArchivo1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MArchivo1->addAction(Nova);
    MArchivo1->addAction(Obrir);
    MArchivo1->addAction(Eliminar);
    auto *MArchivo2 = new QToolBar(barra);
    MArchivo2->setObjectName(QStringLiteral("MArchivo2"));
    MArchivo2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MArchivo2->addAction(Importar);
    MArchivo2->addAction(Exportar);
    auto *MSalir = new QToolBar(barra);
    MSalir->setObjectName(QStringLiteral("MSalir"));
    MSalir->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    MSalir->addAction(Salir);
    auto *top = new QHBoxLayout;
    top->addWidget(MArchivo1);
    top->addWidget(MArchivo2);
    top->addStretch();
    top->addWidget(MSalir);
    top->setContentsMargins(0, 0, 0, 0);
    barra->setLayout(top);

    cuadro = new QTreeWidget(this);
    cuadro->setObjectName(QStringLiteral("cuadro"));
    cuadro->setRootIsDecorated(false);
    cuadro->setColumnCount(2);
    cuadro->setHeaderLabels({utf8("Sol·licituds"), utf8("Data modificació")});
    cuadro->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    cuadro->setSelectionMode(QAbstractItemView::SingleSelection);
    cuadro->setSelectionBehavior(QAbstractItemView::SelectRows);
    cuadro->setStyleSheet(QStringLiteral("QTreeWidget { background: #FFF8DC; }"));
    cuadro->setSortingEnabled(false);
    cuadro->header()->setSectionsClickable(true);
    cuadro->header()->setSortIndicatorShown(true);
    cuadro->setColumnWidth(0, 265);
    cuadro->setColumnWidth(1, 135);
    // Both columns whole, without a horizontal scroll bar.
    cuadro->setMinimumWidth(265 + 135 + 2 * cuadro->frameWidth());
    cuadro->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(cuadro->header(), &QHeaderView::sectionClicked, this, protegido(this, &TUPanel::cuadroColumnClick));
    // A double-click opens the row just as the Obrir action does, because ObrirExecute reads the
    // current selection.
    connect(cuadro, &QTreeWidget::itemDoubleClicked, this, protegido([this] { ObrirExecute(); }));

    auto *grupoTotales = new QGroupBox(utf8("Nº Sol·licituds"), this);
    Ltotales = new QLabel(QStringLiteral("0"), grupoTotales);
    Ltotales->setObjectName(QStringLiteral("Ltotales"));
    auto *gt = new QVBoxLayout(grupoTotales);
    auto *totRow = new QHBoxLayout;
    totRow->addWidget(new QLabel(QStringLiteral("Totals:"), grupoTotales));
    totRow->addWidget(Ltotales);
    gt->addLayout(totRow);
    auto *Mduplica = new QToolBar(grupoTotales);
    Mduplica->setObjectName(QStringLiteral("Mduplica"));
    Mduplica->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Mduplica->addAction(Renombrar);
    auto *Mduplica2 = new QToolBar(grupoTotales);
    Mduplica2->setObjectName(QStringLiteral("Mduplica2"));
    Mduplica2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Mduplica2->addAction(Duplicar);
    gt->addWidget(Mduplica);
    gt->addWidget(Mduplica2);
    gt->addStretch();

    auto *grupoAyuda = new QGroupBox(QStringLiteral("Ajuda"), this);
    ayuda = new QTextBrowser(grupoAyuda);
    ayuda->setObjectName(QStringLiteral("ayuda"));
    ayuda->setPlainText(
        utf8("Per tal d'omplir un imprès de sol·licitud, cal que efectueu els següents passos:") +
        QStringLiteral("\n\n") +
        utf8("1. Crear un imprès de sol·licitud prement la icona \"Nova\" i donant-li un nom que no ha "
            "de contenir ni punts ni comes o d'altres") +
        QLatin1Char('\n') +
        utf8("2. Obrir l'imprès de sol·licitud fent doble clic sobre la sol·licitud creada o "
            "seleccionar-la i prémer obrir"));
    auto *ga = new QVBoxLayout(grupoAyuda);
    ga->addWidget(ayuda);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(barra);
    auto *middle = new QHBoxLayout;
    middle->setSpacing(4);
    middle->addWidget(cuadro, 1);
    middle->addWidget(grupoTotales);
    layout->addLayout(middle, 1);
    layout->addWidget(grupoAyuda);

    // The initial state is an ascending arrow on the name column. RefrescarLista's collated order
    // is ascending by name, so the arrow matches the rows.
    Ascendente = true;
    mostrarFlecha(0, true);
    RefrescarLista();
}

// Finds the tool button that a toolbar created for the action. Returns null when the action is on
// no toolbar.
QToolButton *TUPanel::boton(QAction *action)
{
    for (QToolBar *bar : findChildren<QToolBar *>())
        if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            return b;
    return nullptr;
}

// Clears the pressed look of the action's button; this does nothing when no button is found.
void TUPanel::soltarBoton(QAction *action)
{
    if (QToolButton *b = boton(action))
        b->setDown(false);
}

// Returns false when the version check gives 0. Otherwise it shows the message, deletes the
// checked file under lock through descartar, refreshes the list and returns true.
bool TUPanel::descartadaPorVersion(const QString &nombre)
{
    std::optional<Identidad> leido;
    const int r = comprobarVersionLeida(nombre, leido);
    if (r == 0)
        return false;
    descartar(nombre, r, true, leido);
    return true;
}

// Each time the panel is shown, the list is reread and the arrow reset, so rows and arrow agree
// again after changes made elsewhere.
void TUPanel::showEvent(QShowEvent *event)
{
    Ascendente = true;
    mostrarFlecha(0, true);
    RefrescarLista();
    QDialog::showEvent(event);
}

// ---- The list ----

void TUPanel::RefrescarLista()
{
    // Clearing drops the selection, so any caller that needs a row selected afterwards must call
    // seleccionar.
    cuadro->clear();
    const QString carpeta = identidad::GetRutaSolicitudes();
    const QString ext = identidad::GetExtension();
    QStringList nombres;
    const QDir::Filters filtros = QDir::Files | QDir::Hidden | QDir::System;
    // The documents folder and, each before its parent's files, its sub-folders.
    std::function<void(const QString &)> buscar = [&](const QString &dir) {
        // NoSymLinks keeps linked folders out of the recursive walk. Sub-folders are searched
        // depth-first, before the folder's own files.
        const QFileInfoList subs = QDir(dir).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::System |
                                                          QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo &s : subs)
            buscar(s.filePath());
        // Only the bare name is kept, so a file in a sub-folder is listed under the same name as a
        // top-level document.
        const QFileInfoList files = QDir(dir).entryInfoList({QLatin1Char('*') + ext}, filtros);
        for (const QFileInfo &f : files)
            if (f.fileName().endsWith(ext)) // the pattern ignores case; the extension does not
                nombres << f.fileName().left(f.fileName().size() - ext.size());
    };
    if (QFileInfo(carpeta).isDir())
        buscar(carpeta);

    // The count is taken over every matching file found, so a name present in two folders counts
    // twice and is listed twice.
    Ltotales->setText(QString::number(nombres.size()));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is case-insensitive and locale-aware, while OrdenarPorNombre later compares
    // character codes; the two orders can differ, for example for accented or mixed-case names.
    std::stable_sort(nombres.begin(), nombres.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    for (const QString &n : nombres) {
        auto *item = new QTreeWidgetItem(cuadro);
        item->setText(0, n);
        // A name found only in a sub-folder has no file at the top: no date is shown.
        const QFileInfo fi(identidad::ficheroSolicitud(n));
        // The date comes only from the top-level file built by ficheroSolicitud; a row without one
        // keeps an invalid QDateTime in kRolFecha.
        if (fi.isFile()) {
            const QDateTime t = fi.lastModified();
            item->setText(1, t.toString(QLatin1String(kFormatoFecha)));
            item->setData(1, kRolFecha, t);
        }
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    ajustarColumnas();
}

void TUPanel::ajustarColumnas()
{
    // The name column narrows to 247 once there are 14 or more rows, and goes back to 265 below
    // that.
    cuadro->setColumnWidth(0, cuadro->topLevelItemCount() < 14 ? 265 : 247);
}

QStringList TUPanel::nombres() const
{
    QStringList out;
    for (int i = 0; i < cuadro->topLevelItemCount(); ++i)
        out << cuadro->topLevelItem(i)->text(0);
    return out;
}

QString TUPanel::seleccionada() const
{
    const auto sel = cuadro->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text(0);
}

// Selects the first row whose name matches exactly, case included. When nothing matches, the
// selection is left empty and it returns false.
bool TUPanel::seleccionar(const QString &nombre)
{
    cuadro->clearSelection();
    for (int i = 0; i < cuadro->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = cuadro->topLevelItem(i);
        if (item->text(0) == nombre) {
            item->setSelected(true);
            cuadro->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

int TUPanel::NumSeleccionadas() const { return int(cuadro->selectedItems().size()); }

// ---- Sorting ----

void TUPanel::mostrarFlecha(int column, bool ascendente)
{
    // m_flecha records the arrow's column so that cuadroColumnClick can tell a repeat click from a
    // new column. A negative column hides the arrow.
    m_flecha = column;
    if (column < 0)
        cuadro->header()->setSortIndicator(-1, Qt::AscendingOrder);
    else
        cuadro->header()->setSortIndicator(column, ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TUPanel::cuadroColumnClick(int column)
{
    // A new column starts ascending, and a repeat click on the same column flips the direction.
    // For example, clicking the date column twice gives ascending, then descending.
    Ascendente = m_flecha != column ? true : !Ascendente;
    if (column == 0)
        OrdenarPorNombre(Ascendente);
    else
        OrdenarPorFecha(Ascendente);
}

namespace {

// Bubble sort over whole rows: rows - 1 passes, each comparing every row with the next.
template <class Swap>
void ordenarFilas(QTreeWidget *cuadro, Swap debeCambiar)
{
    // Rows are copied out, sorted by debeCambiar, which returns true when a belongs after b, and
    // written back into the same items in place.
    QList<Fila> filas;
    for (int i = 0; i < cuadro->topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = cuadro->topLevelItem(i);
        filas.append({it->text(0), it->text(1), it->data(1, kRolFecha).toDateTime(), it->isSelected()});
    }
    const int n = int(filas.size());
    // With n rows there are n - 1 full passes. Each pass compares adjacent pairs, so 0 or 1 rows
    // need no pass.
    for (int pass = 0; pass < n - 1; ++pass)
        for (int i = 0; i < n - 1; ++i)
            if (debeCambiar(filas[i], filas[i + 1]))
                std::swap(filas[i], filas[i + 1]);
    // Selection is restored per row content, so the selected document stays selected at its new
    // position.
    cuadro->clearSelection();
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem *it = cuadro->topLevelItem(i);
        it->setText(0, filas[i].nombre);
        it->setText(1, filas[i].fecha);
        it->setData(1, kRolFecha, filas[i].momento);
        it->setSelected(filas[i].seleccionada);
    }
}

} // namespace

void TUPanel::OrdenarPorNombre(bool ascendente)
{
    mostrarFlecha(0, ascendente);
    // Ascending swaps when a is greater. For example, the pair "b","A" is swapped because 'b' (98)
    // is greater than 'A' (65), so uppercase names come first.
    ordenarFilas(cuadro, [ascendente](const Fila &a, const Fila &b) {
        // By character code, case-sensitive.
        return ascendente ? QString::compare(a.nombre, b.nombre, Qt::CaseSensitive) > 0
                          : QString::compare(a.nombre, b.nombre, Qt::CaseSensitive) < 0;
    });
}

void TUPanel::OrdenarPorFecha(bool ascendente)
{
    mostrarFlecha(1, ascendente);
    ordenarFilas(cuadro, [ascendente](const Fila &a, const Fila &b) {
        // Ascending swaps when the later row is older, putting the oldest first; descending
        // reverses this.
        return ascendente ? b.momento < a.momento : b.momento > a.momento;
    });
}

// ---- Version check ----

int TUPanel::comprobarVersion(XmlDocument &doc, bool fechaAnterior)
{
    // Returns -1 when either header field is empty or the form version is not this application's,
    // 1 when the project date differs, and 0 when both match.
    const FicheroDatos::TXMLCabeceraType cab = FicheroDatos::GetSolicitud(doc).Get_Cabecera();
    const QString f = cab.Get_Versionform();
    const QString p = cab.Get_Versionproy();
    if (f.isEmpty() || p.isEmpty())
        return -1;
    int r = 0;
    if (f != identidad::GetAplicacion())
        r = -1;
    // This check runs after the one above, so when both differ the result is 1. With
    // fechaAnterior, one fixed older date string is also accepted as current.
    if (p != identidad::GetFechaVersion() && !(fechaAnterior && p == QLatin1String("06/02/2005")))
        r = 1;
    return r;
}

int TUPanel::ComprobarVersionSolicitud(const QString &nombre) const
{
    std::optional<Identidad> leido;
    return comprobarVersionLeida(nombre, leido);
}

int TUPanel::comprobarVersionLeida(const QString &nombre, std::optional<Identidad> &leido) const
{
    const QString ruta = identidad::ficheroSolicitud(nombre);
    // The file's identity is read before and after loading, to tell whether the file that was
    // checked is still the one on disk.
    const auto antes = identidadDe(ruta);
    // Decrypted in memory: no plain copy beside the documents.
    XmlDocument doc = FicheroDatos::loadEncryptedDocument(ruta);
    const auto despues = identidadDe(ruta);
    // If the file changed during the load, leido is empty, and descartar then shows its message
    // but deletes nothing.
    leido = antes == despues ? antes : std::nullopt;
    return comprobarVersion(doc, true);
}

int TUPanel::ComprobarVersionFichero(const QString &ruta)
{
    XmlDocument doc = FicheroDatos::loadEncryptedDocument(ruta);
    return comprobarVersion(doc, false);
}

void TUPanel::descartar(const QString &nombre, int resultado, bool puntoFinal, const std::optional<Identidad> &leido)
{
    // -1 means another application's document; any other non-zero value means an older version.
    if (resultado == -1)
        prompter().info(textoNoPertany());
    else
        prompter().info(textoVersioAnterior() + (puntoFinal ? QStringLiteral(".") : QString()));
    // While the message was up another program may have put a document of its own at that name
    // (an import, "Nova"), or may hold it now: only the file checked goes, with its folder, under
    // the name's lock. The folder first: a kill in between leaves the document, discarded again
    // when next opened, never a folder without its document.
    const QString ruta = identidad::ficheroSolicitud(nombre);
    // The file is deleted only when the lock is free and the file is still the exact one that was
    // read. Otherwise it is left alone.
    if (leido) {
        const auto bloqueo = BloqueoDocumento::tomarSiLibre(ruta, nombre);
        if (bloqueo && identidadDe(ruta) == leido) {
            const Carpeta documentos = Carpeta::abrir(identidad::GetRutaSolicitudes(), Enlaces::Seguir);
            const auto carpeta = documentos.entrada(nombre);
            if (carpeta && carpeta->tipo == TipoEntrada::Carpeta)
                documentos.borrarCarpeta(nombre);
            // borrarSiEs removes the file only if it is still the object identified by leido.
            documentos.borrarSiEs(QFileInfo(ruta).fileName(), *leido);
        }
    }
    RefrescarLista();
}

// ---- Folders ----

bool TUPanel::BorrarCarpeta(const QString &ruta) const
{
    return borrarCarpetaDentro(ruta, identidad::GetRutaSolicitudes());
}

// ---- Actions ----

void TUPanel::NovaExecute()
{
    // The dialog is destroyed before the list is reread, whether it created a document or was
    // cancelled.
    soltarBoton(Nova);
    auto dialogo = createDialog<TNsolicitud>(this);
    execDialog(*dialogo);
    dialogo.reset();
    RefrescarLista();
}

void TUPanel::abrirVentana(const QString &nombre)
{
    // The unique_ptr deletes the window if AbrirSolicitud throws. When there is no window list,
    // the window is also deleted when the function returns.
    std::unique_ptr<DocumentWindow> ventana(m_crear());
    // A window whose opening failed is closed unsaved.
    ventana->AbrirSolicitud(nombre);
    if (m_ventanas)
        m_ventanas->agregar(ventana.release());
}

void TUPanel::ObrirExecute()
{
    soltarBoton(Obrir);
    const QString nombre = seleccionada();
    bool rechazada = false;
    try {
        // A name already open in a window is not opened again. The panel still closes through
        // accept below.
        if (!nombre.isEmpty() && !(m_ventanas && m_ventanas->buscar(nombre))) {
            std::optional<Identidad> leido;
            const int r = comprobarVersionLeida(nombre, leido);
            if (r == 0) {
                abrirVentana(nombre);
            } else {
                descartar(nombre, r, false, leido);
                rechazada = true;
            }
        }
    } catch (const std::exception &e) {
        prompter().info(textoNoSePudoAbrir(e));
        return;
    }
    if (rechazada)
        return;
    // The panel closes whenever a name was selected or any window is open. For example, with no
    // selection but one open window, it simply closes.
    const bool hayVentanas = m_ventanas && m_ventanas->hayVentanas();
    if (!hayVentanas && nombre.isEmpty()) {
        prompter().info(utf8("Ha de seleccionar una sol·licitud per poder-la obrir."));
        return;
    }
    accept();
}

std::unique_ptr<BloqueoDocumento> TUPanel::reservar(const QString &nombre, UsoDocumento uso) const
{
    // Import and delete are refused for a name open in a window of this program. Rename and
    // new-name uses go on to the lock even then.
    if (m_ventanas && m_ventanas->buscar(nombre)) {
        // An import would leave that window's next save writing its copy back over the import,
        // pointing at attachments the import removed.
        if (uso == UsoDocumento::Importar) {
            prompter().info(utf8("La sol·licitud \"") + nombre
                            + utf8("\" està oberta en aquest programa i no es pot substituir. Tanqui-la abans "
                                  "d'importar-ne una altra amb el mateix nom."));
            return nullptr;
        }
        if (uso == UsoDocumento::Eliminar) {
            prompter().info(utf8("No es pot eliminar una sol·licitud mentre estigui oberta."));
            return nullptr;
        }
    }
    // A lock that cannot be taken shows its VvError text and returns null, so callers only need a
    // null check.
    try {
        return std::make_unique<BloqueoDocumento>(identidad::ficheroSolicitud(nombre), nombre, uso);
    } catch (const VvError &e) {
        prompter().info(e.text());
        return nullptr;
    }
}

bool TUPanel::EliminarSeleccionadas()
{
    // Names are collected before any deletion, because RefrescarLista at the end rebuilds the
    // rows.
    bool ok = true;
    QStringList seleccion;
    for (int i = 0; i < cuadro->topLevelItemCount(); ++i)
        if (cuadro->topLevelItem(i)->isSelected())
            seleccion << cuadro->topLevelItem(i)->text(0);
    // Every delete names its entry inside the documents folder opened here, and the document's
    // folder is emptied through the folder opened at its name: one swapped for a link meanwhile
    // leads nowhere else.
    const Carpeta documentos = Carpeta::abrir(identidad::GetRutaSolicitudes(), Enlaces::Seguir);
    for (const QString &n : seleccion) {
        // A refused lock ends the loop, so later selected names are left undeleted.
        const auto bloqueo = reservar(n, UsoDocumento::Eliminar);
        if (!bloqueo) {
            ok = true;
            break;
        }
        const QString fichero = n + identidad::GetExtension();
        const auto entrada = documentos.entrada(fichero);
        // An entry that is missing or is a folder, or a failed delete, marks the result false and
        // skips that name's folder.
        if (!entrada || entrada->tipo == TipoEntrada::Carpeta || !documentos.borrar(fichero)) {
            ok = false;
            continue;
        }
        // A link in the folder's place belongs to no document: it stays.
        if (const auto e = documentos.entrada(n); e && e->tipo == TipoEntrada::Carpeta)
            documentos.borrarCarpeta(n);
    }
    RefrescarLista();
    return ok;
}

void TUPanel::EliminarExecute()
{
    soltarBoton(Eliminar);
    if (NumSeleccionadas() == 0) {
        prompter().info(utf8("Ha de seleccionar almenys un document."));
        return;
    }
    if (!prompter().confirm(utf8("Està segur que vol eliminar les sol·licituds seleccionades?")))
        return;
    if (!EliminarSeleccionadas())
        prompter().info(utf8("Alguna de les sol·licituds no han estat esborrades. Comprovi que existeix el "
                            "fitxer o té permisos d'accés."));
}

void TUPanel::ImportarExecute()
{
    soltarBoton(Importar);
    QString causa;
    // A return value other than 1 counts as failure; the cause, when given, is added on its own
    // line.
    if (ImportarSolicitudes(*this, &causa) != 1)
        prompter().info(utf8("Ha ocorregut un error important els documents.")
                        + (causa.isEmpty() ? QString() : QLatin1Char('\n') + causa));
}

void TUPanel::ExportarExecute()
{
    soltarBoton(Exportar);
    if (NumSeleccionadas() == 0) {
        prompter().info(utf8("Ha de seleccionar almenys un document."));
        return;
    }
    QString causa;
    if (ExportarSolicitudes(*this, &causa) != 1)
        prompter().info(utf8("Ha ocorregut un error exportant els documents.")
                        + (causa.isEmpty() ? QString() : QLatin1Char('\n') + causa));
}

void TUPanel::SalirExecute()
{
    soltarBoton(Salir);
    reject();
}

void TUPanel::DuplicarExecute()
{
    soltarBoton(Duplicar);
    const QString nombre = seleccionada();
    if (nombre.isEmpty())
        return;
    try {
        // Held while it is read, from its check until the copy is whole.
        const auto bloqueoOrigen = reservarOrigen(nombre);
        if (!bloqueoOrigen)
            return;
        if (descartadaPorVersion(nombre))
            return;
        // The copy's header is reset in memory; the copy goes in as an import does, whole or not
        // at all.
        XmlDocument doc = FicheroDatos::loadEncryptedDocument(identidad::ficheroSolicitud(nombre));
        const FicheroDatos::TXMLSolicitudType raiz = FicheroDatos::GetSolicitud(doc);
        // The copy's Estado and CodigoZEVEZ are cleared only in the in-memory document; the source
        // file is not rewritten.
        raiz.Get_Cabecera().Set_Estado(QString());
        raiz.Get_Cabecera().Set_CodigoZEVEZ(QString());
        // This runs after both fields are cleared, so it works on the edited header.
        FicheroDatos::updateHash(raiz);
        const QByteArray copia = TCrypto().EncriptarStream(doc.toBytes());
        const QString carpeta = identidad::carpetaSolicitud(nombre);
        QString ocupado; // the name first chosen, when something took it during the copy
        // Candidate names are "Copia de X", then "Copia (2) de X", "Copia (3) de X" and so on.
        // Taken names are skipped until a free one is found.
        for (int k = 1;; ++k) {
            const QString nuevo =
                k == 1 ? QStringLiteral("Copia de ") + nombre : QStringLiteral("Copia (%1) de ").arg(k) + nombre;
            // A name whose folder is there without its document is passed over too: the copy of
            // the folder would replace what is in it.
            const auto libre = [&] {
                return !hayEntrada(identidad::ficheroSolicitud(nuevo))
                    && !hayEntrada(identidad::carpetaSolicitud(nuevo));
            };
            if (!libre())
                continue;
            // Checked only on the first free name. If that name would be too long on disk, the
            // copy is abandoned rather than trying later, longer names.
            if (!nombreCabeEnDisco(nuevo, identidad::GetExtension())) {
                prompter().info(textoCopiaMassaLlarga());
                return;
            }
            // Held from here until the copy is in place: another program duplicating meanwhile
            // takes the next name. One that held it just before may have filled it and let go.
            const auto bloqueo = BloqueoDocumento::tomarSiLibre(identidad::ficheroSolicitud(nuevo), nuevo);
            // The name is checked again under the lock, because a holder that just let go may have
            // written to it.
            if (!bloqueo || !libre())
                continue;
            QStringList omitidos;
            try {
                // Files that carpetaACopiar or ponerDocumento report as not copied go into
                // omitidos, which is reported once the copy is in place.
                const QString origen = carpetaACopiar(carpeta, omitidos);
                const EsperaCopia espera(this, textoCopiando(nombre));
                omitidos << ponerDocumento(copia, identidad::ficheroSolicitud(nuevo), origen,
                                           identidad::carpetaSolicitud(nuevo), {});
            } catch (const DestinoOcupado &) {
                // What took the name stays; the copy takes the next one, once. Taken too, both stay
                // and no copy is made.
                if (ocupado.isEmpty()) {
                    ocupado = nuevo;
                    continue;
                }
                RefrescarLista();
                prompter().info(utf8("Mentre es feia la còpia, s'han posat altres fitxers o carpetes amb els noms \"")
                                + ocupado + utf8("\" i \"") + nuevo
                                + utf8("\", que es conserven. No s'ha fet cap còpia de la sol·licitud: torni-ho a provar."));
                return;
            }
            // A successful copy is reported only when something was skipped or the first name was
            // lost. Otherwise the refreshed list is the only feedback.
            RefrescarLista();
            if (!ocupado.isEmpty())
                prompter().info(utf8("Mentre es feia la còpia, s'ha posat un altre fitxer o carpeta amb el nom \"")
                                + ocupado + utf8("\", que es conserva. La còpia s'ha desat amb el nom \"") + nuevo
                                + QStringLiteral("\"."));
            if (!omitidos.isEmpty())
                prompter().info(textoNoCopiados(omitidos, carpeta));
            return;
        }
    } catch (const std::exception &e) {
        RefrescarLista();
        prompter().info(textoConCausa(utf8("No s'ha pogut duplicar el fitxer. Comprovi que el fitxer existeix i té "
                                          "permisos d'accés."),
                                      e));
    }
}

void TUPanel::RenombrarExecute()
{
    soltarBoton(Renombrar);
    const QString nombre = seleccionada();
    if (nombre.isEmpty())
        return;
    // The old name stays locked through the dialog and the move, and is released when bloqueo goes
    // out of scope.
    const auto bloqueo = reservar(nombre, UsoDocumento::Renombrar);
    if (!bloqueo)
        return;
    try {
        if (descartadaPorVersion(nombre))
            return;
        auto dialogo = createDialog<TFRenombre>(nombre, this);
        execDialog(*dialogo);
        if (dialogo->Aceptado) {
            // This is the trimmed name, because the dialog's AceptaExecute writes the trimmed text
            // back into the field.
            const QString nuevo = dialogo->nombre->text();
            // The new name is held before anything moves: a window renamed along keeps a lock,
            // and a name another program holds is refused with the document untouched.
            const auto bloqueoNuevo = reservar(nuevo, UsoDocumento::NombreNuevo);
            // A refused new-name lock has already shown its message in reservar, and leaves the
            // document unrenamed.
            if (!bloqueoNuevo)
                return;
            // File and folder together, or neither: a failure leaves the old document whole.
            renombrarDocumento(identidad::ficheroSolicitud(nombre), identidad::carpetaSolicitud(nombre),
                               identidad::ficheroSolicitud(nuevo), identidad::carpetaSolicitud(nuevo));
            if (m_ventanas) {
                for (DocumentWindow *w : m_ventanas->ventanas()) {
                    if (w->NombreSolicitud() != nombre)
                        continue;
                    // SetNombreSolicitud is called by name through Qt's meta-object system, so it
                    // must be an invokable method or slot of the window.
                    QMetaObject::invokeMethod(w, "SetNombreSolicitud", Q_ARG(QString, nuevo));
                    w->setWindowTitle(utf8("Sol·licitud-") + nuevo);
                }
            }
        }
        dialogo.reset();
        RefrescarLista();
    } catch (const DestinoOcupado &e) {
        // The file is there and may be written: the reason alone, in the rename's words.
        RefrescarLista();
        // DestinoOcupado is caught before std::exception, so its own text is shown without the
        // generic prefix.
        prompter().info(e.text());
    } catch (const std::exception &e) {
        prompter().info(textoConCausa(utf8("No s'ha pogut renombrar el fitxer. Comprovi que el fitxer existeix i té "
                                          "permisos d'accés."),
                                      e));
    }
}

} // namespace vv::shell
