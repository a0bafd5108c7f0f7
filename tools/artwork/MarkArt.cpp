// The program's mark (three orbits round a bright core), the desktop icon
// that carries it on a dark tile, and the first-run dialog's title picture.

#include "Artwork.h"

#include <QPainterPath>

namespace art {

// Sizes everything from the rect's width, so it expects a square rect. With a tile, it insets 6%,
// rounds the corners by 20% of the tile width, uses a rim width of at least 1 (rect/64), and
// insets the mark area another 10%. At 256: the inset is 15.36, the tile 225.28, the rim 4 and the
// area about 180. At 16: the rim is 1 and the area about 11.3.
void DrawMark(QPainter& p, const QRectF& rect, bool onTile) {
    QRectF area = rect;
    if (onTile) {
        const qreal inset = rect.width() * 0.06;
        const QRectF tile = rect.adjusted(inset, inset, -inset, -inset);
        QPainterPath path;
        path.addRoundedRect(tile, tile.width() * 0.2, tile.width() * 0.2);
        FillGlass(p, path, QColor(52, 52, 52), QColor(4, 4, 4), QColor(110, 110, 110),
                  qMax(1.0, rect.width() / 64));
        area = tile.adjusted(tile.width() * 0.1, tile.width() * 0.1, -tile.width() * 0.1,
                             -tile.width() * 0.1);
    }
    const QPointF c = area.center();
    // The orbits are ellipses 0.47 by 0.17 of the area width, with a line width of at least 1.
    const qreal rx = area.width() * 0.47;
    const qreal ry = area.width() * 0.17;
    const qreal width = qMax(1.0, area.width() * 0.055);
    const QColor orbits[3] = {kAccent, kWarm, kGo};
    // Translating to the centre makes each rotation turn about the mark's middle. The inner
    // save/restore keeps the rotations of -30, 30 and 90 degrees from adding up.
    p.save();
    p.translate(c);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.rotate(-30 + i * 60);
        p.setPen(Stroke(orbits[i], width));
        p.drawEllipse(QPointF(0, 0), rx, ry);
        p.restore();
    }
    const qreal core = area.width() * 0.12;
    // The glow is centred up and to the left of the core, so the white highlight sits off-centre.
    QRadialGradient glow(QPointF(-core * 0.3, -core * 0.3), core * 1.4);
    glow.setColorAt(0, Qt::white);
    glow.setColorAt(0.5, kAccentLight);
    glow.setColorAt(1, kAccentDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(0, 0), core, core);
    p.restore();
}

namespace {

void Atom(QPainter& p, const QSizeF& size, State) {
    // Draws the mark over the whole picture, without a tile.
    DrawMark(p, QRectF(QPointF(0, 0), size), false);
}

// A dark banner: the mark at the left and a strip of picture frames
// fading out to the right.
void ImportTitle(QPainter& p, const QSizeF& size, State) {
    // The background is a diagonal gradient, with a faint highlight over the top 45% and a 2-high
    // accent line at the bottom. The mark is a square of height-16 at (10,8).
    const QRectF all(QPointF(0, 0), size);
    QLinearGradient sky(all.topLeft(), all.bottomRight());
    sky.setColorAt(0, QColor(10, 10, 10));
    sky.setColorAt(1, kAccentDeep.darker(150));
    p.fillRect(all, sky);
    p.fillRect(QRectF(0, 0, size.width(), size.height() * 0.45), QColor(255, 255, 255, 22));
    p.fillRect(QRectF(0, size.height() - 2, size.width(), 2), kAccent);
    DrawMark(p, QRectF(10, 8, size.height() - 16, size.height() - 16), false);
    const qreal frameH = size.height() * 0.5;
    const qreal frameW = frameH * 1.35;
    const QColor tones[] = {QColor(70, 130, 170), QColor(190, 140, 60), QColor(80, 150, 90),
                            QColor(150, 90, 120), QColor(90, 110, 160)};
    int n = 0;
    // Frames start at height+20 and step by frameW+10, for as long as they end before width-6. For
    // 420×90: frameH is 45 and frameW 60.75, giving x = 110, 180.75, 251.5 and 322.25. That makes
    // four frames, with alpha 255, 210, 165 and 120. Alpha never drops below 40.
    for (qreal x = size.height() + 20; x + frameW < size.width() - 6; x += frameW + 10, ++n) {
        const int alpha = qMax(40, 255 - n * 45);
        const QRectF frame(x, (size.height() - frameH) / 2, frameW, frameH);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, alpha));
        p.drawRoundedRect(frame, 2, 2);
        QColor tone = tones[n % 5];
        tone.setAlpha(alpha);
        const QRectF photo = frame.adjusted(3, 3, -3, -3);
        p.fillRect(photo, tone);
        // A hill and a sun, so each frame reads as a picture.
        QPainterPath hill;
        hill.moveTo(photo.bottomLeft());
        hill.lineTo(photo.left() + photo.width() * 0.35, photo.top() + photo.height() * 0.5);
        hill.lineTo(photo.left() + photo.width() * 0.6, photo.top() + photo.height() * 0.75);
        hill.lineTo(photo.left() + photo.width() * 0.8, photo.top() + photo.height() * 0.45);
        hill.lineTo(photo.bottomRight());
        hill.closeSubpath();
        p.fillPath(hill, QColor(0, 0, 0, alpha / 3));
        p.setBrush(QColor(255, 230, 160, alpha));
        p.drawEllipse(QPointF(photo.left() + photo.width() * 0.78, photo.top() + 7), 3.5, 3.5);
    }
}

} // namespace

// Atom is drawn at 128×128, and the first-run banner at 420×90.
std::vector<Picture> MarkPictures() {
    return {
        {"Atom", 128, 128, Atom},
        {"import_title", 420, 90, ImportTitle},
    };
}

} // namespace art
