#include "shell/importexport.h"

#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/identidad.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "core/widgets/dialogfactory.h"
#include "core/widgets/guard.h"
#include "core/widgets/idioma.h"
#include "shell/copiadocumento.h"
#include "shell/documentwindow.h"
#include "shell/esperacopia.h"
#include "shell/nombresolicitud.h"
#include "shell/tupanel.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vv::shell {
namespace {


QStringList elegirFicheros(QWidget *parent)
{
    QFileDialog dialogo(parent, QStringLiteral("Importar"), programFolder(),
                        QStringLiteral("Fitxers ZEVEZ (*") + identidad::GetExtension() + QLatin1Char(')'));
    prepararDialogoFicheros(dialogo);
    dialogo.setFileMode(QFileDialog::ExistingFiles);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogFactory().created(dialogo);
    if (execDialog(dialogo) != QDialog::Accepted)
        return {};
    return dialogo.selectedFiles();
}

SelectorImportacion &selector()
{
    static SelectorImportacion s = elegirFicheros;
    return s;
}

// The documents folder lists only ".qvd" files: an export there would leave a second copy
// that no list shows.
bool esCarpetaSolicitudes(const QString &carpeta)
{
    return mismaRuta(carpeta, identidad::GetRutaSolicitudes());
}

// The export's destination file `fichero` (the document `nombre`) held from its check to the
// copy's end: another program's export there waits its turn. None, the user told, when another
// program holds it.
std::unique_ptr<BloqueoDocumento> reservarDestino(const QString &fichero, const QString &nombre)
{
    auto bloqueo = BloqueoDocumento::tomarSiLibre(fichero, nombre);
    if (!bloqueo)
        prompter().info(utf8("Un altre programa està exportant ara una sol·licitud a \"") + QDir::toNativeSeparators(fichero)
                        + utf8("\". No s'ha exportat res: torni-ho a provar quan aquell programa acabi."));
    return bloqueo;
}

QString textoExportarASolicitudes()
{
    return utf8("No es pot exportar una sol·licitud a la carpeta de les sol·licituds: ja hi és. Triï una altra carpeta.");
}

// A folder of "Sol·licituds" without its document, whose name another running program holds: a
// copy of that program ("Duplica", an import) or its "Nova" has put its folder in place and not
// yet its file.
bool copiaDeOtroPrograma(const QString &nombre)
{
    try {
        return !BloqueoDocumento::tomarSiLibre(identidad::ficheroSolicitud(nombre), nombre);
    } catch (const VvError &) {
        return false; // no lock can be taken here: nothing tells
    }
}

QString textoCopiaDeOtroPrograma(const QString &nombre)
{
    // It may as well be making it with "Nova": the one sentence that says so, whatever it does.
    return textoNombreEnUso(nombre)
        + utf8(" La carpeta que hi ha és de l'altre programa. Triï un altre nom, o cancel·li i torni a importar-la quan aquell programa "
               "acabi.");
}

// The name the import writes to, held (TUPanel::reservar) while the copy is put in place, and
// the document there that the user agreed to replace (none when there was none). Asks for another
// name while the name is no valid one, is a folder (or a link) of "Sol·licituds" that belongs to
// no document (its files are the user's, as for "Nova"), or is a document the user does not agree
// to replace; a document in use is refused before anything is asked. An empty name when
// cancelled or refused, the user told.
struct Destino {
    QString nombre;
    std::unique_ptr<BloqueoDocumento> bloqueo;
    Reemplazables reemplazables;
};

Destino nombreDestino(TUPanel &panel, QString nombre)
{
    bool tecleado = false;
    for (;;) {
        if (nombreSolicitudValido(nombre)) {
            const QString fichero = identidad::ficheroSolicitud(nombre);
            const QString carpeta = identidad::carpetaSolicitud(nombre);
            const Reemplazables hay = lugarActual(fichero, carpeta);
            if (hay.carpeta && (!hay.fichero || !esCarpetaPropia(carpeta))) {
                prompter().info(!hay.fichero && copiaDeOtroPrograma(nombre) ? textoCopiaDeOtroPrograma(nombre)
                                                                           : textoCarpetaOcupada());
            } else {
                auto bloqueo = panel.reservar(nombre, UsoDocumento::Importar);
                if (!bloqueo)
                    return {};
                // What the user is asked about, and all the copy may replace, is what is there
                // once the name is held; anything changed before is checked again.
                if (lugarActual(fichero, carpeta) != hay)
                    continue;
                if (!hay.fichero || prompter().confirm(utf8("Ja hi ha una sol·licitud amb el nom \"") + nombre +
                                                       utf8("\". Desitja sobreescriure-la?")))
                    return {nombre, std::move(bloqueo), hay};
            }
        } else if (tecleado) {
            prompter().info(textoNombreNoValido());
        }
        auto dialogo = createDialog<TForm4>(&panel);
        execDialog(*dialogo);
        if (dialogo->Cancelado || dialogo->result() != QDialog::Accepted)
            return {};
        nombre = dialogo->Edit1->text();
        tecleado = true;
    }
}

} // namespace

