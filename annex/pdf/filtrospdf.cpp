/*
 * Decodes a stream's data for the reader. A single FlateDecode filter, if present, is inflated by
 * zlib in fixed chunks under a byte limit, and then a PNG or TIFF predictor named in DecodeParms
 * is undone on the inflated bytes. decodificarFlujo picks the filter and parameters out of the
 * stream dictionary, inflar yields the raw bytes, and predecir reverses the prediction row by row.
 * Every refusal is raised through fallo.
 */
#include "annex/pdf/filtrospdf.h"

#include <zlib.h>

#include <algorithm>

namespace vv::pdf {

namespace {
// Shared by inflar and the unfiltered path, so that both report an over-long result with the same
// defect kind.
[[noreturn]] void excede()
{
    fallo(DefectoPDF::Inflado, QStringLiteral("El flujo descomprimido supera el tamaño permitido."));
}

QByteArray inflar(const QByteArray &datos, int64_t limite)
{
    // Zero-initialised so that zlib uses its default allocator; inflateInit expects zlib-wrapped
    // data, header included.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        fallo(QStringLiteral("Error descomprimiendo flujo."));
    QByteArray r;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(datos.constData()));
    z.avail_in = static_cast<uInt>(datos.size());
    // Output comes 32 KiB at a time, and the limit is checked before each piece joins the result:
    // with a limit of 100000, a fourth full chunk (131072 bytes in all) is refused before it is
    // appended.
    char trozo[1 << 15];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef *>(trozo);
        z.avail_out = sizeof trozo;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const qsizetype n = static_cast<qsizetype>(sizeof trozo - z.avail_out);
        // Z_BUF_ERROR means no progress was possible, as when the input ends inside the stream; it
        // is taken as an end rather than a failure.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
            // zlib's state is released before each failure, since control does not come back here.
            inflateEnd(&z);
            fallo(QStringLiteral("Error descomprimiendo flujo."));
        }
        if (r.size() + n > limite) {
            inflateEnd(&z);
            excede();
        }
        r.append(trozo, n);
        // A stream cut short still gives what it holds, as viewers read it.
        if (rc == Z_STREAM_END || rc == Z_BUF_ERROR || (n == 0 && z.avail_in == 0))
            break;
    }
    inflateEnd(&z);
    return r;
}

// Reads an integer parameter: the default when there is no dictionary or the key is absent or not
// a number, otherwise the value passed through parteEntera with the range 0 to maximo.
int64_t entero(const TDiccionario *d, const char *clave, int64_t porDefecto, int64_t maximo)
{
    const auto *n = d ? d->obtenerComo<TNumero>(clave) : nullptr;
    return n ? parteEntera(n->valor(), 0, maximo) : porDefecto;
}

// PNG predictors (10 to 15: one filter byte per row) and the TIFF predictor 2.
QByteArray predecir(const QByteArray &datos, const TDiccionario *parms)
{
    // Predictor 1, the default, and any value of 0 or 1 leave the data unchanged.
    const int64_t predictor = entero(parms, "Predictor", 1, 100);
    if (predictor <= 1)
        return datos;
    const int64_t colores = std::max<int64_t>(1, entero(parms, "Colors", 1, 32));
    const int64_t bits = std::max<int64_t>(1, entero(parms, "BitsPerComponent", 8, 16));
    const int64_t columnas = std::max<int64_t>(1, entero(parms, "Columns", 1, int64_t(1) << 24));
    // Bytes per pixel, at least 1, and bytes per row: Colors 3 at 8 bits gives bpp 3, and Columns
    // 5 at one colour and 8 bits gives a 5-byte row.
    const int64_t bpp = std::max<int64_t>(1, (colores * bits + 7) / 8);
    const int64_t fila = (colores * bits * columnas + 7) / 8;
    const auto *in = reinterpret_cast<const uint8_t *>(datos.constData());
    QByteArray r;
    if (predictor == 2) {
        if (bits != 8)
            fallo(QStringLiteral("Predictor de flujo no soportado."));
        r = datos;
        auto *o = reinterpret_cast<uint8_t *>(r.data());
        // Each byte adds the byte bpp places before it in the same row, working on a copy of the
        // input; a trailing part shorter than a row is left as it is.
        for (int64_t inicio = 0; inicio + fila <= r.size(); inicio += fila)
            for (int64_t i = bpp; i < fila; ++i)
                o[inicio + i] = static_cast<uint8_t>(o[inicio + i] + o[inicio + i - bpp]);
        return r;
    }
    if (predictor < 10)
        fallo(QStringLiteral("Predictor de flujo no soportado."));
    // PNG rows carry a leading filter byte, so each takes fila + 1 input bytes and leftovers are
    // dropped: 13 bytes with 5-byte rows give 2 rows and 10 output bytes.
    const int64_t filas = datos.size() / (fila + 1);
    r.resize(static_cast<qsizetype>(filas * fila));
    auto *o = reinterpret_cast<uint8_t *>(r.data());
    for (int64_t f = 0; f < filas; ++f) {
        const uint8_t tipo = in[f * (fila + 1)];
        const uint8_t *src = in + f * (fila + 1) + 1;
        uint8_t *dst = o + f * fila;
        // The row above is read from output already decoded; the first row sees zeros above, as
        // bytes left of the first pixel do.
        const uint8_t *arriba = f > 0 ? dst - fila : nullptr;
        for (int64_t i = 0; i < fila; ++i) {
            const int a = i >= bpp ? dst[i - bpp] : 0;
            const int b = arriba ? arriba[i] : 0;
            const int c = (arriba && i >= bpp) ? arriba[i - bpp] : 0;
            int v = src[i];
            switch (tipo) {
            case 0:
                break;
            case 1:
                v += a;
                break;
            case 2:
                v += b;
                break;
            case 3:
                v += (a + b) / 2;
                break;
            // Paeth picks the neighbour nearest to a + b - c, with ties going to the left, then
            // above, then upper left.
            case 4: {
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                v += (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                break;
            }
            default:
                fallo(QStringLiteral("Predictor de flujo no soportado."));
            }
            // Sums wrap modulo 256 through the cast.
            dst[i] = static_cast<uint8_t>(v);
        }
    }
    return r;
}
} // namespace

QByteArray decodificarFlujo(const TFlujo &flujo, int64_t limite)
{
    const TDiccionario &d = flujo.diccionario();
    const TObjetoPDF *filtro = d.obtener("Filter");
    const TObjetoPDF *parms = d.obtener("DecodeParms");
    // A filter array is accepted only with a single entry; its parameters are then the first entry
    // of a DecodeParms array.
    if (const auto *v = filtro ? filtro->como<TVector>() : nullptr) {
        if (v->elementos().cuenta() > 1)
            fallo(QStringLiteral("Filtro de flujo no soportado."));
        filtro = v->elementos().item(0);
        if (const auto *pv = parms ? parms->como<TVector>() : nullptr)
            parms = pv->elementos().item(0);
    }
    if (!filtro || filtro->como<TNull>()) {
        // Unfiltered data is held to the same limit as inflated output.
        if (flujo.datos().size() > limite)
            excede();
        return flujo.datos();
    }
    const auto *nombre = filtro->como<TNombre>();
    // Fl is the abbreviated name of the same filter.
    if (!nombre || (nombre->texto() != "FlateDecode" && nombre->texto() != "Fl"))
        fallo(QStringLiteral("Filtro de flujo no soportado."));
    // Parameters that are not a dictionary count as none, so no predictor is applied.
    return predecir(inflar(flujo.datos(), limite), parms ? parms->como<TDiccionario>() : nullptr);
}

} // namespace vv::pdf
