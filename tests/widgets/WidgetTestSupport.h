#pragma once

// One QApplication for a widget test executable (offscreen), made on first
// use, and rendering helpers for pixel checks.

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdlib>

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "orvanta_widget_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the other static objects at
    // exit is not safe.
    static QApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *application;
}

// The widget as it paints itself, at a device-pixel ratio.
inline QImage Render(QWidget& widget, qreal ratio = 1.0) {
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

// The colour at a logical point of a rendering.
inline QRgb At(const QImage& image, int x, int y) {
    const qreal r = image.devicePixelRatio();
    return image.pixel(static_cast<int>(x * r), static_cast<int>(y * r)) & 0xFFFFFFu;
}