QString textoOrigenEnUso(const QString &nombre)
{
    return utf8("Un altre programa està fent servir ara la sol·licitud \"") + nombre
        + utf8("\" i no se n'ha copiat res. Torni-ho a provar quan aquell programa l'hagi tancada.");
}

std::unique_ptr<BloqueoDocumento> reservarOrigen(const QString &nombre)
{
    auto bloqueo = BloqueoDocumento::tomarSiLibre(identidad::ficheroSolicitud(nombre), nombre);
    if (!bloqueo)
        prompter().info(textoOrigenEnUso(nombre));
    return bloqueo;
}

SelectorImportacion setSelectorImportacion(SelectorImportacion s)
{
    SelectorImportacion previous = selector();
    selector() = s ? std::move(s) : SelectorImportacion(elegirFicheros);
    return previous;
}

// ---- TForm4 ----

TForm4::TForm4(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(utf8("Introduïsca un nom"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *label = new QLabel(utf8("Introduïsca un nou nom per a la sol·licitud:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(40);
    Edit1->setValidator(new FiltroNombre(40, Edit1));
    Accepta = new QPushButton(QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    Accepta->setEnabled(false);
    Cancela = new QPushButton(utf8("Cancel·la"), this);
    Cancela->setObjectName(QStringLiteral("Cancela"));
    for (QPushButton *b : {Accepta, Cancela})
        b->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Accepta);
    buttons->addWidget(Cancela);
    layout->addLayout(buttons);
    conectarProtegido(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { Accepta->setEnabled(!t.isEmpty()); });
    connect(Accepta, &QPushButton::clicked, this, protegido(this, &TForm4::AceptaExecute));
    connect(Cancela, &QPushButton::clicked, this, protegido(this, &TForm4::CancelaExecute));
}

void TForm4::showEvent(QShowEvent *event)
{
    Edit1->clear();
    QDialog::showEvent(event);
}

void TForm4::AceptaExecute()
{
    if (Edit1->text().isEmpty())
        return;
    Cancelado = false;
    accept();
}

void TForm4::CancelaExecute()
{
    Cancelado = true;
    reject();
}

void TForm4::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        AceptaExecute();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        CancelaExecute();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- TSelDir ----

TSelDir::TSelDir(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelDir"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(314, 423);
    ArbolDir = new QTreeView(this);
    ArbolDir->setObjectName(QStringLiteral("ArbolDir"));
    ArbolDir->setHeaderHidden(true);
    Ruta = new QLineEdit(this);
    Ruta->setObjectName(QStringLiteral("Ruta"));
    Accepta = new QPushButton(QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    Cancela = new QPushButton(utf8("Cancel·la"), this);
    Cancela->setObjectName(QStringLiteral("Cancela"));
    for (QPushButton *b : {Accepta, Cancela})
        b->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ArbolDir, 1);
    layout->addWidget(Ruta);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Accepta);
    buttons->addWidget(Cancela);
    layout->addLayout(buttons);
    connect(Accepta, &QPushButton::clicked, this, protegido(this, &TSelDir::AceptaExecute));
    connect(Cancela, &QPushButton::clicked, this, protegido(this, &TSelDir::CancelaExecute));
}

void TSelDir::showEvent(QShowEvent *event)
{
    // The folder tree is read only when the chooser is shown.
    if (!m_modelo) {
        m_modelo = new QFileSystemModel(this);
        m_modelo->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
        m_modelo->setRootPath(QDir::rootPath());
        ArbolDir->setModel(m_modelo);
        for (int c = 1; c < m_modelo->columnCount(); ++c)
            ArbolDir->hideColumn(c);
        ArbolDir->setCurrentIndex(m_modelo->index(QDir::homePath()));
        ArbolDir->setContextMenuPolicy(Qt::CustomContextMenu);
        conectarProtegido(ArbolDir, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
            const QModelIndex i = ArbolDir->indexAt(p);
            if (i.isValid())
                ArbolDir->setCurrentIndex(i);
        });
        conectarProtegido(ArbolDir->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &i) { Ruta->setText(QDir::toNativeSeparators(m_modelo->filePath(i))); });
    }
    QDialog::showEvent(event);
}

void TSelDir::AceptaExecute()
{
    Aceptado = true;
    accept();
}

void TSelDir::CancelaExecute()
{
    Aceptado = false;
    reject();
}

void TSelDir::done(int result)
{
    if (Aceptado && !QFileInfo(Ruta->text()).isDir()) {
        prompter().info(utf8("La ruta especificada no hi és vàlida."));
        Aceptado = false;
        return;
    }
    QDialog::done(Aceptado ? QDialog::Accepted : result == QDialog::Accepted ? QDialog::Rejected : result);
}

// ---- Import ----

int ImportarSolicitudes(TUPanel &panel, QString *causa)
{
    const QStringList elegidos = selector()(&panel);
    if (elegidos.isEmpty())
        return 1;
    const QString ext = identidad::GetExtension();
    const QString docs = identidad::GetRutaSolicitudes();
    int resultado = 1;
    QStringList omitidos, carpetasOmitidas;
    try {
        for (const QString &f : elegidos) {
            const QFileInfo fi(f);
            const QString e = fi.suffix().isEmpty() && !fi.fileName().endsWith(QLatin1Char('.'))
                                  ? QString()
                                  : QLatin1Char('.') + fi.suffix();
            const QString b = fi.completeBaseName();
            const bool esDocumento = e.toUpper() == ext.toUpper();
            if (!esDocumento || TUPanel::ComprobarVersionFichero(f) == -1) {
                prompter().info(utf8("El fitxer no és un fitxer de dades de l'aplicació VEVERIVOV 2019."));
                break;
            }
            const Destino destino = nombreDestino(panel, b);
            if (destino.nombre.isEmpty())
                break; // cancelled, or the document is in use: nothing more is imported
            const QString &n = destino.nombre;
            crearRuta(docs);
            const QString carpetaOrigen = QDir(fi.absolutePath()).filePath(b);
            // A link in the folder's place may lead anywhere: nothing is copied through it into
            // "Sol·licituds", as "Duplica" and the export pass it over. Any other entry there
            // that is no folder is simply not the document's.
            const auto entrada = entradaDe(QFile::encodeName(carpetaOrigen));
            const bool conCarpeta = nombreSolicitudValido(b) && entrada && entrada->tipo == TipoEntrada::Carpeta;
            if (nombreSolicitudValido(b) && entrada && entrada->tipo == TipoEntrada::Enlace)
                carpetasOmitidas << carpetaOrigen;
            // The panel never lists a document whose folder is not whole.
            const EsperaCopia espera(&panel, textoCopiando(n));
            omitidos << copiarDocumento(f, QDir(docs).filePath(n + e.toLower()), conCarpeta ? carpetaOrigen : QString(),
                                        QDir(docs).filePath(n), destino.reemplazables);
        }
    } catch (const OrigenCambiado &e) {
        if (causa)
            *causa = textoOrigenCambiado(e.ruta(), true);
        resultado = -1;
    } catch (const VvError &e) {
        if (causa)
            *causa = e.detail();
        resultado = -1;
    } catch (const std::exception &) {
        resultado = -1;
    }
    panel.RefrescarLista();
    QStringList textos;
    for (const QString &c : std::as_const(carpetasOmitidas))
        textos << textoNoCopiados({c}, c);
    if (!omitidos.isEmpty())
        textos << textoNoCopiados(omitidos);
    if (!textos.isEmpty())
        prompter().info(textos.join(QLatin1Char('\n')));
    return resultado;
}

// ---- Export ----

int ExportarSolicitudes(TUPanel &panel, QString *causa)
{
    auto chooser = createDialog<TSelDir>(&panel);
    execDialog(*chooser);
    if (!chooser->Aceptado)
        return 1;
    const QString n = panel.seleccionada();
    if (n.isEmpty())
        return 1;
    const QString d = QDir::fromNativeSeparators(chooser->Ruta->text());
    const QString x = identidad::GetExtension().toUpper();
    if (esCarpetaSolicitudes(d)) {
        prompter().info(textoExportarASolicitudes());
        return 1;
    }
    // What an export killed there left (an earlier export set aside, temporaries) is put right
    // first, as the start does in "Sol·licituds": the user is asked about what is really there.
    // What it sets aside under another name is told before the user is asked anything about
    // the destination.
    for (const QString &aviso : recuperarCopiasInterrumpidas(d))
        prompter().info(aviso);
    try {
        // Held from here until the copy is whole, before anything is asked.
        const auto bloqueoOrigen = reservarOrigen(n);
        if (!bloqueoOrigen)
            return 1;
        const QString origen = identidad::ficheroSolicitud(n);
        const QString carpetaOrigen = identidad::carpetaSolicitud(n);
        const QString t = QDir(d).filePath(n + x);
        QString destinoFichero = t;
        QString destinoCarpeta = QDir(d).filePath(n);
        auto bloqueo = reservarDestino(destinoFichero, n);
        if (!bloqueo)
            return 1;
        // What the copy may replace: what is there when the user is asked.
        Reemplazables reemplazables = lugarActual(destinoFichero, destinoCarpeta);
        if (reemplazables.fichero) {
            if (!prompter().confirm(QDir::toNativeSeparators(t) + utf8(" ja existeix. Desitja sobreescriure'l?"))) {
                const QString s = dialogFactory().saveFileName(&panel, QStringLiteral("Exportar"), d,
                                                              QStringLiteral("Fitxers ZEVEZ (*") + x + QLatin1Char(')'));
                if (s.isEmpty())
                    return 1;
                // The pair keeps its shape: the file with the extension, the folder without it.
                const QFileInfo si(s);
                if (esCarpetaSolicitudes(si.absolutePath())) {
                    prompter().info(textoExportarASolicitudes());
                    return 1;
                }
                const QString base = si.suffix().isEmpty() ? si.fileName() : si.completeBaseName();
                destinoFichero = QDir(si.absolutePath()).filePath(base + x);
                destinoCarpeta = QDir(si.absolutePath()).filePath(base);
                bloqueo = reservarDestino(destinoFichero, n);
                if (!bloqueo)
                    return 1;
                // The save dialog asked before overwriting the file.
                reemplazables = lugarActual(destinoFichero, destinoCarpeta);
            }
        }
        QStringList omitidos;
        const QString carpetaCopiada = carpetaACopiar(carpetaOrigen, omitidos);
        if (!carpetaCopiada.isEmpty() && QFileInfo::exists(destinoCarpeta) && !mismaRuta(destinoCarpeta, carpetaOrigen) &&
            !prompter().confirm(utf8("La carpeta ") + QDir::toNativeSeparators(destinoCarpeta) +
                                utf8(" ja existeix. Desitja substituir-la?")))
            return 1;
        {
            const EsperaCopia espera(&panel, textoCopiando(n));
            omitidos << copiarDocumento(origen, destinoFichero, carpetaCopiada, destinoCarpeta, reemplazables);
        }
        if (!omitidos.isEmpty())
            prompter().info(textoNoCopiados(omitidos, carpetaOrigen));
    } catch (const VvError &e) {
        if (causa)
            *causa = e.detail();
        return -1;
    } catch (const std::exception &) {
        return -1;
    }
    return 1;
}

} // namespace vv::shell
