#pragma once
// Byte channels the lexer reads from: a file opened by name, or a caller's stream. Both read
// through a window buffer, so that single bytes are cheap and stream data comes in one block.
#include "core/vverror.h"

#include <QByteArray>
#include <QFile>
#include <cstdint>
#include <memory>

class QIODevice;

namespace vv::pdf {

// The end of the input.
class TEEof : public VvError {
public:
    using VvError::VvError;
};

// The channel's reading budget is spent; the text is already positioned.
class TExcesoLectura : public VvError {
public:
    using VvError::VvError;
};

class TCanal {
public:
    virtual ~TCanal() = default;
    virtual void posicionar(int64_t desplazamiento) = 0;
    // From the end: -1 is the last byte.
    virtual void posicionarFinal(int64_t desplazamiento) = 0;
    virtual int64_t posicion() const = 0;
    // Raises TEEof at the end.
    virtual char leerCaracter() = 0;
    // The rest of a literal string whose "(" was just read, up to its closing ")" included.
    virtual QByteArray leerCadena() = 0;
    // Exactly n bytes, or a failure when fewer remain (checked before anything is allocated).
    virtual QByteArray leerBytes(int64_t n) = 0;
    virtual int64_t longitud() const = 0;
    // Up to n bytes from an offset, in one read, without moving the position: for scanning a
    // stretch of the file as a block. Fewer at the end of the input.
    virtual QByteArray leerBloque(int64_t desde, int64_t n) = 0;
};

// Buffered reading over a random-access device.
class TCanalDispositivo : public TCanal {
public:
    void posicionar(int64_t desplazamiento) override { m_pos = desplazamiento; }
    void posicionarFinal(int64_t desplazamiento) override { m_pos = m_longitud + desplazamiento; }
    int64_t posicion() const override { return m_pos; }
    char leerCaracter() override
    {
        if (++m_leidos > m_presupuesto)
            excederPresupuesto();
        const int64_t i = m_pos - m_inicio;
        if (i >= 0 && i < m_buf.size()) {
            ++m_pos;
            return m_buf.constData()[i];
        }
        return leerCaracterLento();
    }
    QByteArray leerCadena() override;
    QByteArray leerBytes(int64_t n) override;
    int64_t longitud() const override { return m_longitud; }
    QByteArray leerBloque(int64_t desde, int64_t n) override;

protected:
    void abrir(QIODevice *dispositivo);
    QIODevice *m_disp = nullptr;

private:
    char leerCaracterLento();
    bool cargar(int64_t desde);
    [[noreturn]] void excederPresupuesto() const;
    QByteArray m_buf;
    int64_t m_inicio = 0;
    int64_t m_pos = 0;
    int64_t m_longitud = 0;
    // Bytes handed out so far and the most a file of this length may cost. A sound file is
    // read about once; objects that overlap (a string, comment or stream running over the
    // objects after it) would be read again for each of them, in time and memory that grow
    // with the square of the file.
    int64_t m_leidos = 0;
    int64_t m_presupuesto = 0;
};

// A file opened read-only by name; closed when the channel goes.
class TCanalArchivo : public TCanalDispositivo {
public:
    // Opened without waiting; anything but a plain file is refused. Raises the platform's open
    // error when the file cannot be opened.
    explicit TCanalArchivo(const QString &nombre);

private:
    QFile m_archivo;
};

// A caller's stream, not owned; put back at position 0 on creation and destruction.
class TCanalMemoria : public TCanalDispositivo {
public:
    explicit TCanalMemoria(QIODevice &stream);
    ~TCanalMemoria() override;
};

} // namespace vv::pdf
