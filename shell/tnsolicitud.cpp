#include "shell/tnsolicitud.h"

#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/programfolder.h"
#include "core/prompter.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/vverror.h"
#include "core/identidad.h"
#include "shell/nombresolicitud.h"
#include "core/widgets/guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vv::shell {

TNsolicitud::TNsolicitud(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Nsolicitud"));
    setWindowTitle(QString::fromUtf8("Nova sol·licitud"));
    m_label = new QLabel(QStringLiteral("Nom:"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(50);
    Edit1->setValidator(new FiltroNombre(50, Edit1));
    Accepta = new QPushButton(QStringLiteral("Accepta"), this);
    Accepta->setObjectName(QStringLiteral("Accepta"));
    Accepta->setEnabled(false);
    Cancela = new QPushButton(QString::fromUtf8("Cancel·la"), this);
    Cancela->setObjectName(QStringLiteral("Cancela"));
    for (QPushButton *b : {Accepta, Cancela})
        b->setAutoDefault(false);
    auto *grupo = new QGroupBox(QStringLiteral("Ajuda"), this);
    ayuda2 = new QTextBrowser(grupo);
    ayuda2->setObjectName(QStringLiteral("ayuda2"));
    ayuda2->setPlainText(QString::fromUtf8(
        "Si han sol·licitat ajudes a DUDAV amb anterioritat, un cop que hagin creat la sol·licitud, "
        "els recomanem introduir primer el camp NIF per poder recuperar automàticament les dades "
        "que disposem."));
    auto *g = new QVBoxLayout(grupo);
    g->addWidget(ayuda2);

    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_label);
    row->addWidget(Edit1, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Accepta);
    buttons->addWidget(Cancela);
    layout->addLayout(buttons);
    layout->addWidget(grupo);

    conectarProtegido(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) { Accepta->setEnabled(!t.isEmpty()); });
    connect(Accepta, &QPushButton::clicked, this, protegido(this, &TNsolicitud::AceptaExecute));
    connect(Cancela, &QPushButton::clicked, this, protegido(this, &TNsolicitud::CancelaExecute));
}

namespace {

QString textoNombrePuestoMientras(const QString &nombre)
{
    return QString::fromUtf8("Mentre es creava la sol·licitud, un altre programa ha posat un fitxer o una carpeta "
                             "amb el nom \"") + nombre
        + QString::fromUtf8("\". No s'hi ha substituït res: el que hi ha es conserva i no s'ha creat cap sol·licitud "
                            "nova.");
}

NombreOcupado nombreOcupado(const QString &texto) { return NombreOcupado(texto, texto); }

} // namespace

void TNsolicitud::CrearSolicitud(const QString &nombre)
{
    const QString fichero = identidad::ficheroSolicitud(nombre);
    const QString sub = identidad::carpetaSolicitud(nombre);
    if (hayEntrada(fichero))
        throw nombreOcupado(QString::fromUtf8("Existeix una sol·licitud amb aquest nom."));
    // A folder that is already there is never taken over: the first save would clean its
    // files away.
    if (hayEntrada(sub))
        throw nombreOcupado(textoCarpetaOcupada());
    const QByteArray contenido = TCrypto().EncriptarStream(
        FicheroDatos::newSolicitudDocument(identidad::GetAplicacion(), identidad::GetFechaVersion(),
                                           identidad::GetVersion())
            .toBytes());
    crearRuta(identidad::GetRutaSolicitudes());
    const Carpeta documentos = Carpeta::abrir(identidad::GetRutaSolicitudes(), Enlaces::Seguir);
    // Held from the check until the file is in place: another program's rename, import or copy
    // to this name is refused meanwhile.
    const auto bloqueo = BloqueoDocumento::tomarSiLibre(fichero, nombre);
    if (!bloqueo)
        throw nombreOcupado(textoNombreEnUso(nombre)
                            + QString::fromUtf8(" No s'ha creat res. Triï un altre nom o torni-ho a provar quan aquell "
                                                "programa acabi."));
    // One that held it just before may have put a document there.
    if (hayEntrada(fichero) || hayEntrada(sub))
        throw nombreOcupado(textoNombrePuestoMientras(nombre));
    // Neither part is ever put over something that takes the name meanwhile (a program that
    // takes no locks, or a hand).
    if (!documentos.crearCarpeta(nombre)) {
        if (errno == EEXIST)
            throw nombreOcupado(textoNombrePuestoMientras(nombre));
        throw errorCarpeta(QDir::toNativeSeparators(sub), errno);
    }
    const auto carpeta = documentos.entrada(nombre);
    try {
        TemporaryFile nuevo = documentos.temporal(nombre + identidad::GetExtension(), contenido);
        try {
            nuevo.putInPlace(fichero, Reemplazo::NoReemplazar);
        } catch (const VvError &) {
            if (hayEntrada(fichero))
                throw nombreOcupado(textoNombrePuestoMientras(nombre));
            throw;
        }
    } catch (...) {
        // Our folder goes, empty, unless it is another one by now.
        if (carpeta)
            documentos.borrarSiEs(nombre, carpeta->identidad);
        throw;
    }
}

