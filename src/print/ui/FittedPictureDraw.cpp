/*
 * Converts a fitted picture's pixels to a QImage, then paints the placed part into a cell, scaling
 * from canvas units to cell units and turning it a quarter when the fit asks for it.
 */
#include "print/ui/FittedPictureDraw.h"

#include "imaging/draw/ImageDraw.h"

#include <QPainter>

namespace print {

QImage ToPrintImage(const FittedPicture& picture) {
    QImage image = imaging::ToQImage(picture.pixels);
    if (image.isNull() || !picture.pixels.AlphaIsValid()) {
        return image;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha rows are read in reverse order: scanline 0 takes alpha row height − 1.
            const int alpha = picture.pixels.AlphaGet(x, height - 1 - y);
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
        }
    }
    return image;
}

void DrawFittedPicture(QPainter& painter, const QRectF& cell, const FittedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        return;
    }
    const QImage image = ToPrintImage(picture);
    if (image.isNull()) {
        return;
    }
    // Scale from canvas to cell: a 2000-unit-wide canvas in a 400-wide cell gives sx 0.2, so
    // placed.left 100 starts 20 in from the cell's left edge.
    const double sx = cell.width() / picture.width;
    const double sy = cell.height() / picture.height;
    const ImageRect& p = picture.placed;
    const QRectF target(cell.left() + p.left * sx, cell.top() + p.top * sy, (p.right - p.left) * sx,
                        (p.bottom - p.top) * sy);
    // save and restore keep the render hint and the rotation from leaking into later drawing on
    // the shared painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture.turned) {
        painter.drawImage(target, image);
        painter.restore();
        return;
    }
    // Upright pixels into the turned place: a quarter turn clockwise about
    // the target's centre, where the picture's width runs down the page.
    painter.translate(target.center());
    painter.rotate(90);
    // The rectangle's width and height are swapped and it is centred on the origin, so after the
    // 90° turn it covers target exactly.
    painter.drawImage(
        QRectF(-target.height() / 2, -target.width() / 2, target.height(), target.width()), image);
    painter.restore();
}

} // namespace print
