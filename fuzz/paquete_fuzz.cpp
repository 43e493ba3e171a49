// The `tforms` package from outside: a page document read by cargarXML, the attachment data read
// by both base64 decoders (whole and piecewise) and by ZlibB64AStream, and the package text
// built from them. Properties: piecewise decoding, cut anywhere, gives what whole decoding
// gives; encoding then decoding gives the bytes back, with and without zlib.
#include "fuzz/fuzz_check.h"

#include "annex/tforms.h"
#include "core/base64.h"
#include "core/vverror.h"

using namespace vv;

namespace {

// The bound the package reader keeps to in this target: far above any real attachment, and
// low enough that a bomb is caught before the memory limit.
constexpr qsizetype kMaximo = qsizetype(64) << 20;

void base64(const QByteArray &bytes)
{
    const QByteArray entero = DecodificaB64(bytes);
    VV_FUZZ_CHECK(entero.size() <= TamanoDecodificado(bytes.size()));
    // Cut at a point the input chooses, in three pieces.
    const qsizetype a = bytes.isEmpty() ? 0 : uchar(bytes[0]) % (bytes.size() + 1);
    const qsizetype b = bytes.size() < 2 ? a : qMax(a, qsizetype(uchar(bytes[1])) * 7 % (bytes.size() + 1));
    QByteArray trozos(TamanoDecodificado(bytes.size()) + 3, Qt::Uninitialized);
    B64DecoderState estado;
    qsizetype n = DecodificaB64Parcial(bytes.constData(), a, trozos.data(), estado);
    n += DecodificaB64Parcial(bytes.constData() + a, b - a, trozos.data() + n, estado);
    n += DecodificaB64Parcial(bytes.constData() + b, bytes.size() - b, trozos.data() + n, estado);
    n += DecodificaB64Fin(trozos.data() + n, estado);
    trozos.truncate(n);
    VV_FUZZ_CHECK(trozos == entero);

    VV_FUZZ_CHECK(B64AStream(CodificaB64(bytes)) == bytes);
    VV_FUZZ_CHECK(CodificaB64Alt(bytes).size() == TamanoB64(bytes.size()));
    VV_FUZZ_CHECK(ZlibB64AStream(TextoZlibB64(bytes), kMaximo) == bytes);
    try {
        const QByteArray inflado = ZlibB64AStream(bytes, kMaximo);
        VV_FUZZ_CHECK(inflado.size() <= kMaximo);
    } catch (const VvError &) {
    }
}

void paquete(const QByteArray &bytes)
{
    TXMLTFORMS p;
    try {
        p.anadirDocumento(bytes);
        VV_FUZZ_CHECK(p.numDocumentos() == 1);
    } catch (const VvError &) {
        VV_FUZZ_CHECK(p.numDocumentos() == 0);
    }
    p.anadirAnexo(QString::fromLatin1(bytes.left(40)), bytes, 1);
    p.anadirAnexo(QStringLiteral("xmltelma.xml"), bytes, 3);
    p.anadirAnexo(QStringLiteral("x"), bytes, 2);
    for (int i = 0; i < p.numAnexos(); ++i) {
        try {
            p.streamAnexo(i);
        } catch (const VvError &) {
        }
    }
    p.obtenerXML(0);
    // The text a page document keeps reads again as a page document.
    if (p.numDocumentos() == 1)
        p.anadirDocumento(p.documento(0)->texto());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = entradaFuzz(data, size);
    base64(bytes);
    paquete(bytes);
    return 0;
}
