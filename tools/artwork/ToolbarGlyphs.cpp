// The toolbar strips: one 24 × 24 glyph per button, light line art on the
// dark bars with a touch of colour, in the order of each toolbar's images.
// Strip 137 is the main toolbar, 32998 the thumbnail-size buttons, 32999
// the viewer's toolbar.

#include "Artwork.h"

#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace art {
namespace {

// Every glyph draws in a 24 × 24 box at the origin.
struct Box {
    // Saves the painter, then maps the 24 × 24 design box onto the cell; a 48 × 48 cell scales by
    // 2. The brush is cleared so plain outline calls don't fill.
    Box(QPainter& painter, const QRectF& cell) : p(painter) {
        p.save();
        p.translate(cell.topLeft());
        p.scale(cell.width() / 24.0, cell.height() / 24.0);
        p.setBrush(Qt::NoBrush);
    }
    // Restores the state saved by the constructor, so each glyph's transform, pens and brushes end
    // with the Box's scope.
    ~Box() { p.restore(); }
    QPainter& p;
};

// Fills a hill silhouette with peaks at 38 % and 80 % of the width and a dip at 62 %, then adds a
// sun whose radius is 14 % of the height. It leaves the pen at NoPen, so callers set their own pen
// afterwards.
void Mountain(QPainter& p, const QRectF& r, State state) {
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.42);
    hill.lineTo(r.left() + r.width() * 0.62, r.top() + r.height() * 0.72);
    hill.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.5);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.fillPath(hill, Tint(kAccent, state));
    p.setPen(Qt::NoPen);
    p.setBrush(Tint(kWarm, state));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.78, r.top() + r.height() * 0.25),
                  r.height() * 0.14, r.height() * 0.14);
    p.setBrush(Qt::NoBrush);
}

// A framed picture.
void Photo(QPainter& p, const QRectF& r, State state) {
    // The scene is inset by 1.5 so the frame's 1.5-wide stroke, drawn on top, overlaps only the
    // scene's edge.
    Mountain(p, r.adjusted(1.5, 1.5, -1.5, -1.5), state);
    p.setPen(Stroke(Ink(state), 1.5));
    p.drawRoundedRect(r, 1.5, 1.5);
}

// A round sign in a corner: '+', '-' or 'x' on a coloured disc.
void Badge(QPainter& p, QPointF c, const QColor& color, char sign, State state) {
    // A disc of radius 5; the dark translucent rim sets it apart from the glyph it overlaps.
    p.setPen(QPen(QColor(0, 0, 0, 160), 1.2));
    p.setBrush(Tint(color, state));
    p.drawEllipse(c, 5, 5);
    p.setPen(Stroke(Qt::white, 1.7));
    // Only 'x' draws a cross. Every other sign draws the horizontal bar, and '+' adds the vertical
    // one, so any character besides 'x' and '+' gives a minus.
    if (sign == 'x') {
        p.drawLine(c + QPointF(-2.2, -2.2), c + QPointF(2.2, 2.2));
        p.drawLine(c + QPointF(-2.2, 2.2), c + QPointF(2.2, -2.2));
    } else {
        p.drawLine(c + QPointF(-2.8, 0), c + QPointF(2.8, 0));
        if (sign == '+') {
            p.drawLine(c + QPointF(0, -2.8), c + QPointF(0, 2.8));
        }
    }
    p.setBrush(Qt::NoBrush);
}

void Viewer(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Photo(b.p, QRectF(3, 4, 18, 13), state);
    b.p.setPen(Stroke(Ink(state), 1.5));
    // The neck runs from the photo's bottom edge (y 17) down to the base at y 20.5, so the photo
    // reads as a screen on a stand.
    b.p.drawLine(QPointF(12, 17), QPointF(12, 20));
    b.p.drawLine(QPointF(8, 20.5), QPointF(16, 20.5));
}