namespace {

// How long after its lock file "Nova" makes the folder: the lock is written, the names checked,
// the folder made, all at once; a folder made or touched later is not one it left.
constexpr qint64 kVentanaNuevaNs = qint64(5) * 1000 * 1000 * 1000;

} // namespace

void quitarNuevasInterrumpidas(const QString &carpeta)
{
    const Carpeta docs = Carpeta::abrir(carpeta);
    const auto nombres = docs.nombres();
    if (!docs.abierta() || !nombres)
        return;
    const QString ext = identidad::GetExtension();
    for (const QString &nombre : *nombres) {
        if (!nombreSolicitudValido(nombre))
            continue;
        const QString fichero = nombre + ext;
        const auto entrada = docs.entrada(nombre);
        // Read before the lock is taken: taking it writes it again.
        const auto bloqueo = docs.entrada(QFileInfo(rutaBloqueo(docs.ruta(fichero))).fileName());
        if (!entrada || entrada->tipo != TipoEntrada::Carpeta || !bloqueo || bloqueo->tipo != TipoEntrada::Fichero
            || docs.entrada(fichero))
            continue;
        const qint64 escrito = bloqueo->identidad.modificado;
        if (entrada->identidad.modificado < escrito || entrada->identidad.modificado - escrito > kVentanaNuevaNs
            || entrada->cambiado - escrito > kVentanaNuevaNs)
            continue;
        const Carpeta sub = docs.sub(nombre);
        const auto dentro = sub.nombres();
        if (!sub.abierta() || !dentro || !dentro->isEmpty())
            continue;
        try {
            // A program whose "Nova" is under way holds the name: its folder is left to it.
            const auto nuestro = BloqueoDocumento::tomarSiLibre(docs.ruta(fichero), nombre);
            if (!nuestro || docs.entrada(fichero))
                continue;
            const auto ahora = docs.entrada(nombre);
            // Only an empty folder goes, whatever came into it meanwhile.
            if (ahora && ahora->tipo == TipoEntrada::Carpeta && ahora->identidad.mismoObjeto(entrada->identidad))
                docs.borrarCarpetaVacia(nombre);
        } catch (const VvError &) {
            // Its lock file is no plain file by now: left as it is.
        }
    }
}

void TNsolicitud::AceptaExecute()
{
    const QString nombre = recortarNombre(Edit1->text());
    Edit1->setText(nombre);
    if (nombre.isEmpty())
        return;
    if (!nombreSolicitudValido(nombre)) {
        prompter().info(textoNombreNoValido());
        return;
    }
    try {
        CrearSolicitud(nombre);
    } catch (const NombreOcupado &e) {
        prompter().info(e.text());
        return;
    } catch (const VvError &e) {
        prompter().error(e.text());
        return;
    }
    accept();
}

void TNsolicitud::CancelaExecute() { reject(); }

void TNsolicitud::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!Edit1->text().isEmpty())
            AceptaExecute();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vv::shell
