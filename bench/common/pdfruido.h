#pragma once
// PDF files of a given size for the benchmarks: pages with a line of text and a noisy picture,
// so that the file reaches its size honestly. Needs a QGuiApplication.
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QString>

namespace vvbench {

inline void escribirPdfRuido(const QString &ruta, int paginas, int ladoImagen)
{
    QPdfWriter w(ruta);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(72);
    QPainter p(&w);
    QRandomGenerator rng(paginas);
    for (int i = 0; i < paginas; ++i) {
        if (i > 0)
            w.newPage();
        p.drawText(QPointF(72, 72), QStringLiteral("Pagina %1").arg(i + 1));
        if (ladoImagen > 0) {
            QImage img(ladoImagen, ladoImagen, QImage::Format_RGB888);
            for (int y = 0; y < ladoImagen; ++y) {
                uchar *linea = img.scanLine(y);
                for (int x = 0; x < ladoImagen * 3; ++x)
                    linea[x] = static_cast<uchar>(rng.bounded(256));
            }
            p.drawImage(QRectF(72, 100, 400, 400), img);
        }
    }
}

} // namespace vvbench
