#include "shell/copiadocumento.h"

#include "core/atomicfile.h"
#include "core/bloqueodocumento.h"
#include "core/carpeta.h"
#include "core/fileutil.h"
#include "core/identidad.h"
#include "core/vverror.h"
#include "shell/nombresolicitud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace vv::shell {
namespace {

const QLatin1String kPrefijoApartado(".vvant-");
// Inside a folder aside: what it replaces, and the replaced file and folder.
const QLatin1String kPlan("pla");
const QLatin1String kFicheroApartado("fitxer");
const QLatin1String kCarpetaApartada("carpeta");
// The name the old document goes back under, once chosen.
const QLatin1String kDestino("desti");
// What a copy's new folder holds, entry by entry (ArbolCopiado).
const QLatin1String kArbol("arbre");
// A record larger than this is not read: the folder it stands for is then kept.
constexpr qint64 kLimiteArbol = qint64(64) << 20;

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

bool renombrar(const QString &de, const QString &a)
{
    return renombrarRuta(de, a);
}

QString dentro(const QString &carpeta, const QString &nombre) { return QDir(carpeta).filePath(nombre); }

// A name of ours beside `ruta` that nothing has.
QString nombreLibre(const QString &ruta, QLatin1String prefijo)
{
    for (;;) {
        const QString libre = nombrePropio(ruta, prefijo);
        if (!hayEntrada(libre))
            return libre;
    }
}

// One entry of a copy's new folder, as the file system tells it. A file is the copy's own while
// it keeps its inode, size and times of modification and of status change: an edit in place that
// puts the modification time back still moves the latter, which nothing can set. A folder is
// while it keeps its inode, what it holds being checked entry by entry (its own times move when a
// start removes part of it).
struct EntradaArbol {
    bool carpeta = false;
    quint64 dispositivo = 0;
    quint64 inodo = 0;
    qint64 tamano = 0;
    qint64 modificado = 0; // nanoseconds
    qint64 cambiado = 0;   // nanoseconds

    // Of `ruta` itself (a link is not followed); none when it is neither a folder nor a plain
    // file, or cannot be read.
    static std::optional<EntradaArbol> de(const QByteArray &ruta)
    {
        const auto e = entradaDe(ruta);
        if (!e || (e->tipo != TipoEntrada::Carpeta && e->tipo != TipoEntrada::Fichero))
            return std::nullopt;
        const Identidad &i = e->identidad;
        return EntradaArbol{e->tipo == TipoEntrada::Carpeta, i.dispositivo, i.inodo, i.tamano, i.modificado, e->cambiado};
    }
    bool esLaMisma(const EntradaArbol &o) const
    {
        return carpeta == o.carpeta && dispositivo == o.dispositivo && inodo == o.inodo
            && (carpeta || (tamano == o.tamano && modificado == o.modificado && cambiado == o.cambiado));
    }
};

// What a copy put in its new folder, by path inside it (the file system's bytes). Recorded once,
// as the folder is filled, in a file of the folder aside; a start after a kill removes the folder
// only when every entry left in it is one of these, as recorded.
class ArbolCopiado {
public:
    // Adds `ruta`, just made, as the entry `relativa`; throws with the cause when it cannot be
    // read.
    void anotar(const QString &ruta, const QByteArray &relativa)
    {
        const auto e = EntradaArbol::de(nativo(ruta));
        if (!e)
            throw errorCarpeta(ruta, errno);
        m_texto += (e->carpeta ? "d " : "f ") + QByteArray::number(e->dispositivo) + ' ' + QByteArray::number(e->inodo)
            + ' ' + QByteArray::number(e->tamano) + ' ' + QByteArray::number(e->modificado) + ' '
            + QByteArray::number(e->cambiado) + ' ' + relativa.toPercentEncoding("/") + '\n';
    }
    const QByteArray &texto() const { return m_texto; }

    // The record in `texto`; none when it is damaged.
    static std::optional<QHash<QByteArray, EntradaArbol>> leer(const QByteArray &texto)
    {
        if (!texto.isEmpty() && !texto.endsWith('\n'))
            return std::nullopt;
        QList<QByteArray> lineas = texto.split('\n');
        lineas.removeLast(); // what follows the last line end: nothing
        QHash<QByteArray, EntradaArbol> arbol;
        for (const QByteArray &linea : lineas) {
            const QList<QByteArray> partes = linea.split(' ');
            if (partes.size() != 7 || (partes[0] != "d" && partes[0] != "f") || partes[6].isEmpty())
                return std::nullopt;
            bool ok[5] = {};
            const EntradaArbol e{partes[0] == "d",       partes[1].toULongLong(&ok[0]), partes[2].toULongLong(&ok[1]),
                                 partes[3].toLongLong(&ok[2]), partes[4].toLongLong(&ok[3]), partes[5].toLongLong(&ok[4])};
            if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]))
                return std::nullopt;
            arbol.insert(QByteArray::fromPercentEncoding(partes[6]), e);
        }
        return arbol;
    }

private:
    QByteArray m_texto;
};

// Whether a failure to read `errno` of the copy's source means it changed meanwhile: an entry
// listed is gone, or is another kind of entry by now.
bool esCambioDeOrigen(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EISDIR || error == ESTALE;
}

AvanceCopia &avanceCopia()
{
    static AvanceCopia a;
    return a;
}

// Copies the plain file `nombre` of the folder `desde` (at `origen`) to the new file of that name
// in `hacia` (at `destino`), a folder of the copy's own, block by block in bounded memory, each
// block told (setAvanceCopia). What cannot be read or written throws with the cause (a full disk
// names the destination); nothing of the file is left then.
void copiarFichero(const Carpeta &desde, const Carpeta &hacia, const QString &nombre, const QString &origen,
                   const QString &destino)
{
    bool enDestino = false;
    if (!desde.copiar(nombre, hacia, nombre, -1, 0666, &enDestino, avanceCopia())) {
        if (!enDestino && esCambioDeOrigen(errno))
            throw OrigenCambiado(origen);
        throw enDestino ? errorFichero(destino, errno, OperacionFichero::Escribir)
                        : errorFichero(origen, errno, OperacionFichero::Leer);
    }
}

