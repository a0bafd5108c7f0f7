// Pictures of the controls: the splitter grip, the drop-down arrow, the
// address bar's ends and middle, the search box, the rating star, the
// check marks of the file list's check mode and the sync dialog's buttons.

#include "Artwork.h"

#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace art {
namespace {

// Draws six rows of two dimples. The column centres sit 1.5 either side of the middle, and the
// rows start at y 3 and step by 4.8. At width 6 the columns fall at x 1.5 and 4.5, and the last
// row at y 27 fits inside the height of 30. The dark dot, shifted half a pixel down and right, is
// drawn first so the light dot covers most of it.
void Grabber(QPainter& p, const QSizeF& size, State) {
    // Two columns of dimples: a dark hollow under a light dot.
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 2; ++col) {
            const QPointF c(size.width() / 2 - 1.5 + col * 3, 3 + row * 4.8);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 200));
            p.drawEllipse(c + QPointF(0.5, 0.5), 1.1, 1.1);
            p.setBrush(QColor(150, 150, 150));
            p.drawEllipse(c, 0.9, 0.9);
        }
    }
}

// Draws a downward triangle 7 wide and 4 tall around the centre. In the 9×16 picture, its top edge
// lies at y 6.5 and its tip at y 10.5. The colour follows the state through Ink.
void Dropdown(QPainter& p, const QSizeF& size, State state) {
    QPainterPath arrow;
    const qreal x = size.width() / 2;
    const qreal y = size.height() / 2;
    arrow.moveTo(x - 3.5, y - 1.5);
    arrow.lineTo(x + 3.5, y - 1.5);
    arrow.lineTo(x, y + 2.5);
    arrow.closeSubpath();
    p.fillPath(arrow, Ink(state));
}

// The text fields on the dark bars: a capsule with an inset look.
QPainterPath Capsule(const QRectF& rect, bool roundLeft, bool roundRight) {
    // The radius is half the height, so each rounded end is a full semicircle. The outline runs
    // along the top from left to right, then down the right end, then right to left along the
    // bottom, then up the left end. Each arc sweeps -180 degrees: the right one from 90 (top) to
    // 270 (bottom), and the left one from 270 back to 90.
    const qreal r = rect.height() / 2;
    QPainterPath path;
    path.moveTo(roundLeft ? rect.left() + r : rect.left(), rect.top());
    path.lineTo(roundRight ? rect.right() - r : rect.right(), rect.top());
    if (roundRight) {
        path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -180);
    } else {
        path.lineTo(rect.right(), rect.bottom());
    }
    path.lineTo(roundLeft ? rect.left() + r : rect.left(), rect.bottom());
    if (roundLeft) {
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 270, -180);
    } else {
        path.lineTo(rect.left(), rect.top());
    }
    path.closeSubpath();
    return path;
}

void FieldPiece(QPainter& p, const QSizeF& size, bool roundLeft, bool roundRight) {
    // Drawn a little wider than the piece where it joins the next one, so
    // the rim runs on without a seam.
    const qreal left = roundLeft ? 0.5 : -2;
    const qreal right = roundRight ? size.width() - 0.5 : size.width() + 2;
    const QRectF field(left, 0.5, right - left, size.height() - 1);
    const QPainterPath path = Capsule(field, roundLeft, roundRight);
    // The gradient is darkest at the top, reaches the field colour at 35% and grows lighter
    // towards the bottom, which gives the sunken look.
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(6, 6, 6));
    fill.setColorAt(0.35, kFieldFill);
    fill.setColorAt(1, QColor(34, 34, 34));
    p.fillPath(path, fill);
    p.strokePath(path, QPen(kFieldRim, 1));
}

// Fills an 11×10 box from `at`, with a tab at the top left. A 1-high translucent dark band at y+5
// marks the front flap.
void FolderGlyph(QPainter& p, const QPointF& at, const QColor& color) {
    QPainterPath folder;
    folder.moveTo(at + QPointF(0, 2));
    folder.lineTo(at + QPointF(4, 2));
    folder.lineTo(at + QPointF(5.5, 3.5));
    folder.lineTo(at + QPointF(11, 3.5));
    folder.lineTo(at + QPointF(11, 10));
    folder.lineTo(at + QPointF(0, 10));
    folder.closeSubpath();
    p.fillPath(folder, color);
    p.fillRect(QRectF(at + QPointF(0, 5), QSizeF(11, 1)), QColor(0, 0, 0, 70));
}

