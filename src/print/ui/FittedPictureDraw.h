#pragma once

// Drawing a fitted picture into its cell with QPainter, for the preview and
// the printer alike: the placed part of the canvas, turned a quarter
// clockwise when the fit says so. Any thread that owns the painter.

#include "print/PictureFit.h"

#include <QImage>
#include <QRectF>

class QPainter;

namespace print {

// The picture's pixels as a QImage (with its alpha plane when it has one).
QImage ToPrintImage(const FittedPicture& picture);

// `cell` receives the whole canvas of the picture.
void DrawFittedPicture(QPainter& painter, const QRectF& cell, const FittedPicture& picture);

} // namespace print
