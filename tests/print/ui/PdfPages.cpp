/*
 * Turns PDF output into images by running pdftoppm into a temporary directory. It then finds the
 * bounding box of a colour on a page, or checks that an area is white. Pixels are compared channel
 * by channel within a tolerance, so edge blending and JPEG colour shifts still match.
 */
#include "PdfPages.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace printtest {

namespace {

// Each of red, green and blue must be within tolerance. For example, at the default of 60 the test
// green (0, 200, 0) matches (40, 160, 30).
bool Near(QRgb pixel, QColor color, int tolerance) {
    return std::abs(qRed(pixel) - color.red()) <= tolerance &&
           std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

} // namespace

std::vector<QImage> RenderPdf(const std::string& pdf, int dpi) {
    std::vector<QImage> pages;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return pages;
    }
    // pdftoppm writes one p-N.ppm file per page. A nonzero result, which includes the program
    // failing to start, leaves the list empty.
    const int status = QProcess::execute(
        "pdftoppm", {"-r", QString::number(dpi), QString::fromStdString(pdf), dir.filePath("p")});
    if (status != 0) {
        return pages;
    }
    // Sorting by name gives page order, because pdftoppm pads the page numbers to the same width.
    const QStringList files = QDir(dir.path()).entryList({"p-*.ppm"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Converted to RGB32, so the scan-line reads below can treat each pixel as a QRgb.
        pages.push_back(QImage(dir.filePath(file)).convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

QRect BoxOf(const QImage& page, QColor color, const QRect& area, int tolerance) {
    QRect box;
    // Clipped to the page, so no scan line outside the image is read. An area entirely off the
    // page gives an empty box.
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (Near(line[x], color, tolerance)) {
                // Each matching pixel is united into the box as a 1 × 1 rectangle. Uniting an
                // empty QRect with a rectangle gives that rectangle, so the first match starts the
                // box.
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

bool IsBlank(const QImage& page, const QRect& area) {
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Allows 20 per channel, tighter than BoxOf's default of 60, so even faint marks make
            // an area count as not blank.
            if (!Near(line[x], Qt::white, 20)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace printtest