// Copies the folders and plain files the folder `origen` holds into the folder `destino`, each
// recorded in `arbol` under its path from `relativa`, and adds every other entry to
// `omitidos`; a file or folder that cannot be written throws with the cause.
void copiarContenido(const QString &origen, const QString &destino, ArbolCopiado &arbol,
                     QStringList &omitidos, const QByteArray &relativa = {})
{
    // Listed through the folder opened: one that goes meanwhile is not taken for an empty one.
    const Carpeta desde = Carpeta::abrir(origen), hacia = Carpeta::abrir(destino);
    if (!desde.abierta()) {
        if (esCambioDeOrigen(desde.error()))
            throw OrigenCambiado(origen);
        throw errorCarpeta(origen, desde.error());
    }
    const auto nombres = desde.nombres();
    if (!nombres)
        throw errorCarpeta(origen, errno);
    for (const QString &nombre : *nombres) {
        const QFileInfo e(dentro(origen, nombre));
        // Only folders and plain files: a link may lead anywhere, and a pipe or a device would
        // block the reading for ever.
        struct stat st {};
        if (::fstatat(desde.fd(), nativo(nombre).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (esCambioDeOrigen(errno))
                throw OrigenCambiado(origen);
            throw errorCarpeta(e.filePath(), errno);
        }
        const QString destinoEntrada = dentro(destino, e.fileName());
        const QByteArray relativaEntrada = (relativa.isEmpty() ? QByteArray() : relativa + '/') + nativo(e.fileName());
        if (S_ISDIR(st.st_mode)) {
            if (!Carpeta::abrir(destino).crearCarpeta(e.fileName()))
                throw errorCarpeta(destinoEntrada, errno);
            copiarContenido(e.filePath(), destinoEntrada, arbol, omitidos, relativaEntrada);
        } else if (S_ISREG(st.st_mode)) {
            copiarFichero(desde, hacia, e.fileName(), e.filePath(), destinoEntrada);
        } else {
            omitidos << e.filePath();
            continue;
        }
        // Once it is whole: a folder's times move while it is filled.
        arbol.anotar(destinoEntrada, relativaEntrada);
    }
}

// How recorrerArbol goes through a folder.
enum class Recorrido { Comprobar, Quitar };

// Goes through the folder `raiz` + `relativa` (links are not followed): every entry must be one
// of `arbol`, as recorded. With Recorrido::Quitar each is removed once checked, what a folder
// holds before the folder. False at the first entry that is not, or cannot be read or removed.
bool recorrerArbol(const QByteArray &raiz, const QByteArray &relativa, const QHash<QByteArray, EntradaArbol> &arbol,
                   Recorrido recorrido)
{
    const QByteArray ruta = relativa.isEmpty() ? raiz : raiz + '/' + relativa;
    const Carpeta carpeta = Carpeta::abrir(QFile::decodeName(ruta));
    // A start killed while it removed an entry left it under a name of ours: that delete is
    // finished first, so that nothing the copy made passes for an entry added since.
    carpeta.acabarBorrados();
    const auto lista = carpeta.nombres();
    if (!lista)
        return false;
    for (const QString &nombreEntrada : *lista) {
        const QByteArray nombre = nativo(nombreEntrada);
        const QByteArray relativaEntrada = relativa.isEmpty() ? nombre : relativa + '/' + nombre;
        const QByteArray rutaEntrada = raiz + '/' + relativaEntrada;
        const auto anotada = arbol.constFind(relativaEntrada);
        const auto ahora = EntradaArbol::de(rutaEntrada);
        if (anotada == arbol.cend() || !ahora || !ahora->esLaMisma(*anotada))
            return false;
        if (ahora->carpeta && !recorrerArbol(raiz, relativaEntrada, arbol, recorrido))
            return false;
        if (recorrido == Recorrido::Quitar
            && !carpeta.borrarSiEs(nombreEntrada, Identidad{ahora->dispositivo, ahora->inodo}))
            return false;
    }
    return true;
}

// Removes the folder `ruta` that a killed copy put in place, when everything in it is the copy's
// own as recorded in the file `registro` (a start killed while removing it may have removed part
// of it). Otherwise, or when the record cannot be read, the folder stays whole; an entry changed
// while the folder is being removed stays, and with it the folder.
void quitarCarpetaCopiada(const QString &ruta, const QString &registro)
{
    std::optional<QHash<QByteArray, EntradaArbol>> arbol;
    try {
        arbol = ArbolCopiado::leer(readWholeFile(registro, kLimiteArbol));
    } catch (const VvError &) {
        return;
    }
    const QByteArray raiz = nativo(ruta);
    if (arbol && recorrerArbol(raiz, {}, *arbol, Recorrido::Comprobar) && recorrerArbol(raiz, {}, *arbol, Recorrido::Quitar))
        Carpeta::abrir(QFileInfo(ruta).path(), Enlaces::Seguir).borrarCarpetaVacia(QFileInfo(ruta).fileName());
}

// What a copy replaces, in the folder `padre`: the document file `fichero` and its folder
// `carpeta`, each as it was found there before anything moved; and what the copy puts in their
// places, `ficheroNuevo` and `carpetaNueva`, known by what they are, not by their names: after a
// kill another program may have made a document of that name. A rename names the document it
// moves in `origen`: its file is what goes aside, and its folder (`habiaCarpeta`, the new folder)
// goes straight to the new name, where nothing was. A copy records what its new folder holds in
// `arbol`, written beside the plan.
struct Plan {
    QString padre;
    QString fichero;
    QString carpeta;
    bool habiaFichero = false;
    bool habiaCarpeta = false;
    QString origen;
    std::optional<Identidad> ficheroNuevo;
    std::optional<Identidad> carpetaNueva;
    std::optional<QByteArray> arbol = std::nullopt;

    QByteArray texto() const
    {
        const auto enTexto = [](const std::optional<Identidad> &i) {
            return i ? QStringLiteral("%1 %2 %3 %4").arg(i->dispositivo).arg(i->inodo).arg(i->tamano).arg(i->modificado)
                     : QString();
        };
        return QStringList{fichero,
                           carpeta,
                           QString(QLatin1Char(habiaFichero ? '1' : '0')) + QLatin1Char(habiaCarpeta ? '1' : '0'),
                           origen,
                           enTexto(ficheroNuevo),
                           enTexto(carpetaNueva),
                           QString()}
            .join(QLatin1Char('\n'))
            .toUtf8();
    }

    // The plan of a folder aside in the folder `padre` (the documents folder, or an export's);
    // none when it is not one the program wrote for a document there.
    static std::optional<Plan> leer(const QByteArray &bytes, const QString &padre)
    {
        const QStringList lineas = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        static const QRegularExpression marcas(QStringLiteral("^[01]{2}$"));
        if (lineas.size() != 7 || !lineas.last().isEmpty() || !marcas.match(lineas[2]).hasMatch())
            return std::nullopt;
        const auto deTexto = [](const QString &texto, bool &bien) -> std::optional<Identidad> {
            if (texto.isEmpty())
                return std::nullopt;
            const QStringList partes = texto.split(QLatin1Char(' '));
            bool ok[4] = {};
            Identidad i;
            if (partes.size() == 4) {
                i.dispositivo = partes[0].toULongLong(&ok[0]);
                i.inodo = partes[1].toULongLong(&ok[1]);
                i.tamano = partes[2].toLongLong(&ok[2]);
                i.modificado = partes[3].toLongLong(&ok[3]);
            }
            bien = bien && ok[0] && ok[1] && ok[2] && ok[3];
            return i;
        };
        bool bien = true;
        Plan p{padre,
               lineas[0],
               lineas[1],
               lineas[2][0] == QLatin1Char('1'),
               lineas[2][1] == QLatin1Char('1'),
               lineas[3],
               deTexto(lineas[4], bien),
               deTexto(lineas[5], bien)};
        const QString ext = identidad::GetExtension();
        const QString nombre = p.fichero.chopped(qMin(ext.size(), p.fichero.size()));
        // The extension as the documents folder has it, or as an export writes it.
        const bool extension = p.fichero.endsWith(ext) || p.fichero.endsWith(ext.toUpper());
        if (!bien || !extension || !nombreSolicitudValido(nombre) || p.carpeta != nombre)
            return std::nullopt;
        // A document renamed may have a name that is no longer given; it is only kept in the folder.
        if (!p.origen.isEmpty()
            && (p.origen.contains(QLatin1Char('/')) || p.origen == QLatin1String(".") || p.origen == QLatin1String("..")
                || p.origen == nombre || !p.habiaFichero))
            return std::nullopt;
        return p;
    }
};

// "<nombre> (recuperada)", or "<nombre> (recuperada 2)" and on: the first name that nothing in
// `padre` has, as file (with `ext`) or as folder, and no other program holds, cut so that its file
// fits; held in `bloqueo`. Empty when none will do.
QString nombreRecuperado(const QString &padre, const QString &nombre, const QString &ext,
                         std::unique_ptr<BloqueoDocumento> &bloqueo)
{
    for (int k = 1; k < 1000; ++k) {
        const QString marca = k == 1 ? QStringLiteral(" (recuperada)") : QStringLiteral(" (recuperada %1)").arg(k);
        QString base = nombre;
        while (!base.isEmpty() && !nombreCabeEnDisco(base + marca, ext))
            base.chop(1);
        const QString candidato = base + marca;
        const auto libre = [&] {
            return !hayEntrada(dentro(padre, candidato + ext)) && !hayEntrada(dentro(padre, candidato));
        };
        if (base.isEmpty() || !nombreSolicitudValido(candidato) || !libre())
            continue;
        // Held before it is checked again: one that held it just before may have filled it.
        bloqueo = BloqueoDocumento::tomarSiLibre(dentro(padre, candidato + ext), candidato);
        if (bloqueo && libre())
            return candidato;
        bloqueo.reset();
    }
    return {};
}

// How a file or folder found is compared with one known: `TalCual`, as it was then, not changed
// since; `MismoObjeto`, the same one, whatever was done to it.
enum class Comparacion { TalCual, MismoObjeto };

// Whether `ruta` is the file or folder `id`.
bool sigueSiendo(const QString &ruta, const std::optional<Identidad> &id, Comparacion comparacion)
{
    const auto ahora = identidadDe(ruta);
    return id && ahora && (comparacion == Comparacion::TalCual ? *ahora == *id : ahora->mismoObjeto(*id));
}

// A killed copy's new folder, without its document and changed since, kept as `nueva`.
QString textoCarpetaCambiadaApartada(const QString &carpeta, const QString &nueva)
{
    return QString::fromUtf8("Una còpia de sol·licitud interrompuda va deixar la carpeta \"")
        + QDir::toNativeSeparators(carpeta)
        + QString::fromUtf8("\" sense el seu document, i després s'hi han afegit o canviat fitxers. No s'hi ha esborrat "
                            "res: la carpeta es conserva amb el nom \"")
        + QDir::toNativeSeparators(nueva) + QStringLiteral("\".");
}

// What a killed delete moved aside and was not the entry to remove, kept under our name `aparte`
// as its own name is taken by now.
QString textoBorradoInterrumpido(const QString &aparte)
{
    return QString::fromUtf8("Un esborrat interromput va apartar l'element \"") + QDir::toNativeSeparators(aparte)
        + QString::fromUtf8("\", que no era el que s'havia d'esborrar, i no ha pogut tornar al seu nom, que ara té un "
                            "altre fitxer o carpeta. No s'ha esborrat: es conserva amb aquest nom.");
}

// The document a killed copy or rename set aside, back under a name of its own as `nuevo`.
QString textoDocumentoApartado(const QString &fichero, const QString &nuevo)
{
    return QString::fromUtf8("Una còpia o un canvi de nom de sol·licitud es va interrompre, i el document \"")
        + QDir::toNativeSeparators(fichero)
        + QString::fromUtf8("\" no ha pogut tornar al seu nom, que ara té un altre fitxer o carpeta. Es conserva sencer "
                            "amb el nom \"")
        + QDir::toNativeSeparators(nuevo) + QStringLiteral("\".");
}

// A killed copy's or rename's folder aside, `aparte`, that this start could not settle for
// `fallo`: the old document stays whole in it until a later try (a start, or the next export there).
QString textoApartadoPendiente(const QString &aparte, const QString &fallo)
{
    return QString::fromUtf8("Una còpia o un canvi de nom de sol·licitud es va interrompre, i el document que "
                             "substituïa no s'ha pogut tornar a posar al seu lloc. Es conserva sencer a la carpeta \"")
        + QDir::toNativeSeparators(aparte)
        + QString::fromUtf8("\", i es tornarà a provar més endavant.\n") + fallo;
}

// A folder aside, locked while this program uses it.
class Apartado {
public:
    explicit Apartado(QString ruta = {}) : m_ruta(std::move(ruta)) {}

    bool bloquear() { return m_bloqueo.tomar(m_ruta); }
    // A new one beside the document file `fichero`, locked; false with errno set.
    bool crear(const QString &fichero)
    {
        m_ruta = crearCarpetaPropia(fichero, kPrefijoApartado, 0700, m_bloqueo);
        return !m_ruta.isEmpty();
    }

    const QString &ruta() const { return m_ruta; }
    QString fichero() const { return dentro(m_ruta, kFicheroApartado); }
    QString carpeta() const { return dentro(m_ruta, kCarpetaApartada); }
    QString arbol() const { return dentro(m_ruta, kArbol); }

    // Gone at once: renamed to one of our temporary names first, so that a kill while it is
    // removed leaves no half of it under its own name.
    void descartar() const
    {
        const QString temporal = nombreLibre(m_ruta, kPrefijoTemporal);
        if (renombrar(m_ruta, temporal))
            borrarArbol(temporal);
    }

    // Puts the old document back unless the new one is whole, then goes. Nothing that has the
    // document's names and is not the copy's is touched or removed: when they were taken
    // meanwhile, the old document takes a name of its own (nombreRecuperado), its file named in
    // `devuelto` (when given). False (and kept) when something could not be put back.
    // What was set aside under a name of its own is told in `avisos` (when given), one text each;
    // the failure that stopped it (a full disk, say), in `fallo` (when given).
    bool resolver(const Plan &p, QString *devuelto = nullptr, QStringList *avisos = nullptr,
                  QString *fallo = nullptr) const
    {
        QStringList dichos;
        bool hecho = false;
        try {
            hecho = resolverSinFallos(p, devuelto, dichos);
        } catch (const VvError &e) {
            if (fallo)
                *fallo = e.text();
        }
        if (avisos)
            *avisos << dichos;
        return hecho;
    }

private:
    bool resolverSinFallos(const Plan &p, QString *devuelto, QStringList &avisos) const
    {
        // The document file is its folder's name and an extension (upper case in an export).
        const QString ext = p.fichero.startsWith(p.carpeta) ? p.fichero.mid(p.carpeta.size()) : identidad::GetExtension();
        const QString carpetaDestino = dentro(p.padre, p.carpeta);
        // The new file takes its name last: there, the new document is whole.
        if (sigueSiendo(dentro(p.padre, p.fichero), p.ficheroNuevo, Comparacion::TalCual)) {
            descartar();
            return true;
        }
        const bool renombre = !p.origen.isEmpty();
        const QString casa = renombre ? p.origen : p.carpeta; // the old document's name
        const QString ficheroCasa = dentro(p.padre, casa + ext);
        const QString carpetaCasa = dentro(p.padre, casa);
        // A file has the document's name: the copy's, saved since, or one made there since. The
        // folder the copy put in place stays with it.
        const bool ficheroEnDestino = hayEntrada(dentro(p.padre, p.fichero));
        // Where the old document's folder is now, when it is to move.
        QString carpetaVieja;
        if (!renombre) {
            // The new folder holds nothing of the old document: when all in it is the copy's own,
            // it goes. Whatever else it holds stays, and the folder with it.
            if (sigueSiendo(carpetaDestino, p.carpetaNueva, Comparacion::MismoObjeto) && !ficheroEnDestino) {
                quitarCarpetaCopiada(carpetaDestino, arbol());
                // Kept, what was added or changed in it since is someone's: it goes under a name
                // of its own, said, so that it neither blocks a new document of this name nor
                // keeps the old document from coming back to it.
                if (sigueSiendo(carpetaDestino, p.carpetaNueva, Comparacion::MismoObjeto)) {
                    std::unique_ptr<BloqueoDocumento> bloqueoAparte;
                    const QString aparte = nombreRecuperado(p.padre, p.carpeta, ext, bloqueoAparte);
                    if (aparte.isEmpty() || !renombrarSinReemplazar(carpetaDestino, dentro(p.padre, aparte)))
                        return false;
                    avisos << textoCarpetaCambiadaApartada(carpetaDestino, dentro(p.padre, aparte));
                }
            }
            if (hayEntrada(carpeta()))
                carpetaVieja = carpeta();
        } else if (!ficheroEnDestino && sigueSiendo(carpetaDestino, p.carpetaNueva, Comparacion::MismoObjeto)) {
            carpetaVieja = carpetaDestino;
        } else if (sigueSiendo(carpetaCasa, p.carpetaNueva, Comparacion::MismoObjeto)) {
            carpetaVieja = carpetaCasa;
        }
        const bool ficheroAparte = hayEntrada(fichero());
        // A copy killed with the old folder aside and the old file still in its place.
        const bool soloCarpeta = !renombre && !ficheroAparte && !carpetaVieja.isEmpty();
        if (!ficheroAparte && !soloCarpeta) {
            descartar(); // nothing of the old document is out of its place
            return true;
        }
        // Chosen once, so that a start killed half way here goes on as it began.
        const QString eleccion = dentro(m_ruta, kDestino);
        QString nombre;
        // A name of its own is held until the old document is in it: another program's new
        // document, copy or rename waits for it. Its own name is held by the caller.
        std::unique_ptr<BloqueoDocumento> bloqueoNombre;
        if (hayEntrada(eleccion)) {
            nombre = QString::fromUtf8(readWholeFile(eleccion, 4096));
            if (!nombreSolicitudValido(nombre) || nombre.contains(QLatin1Char('/')))
                return false;
            if (nombre != casa
                && !(bloqueoNombre = BloqueoDocumento::tomarSiLibre(dentro(p.padre, nombre + ext), nombre)))
                return false; // another program uses it: a later start goes on
        } else {
            const bool casaLibre = soloCarpeta ? !hayEntrada(carpetaCasa)
                                               : !hayEntrada(ficheroCasa) && (!hayEntrada(carpetaCasa) || carpetaVieja == carpetaCasa);
            // A folder with no document to go with it stays aside until its name is free.
            if (!casaLibre && soloCarpeta && !hayEntrada(ficheroCasa))
                return false;
            nombre = casaLibre ? casa : nombreRecuperado(p.padre, casa, ext, bloqueoNombre);
            if (nombre.isEmpty())
                return false;
            writeFileAtomically(eleccion, nombre.toUtf8());
        }
        const QString ficheroFinal = dentro(p.padre, nombre + ext);
        const QString carpetaFinal = dentro(p.padre, nombre);
        // The old folder under a name of its own goes with a copy of the document it belonged to.
        if (soloCarpeta && nombre != casa && !hayEntrada(ficheroFinal)) {
            writeTemporaryFile(ficheroFinal, readWholeFile(ficheroCasa, kLimiteDocumento))
                .putInPlace(ficheroFinal, Reemplazo::NoReemplazar);
        }
        if (!carpetaVieja.isEmpty() && carpetaVieja != carpetaFinal && !renombrarSinReemplazar(carpetaVieja, carpetaFinal))
            return false;
        avisar(PasoCopia::CarpetaDevuelta);
        if (ficheroAparte && !renombrarSinReemplazar(fichero(), ficheroFinal))
            return false;
        if (devuelto && nombre != casa)
            *devuelto = ficheroFinal;
        if (nombre != casa)
            avisos << textoDocumentoApartado(ficheroCasa, ficheroFinal);
        descartar();
        return true;
    }

    QString m_ruta;
    BloqueoRuta m_bloqueo;
};

// The parts of a copy under our names, removed unless they took their places.
struct Preparados {
    QString carpeta;
    BloqueoRuta bloqueo; // of the folder, while it is filled
    ArbolCopiado arbol;  // what the folder holds
    std::optional<TemporaryFile> fichero;
    ~Preparados()
    {
        if (!carpeta.isEmpty())
            borrarArbol(carpeta);
    }
};

// A name taken meanwhile, in a copy's words; `devuelto` where the document it was to replace is
// kept, when not under its own name.
DestinoOcupado destinoOcupado(const QString &destino, const QString &devuelto = {});

// Makes the folder aside of `plan`, records the plan in it, and has `mover` take the old document
// aside and put the new one in place; then the old document goes. A failure on the way puts it
// back first. The folder aside is named in `nombreApartado` as soon as it is made; failures
// name `destinoCarpeta`.
void conApartado(const Plan &plan, const QString &destinoCarpeta, QString &nombreApartado,
                 const std::function<void(const Apartado &)> &mover)
{
    Apartado apartado;
    if (!apartado.crear(dentro(plan.padre, plan.fichero)))
        throw errorCarpeta(destinoCarpeta, errno);
    nombreApartado = apartado.ruta();
    try {
        // Before the plan: a start that finds the plan finds this too.
        if (plan.arbol)
            writeFileAtomically(apartado.arbol(), *plan.arbol);
        writeFileAtomically(dentro(nombreApartado, kPlan), plan.texto());
        avisar(PasoCopia::Anotada);
        mover(apartado);
    } catch (const DestinoOcupado &e) {
        // A name taken meanwhile may keep the old document from its own: the user hears where it is.
        QString devuelto;
        apartado.resolver(plan, &devuelto);
        if (devuelto.isEmpty())
            throw;
        throw destinoOcupado(e.ruta(), devuelto);
    } catch (...) {
        // What cannot be put back stays aside, whole, in the folder of ours.
        apartado.resolver(plan);
        throw;
    }
    apartado.descartar();
    avisar(PasoCopia::Acabada);
}

DestinoOcupado destinoOcupado(const QString &destino, const QString &devuelto)
{
    const QString inicio =
        QString::fromUtf8("Mentre es copiava la sol·licitud, s'ha posat un altre fitxer o carpeta amb el nom \"")
        + QDir::toNativeSeparators(destino);
    if (devuelto.isEmpty())
        return DestinoOcupado(
            inicio + QString::fromUtf8("\". No s'hi ha substituït res: el que hi ha es conserva i la còpia no s'ha fet."),
            destino);
    return DestinoOcupado(inicio
                              + QString::fromUtf8("\", que es conserva, i la còpia no s'ha fet. El document que s'havia "
                                                  "de substituir no ha pogut tornar al seu nom: es conserva sencer "
                                                  "amb el nom \"")
                              + QDir::toNativeSeparators(devuelto) + QStringLiteral("\"."),
                          destino, devuelto);
}

// The rename's own words for a name taken meanwhile: the document `viejo` is whole, under its
// name or, when that was taken too, as `devuelto`.
DestinoOcupado renombreOcupado(const QString &destino, const QString &viejo, const QString &devuelto)
{
    const QString inicio = QString::fromUtf8("Mentre es canviava el nom de la sol·licitud \"") + viejo
        + QString::fromUtf8("\", s'ha posat un altre fitxer o carpeta amb el nom \"") + QDir::toNativeSeparators(destino)
        + QString::fromUtf8("\", que es conserva. La sol·licitud no s'ha reanomenat");
    if (devuelto.isEmpty())
        return DestinoOcupado(inicio + QString::fromUtf8(" i conserva el nom \"") + viejo + QStringLiteral("\"."), destino);
    return DestinoOcupado(inicio + QString::fromUtf8(" i es conserva sencera amb el nom \"")
                              + QDir::toNativeSeparators(devuelto) + QStringLiteral("\"."),
                          destino, devuelto);
}

// The file the user agreed to replace is no longer there: deleted or moved while the question was
// open. Nothing is copied; asked again, the user sees what is there now.
VvError ficheroDesaparecido(const QString &ruta)
{
    const QString texto = QString::fromUtf8("El fitxer \"") + QDir::toNativeSeparators(ruta)
        + QString::fromUtf8("\", que havia acceptat substituir, ja no hi és: s'ha esborrat o s'ha mogut mentre es feia "
                            "la pregunta. No s'hi ha copiat res; torni-ho a provar.");
    return VvError(texto, texto);
}

// Puts the new file at `destino` where nothing has that name: what took it meanwhile is kept.
void ponerSinReemplazar(TemporaryFile &nuevo, const QString &destino)
{
    try {
        nuevo.putInPlace(destino, Reemplazo::NoReemplazar);
    } catch (const VvError &) {
        if (hayEntrada(destino))
            throw destinoOcupado(destino);
        throw;
    }
}

// Takes `ruta` aside to `aparte`, only when it is the file or folder `previo`; what has the name
// by then and is not it is left there, and the copy stops. False when nothing has the name. A
// rename refused throws `fallo` of its error number.
bool apartarSiSigue(const QString &ruta, const QString &aparte, const Identidad &previo,
                    const std::function<VvError(int)> &fallo)
{
    if (!renombrarSinReemplazar(ruta, aparte)) {
        if (errno == ENOENT)
            return false;
        throw fallo(errno);
    }
    if (!sigueSiendo(aparte, previo, Comparacion::MismoObjeto)) {
        // Not what the user agreed to replace: it goes back before anything else moves.
        if (!renombrarSinReemplazar(aparte, ruta))
            throw fallo(errno); // kept aside, whole: the folder aside puts it back or keeps it
        throw destinoOcupado(ruta);
    }
    return true;
}

// Takes the old document aside, only the file and folder `reemplazables` names, and puts the new
// one in place where nothing else has its names; both parts prepared.
void sustituir(Preparados &preparados, const QString &destinoFichero, const QString &destinoCarpeta,
               const Reemplazables &reemplazables, QString &nombreApartado)
{
    const QFileInfo fi(destinoFichero);
    Plan plan{fi.absolutePath(),
              fi.fileName(),
              QFileInfo(destinoCarpeta).fileName(),
              reemplazables.fichero.has_value(),
              reemplazables.carpeta.has_value(),
              {},
              identidadDe(preparados.fichero->path()),
              identidadDe(preparados.carpeta),
              preparados.arbol.texto()};
    // A file or a link in the folder's place is the user's: it is not taken for a folder.
    if (plan.habiaCarpeta && hayEntrada(destinoCarpeta) && !esCarpetaPropia(destinoCarpeta))
        throw errorCarpeta(destinoCarpeta, EEXIST);
    conApartado(plan, destinoCarpeta, nombreApartado, [&](const Apartado &apartado) {
        if (plan.habiaCarpeta)
            apartarSiSigue(destinoCarpeta, apartado.carpeta(), *reemplazables.carpeta,
                           [&](int e) { return errorCarpeta(destinoCarpeta, e); });
        avisar(PasoCopia::CarpetaApartada);
        if (plan.habiaFichero
            && !apartarSiSigue(destinoFichero, apartado.fichero(), *reemplazables.fichero,
                               [&](int e) { return errorFichero(destinoFichero, e, OperacionFichero::Escribir); }))
            throw ficheroDesaparecido(destinoFichero);
        avisar(PasoCopia::FicheroApartado);
        if (!renombrarSinReemplazar(preparados.carpeta, destinoCarpeta)) {
            if (errno == EEXIST || errno == ENOTEMPTY)
                throw destinoOcupado(destinoCarpeta);
            throw errorCarpeta(destinoCarpeta, errno);
        }
        const QString carpetaPreparada = std::exchange(preparados.carpeta, QString());
        avisar(PasoCopia::CarpetaPuesta);
        try {
            ponerSinReemplazar(*preparados.fichero, destinoFichero);
        } catch (const DestinoOcupado &) {
            // The file that took the name meanwhile keeps it alone: the new folder goes back
            // among the copy's own, to be removed with them.
            if (sigueSiendo(destinoCarpeta, plan.carpetaNueva, Comparacion::MismoObjeto)
                && renombrarSinReemplazar(destinoCarpeta, carpetaPreparada))
                preparados.carpeta = carpetaPreparada;
            throw;
        }
        avisar(PasoCopia::FicheroPuesto);
    });
}

// A copy of a folder into itself, or over a folder that holds it, would lose the copy's source.
QString textoCarpetasUnaDinsLaAltra(const QString &origen, const QString &destino)
{
    return QString::fromUtf8("La carpeta \"") + QDir::toNativeSeparators(destino)
        + QString::fromUtf8("\" i la carpeta dels documents adjunts \"") + QDir::toNativeSeparators(origen)
        + QString::fromUtf8("\" són l'una dins de l'altra: no es pot substituir l'una sense perdre l'altra. "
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

AvanceCopia setAvanceCopia(AvanceCopia a)
{
    AvanceCopia previo = std::move(avanceCopia());
    avanceCopia() = std::move(a);
    return previo;
}

ObservadorCopia setObservadorCopia(ObservadorCopia o)
{
    ObservadorCopia previo = std::move(observador());
    observador() = std::move(o);
    return previo;
}

Reemplazables lugarActual(const QString &destinoFichero, const QString &destinoCarpeta)
{
    return {identidadDe(destinoFichero), identidadDe(destinoCarpeta)};
}

QString carpetaACopiar(const QString &carpeta, QStringList &omitidos)
{
    if (esCarpetaPropia(carpeta))
        return carpeta;
    if (hayEntrada(carpeta))
        omitidos << carpeta;
    return {};
}

QString textoNoCopiados(const QStringList &omitidos, const QString &carpeta)
{
    QStringList textos, rutas;
    for (const QString &o : omitidos) {
        if (!carpeta.isEmpty() && o == carpeta)
            textos << QString::fromUtf8("No s'ha copiat la carpeta de documents adjunts \"") + QDir::toNativeSeparators(o)
                    + QString::fromUtf8("\", perquè en el seu lloc hi ha un enllaç o un altre element que no és una "
                                        "carpeta: la còpia no té documents adjunts.");
        else
            rutas << QDir::toNativeSeparators(o);
    }
    if (!rutas.isEmpty())
        textos << QString::fromUtf8("No s'han copiat aquests elements de la carpeta de documents adjunts, perquè no "
                                    "són fitxers ni carpetes (enllaços, canonades amb nom, sòcols o dispositius):\n")
                + rutas.join(QLatin1Char('\n'));
    return textos.join(QLatin1Char('\n'));
}

OrigenCambiado::OrigenCambiado(QString ruta)
    : VvError(textoOrigenCambiado(ruta, false), textoOrigenCambiado(ruta, false)), m_ruta(std::move(ruta))
{
}

QString textoOrigenCambiado(const QString &fichero, bool importacion)
{
    return QString::fromUtf8("La sol·licitud \"") + QDir::toNativeSeparators(fichero)
        + QString::fromUtf8("\" ha canviat mentre es copiava: un altre programa l'ha desada o hi ha copiat o importat "
                            "una altra sol·licitud al damunt. ")
        + QString::fromUtf8(importacion ? "No se n'ha importat res; torni-ho a provar."
                                        : "No se n'ha copiat res; torni-ho a provar.");
}

namespace {

// ponerDocumento, with `comprobarOrigen` (when given) called once both new parts are written and
// before anything is put in place: it throws when what was copied is no longer the source.
QStringList ponerDocumentoComprobado(const QByteArray &fichero, const QString &destinoFichero,
                                     const QString &origenCarpeta, const QString &destinoCarpeta,
                                     const Reemplazables &reemplazables, const std::function<void()> &comprobarOrigen)
{
    Preparados preparados;
    QString apartado;
    QStringList omitidos;
    try {
        if (!origenCarpeta.isEmpty()) {
            const QString canonOrigen = QFileInfo(origenCarpeta).canonicalFilePath();
            // Neither may hold the other: replacing one would take the other with it.
            if (estaDentroDe(destinoCarpeta, canonOrigen) || estaDentroDe(canonOrigen, destinoCarpeta))
                throw VvError(textoCarpetasUnaDinsLaAltra(origenCarpeta, destinoCarpeta),
                              textoCarpetasUnaDinsLaAltra(origenCarpeta, destinoCarpeta));
            preparados.carpeta = crearCarpetaPropia(destinoCarpeta, kPrefijoTemporal, 0777, preparados.bloqueo);
            if (preparados.carpeta.isEmpty())
                throw errorCarpeta(destinoCarpeta, errno);
            copiarContenido(origenCarpeta, preparados.carpeta, preparados.arbol, omitidos);
        }
        preparados.fichero.emplace(writeTemporaryFile(destinoFichero, fichero));
        if (comprobarOrigen)
            comprobarOrigen();
        if (preparados.carpeta.isEmpty()) {
            // One step: the old file or the new one, whatever the moment.
            if (!reemplazables.fichero)
                ponerSinReemplazar(*preparados.fichero, destinoFichero);
            else if (!preparados.fichero->putInPlaceOver(destinoFichero, *reemplazables.fichero)) {
                if (hayEntrada(destinoFichero))
                    throw destinoOcupado(destinoFichero);
                throw ficheroDesaparecido(destinoFichero);
            }
            return omitidos;
        }
        avisar(PasoCopia::Preparada);
        sustituir(preparados, destinoFichero, destinoCarpeta, reemplazables, apartado);
    } catch (const DestinoOcupado &) {
        throw;
    } catch (const OrigenCambiado &) {
        throw;
    } catch (const VvError &e) {
        throw sinNombresNuestros(e, {preparados.carpeta, apartado}, destinoCarpeta);
    }
    return omitidos;
}

} // namespace

QStringList ponerDocumento(const QByteArray &fichero, const QString &destinoFichero, const QString &origenCarpeta,
                           const QString &destinoCarpeta, const Reemplazables &reemplazables)
{
    try {
        return ponerDocumentoComprobado(fichero, destinoFichero, origenCarpeta, destinoCarpeta, reemplazables, {});
    } catch (const OrigenCambiado &) {
        throw OrigenCambiado(origenCarpeta); // the document's folder, not the part of it that changed
    }
}

void renombrarDocumento(const QString &origenFichero, const QString &origenCarpeta, const QString &destinoFichero,
                        const QString &destinoCarpeta)
{
    QString apartado;
    try {
        // Nothing is replaced: a name taken meanwhile is refused.
        if (hayEntrada(destinoFichero))
            throw destinoOcupado(destinoFichero);
        if (hayEntrada(destinoCarpeta))
            throw destinoOcupado(destinoCarpeta);
        // The file is copied, so that a full disk shows before anything moves; the folder, which
        // may be large, is moved.
        TemporaryFile nuevo = writeTemporaryFile(destinoFichero, readWholeFile(origenFichero));
        avisar(PasoCopia::Preparada);
        const QFileInfo fi(destinoFichero);
        // A link in the folder's place is not the document's: it stays where it is.
        const bool conCarpeta = esCarpetaPropia(origenCarpeta);
        const Plan plan{fi.absolutePath(),
                        fi.fileName(),
                        QFileInfo(destinoCarpeta).fileName(),
                        true,
                        conCarpeta,
                        QFileInfo(origenCarpeta).fileName(),
                        identidadDe(nuevo.path()),
                        conCarpeta ? identidadDe(origenCarpeta) : std::nullopt};
        conApartado(plan, destinoCarpeta, apartado, [&](const Apartado &a) {
            if (!renombrar(origenFichero, a.fichero()))
                throw errorFichero(origenFichero, errno, OperacionFichero::Escribir);
            avisar(PasoCopia::FicheroApartado);
            if (plan.habiaCarpeta && !renombrarSinReemplazar(origenCarpeta, destinoCarpeta)) {
                if (errno == EEXIST || errno == ENOTEMPTY)
                    throw destinoOcupado(destinoCarpeta);
                throw errorCarpeta(destinoCarpeta, errno);
            }
            avisar(PasoCopia::CarpetaPuesta);
            try {
                ponerSinReemplazar(nuevo, destinoFichero);
            } catch (const DestinoOcupado &) {
                // The folder goes back to its document, which goes back under its old name.
                if (sigueSiendo(destinoCarpeta, plan.carpetaNueva, Comparacion::MismoObjeto))
                    renombrarSinReemplazar(destinoCarpeta, origenCarpeta);
                throw;
            }
            avisar(PasoCopia::FicheroPuesto);
        });
    } catch (const DestinoOcupado &e) {
        throw renombreOcupado(e.ruta(), QFileInfo(origenCarpeta).fileName(), e.devuelto());
    } catch (const VvError &e) {
        throw sinNombresNuestros(e, {apartado}, destinoCarpeta);
    }
}

QStringList copiarDocumento(const QString &origenFichero, const QString &destinoFichero, const QString &origenCarpeta,
                            const QString &destinoCarpeta, const Reemplazables &reemplazables)
{
    if (mismaRuta(origenFichero, destinoFichero))
        return {};
    const bool conCarpeta = !origenCarpeta.isEmpty() && !mismaRuta(destinoCarpeta, origenCarpeta);
    // What was read is checked to be the source still before anything is put in place: a save
    // over the file, or a copy over the folder, meanwhile would mix two documents.
    const auto ficheroLeido = identidadDe(origenFichero);
    const auto carpetaLeida = conCarpeta ? identidadDe(origenCarpeta) : std::nullopt;
    const QByteArray bytes = readWholeFile(origenFichero, kLimiteDocumento);
    const auto comprobar = [&] {
        if (identidadDe(origenFichero) != ficheroLeido
            || (conCarpeta && !sigueSiendo(origenCarpeta, carpetaLeida, Comparacion::MismoObjeto)))
            throw OrigenCambiado(origenFichero);
    };
    comprobar();
    try {
        return ponerDocumentoComprobado(bytes, destinoFichero, conCarpeta ? origenCarpeta : QString(), destinoCarpeta,
                                        reemplazables, comprobar);
    } catch (const OrigenCambiado &) {
        throw OrigenCambiado(origenFichero); // the document, not the part of it that changed
    }
}

QStringList recuperarCopiasInterrumpidas(const QString &carpeta)
{
    QStringList avisos;
    // What a killed delete left here (an old-version document being discarded, a copy's folder
    // being removed) is finished, or put back.
    for (const QString &aparte : Carpeta::abrir(carpeta, Enlaces::Seguir).acabarBorrados())
        avisos << textoBorradoInterrumpido(dentro(carpeta, aparte));
    const QDir dir(carpeta);
    const QDir::Filters filtro = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QFileInfo &e : dir.entryInfoList(filtro)) {
        if (!esNombrePropio(e.fileName(), kPrefijoApartado))
            continue;
        Apartado apartado(e.absoluteFilePath());
        if (!apartado.bloquear())
            continue;
        const QString plan = dentro(apartado.ruta(), kPlan);
        if (!hayEntrada(plan)) {
            // Killed before it recorded anything: nothing was moved into it.
            if (!hayEntrada(apartado.fichero()) && !hayEntrada(apartado.carpeta()))
                apartado.descartar();
            continue;
        }
        try {
            if (const auto p = Plan::leer(readWholeFile(plan, 4096), e.absolutePath())) {
                // A document another running program holds is left to it, and so is what was set
                // aside for it: a later start sees to it.
                const auto destino = BloqueoDocumento::tomarSiLibre(dentro(p->padre, p->fichero), p->carpeta);
                std::unique_ptr<BloqueoDocumento> origen;
                if (!p->origen.isEmpty())
                    origen = BloqueoDocumento::tomarSiLibre(dentro(p->padre, p->origen + identidad::GetExtension()),
                                                            p->origen);
                QString fallo;
                if (destino && (p->origen.isEmpty() || origen) && !apartado.resolver(*p, nullptr, &avisos, &fallo)
                    && !fallo.isEmpty())
                    avisos << textoApartadoPendiente(apartado.ruta(), fallo);
            }
        } catch (const VvError &) {
            // Unreadable, or held: left as it is, with the old document in it.
        }
    }
    for (const QFileInfo &e : dir.entryInfoList(filtro | QDir::Files)) {
        BloqueoRuta bloqueo;
        if (!isOwnTemporaryName(e.fileName()) || !bloqueo.tomar(e.absoluteFilePath()))
            continue;
        borrarArbol(e.absoluteFilePath());
    }
    return avisos;
}

} // namespace vv::shell
