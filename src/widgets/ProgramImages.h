#pragma once

// The program's own images ("images/NAME" in the resource directory, drawn
// by the artwork generator at build time). A picture of NAME@2x.png is used
// where the device-pixel ratio is above 1, so buttons stay sharp on HiDPI
// screens; sizes are always logical pixels. User-interface thread.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace widgets {

// The directory of the images, with a trailing '/'.
QString ImageDirectory();

// "close.png" and "images/close.png" name the same image. A missing image
// gives a null pixmap (and one warning on the error output), so a window
// draws without it rather than failing. devicePixelRatio 0 means the
// application's own ratio.
QPixmap ProgramImage(const QString& name, qreal devicePixelRatio = 0);

// The logical size of an image (0 × 0 when it is missing): what the design
// calls the image's size, for buttons sized by their picture.
QSize ProgramImageSize(const QString& name);

// The image as an icon, sharp at device-pixel ratios 1 and 2 (null when missing).
QIcon ProgramIcon(const QString& name);

// A horizontal strip of equal square images (a toolbar's buttons), cut into
// pieces: strip "toolbar137" with variant "hot" is images/toolbar137_hot.png.
QPixmap StripImage(const QString& strip, const QString& variant, int index, int edge,
                   qreal devicePixelRatio = 0);

} // namespace widgets
