/*
 * Encodes a QImage as JPEG in memory through libjpeg's compressor and turns libjpeg's fatal errors
 * into VvError. The picture is first converted to 8-bit grey or packed RGB, so each Qt scanline is
 * exactly a row libjpeg reads. Errors jump back into codificarJpeg through setjmp and longjmp,
 * where the compressor and the output buffer are released before the throw.
 */
#include "core/jpeg.h"

#include "core/vverror.h"

#include <QImage>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace vv {

namespace {

// libjpeg's error manager with room for a jump target and the formatted message; base must stay
// the first member so that cinfo->err can be cast back to the whole struct.
struct ErrorJpeg {
    jpeg_error_mgr base;
    std::jmp_buf salto;
    char mensaje[JMSG_LENGTH_MAX];
};

// Replaces the default error_exit, which would end the process: it formats the message, then jumps
// back to the setjmp in codificarJpeg instead of returning.
void salirConError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorJpeg *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->mensaje);
    std::longjmp(err->salto, 1);
}

} // namespace

QByteArray codificarJpeg(const QImage &imagen)
{
    if (imagen.isNull())
        throw VvError(QStringLiteral("JPEG: empty picture"));
    const bool gris = imagen.allGray();
    const QImage fuente = imagen.convertToFormat(gris ? QImage::Format_Grayscale8 : QImage::Format_RGB888);

    jpeg_compress_struct cinfo{};
    ErrorJpeg err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = salirConError;
    unsigned char *buffer = nullptr;
    unsigned long tamano = 0;
    // Reached again through longjmp after a libjpeg error; buffer is null or holds what
    // jpeg_mem_dest allocated so far.
    if (setjmp(err.salto)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw VvError(QStringLiteral("JPEG: ") + QString::fromLocal8Bit(err.mensaje));
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &tamano);
    cinfo.image_width = JDIMENSION(fuente.width());
    cinfo.image_height = JDIMENSION(fuente.height());
    cinfo.input_components = gris ? 1 : 3;
    cinfo.in_color_space = gris ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Set after jpeg_set_defaults, which would reset it; TRUE limits the tables to baseline
    // values.
    jpeg_set_quality(&cinfo, 100, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    // A sampling factor of 1 on every component means no chroma subsampling.
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows of Format_Grayscale8 and Format_RGB888 match the 1 or 3 components declared above;
        // libjpeg only reads the row, hence the const_cast.
        JSAMPROW fila = const_cast<JSAMPROW>(fuente.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &fila, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(tamano));
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

} // namespace vv
