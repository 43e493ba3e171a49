#include "shell/copiadocumento.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/identidad.h"
#include "core/vverror.h"
#include "shell/nombresolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vv::shell {
namespace {

const QLatin1String kPrefijoTemporal(".vvtmp-");
const QLatin1String kPrefijoApartado(".vvant-");
// Inside a folder aside: what it replaces, and the replaced file and folder.
const QLatin1String kPlan("pla");
const QLatin1String kFicheroApartado("fitxer");
const QLatin1String kCarpetaApartada("carpeta");

ObservadorCopia &observador()
{
    static ObservadorCopia o;
    return o;
}

void avisar(PasoCopia paso)
{
    if (observador())
        observador()(paso);
}

QByteArray nativo(const QString &ruta) { return QFile::encodeName(ruta); }

// Whether anything, a link included, has that name.
bool existe(const QString &ruta)
{
    struct stat st {};
    return ::lstat(nativo(ruta).constData(), &st) == 0;
}

bool renombrar(const QString &de, const QString &a)
{
    return ::rename(nativo(de).constData(), nativo(a).constData()) == 0;
}

QString dentro(const QString &carpeta, const QString &nombre) { return QDir(carpeta).filePath(nombre); }

// A name of ours beside `ruta`, "<prefijo><name>-NNNNNN", that nothing has; the name is cut as
// temporaryNameTemplate cuts it, so that it always fits.
QString nombreLibre(const QString &ruta, QLatin1String prefijo)
{
    const QFileInfo plantilla(temporaryNameTemplate(ruta));
    QString nombre = plantilla.fileName().mid(kPrefijoTemporal.size());
    nombre.chop(6);
    for (;;) {
        const QString libre = dentro(plantilla.path(), prefijo + nombre
                                                           + QString::number(QRandomGenerator::global()->bounded(100000, 999999)));
        if (!existe(libre))
            return libre;
    }
}

bool esNombreApartado(const QString &nombre)
{
    static const QRegularExpression patron(QStringLiteral("^\\.vvant-.*-[0-9]{6}$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    return patron.match(nombre).hasMatch();
}

// A lock on a folder of ours, held while this program works in it: a program starting meanwhile
// leaves the folder alone. It goes with the process, also when the process is killed.
class BloqueoCarpeta {
public:
    BloqueoCarpeta() = default;
    ~BloqueoCarpeta()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BloqueoCarpeta(const BloqueoCarpeta &) = delete;
    BloqueoCarpeta &operator=(const BloqueoCarpeta &) = delete;

    // False, with errno set, when another running program holds it (or it is no folder).
    bool tomar(const QString &ruta)
    {
        m_fd = ::open(nativo(ruta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        return m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }

private:
    int m_fd = -1;
};

// Copies what the folder `origen` holds into the folder `destino` (links are passed over); a
// file or folder that cannot be written throws with the cause.
void copiarContenido(const QString &origen, const QString &destino)
{
    const QFileInfoList entradas =
        QDir(origen).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entradas) {
        if (e.isSymLink())
            continue;
        const QString destinoEntrada = dentro(destino, e.fileName());
        if (e.isDir()) {
            if (::mkdir(nativo(destinoEntrada).constData(), 0777) != 0)
                throw errorCarpeta(destinoEntrada, errno);
            copiarContenido(e.filePath(), destinoEntrada);
        } else {
            writeFileAtomically(destinoEntrada, readWholeFile(e.filePath()));
        }
    }
}

// What a copy replaces, in the folder `padre`: the document file `fichero` and its folder
// `carpeta`, each as it was found there before anything moved. A rename names the document it
// moves in `origen`: its file is what goes aside, and its folder (`habiaCarpeta`) goes straight
// to the new name, where nothing was.
struct Plan {
    QString padre;
    QString fichero;
    QString carpeta;
    bool habiaFichero = false;
    bool habiaCarpeta = false;
    QString origen;

    QByteArray texto() const
    {
        return (fichero + QLatin1Char('\n') + carpeta + QLatin1Char('\n') + QLatin1Char(habiaFichero ? '1' : '0')
                + QLatin1Char(habiaCarpeta ? '1' : '0') + QLatin1Char('\n')
                + (origen.isEmpty() ? QString() : origen + QLatin1Char('\n')))
            .toUtf8();
    }

    // The plan of a folder aside in the documents folder `padre`; none when it is not one the
    // program wrote for a document there.
    static std::optional<Plan> leer(const QByteArray &bytes, const QString &padre)
    {
        const QStringList lineas = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        static const QRegularExpression marcas(QStringLiteral("^[01]{2}$"));
        if ((lineas.size() != 4 && lineas.size() != 5) || !lineas.last().isEmpty()
            || !marcas.match(lineas[2]).hasMatch())
            return std::nullopt;
        Plan p{padre, lineas[0], lineas[1], lineas[2][0] == QLatin1Char('1'), lineas[2][1] == QLatin1Char('1'),
               lineas.size() == 5 ? lineas[3] : QString()};
        const QString ext = identidad::GetExtension();
        const QString nombre = p.fichero.chopped(qMin(ext.size(), p.fichero.size()));
        if (!p.fichero.endsWith(ext) || !nombreSolicitudValido(nombre) || p.carpeta != nombre)
            return std::nullopt;
        // A document renamed may have a name that is no longer given; it is only kept in the folder.
        if (lineas.size() == 5
            && (p.origen.isEmpty() || p.origen.contains(QLatin1Char('/')) || p.origen == QLatin1String(".")
                || p.origen == QLatin1String("..") || p.origen == nombre || !p.habiaFichero))
            return std::nullopt;
        return p;
    }
};

// A folder aside, locked while this program uses it.
class Apartado {
public:
    explicit Apartado(QString ruta) : m_ruta(std::move(ruta)) {}

    bool bloquear() { return m_bloqueo.tomar(m_ruta); }

    const QString &ruta() const { return m_ruta; }
    QString fichero() const { return dentro(m_ruta, kFicheroApartado); }
    QString carpeta() const { return dentro(m_ruta, kCarpetaApartada); }

    // Gone at once: renamed to one of our temporary names first, so that a kill while it is
    // removed leaves no half of it under its own name.
    void descartar() const
    {
        const QString temporal = nombreLibre(m_ruta, kPrefijoTemporal);
        if (renombrar(m_ruta, temporal))
            QDir(temporal).removeRecursively();
    }

    // Puts the old document back unless the new one is whole, then goes. False (and kept) when
    // something could not be put back.
    bool resolver(const Plan &p) const
    {
        const QString fichero = dentro(p.padre, p.fichero);
        const QString carpeta = dentro(p.padre, p.carpeta);
        // The new file takes its name last, and the old one left that name before.
        const bool nuevaEntera = existe(fichero) && (!p.habiaFichero || existe(this->fichero()));
        if (!nuevaEntera && !p.origen.isEmpty()) {
            // A rename: the folder goes back to the old name unless that is taken again.
            const QString carpetaVieja = dentro(p.padre, p.origen);
            if (p.habiaCarpeta && existe(carpeta) && !existe(carpetaVieja) && !renombrar(carpeta, carpetaVieja))
                return false;
            if (existe(this->fichero())
                && !renombrar(this->fichero(), dentro(p.padre, p.origen + identidad::GetExtension())))
                return false;
        } else if (!nuevaEntera) {
            // Once the old folder is aside, or when there was none, what has its name is the new one.
            if (!p.habiaCarpeta || existe(this->carpeta())) {
                if (existe(carpeta) && !borrarCarpetaDentro(carpeta, p.padre))
                    return false;
                if (p.habiaCarpeta && !renombrar(this->carpeta(), carpeta))
                    return false;
            }
            if (p.habiaFichero && existe(this->fichero()) && !renombrar(this->fichero(), fichero))
                return false;
        }
        descartar();
        return true;
    }

private:
    QString m_ruta;
    BloqueoCarpeta m_bloqueo;
};

// The parts of a copy under our names, removed unless they took their places.
struct Preparados {
    QString carpeta;
    BloqueoCarpeta bloqueo; // of the folder, while it is filled
    std::optional<TemporaryFile> fichero;
    ~Preparados()
    {
        if (!carpeta.isEmpty())
            QDir(carpeta).removeRecursively();
    }
};

// Makes the folder aside of `plan`, records the plan in it, and has `mover` take the old document
// aside and put the new one in place; then the old document goes. A failure on the way puts it
// back first. The folder aside is named in `nombreApartado` as soon as it is chosen; failures
// name `destinoCarpeta`.
void conApartado(const Plan &plan, const QString &destinoCarpeta, QString &nombreApartado,
                 const std::function<void(const Apartado &)> &mover)
{
    for (;;) {
        nombreApartado = nombreLibre(dentro(plan.padre, plan.fichero), kPrefijoApartado);
        if (::mkdir(nativo(nombreApartado).constData(), 0700) == 0)
            break;
        if (errno != EEXIST)
            throw errorCarpeta(destinoCarpeta, errno);
    }
    Apartado apartado(nombreApartado);
    try {
        if (!apartado.bloquear())
            throw errorCarpeta(destinoCarpeta, errno);
        writeFileAtomically(dentro(nombreApartado, kPlan), plan.texto());
        avisar(PasoCopia::Anotada);
        mover(apartado);
    } catch (...) {
        // What cannot be put back stays aside, whole, in the folder of ours.
        apartado.resolver(plan);
        throw;
    }
    apartado.descartar();
    avisar(PasoCopia::Acabada);
}

// Takes the old document aside and puts the new one in place, both parts prepared.
void sustituir(Preparados &preparados, const QString &destinoFichero, const QString &destinoCarpeta,
               QString &nombreApartado)
{
    const QFileInfo fi(destinoFichero);
    Plan plan{fi.absolutePath(), fi.fileName(), QFileInfo(destinoCarpeta).fileName(), existe(destinoFichero),
              existe(destinoCarpeta), {}};
    // A file in the folder's place is the user's: it is not taken for a folder.
    if (plan.habiaCarpeta && !QFileInfo(destinoCarpeta).isDir())
        throw errorCarpeta(destinoCarpeta, EEXIST);
    conApartado(plan, destinoCarpeta, nombreApartado, [&](const Apartado &apartado) {
        if (plan.habiaCarpeta && !renombrar(destinoCarpeta, apartado.carpeta()))
            throw errorCarpeta(destinoCarpeta, errno);
        avisar(PasoCopia::CarpetaApartada);
        if (plan.habiaFichero && !renombrar(destinoFichero, apartado.fichero()))
            throw errorFichero(destinoFichero, errno, OperacionFichero::Escribir);
        avisar(PasoCopia::FicheroApartado);
        if (!renombrar(preparados.carpeta, destinoCarpeta))
            throw errorCarpeta(destinoCarpeta, errno);
        preparados.carpeta.clear();
        avisar(PasoCopia::CarpetaPuesta);
        preparados.fichero->putInPlace(destinoFichero);
        avisar(PasoCopia::FicheroPuesto);
    });
}

// A copy of a folder into itself, or over a folder that holds it, would lose the copy's source.
QString textoCarpetasUnaDinsLaAltra(const QString &origen, const QString &destino)
{
    return QString::fromUtf8("La carpeta '") + QDir::toNativeSeparators(destino)
        + QString::fromUtf8("' i la carpeta dels documents adjunts '") + QDir::toNativeSeparators(origen)
        + QString::fromUtf8("' són l'una dins de l'altra: no es pot substituir l'una sense perdre l'altra. "
                            "Triï una altra carpeta.");
}

// Our own names never reach the user: the cause names the document's folder.
VvError sinNombresNuestros(const VvError &e, const QStringList &nuestros, const QString &destinoCarpeta)
{
    QString texto = e.text(), detalle = e.detail();
    for (const QString &nuestro : nuestros) {
        if (nuestro.isEmpty())
            continue;
        texto.replace(nuestro, destinoCarpeta);
        detalle.replace(nuestro, destinoCarpeta);
    }
    return VvError(texto, detalle);
}

} // namespace

bool mismaRuta(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

ObservadorCopia setObservadorCopia(ObservadorCopia o)
{
    ObservadorCopia previo = std::move(observador());
    observador() = std::move(o);
    return previo;
}

void ponerDocumento(const QByteArray &fichero, const QString &destinoFichero, const QString &origenCarpeta,
                    const QString &destinoCarpeta)
{
    Preparados preparados;
    QString apartado;
    try {
        if (!origenCarpeta.isEmpty()) {
            const QString canonOrigen = QFileInfo(origenCarpeta).canonicalFilePath();
            // Neither may hold the other: replacing one would take the other with it.
            if (estaDentroDe(destinoCarpeta, canonOrigen)
                || (QFileInfo::exists(destinoCarpeta)
                    && canonOrigen.startsWith(QFileInfo(destinoCarpeta).canonicalFilePath() + QLatin1Char('/'))))
                throw VvError(textoCarpetasUnaDinsLaAltra(origenCarpeta, destinoCarpeta),
                              textoCarpetasUnaDinsLaAltra(origenCarpeta, destinoCarpeta));
            preparados.carpeta = nombreLibre(destinoCarpeta, kPrefijoTemporal);
            if (::mkdir(nativo(preparados.carpeta).constData(), 0777) != 0) {
                const int e = errno;
                preparados.carpeta.clear();
                throw errorCarpeta(destinoCarpeta, e);
            }
            if (!preparados.bloqueo.tomar(preparados.carpeta))
                throw errorCarpeta(destinoCarpeta, errno);
            copiarContenido(origenCarpeta, preparados.carpeta);
        }
        preparados.fichero.emplace(writeTemporaryFile(destinoFichero, fichero));
        if (preparados.carpeta.isEmpty()) {
            // One rename: the old file or the new one, whatever the moment.
            preparados.fichero->putInPlace(destinoFichero);
            return;
        }
        avisar(PasoCopia::Preparada);
        sustituir(preparados, destinoFichero, destinoCarpeta, apartado);
    } catch (const VvError &e) {
        throw sinNombresNuestros(e, {preparados.carpeta, apartado}, destinoCarpeta);
    }
}

void renombrarDocumento(const QString &origenFichero, const QString &origenCarpeta, const QString &destinoFichero,
                        const QString &destinoCarpeta)
{
    QString apartado;
    try {
        // Nothing is replaced: a name taken meanwhile is refused.
        if (existe(destinoFichero))
            throw errorFichero(destinoFichero, EEXIST, OperacionFichero::Escribir);
        if (existe(destinoCarpeta))
            throw errorCarpeta(destinoCarpeta, EEXIST);
        // The file is copied, so that a full disk shows before anything moves; the folder, which
        // may be large, is moved.
        TemporaryFile nuevo = writeTemporaryFile(destinoFichero, readWholeFile(origenFichero));
        avisar(PasoCopia::Preparada);
        const QFileInfo fi(destinoFichero);
        const Plan plan{fi.absolutePath(),
                        fi.fileName(),
                        QFileInfo(destinoCarpeta).fileName(),
                        true,
                        QFileInfo(origenCarpeta).isDir(),
                        QFileInfo(origenCarpeta).fileName()};
        conApartado(plan, destinoCarpeta, apartado, [&](const Apartado &a) {
            if (!renombrar(origenFichero, a.fichero()))
                throw errorFichero(origenFichero, errno, OperacionFichero::Escribir);
            avisar(PasoCopia::FicheroApartado);
            if (plan.habiaCarpeta && !renombrar(origenCarpeta, destinoCarpeta))
                throw errorCarpeta(destinoCarpeta, errno);
            avisar(PasoCopia::CarpetaPuesta);
            nuevo.putInPlace(destinoFichero);
            avisar(PasoCopia::FicheroPuesto);
        });
    } catch (const VvError &e) {
        throw sinNombresNuestros(e, {apartado}, destinoCarpeta);
    }
}

void copiarDocumento(const QString &origenFichero, const QString &destinoFichero, const QString &origenCarpeta,
                     const QString &destinoCarpeta)
{
    if (mismaRuta(origenFichero, destinoFichero))
        return;
    const bool conCarpeta = !origenCarpeta.isEmpty() && !mismaRuta(destinoCarpeta, origenCarpeta);
    ponerDocumento(readWholeFile(origenFichero), destinoFichero, conCarpeta ? origenCarpeta : QString(),
                   destinoCarpeta);
}

void recuperarCopiasInterrumpidas(const QString &carpeta)
{
    const QDir dir(carpeta);
    const QDir::Filters filtro = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QFileInfo &e : dir.entryInfoList(filtro)) {
        if (!esNombreApartado(e.fileName()))
            continue;
        Apartado apartado(e.absoluteFilePath());
        if (!apartado.bloquear())
            continue;
        const QString plan = dentro(apartado.ruta(), kPlan);
        if (!existe(plan)) {
            // Killed before it recorded anything: nothing was moved into it.
            if (!existe(apartado.fichero()) && !existe(apartado.carpeta()))
                apartado.descartar();
            continue;
        }
        try {
            if (const auto p = Plan::leer(readWholeFile(plan, 4096), e.absolutePath()))
                apartado.resolver(*p);
        } catch (const VvError &) {
            // Unreadable: left as it is, with the old document in it.
        }
    }
    for (const QFileInfo &e : dir.entryInfoList(filtro)) {
        BloqueoCarpeta bloqueo;
        if (isOwnTemporaryName(e.fileName()) && bloqueo.tomar(e.absoluteFilePath()))
            QDir(e.absoluteFilePath()).removeRecursively();
    }
}

} // namespace vv::shell