// Draws a glass disc whose three colours are tinted by state. The white arrow spans the middle
// radius, from -0.5r to +0.5r, and its head is 0.55r long.
void GoGlyph(QPainter& p, const QPointF& centre, qreal radius, State state) {
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    FillGlass(p, disc, Tint(QColor(84, 200, 110), state), Tint(QColor(20, 110, 44), state),
              Tint(QColor(120, 220, 140), state), 0.8);
    DrawArrow(p, centre + QPointF(-radius * 0.5, 0), centre + QPointF(radius * 0.5, 0),
              radius * 0.55, Stroke(Qt::white, 1.5));
}

void NavBarLeft(QPainter& p, const QSizeF& size, State) {
    // In the 20×20 piece, the folder at (6,4) takes up x 6–17 and y 6–14.
    FieldPiece(p, size, true, false);
    FolderGlyph(p, QPointF(6, 4), QColor(226, 178, 80));
}

void NavBarStretch(QPainter& p, const QSizeF& size, State) {
    FieldPiece(p, size, false, false);
}

void NavBarRight(QPainter& p, const QSizeF& size, State state) {
    FieldPiece(p, size, false, true);
    // The disc is centred 10 from the right edge with radius 6.5. At width 20 it spans x 3.5–16.5,
    // inside the rounded end.
    GoGlyph(p, QPointF(size.width() - 10, size.height() / 2), 6.5, state);
}

// The handle starts 0.72r along each axis, about 1.02r from the centre and just outside the ring.
// It is drawn 1.5 times thicker than the ring.
void Magnifier(QPainter& p, const QPointF& centre, qreal radius, const QColor& color, qreal width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(color, width));
    p.drawEllipse(centre, radius, radius);
    const QPointF handle = centre + QPointF(radius * 0.72, radius * 0.72);
    p.setPen(Stroke(color, width * 1.5));
    p.drawLine(handle, handle + QPointF(radius * 0.75, radius * 0.75));
}

// Draws a capsule rounded at both ends. The magnifier is grey when the box is empty and drawn in
// ink when it is full. The go disc at x 135.5 sits 11.5 from the right edge, a position set by the
// 147×20 size in the table.
void SearchField(QPainter& p, const QSizeF& size, bool full) {
    const QRectF field(0.5, 0.5, size.width() - 1, size.height() - 1);
    const QPainterPath path = Capsule(field, true, true);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, QColor(6, 6, 6));
    fill.setColorAt(0.35, kFieldFill);
    fill.setColorAt(1, QColor(34, 34, 34));
    p.fillPath(path, fill);
    p.strokePath(path, QPen(kFieldRim, 1));
    Magnifier(p, QPointF(9.5, 8.5), 4, full ? kInk : QColor(150, 150, 150), 1.4);
    if (full) {
        GoGlyph(p, QPointF(135.5, 10.5), 6.5, State::Normal);
    }
}

void SearchEmpty(QPainter& p, const QSizeF& size, State) {
    SearchField(p, size, false);
}

void SearchFull(QPainter& p, const QSizeF& size, State) {
    SearchField(p, size, true);
}

// The help window's search box sits on the light body: darker glyphs.
void SearchIcon(QPainter& p, const QSizeF&, State) {
    // Draws at fixed coordinates for the 16×16 row, and ignores size and state.
    Magnifier(p, QPointF(6.5, 6.5), 4.2, QColor(80, 80, 80), 1.5);
}

void Go(QPainter& p, const QSizeF& size, State state) {
    // The radius is half the width minus 1: 7 at width 16, which leaves a pixel of margin.
    GoGlyph(p, QPointF(size.width() / 2, size.height() / 2), size.width() / 2 - 1, state);
}

// Draws ten points that alternate between the outer and inner radius every 36 degrees, starting at
// -90, which is straight up. For the 14-wide star, outer = 6.4 and inner = 2.88. The centre is
// moved 0.6 down.
void Star(QPainter& p, const QSizeF& size, State) {
    QPainterPath star;
    const QPointF c(size.width() / 2, size.height() / 2 + 0.6);
    const qreal outer = size.width() / 2 - 0.6;
    const qreal inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point = c + QPointF(r * std::cos(a), r * std::sin(a));
        // The first point starts the path and each later one extends it.
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    FillGlass(p, star, QColor(255, 214, 90), QColor(226, 140, 20), QColor(150, 90, 10), 0.8);
}

