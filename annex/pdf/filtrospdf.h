#pragma once
// Decoding of the two kinds of stream the reader itself must look inside: cross-reference
// streams and object streams. Only what those use is supported (no filter or FlateDecode, with
// or without a PNG or TIFF predictor); the document's other streams are never decoded.
#include "annex/pdf/objetopdf.h"

#include <QByteArray>
#include <cstdint>

namespace vv::pdf {

// The stream's decoded bytes; refuses other filters, and output beyond the limit (a small file
// that inflates without end is refused before it is held in memory).
QByteArray decodificarFlujo(const TFlujo &flujo, int64_t limite);

} // namespace vv::pdf