void Pencil(QPainter& p, State state) {
    // The rotation is wrapped in its own save/restore so it does not affect the photo or the Box's
    // scale. Turning by -45° puts the body's local x axis towards the upper right, so the tip at
    // negative x points down and left, towards the photo.
    p.save();
    p.translate(15.5, 13.5);
    p.rotate(-45);
    QPainterPath body;
    body.addRoundedRect(QRectF(-7, -2.2, 12, 4.4), 1, 1);
    p.fillPath(body, Tint(kWarm, state));
    p.strokePath(body, QPen(QColor(0, 0, 0, 170), 0.8));
    QPainterPath tip;
    tip.moveTo(-7, -2.2);
    tip.lineTo(-10.5, 0);
    tip.lineTo(-7, 2.2);
    tip.closeSubpath();
    p.fillPath(tip, Ink(state));
    p.restore();
}

void EditWith(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    // The photo is kept small and at the upper left so the pencil, centred at (15.5, 13.5),
    // overlaps only its lower-right corner.
    Photo(b.p, QRectF(2.5, 3.5, 14, 11), state);
    Pencil(b.p, state);
}

void Album(QPainter& p, const QRectF& r, State state) {
    p.setPen(Stroke(Ink(state), 1.4));
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(r, 1.5, 1.5);
    p.drawLine(QPointF(r.left() + 3, r.top()), QPointF(r.left() + 3, r.bottom()));
    p.setBrush(Qt::NoBrush);
    Mountain(p, QRectF(r.left() + 5, r.top() + 3, r.width() - 7, r.height() * 0.45), state);
}

void RemoveFromAlbum(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Album(b.p, QRectF(4, 2.5, 13, 17), state);
    Badge(b.p, QPointF(17.5, 17.5), kAlert, '-', state);
}

void RemoveFromAllAlbums(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    // The back album is drawn first so the front one, down and to the left, covers it; the badge
    // comes last so it sits above both.
    Album(b.p, QRectF(7, 1.5, 12, 15), state);
    Album(b.p, QRectF(3, 4.5, 12, 15), state);
    Badge(b.p, QPointF(17.5, 17.5), kAlert, 'x', state);
}

void Printer(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    p.setPen(Stroke(Ink(state), 1.4));
    // The paper tray at the top, stroked only; the body drawn next covers its bottom edge.
    p.drawRect(QRectF(7, 3, 10, 6));
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
    p.fillPath(body, QColor(0, 0, 0, 120));
    p.drawPath(body);
    // The outgoing sheet uses the ink colour as its fill, over the body's lower part. The accent
    // lines on it stand for printed text, and the green dot is the power light.
    p.setBrush(Ink(state));
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setPen(QPen(Tint(kAccent, state), 1));
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
    p.drawLine(QPointF(9, 19), QPointF(13, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(Tint(kGo, state));
    p.drawEllipse(QPointF(18, 11.5), 1, 1);
}

void Help(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 9.5, 9.5);
    // The disc gets the blue glass fill, tinted for the button's state. The question mark is a
    // stroked two-curve path with a separate dot below it.
    FillGlass(p, disc, Tint(QColor(60, 172, 230), state), Tint(kAccentDeep, state),
              Tint(kAccentLight, state));
    QPainterPath mark;
    mark.moveTo(8.8, 9.2);
    mark.cubicTo(8.8, 5.2, 15.4, 5.2, 15.4, 9.0);
    mark.cubicTo(15.4, 11.4, 12, 11.6, 12, 14.2);
    p.strokePath(mark, Stroke(Qt::white, 2.1));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 17.3), 1.3, 1.3);
}

void Sparkle(QPainter& p, QPointF c, qreal r, State state) {
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        // Even steps sit on the outer radius and odd steps at 30 % of it, starting straight up and
        // moving 45° each step, which gives a four-pointed star. With r = 5 the points lie 5 from
        // the centre and the notches 1.5.
        const qreal radius = i % 2 == 0 ? r : r * 0.3;
        const qreal a = qDegreesToRadians(-90.0 + i * 45.0);
        const QPointF point = c + QPointF(radius * std::cos(a), radius * std::sin(a));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.fillPath(star, Tint(kWarm, state));
}

