// The agency server's reply from outside, as the code request reads it: the reply word, the
// code, and the header update of the stored document with a granted code. Properties: the
// word and the rest make up the trimmed body; a code that is taken reads back from the saved
// document, with the state and a digest that stays the same after saving and reading again.
#include "fuzz/fuzz_check.h"

#include "core/solicitud.h"
#include "submission/envio.h"

using namespace vv;
using namespace vv::submission;
namespace fd = vv::FicheroDatos;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Respuesta r = LeerRespuesta(entradaFuzz(data, size));
    VV_FUZZ_CHECK(!r.palabra.contains(QLatin1String("\r\n")));
    if (!r.cuerpo.isEmpty()) {
        VV_FUZZ_CHECK(r.cuerpo.front().unicode() > 0x20 && r.cuerpo.back().unicode() > 0x20);
    }
    const bool partido = r.cuerpo.contains(QLatin1String("\r\n"));
    VV_FUZZ_CHECK(r.cuerpo == (partido ? r.palabra + QLatin1String("\r\n") + r.resto : r.palabra));
    if (r.palabra != QLatin1String("OK") || !CodigoAceptable(r.resto))
        return 0;

    XmlDocument doc = fd::newSolicitudDocument(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1.0"));
    fd::GetSolicitud(doc).Get_Datos().Get_Campos().Add().Set_Nombre(QStringLiteral("solnif"));
    const QString hash = AnotarCodigo(fd::GetSolicitud(doc), r.resto);
    VV_FUZZ_CHECK(!hash.isEmpty());
    XmlDocument leido = XmlDocument::parse(doc.toBytes());
    const fd::TXMLCabeceraType cabecera = fd::GetSolicitud(leido).Get_Cabecera();
    VV_FUZZ_CHECK(cabecera.Get_CodigoZEVEZ() == r.resto);
    VV_FUZZ_CHECK(cabecera.Get_Estado() == QLatin1String("Presentada"));
    VV_FUZZ_CHECK(cabecera.Get_Hash() == hash);
    VV_FUZZ_CHECK(fd::updateHash(fd::GetSolicitud(leido)) == hash);
    return 0;
}
