#include "annex/pdf/canal.h"

#include "core/carpeta.h"

#include <QFile>

#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace vv::pdf {

namespace {
constexpr int64_t kVentana = 1 << 16;
// After a jump (to an indirect stream length, a cross-reference section, an object) only a few
// bytes are usually read before the next jump: a small window avoids copying a large one each time.
constexpr int64_t kVentanaSalto = 1 << 12;
// Reading budget: three times the file plus a little for tiny files.
constexpr int64_t kVecesLongitud = 3;
constexpr int64_t kHolgura = 1 << 16;
}

void TCanalDispositivo::abrir(QIODevice *dispositivo)
{
    m_disp = dispositivo;
    m_longitud = dispositivo->size();
    m_pos = 0;
    m_inicio = 0;
    m_buf.clear();
    m_leidos = 0;
    m_presupuesto = kVecesLongitud * m_longitud + kHolgura;
}

void TCanalDispositivo::excederPresupuesto() const
{
    throw TExcesoLectura(QStringLiteral("Error en desplazamiento: ") + QString::number(m_pos)
                  + QStringLiteral(". Los objetos del fichero se solapan."));
}

bool TCanalDispositivo::cargar(int64_t desde)
{
    if (desde < 0 || desde >= m_longitud)
        return false;
    // Walking backwards (the search for the last number) loads the window that ends here.
    int64_t inicio = desde;
    int64_t ventana = kVentanaSalto;
    if (!m_buf.isEmpty() && desde < m_inicio && desde >= m_inicio - kVentana) {
        inicio = std::max<int64_t>(0, desde - kVentana + 1);
        ventana = kVentana;
    } else if (!m_buf.isEmpty() && desde == m_inicio + m_buf.size()) {
        ventana = kVentana; // reading on from the window before
    }
    if (!m_disp->seek(inicio))
        return false;
    m_buf = m_disp->read(std::min(ventana, m_longitud - inicio));
    m_inicio = inicio;
    if (desde - m_inicio >= m_buf.size())
        return false;
    return !m_buf.isEmpty();
}

char TCanalDispositivo::leerCaracterLento()
{
    if (!cargar(m_pos))
        throw TEEof(QStringLiteral("Fin de fichero alcanzado."));
    return m_buf.constData()[m_pos++ - m_inicio];
}

QByteArray TCanalDispositivo::leerCadena()
{
    QByteArray r;
    int profundidad = 1;
    bool escapado = false;
    for (;;) {
        char c;
        try {
            c = leerCaracter();
        } catch (const TEEof &) {
            throw TEEof(QStringLiteral("Fin de fichero alcanzado leyendo cadena PDF."));
        }
        r.append(c);
        // A backslash escapes the next byte only when it is not itself escaped, so "(C:\\)"
        // ends at its last parenthesis.
        if (escapado) {
            escapado = false;
        } else if (c == '\\') {
            escapado = true;
        } else if (c == '(') {
            ++profundidad;
        } else if (c == ')') {
            if (profundidad == 1)
                return r;
            --profundidad;
        }
    }
}

QByteArray TCanalDispositivo::leerBytes(int64_t n)
{
    if (n < 0 || m_pos < 0 || n > m_longitud - m_pos)
        throw VvError(QStringLiteral("No se han podido leer ") + QString::number(n)
                      + QStringLiteral(" bytes del Stream."));
    if (n == 0)
        return {};
    if (n > m_presupuesto - m_leidos)
        excederPresupuesto();
    m_leidos += n;
    const int64_t i = m_pos - m_inicio;
    QByteArray r;
    if (i >= 0 && i + n <= m_buf.size()) {
        r = m_buf.mid(static_cast<qsizetype>(i), static_cast<qsizetype>(n));
    } else {
        if (!m_disp->seek(m_pos))
            throw VvError(QStringLiteral("No se han podido leer ") + QString::number(n)
                          + QStringLiteral(" bytes del Stream."));
        r = m_disp->read(n);
        if (r.size() != n)
            throw VvError(QStringLiteral("No se han podido leer ") + QString::number(n)
                          + QStringLiteral(" bytes del Stream."));
    }
    m_pos += n;
    return r;
}

TCanalArchivo::TCanalArchivo(const QString &nombre) : m_archivo(nombre)
{
    // Opened without waiting, and read only as a plain file: a named pipe would hold the reader
    // in open() until some writer came, and a device could feed it without end.
    Apertura a = abrirSinEsperar(AT_FDCWD, QFile::encodeName(nombre), O_RDONLY, Enlaces::Seguir);
    if (a.noNormal())
        throw VvError(QStringLiteral("El archivo no es un archivo normal: ") + nombre);
    if (!a.abierto())
        throw VvError(QString::fromLocal8Bit(std::strerror(a.error)));
    if (!m_archivo.open(a.fd.fd(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw VvError(m_archivo.errorString());
    a.fd.soltar();
    abrir(&m_archivo);
}

TCanalMemoria::TCanalMemoria(QIODevice &stream)
{
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        throw VvError(stream.errorString());
    stream.seek(0);
    abrir(&stream);
}

TCanalMemoria::~TCanalMemoria() { m_disp->seek(0); }

} // namespace vv::pdf