void BatchEdit(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    b.p.setPen(Stroke(Ink(state), 1.2));
    b.p.drawRoundedRect(QRectF(7.5, 2.5, 13, 10), 1.5, 1.5);
    // Each frame is backed by a dark fill before it is drawn, so it hides the frame behind it. The
    // three are painted back to front.
    b.p.fillRect(QRectF(5, 5, 14, 11), QColor(0, 0, 0, 140));
    b.p.drawRoundedRect(QRectF(5, 5, 13, 10), 1.5, 1.5);
    b.p.fillRect(QRectF(2.5, 8, 14, 11), QColor(0, 0, 0, 160));
    Photo(b.p, QRectF(2.5, 8.5, 13, 10), state);
    Sparkle(b.p, QPointF(19, 17), 5, state);
}

void Tiles(QPainter& p, int perRow, qreal from, qreal to, State state) {
    const qreal gap = 1.5;
    // The span from `from` to `to` is shared by perRow tiles and perRow - 1 gaps on both axes. For
    // 2 tiles over 3..18 the edge is (15 - 1.5) / 2 = 6.75; for 3 tiles it is (15 - 3) / 3 = 4.
    const qreal edge = (to - from - gap * (perRow - 1)) / perRow;
    for (int row = 0; row < perRow; ++row) {
        for (int col = 0; col < perRow; ++col) {
            const QRectF tile(from + col * (edge + gap), from + row * (edge + gap), edge, edge);
            // Tile colours alternate by the parity of row + col, giving a checkerboard.
            p.fillRect(tile, (row + col) % 2 ? Ink(state) : Tint(kAccentLight, state));
        }
    }
}

void BiggerThumbnails(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Tiles(b.p, 2, 3, 18, state);
    Badge(b.p, QPointF(18, 18), kGo, '+', state);
}

void SmallerThumbnails(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Tiles(b.p, 3, 3, 18, state);
    Badge(b.p, QPointF(18, 18), kGo, '-', state);
}

void ReturnToBrowser(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    // The wider span 3..21 with no badge gives tiles of (18 - 3) / 3 = 5.
    Tiles(b.p, 3, 3, 21, state);
}

void Save(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    QPainterPath disk;
    // A square with its top-right corner cut off, the floppy's outline. The shutter and label are
    // painted over its glass fill.
    disk.moveTo(3.5, 3.5);
    disk.lineTo(17.5, 3.5);
    disk.lineTo(20.5, 6.5);
    disk.lineTo(20.5, 20.5);
    disk.lineTo(3.5, 20.5);
    disk.closeSubpath();
    FillGlass(p, disk, Tint(QColor(60, 150, 210), state), Tint(kAccentDeep, state), Ink(state),
              1.2);
    p.fillRect(QRectF(7, 3.5, 9, 6), Ink(state));
    p.fillRect(QRectF(13, 4.5, 2, 4), Tint(kAccentDeep, state));
    // Only the label's alpha follows the state: 90 when disabled and 235 otherwise.
    p.fillRect(QRectF(6.5, 13, 11, 7.5),
               QColor(250, 250, 250, state == State::Disabled ? 90 : 235));
}

// The lens is centred at (10, 10) with radius 6.5, which is where ZoomIn and ZoomOut centre their
// signs. The handle runs from just outside the rim to the corner.
void Magnify(QPainter& p, State state) {
    p.setPen(Stroke(Ink(state), 1.8));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(Tint(kWarm, state), 3));
    p.drawLine(QPointF(15, 15), QPointF(20.5, 20.5));
}

void ZoomIn(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Magnify(b.p, state);
    b.p.setPen(Stroke(Ink(state), 1.8));
    b.p.drawLine(QPointF(7, 10), QPointF(13, 10));
    b.p.drawLine(QPointF(10, 7), QPointF(10, 13));
}

void ZoomOut(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Magnify(b.p, state);
    b.p.setPen(Stroke(Ink(state), 1.8));
    b.p.drawLine(QPointF(7, 10), QPointF(13, 10));
}

void ZoomToFit(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    Photo(p, QRectF(7, 8, 10, 8), state);
    p.setPen(Stroke(Tint(kAccentLight, state), 1.6));
    for (const QPointF& corner : {QPointF(3, 3), QPointF(21, 3), QPointF(21, 21), QPointF(3, 21)}) {
        // Each corner's arms point inwards. At (21, 3), sx = -1 and sy = 1, so the arms run left
        // to x 16 and down to y 8.
        const qreal sx = corner.x() < 12 ? 1 : -1;
        const qreal sy = corner.y() < 12 ? 1 : -1;
        p.drawLine(corner, corner + QPointF(5 * sx, 0));
        p.drawLine(corner, corner + QPointF(0, 5 * sy));
    }
}

