#pragma once

// The pages of a PDF as pictures, rendered with pdftoppm, and where a colour
// sits on them.

#include <QColor>
#include <QImage>
#include <QRect>

#include <string>
#include <vector>

namespace printtest {

// Every page at `dpi` dots per inch; empty when the file is missing or unreadable.
std::vector<QImage> RenderPdf(const std::string& pdf, int dpi);

// The bounding box of the pixels within `tolerance` of `color` inside `area`
// (an empty rectangle when there are none).
QRect BoxOf(const QImage& page, QColor color, const QRect& area, int tolerance = 60);

// Whether every pixel inside `area` is near white.
bool IsBlank(const QImage& page, const QRect& area);

} // namespace printtest
