// The stored document from outside: the encrypted file's reader, then the `solicitud` tree as
// opening reads it (header, fields, every stored table into a grid, the company records).
// Properties: decryption never fails on 24 bytes or more; encrypting and decrypting gives the
// bytes back; what the canonical writer wrote reads back to the same text.
#include "fuzz/fuzz_check.h"

#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/vverror.h"
#include "core/xmltree.h"
#include "form/registrosempresas.h"

using namespace vv;
using namespace vv::FicheroDatos;

namespace {

TCrypto &crypto()
{
    // Fixed salts and IVs: the same input always takes the same path.
    static TCrypto c([](unsigned char *out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = static_cast<unsigned char>(i * 37 + 11);
    });
    return c;
}

void cifrado(const QByteArray &bytes)
{
    try {
        crypto().DesencriptarStream(bytes);
        VV_FUZZ_CHECK(bytes.size() >= 24);
    } catch (const VvError &) {
        VV_FUZZ_CHECK(bytes.size() < 24);
    }
    crypto().DesencriptarStreamRelleno(bytes);
    crypto().QuitarRelleno(bytes);
    const QByteArray cifrada = crypto().EncriptarStream(bytes);
    VV_FUZZ_CHECK(cifrada.size() == bytes.size() + 24);
    VV_FUZZ_CHECK(crypto().DesencriptarStream(cifrada) == bytes);
    if (const auto relleno = crypto().EncriptarStreamRelleno(bytes)) {
        const auto vuelta = crypto().DesencriptarStreamRelleno(*relleno);
        VV_FUZZ_CHECK(vuelta && *vuelta == bytes);
    }
}

void documento(const QByteArray &bytes)
{
    XmlDocument doc;
    try {
        doc = XmlDocument::parse(bytes);
    } catch (const VvError &) {
        return;
    }
    const QByteArray escrito = doc.toBytes();
    try {
        TXMLSolicitudType raiz = GetSolicitud(doc);
        const TXMLCabeceraType cabecera = raiz.Get_Cabecera();
        cabecera.Get_Hash();
        cabecera.Get_Estado();
        cabecera.Get_CodigoZEVEZ();
        cabecera.Get_Versionform();
        const TXMLDatosType datos = raiz.Get_Datos();
        const TXMLCamposType campos = datos.Get_Campos();
        for (int i = 0; i < campos.Count() && i < 2000; ++i) {
            campos.Get_Campo(i).Get_Nombre();
            campos.Get_Campo(i).Get_Valor();
        }
        const TXMLTablasType tablas = datos.Get_Tablas();
        for (XmlElement *t : tablas.node()->elements(QStringLiteral("tabla"))) {
            const TXMLTablaType tabla(t);
            GridData grid(tabla.Get_Id(), 6);
            CargarFilasEnGrid(tabla.Get_Filas(), grid, false);
            GridData empresa(tabla.Get_Id(), 3);
            CargarFilasEnGrid(tabla.Get_Filas(), empresa, true);
            AjustarFilasGrid(grid);
            GridVacio(&grid);
        }
        XmlElement &anexos = *datos.Get_Anexos().node();
        const QList<form::FilaEmpresa> filas = form::filasEmpresas(anexos);
        for (XmlElement *a : anexos.elements(QStringLiteral("anexo"))) {
            form::resumenAnexo(*a);
            form::campoAnexo(*a, QStringLiteral("fitxemnif"));
        }
        for (int i = 0; i < filas.size(); ++i)
            form::nifRepetido(filas, i, filas[i].nif);
        if (!filas.isEmpty())
            form::eliminarAnexo(anexos, 1);
        updateHash(raiz);
    } catch (const VvError &) {
    }
    // The canonical writer's text is read back to itself.
    const QByteArray otra = XmlDocument::parse(escrito).toBytes();
    VV_FUZZ_CHECK(otra == escrito);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = entradaFuzz(data, size);
    cifrado(bytes);
    documento(bytes);
    return 0;
}