void Fullsize(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    p.setPen(Stroke(Ink(state), 2));
    // Two upright strokes, each with a short flag at the top left, and a colon between them form a
    // "1:1".
    for (qreal x : {6.5, 17.5}) {
        p.drawLine(QPointF(x, 6), QPointF(x, 18));
        p.drawLine(QPointF(x, 6), QPointF(x - 2.5, 8.5));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Tint(kWarm, state));
    p.drawEllipse(QPointF(12, 9.5), 1.4, 1.4);
    p.drawEllipse(QPointF(12, 15.5), 1.4, 1.4);
}

// A curved arrow over the top, its head on the left (undo) or right (redo).
void CurvedArrow(QPainter& p, bool towardsLeft, State state) {
    p.save();
    // For redo, translating by 24 and then scaling x by -1 maps x to 24 - x, mirroring the same
    // path inside the box. save/restore undoes the mirror afterwards.
    if (!towardsLeft) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    QPainterPath curve;
    curve.moveTo(19, 18);
    curve.cubicTo(19, 7, 9, 6, 6, 11);
    p.strokePath(curve, Stroke(Ink(state), 2));
    QPainterPath head;
    head.moveTo(3.5, 15.5);
    head.lineTo(4.2, 7.8);
    head.lineTo(10.6, 12.2);
    head.closeSubpath();
    p.fillPath(head, Tint(kAccentLight, state));
    p.restore();
}

void Undo(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    CurvedArrow(b.p, true, state);
}

void Redo(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    CurvedArrow(b.p, false, state);
}

void Rotate(QPainter& p, bool left, State state) {
    p.save();
    // The same mirroring as CurvedArrow. It flips the photo as well as the arrow, so the two
    // rotations are exact mirror images.
    if (!left) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    Photo(p, QRectF(9, 10, 12, 10), state);
    QPainterPath turn;
    turn.moveTo(14, 5);
    turn.cubicTo(8, 3, 4, 7, 4, 13);
    p.strokePath(turn, Stroke(Tint(kAccentLight, state), 1.8));
    QPainterPath head;
    head.moveTo(1, 11);
    head.lineTo(7, 11);
    head.lineTo(4, 16);
    head.closeSubpath();
    p.fillPath(head, Tint(kAccentLight, state));
    p.restore();
}

void RotateLeft(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Rotate(b.p, true, state);
}

void RotateRight(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    Rotate(b.p, false, state);
}

void AdjustImage(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    p.setPen(Stroke(Tint(kWarm, state), 1.6));
    // Eight rays at 45° steps, each running from radius 8 to 10.5, around the 5.5-radius disc.
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(i * 45.0);
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(QPointF(12, 12) + dir * 8, QPointF(12, 12) + dir * 10.5);
    }
    p.setPen(Stroke(Ink(state), 1.5));
    p.drawEllipse(QPointF(12, 12), 5.5, 5.5);
    QPainterPath half;
    half.moveTo(12, 6.5);
    // The arc starts at the top (90°) and sweeps 180° through the left, so the filled shape is the
    // left half of the disc.
    half.arcTo(QRectF(6.5, 6.5, 11, 11), 90, 180);
    half.closeSubpath();
    p.fillPath(half, Ink(state));
}

void Crop(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    p.setPen(Stroke(Ink(state), 2));
    // Two interlocking L shapes, one in ink and one in accent blue, offset so each one's corner
    // sits inside the other's.
    p.drawLine(QPointF(7, 2.5), QPointF(7, 17));
    p.drawLine(QPointF(7, 17), QPointF(21.5, 17));
    p.setPen(Stroke(Tint(kAccentLight, state), 2));
    p.drawLine(QPointF(2.5, 7), QPointF(17, 7));
    p.drawLine(QPointF(17, 7), QPointF(17, 21.5));
}

