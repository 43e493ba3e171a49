#pragma once
// JPEG encoding through libjpeg with fixed settings: baseline, quality 100, no chroma
// subsampling, grey pictures stored as one grey channel. Thin bars (a 1-pixel barcode module)
// stay sharp, and the bytes are the same on every run with the same library.
#include <QByteArray>

class QImage;

namespace vv {

// The picture as JPEG bytes. Throws VvError with libjpeg's message when encoding fails.
QByteArray codificarJpeg(const QImage &imagen);

} // namespace vv
