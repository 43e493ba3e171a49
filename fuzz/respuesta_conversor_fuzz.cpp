// The page converter's answer from outside: the exchange file read as the PDF run reads it, and
// the verdict drawn from it. Property: any answer either lets the run go on or stops it with
// the library's error; nothing else escapes.
#include "fuzz/fuzz_check.h"

#include "annex/pipeline.h"
#include "core/vverror.h"

using namespace vv;
using namespace vv::annex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<XmlDocument> respuesta = LeerComApp(entradaFuzz(data, size));
    try {
        ResultadoComApp(respuesta);
        VV_FUZZ_CHECK(respuesta && respuesta->root());
    } catch (const VvError &) {
    }
    return 0;
}
