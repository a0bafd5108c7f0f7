// The print dialog's layout icons (75 × 93): a Letter sheet standing in the
// icon with a small photograph in each cell of the layout, drawn from the
// layouts' own cells so that icon and print always agree.

#include "Artwork.h"

#include "print/PrintFormat.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

namespace art {

namespace {

// The icon's design size; LayoutIcon divides the requested width by kIconWidth, so every margin
// below is in design pixels (k is 1 at 75 wide, 2 at 150 wide).
constexpr int kIconWidth = 75;
constexpr int kIconHeight = 93;

// Sky, a low sun and two hills: reads as a photograph at any size.
void MiniPhoto(QPainter& p, const QRectF& r) {
    // The clip keeps the scene inside r. It is dropped by restore() before the frame is drawn, so
    // the outline's pen, centred on the edge, is not cut in half.
    p.save();
    p.setClipRect(r);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x5B, 0x9B, 0xD5));
    sky.setColorAt(1, QColor(0xC9, 0xE2, 0xF5));
    p.fillRect(r, sky);
    // The sun's size follows the shorter side so it stays proportionate in long cells; a 40 × 20
    // cell gives d = 20 and a sun of radius 2.
    const qreal d = std::min(r.width(), r.height());
    p.setPen(Qt::NoPen);
    p.setBrush(kWarm);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), d * 0.1,
                  d * 0.1);
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top() + r.height() * 0.62);
    back.quadTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.42,
                r.left() + r.width() * 0.7, r.top() + r.height() * 0.66);
    back.lineTo(r.right(), r.top() + r.height() * 0.6);
    back.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(0x6A, 0xA8, 0x4F));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(r.left(), r.bottom());
    front.lineTo(r.left(), r.top() + r.height() * 0.8);
    front.quadTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.66, r.right(),
                 r.top() + r.height() * 0.78);
    front.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(0x3F, 0x7D, 0x3A));
    p.drawPath(front);
    p.restore();
    // A width of 0 makes a cosmetic pen: the frame stays one device pixel thick whatever the
    // painter's scale.
    p.setPen(QPen(QColor(0, 0, 0, 60), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void LayoutIcon(QPainter& p, const QSizeF& size, const print::CPrintFormat& format) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal k = size.width() / kIconWidth;
    // The 8k left over gives the 3k top margin plus room below for the shadow. The width keeps the
    // Letter 8.5 : 11 ratio; at 75 × 93 the sheet is 85 high and about 65.7 wide.
    const qreal sheetHeight = size.height() - 8 * k;
    const qreal sheetWidth = sheetHeight * 8.5 / 11;
    // The sheet is centred and then moved left by k, which offsets the shadow's 2k shift to the
    // right.
    const QRectF sheet((size.width() - sheetWidth) / 2 - k, 3 * k, sheetWidth, sheetHeight);
    // The shadow is the same rectangle moved 2k down and right, painted first so the white sheet
    // covers all of it except an L along the right and bottom edges.
    p.fillRect(sheet.translated(2 * k, 2 * k), QColor(0, 0, 0, 40));
    p.fillRect(sheet, Qt::white);
    p.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), k));
    p.drawRect(sheet);
    // A whole-sheet format ignores its cells and draws one photo inset 2k from the sheet's border.
    if (format.IsWholeSheet()) {
        MiniPhoto(p, sheet.adjusted(2 * k, 2 * k, -2 * k, -2 * k));
        return;
    }
    // The scales map the format's paper units to icon pixels, so cells must use the same units as
    // paperWidth and paperHeight. For example, a paperWidth of 850 on a 65.7-pixel sheet gives sx
    // ≈ 0.077, and a cell at x = 100 starts about 7.7 pixels in.
    const qreal sx = sheet.width() / format.paperWidth;
    const qreal sy = sheet.height() / format.paperHeight;
    for (const print::PrintCell& cell : format.cells) {
        MiniPhoto(p, QRectF(sheet.left() + cell.x * sx, sheet.top() + cell.y * sy, cell.width * sx,
                            cell.height * sy));
    }
}

} // namespace

std::vector<Picture> PrintLayoutPictures() {
    std::vector<Picture> pictures;
    // Each format gives one picture named after its iconId, so two formats sharing an iconId give
    // two pictures with the same name. The lambda holds its own copy of the format.
    for (const print::CPrintFormat& format : print::PrintFormats()) {
        pictures.push_back(
            {"print_layout_" + std::to_string(format.iconId), kIconWidth, kIconHeight,
             [format](QPainter& p, const QSizeF& size, State) { LayoutIcon(p, size, format); }});
    }
    return pictures;
}

} // namespace art
