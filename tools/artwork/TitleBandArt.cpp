// The title band's buttons: close, maximise and minimise at the top right;
// back, forward and refresh; the sync badge at the top left. Each has a
// hover picture (NAME_over.png) that lights it up in the program's blue
// (red for close).

#include "Artwork.h"

#include <QPainterPath>
#include <QtMath>

#include <cmath>

namespace art {
namespace {

// The caption buttons share one shape: a small glass plate.
void CaptionPlate(QPainter& p, const QSizeF& size, State state, const QColor& hot,
                  const QColor& hotDeep) {
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);
    if (state == State::Hot) {
        FillGlass(p, plate, hot, hotDeep, hot.lighter(140));
        return;
    }
    FillGlass(p, plate, QColor(58, 58, 58), QColor(16, 16, 16), QColor(88, 88, 88));
}

void Close(QPainter& p, const QSizeF& size, State state) {
    CaptionPlate(p, size, state, QColor(232, 72, 60), QColor(150, 22, 16));
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(Stroke(Ink(state), 1.8));
    p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
}

void Maximise(QPainter& p, const QSizeF& size, State state) {
    CaptionPlate(p, size, state, kAccent, kAccentDeep);
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(Stroke(Ink(state), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(c.x() - 5, c.y() - 4, 10, 8));
    p.drawLine(QPointF(c.x() - 5, c.y() - 2.5), QPointF(c.x() + 5, c.y() - 2.5));
}

void Minimise(QPainter& p, const QSizeF& size, State state) {
    CaptionPlate(p, size, state, kAccent, kAccentDeep);
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(Stroke(Ink(state), 1.8));
    p.drawLine(QPointF(c.x() - 5, c.y() + 3.5), QPointF(c.x() + 5, c.y() + 3.5));
}

// Back, forward and refresh: round glass buttons.
void RoundButton(QPainter& p, const QRectF& circle, State state) {
    QPainterPath path;
    path.addEllipse(circle);
    if (state == State::Hot) {
        FillGlass(p, path, QColor(60, 172, 230), kAccentDeep, kAccentLight, 1.2);
        return;
    }
    FillGlass(p, path, QColor(70, 70, 70), QColor(10, 10, 10), QColor(110, 110, 110), 1.2);
}

void Back(QPainter& p, const QSizeF& size, State state) {
    const QRectF circle(1, 1, size.width() - 2, size.height() - 2);
    RoundButton(p, circle, state);
    const QPointF c = circle.center();
    DrawArrow(p, c + QPointF(6.5, 0), c + QPointF(-6.5, 0), 6, Stroke(Ink(state), 2.4));
}

void Forward(QPainter& p, const QSizeF& size, State state) {
    const QRectF circle(1, 1, size.width() - 2, size.height() - 2);
    RoundButton(p, circle, state);
    const QPointF c = circle.center();
    DrawArrow(p, c + QPointF(-6.5, 0), c + QPointF(6.5, 0), 6, Stroke(Ink(state), 2.4));
}

void Refresh(QPainter& p, const QSizeF& size, State state) {
    const QRectF circle(1, 1, size.width() - 2, size.height() - 2);
    RoundButton(p, circle, state);
    const QPointF c = circle.center();
    const QRectF ring(c.x() - 5.5, c.y() - 5.5, 11, 11);
    p.setPen(Stroke(Ink(state), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawArc(ring, 100 * 16, 290 * 16);
    // The arrow head at the open end of the ring, pointing along it.
    QPainterPath head;
    const QPointF tip(c.x() + 1.2, c.y() - 5.5);
    head.moveTo(tip + QPointF(3.6, 0));
    head.lineTo(tip + QPointF(-1.2, -3.4));
    head.lineTo(tip + QPointF(-1.2, 3.4));
    head.closeSubpath();
    p.fillPath(head, Ink(state));
}

// The sync badge: two arrows chasing each other round a blue disc, below
// the title line (the top rows stay clear for the window title).
void Sync(QPainter& p, const QSizeF& size, State state) {
    const qreal d = 42;
    const QRectF disc((size.width() - d) / 2, size.height() - d - 6, d, d);
    QPainterPath path;
    path.addEllipse(disc);
    if (state == State::Hot) {
        // A soft halo round the lit badge.
        QRadialGradient halo(disc.center(), d * 0.75);
        halo.setColorAt(0.6, QColor(127, 200, 238, 110));
        halo.setColorAt(1, QColor(127, 200, 238, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(disc.center(), d * 0.75, d * 0.75);
        FillGlass(p, path, QColor(72, 186, 240), QColor(16, 96, 140), kAccentLight, 1.4);
    } else {
        FillGlass(p, path, QColor(40, 140, 196), QColor(10, 56, 84), QColor(90, 160, 200), 1.4);
    }
    const QPointF c = disc.center();
    const qreal r = 11;
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(Qt::white, 2.6));
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    // Heads at the clockwise ends of both arcs.
    const auto headAt = [&](qreal degrees, qreal sign) {
        const qreal rad = qDegreesToRadians(degrees);
        const QPointF tip(c.x() + r * std::cos(rad), c.y() - r * std::sin(rad));
        const QPointF along(sign * std::sin(rad), sign * std::cos(rad));
        const QPointF across(std::cos(rad), -std::sin(rad));
        QPainterPath head;
        head.moveTo(tip + along * 4.5);
        head.lineTo(tip - along * 1.5 + across * 4.2);
        head.lineTo(tip - along * 1.5 - across * 4.2);
        head.closeSubpath();
        p.fillPath(head, Qt::white);
    };
    headAt(20, 1);
    headAt(200, 1);
}

} // namespace

std::vector<Picture> TitleBandPictures() {
    return {
        {"close", 40, 20, Close, true},   {"max", 26, 20, Maximise, true},
        {"min", 26, 20, Minimise, true},  {"left", 30, 30, Back, true},
        {"right", 30, 30, Forward, true}, {"refresh", 24, 24, Refresh, true},
        {"sync", 54, 72, Sync, true},
    };
}

} // namespace art