void RedEye(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    QPainterPath eye;
    // The eye is an almond made of two quadratic curves. The red iris, the dark pupil and the
    // white glint are stacked on it in that order.
    eye.moveTo(2, 12);
    eye.quadTo(12, 2, 22, 12);
    eye.quadTo(12, 22, 2, 12);
    eye.closeSubpath();
    p.fillPath(eye, Ink(state));
    p.setPen(Qt::NoPen);
    p.setBrush(Tint(kAlert, state));
    p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
    p.setBrush(QColor(20, 0, 0));
    p.drawEllipse(QPointF(12, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(13.3, 10.7), 0.9, 0.9);
}

void Tint3(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    p.setPen(Qt::NoPen);
    // Plus mode adds the colours where the discs overlap, so the pairs and the centre brighten.
    // The mode is set back to SourceOver before the Box restores the painter.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    const std::pair<QPointF, QColor> discs[] = {
        {QPointF(12, 8.5), QColor(220, 40, 40)},
        {QPointF(8.5, 14.5), QColor(40, 200, 60)},
        {QPointF(15.5, 14.5), QColor(50, 90, 240)},
    };
    for (const auto& [centre, colour] : discs) {
        p.setBrush(Tint(colour, state));
        p.drawEllipse(centre, 6, 6);
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Negative(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    const QRectF frame(3, 4, 18, 16);
    p.fillRect(frame, Ink(state));
    QPainterPath hill;
    hill.moveTo(frame.bottomLeft());
    hill.lineTo(9.5, 10);
    hill.lineTo(13.5, 15);
    hill.lineTo(16.5, 11.5);
    hill.lineTo(frame.bottomRight());
    hill.closeSubpath();
    p.fillPath(hill, QColor(20, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(Tint(kAccentDeep, state));
    p.drawEllipse(QPointF(16.5, 8), 2, 2);
}

void BlackAndWhite(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    for (int i = 0; i < 4; ++i) {
        // Bands step down by 70, giving levels 250, 180, 110 and 40. Each band is 4.5 wide, so
        // together they fill x 3..21.
        const int level = 250 - i * 70;
        QColor grey(level, level, level);
        // The disabled look here only lowers the alpha; the greys are not passed through Tint.
        if (state == State::Disabled) {
            grey.setAlpha(110);
        }
        p.fillRect(QRectF(3 + i * 4.5, 4, 4.5, 16), grey);
    }
    p.setPen(Stroke(Ink(state), 1.2));
    p.drawRect(QRectF(3, 4, 18, 16));
}

void Slideshow(QPainter& painter, const QRectF& cell, State state) {
    Box b(painter, cell);
    QPainter& p = b.p;
    p.setPen(Stroke(Ink(state), 1.5));
    p.setBrush(QColor(0, 0, 0, 110));
    // A dark translucent screen with a green play triangle centred in it.
    p.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 2, 2);
    QPainterPath play;
    play.moveTo(9.5, 8);
    play.lineTo(16.5, 12);
    play.lineTo(9.5, 16);
    play.closeSubpath();
    p.fillPath(play, Tint(kGo, state));
}

} // namespace

// Each strip lists its glyphs in the order of its toolbar's images, one 24-unit cell each. Printer
// and Help appear in two strips, so those glyphs are drawn twice.
std::vector<Strip> ToolbarStrips() {
    return {
        // Images 0-6 of the main toolbar: viewer, edit with, remove from
        // album, remove from all albums, print, help, batch edit.
        {"toolbar137",
         24,
         {Viewer, EditWith, RemoveFromAlbum, RemoveFromAllAlbums, Printer, Help, BatchEdit}},
        {"toolbar32998", 24, {BiggerThumbnails, SmallerThumbnails}},
        // The viewer toolbar's buttons in order, separators left out.
        {"toolbar32999",
         24,
         {ReturnToBrowser, Save, Printer, ZoomIn, ZoomOut, ZoomToFit, Fullsize, Undo, Redo,
          RotateLeft, RotateRight, AdjustImage, Crop, RedEye, Tint3, Negative, BlackAndWhite,
          Slideshow, Help}},
    };
}

} // namespace art