void RoundBadge(QPainter& p, const QSizeF& size, const QColor& top, const QColor& bottom) {
    // The disc is inset 4 on every side. The shadow, which is 2 larger and 1.5 lower, goes first,
    // then the white ring 2 larger, then the glass face, so each layer covers the one before. At
    // 48, the face spans 4–44 and the ring spans 2–46.
    const QRectF disc(4, 4, size.width() - 8, size.height() - 8);
    QPainterPath path;
    path.addEllipse(disc);
    // A shadow below, then the white ring, then the glass face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(disc.translated(0, 1.5).adjusted(-2, -2, 2, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(disc.adjusted(-2, -2, 2, 2));
    FillGlass(p, path, top, bottom, bottom.darker(130), 1);
}

void GreenCheck(QPainter& p, const QSizeF& size, State) {
    RoundBadge(p, size, QColor(92, 206, 110), QColor(26, 124, 52));
    QPainterPath tick;
    // The tick's points are fractions of the size, and its stroke is size/11 wide, about 4.4 at
    // 48.
    tick.moveTo(size.width() * 0.30, size.height() * 0.52);
    tick.lineTo(size.width() * 0.44, size.height() * 0.66);
    tick.lineTo(size.width() * 0.71, size.height() * 0.36);
    p.strokePath(tick, Stroke(Qt::white, size.width() / 11));
}

void RedCross(QPainter& p, const QSizeF& size, State) {
    RoundBadge(p, size, QColor(238, 96, 84), QColor(160, 26, 20));
    // Draws both strokes of the cross from 35% to 65% of the width on each axis, through the
    // centre.
    const qreal a = size.width() * 0.35;
    const qreal b = size.width() * 0.65;
    p.setPen(Stroke(Qt::white, size.width() / 11));
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(a, b), QPointF(b, a));
}

// The sync dialog's picture buttons sit on the light body.
void Login(QPainter& p, const QSizeF&, State state) {
    // An arrow entering a door.
    p.setBrush(Qt::NoBrush);
    // The door has three sides and is open on the left at x 12. The arrow runs from x 3 to 14,
    // through that gap. The coordinates are fixed for the 24×24 row.
    p.setPen(Stroke(Tint(QColor(60, 60, 60), state), 1.8));
    QPainterPath door;
    door.moveTo(12, 4);
    door.lineTo(19, 4);
    door.lineTo(19, 20);
    door.lineTo(12, 20);
    p.drawPath(door);
    DrawArrow(p, QPointF(3, 12), QPointF(14, 12), 4.5, Stroke(Tint(kAccent, state), 2.4));
}

// Draws a grey head, and shoulders curving up from y 21, closed by a straight line along y 21. A
// green plus sits at (19,8) with arms 4 long. All its colours pass through Tint.
void CreateAccount(QPainter& p, const QSizeF&, State state) {
    const QColor body = Tint(QColor(70, 70, 70), state);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QPointF(10, 8), 4, 4);
    QPainterPath shoulders;
    shoulders.moveTo(2.5, 21);
    shoulders.cubicTo(3, 14, 17, 14, 17.5, 21);
    shoulders.closeSubpath();
    p.fillPath(shoulders, body);
    p.setPen(Stroke(Tint(kGo, state), 2.4));
    p.drawLine(QPointF(19, 4), QPointF(19, 12));
    p.drawLine(QPointF(15, 8), QPointF(23, 8));
}

} // namespace

// Each row gives the file name, the logical width and height, and the draw function. No row sets
// withHover, so none of these pictures gets an _over file.
std::vector<Picture> ControlPictures() {
    return {
        {"grabber-vert", 6, 30, Grabber},
        {"dropdown", 9, 16, Dropdown},
        {"NavBarLeft", 20, 20, NavBarLeft},
        {"NavBarStretch", 4, 20, NavBarStretch},
        {"NavBarRight", 20, 20, NavBarRight},
        {"search_empty", 147, 20, SearchEmpty},
        {"search_full", 147, 20, SearchFull},
        {"search", 16, 16, SearchIcon},
        {"go", 16, 16, Go},
        {"rating", 14, 14, Star},
        {"round_green_chk", 48, 48, GreenCheck},
        {"round_red_cross", 48, 48, RedCross},
        {"login", 24, 24, Login},
        {"create_account", 24, 24, CreateAccount},
    };
}

} // namespace art
