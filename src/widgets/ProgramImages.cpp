/*
 * Loads the program's images by name from the resource directory. An "@2x" file is chosen when the
 * ratio is above 1, with the plain file as the fallback. Each file path is read from disk once and
 * cached, misses included, and a missing plain image is reported once per name. Icons, sizes and
 * strip pieces all go through ProgramImage, so they share the cache and the fallback.
 */
#include "widgets/ProgramImages.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QtDebug>

namespace widgets {
namespace {

QString Relative(const QString& name) {
    // Strips the seven characters of "images/".
    return name.startsWith(QLatin1String("images/")) ? name.mid(7) : name;
}

QString HiDpiName(const QString& relative) {
    const int dot = relative.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? relative + QLatin1String("@2x")
                   : relative.left(dot) + QLatin1String("@2x") + relative.mid(dot);
}

qreal EffectiveRatio(qreal devicePixelRatio) {
    // Zero or a negative ratio means the application's own ratio, or 1 when no application exists.
    if (devicePixelRatio > 0) {
        return devicePixelRatio;
    }
    return qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
}

// Pictures already read, by file path: the title band alone asks for 14.
QPixmap Cached(const QString& path) {
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(path);
    if (it != cache.end()) {
        return *it;
    }
    QPixmap pixmap;
    if (QFileInfo::exists(path)) {
        pixmap.load(path);
    }
    // Null pixmaps are cached too, so a missing file is not looked for again.
    cache.insert(path, pixmap);
    return pixmap;
}

void WarnMissing(const QString& relative) {
    static QSet<QString> warned;
    if (!warned.contains(relative)) {
        warned.insert(relative);
        qWarning("orvanta: missing image images/%s", qPrintable(relative));
    }
}

} // namespace

QString ImageDirectory() {
    static const QString dir =
        QString::fromStdString(platform::ResourceDirectory()) + QLatin1String("images/");
    return dir;
}

QPixmap ProgramImage(const QString& name, qreal devicePixelRatio) {
    const QString relative = Relative(name);
    if (EffectiveRatio(devicePixelRatio) > 1.0) {
        QPixmap sharp = Cached(ImageDirectory() + HiDpiName(relative));
        if (!sharp.isNull()) {
            // The @2x file counts as 2 device pixels per logical pixel whatever the screen's
            // ratio, so its logical size matches the plain image.
            sharp.setDevicePixelRatio(2.0);
            return sharp;
        }
    }
    QPixmap plain = Cached(ImageDirectory() + relative);
    if (plain.isNull()) {
        WarnMissing(relative);
    }
    return plain;
}

QIcon ProgramIcon(const QString& name) {
    QIcon icon;
    const QPixmap plain = ProgramImage(name, 1.0);
    if (plain.isNull()) {
        return icon;
    }
    icon.addPixmap(plain);
    const QPixmap sharp = ProgramImage(name, 2.0);
    // Asking for ratio 2 returns the plain image at ratio 1 when no @2x file exists; only a real
    // sharp version is added.
    if (sharp.devicePixelRatio() > 1.0) {
        icon.addPixmap(sharp);
    }
    return icon;
}

QSize ProgramImageSize(const QString& name) {
    // Always measures the plain image, so a @2x file does not double the reported size.
    return ProgramImage(name, 1.0).size();
}

QPixmap StripImage(const QString& strip, const QString& variant, int index, int edge,
                   qreal devicePixelRatio) {
    const QString name =
        variant.isEmpty() ? strip + QLatin1String(".png") : strip + '_' + variant + ".png";
    const QPixmap whole = ProgramImage(name, devicePixelRatio);
    if (whole.isNull() || index < 0) {
        return {};
    }
    const qreal ratio = whole.devicePixelRatio();
    // Example: edge 16 at ratio 2 gives side 32, so index 3 needs a strip at least 128 pixels
    // wide.
    const int side = qRound(edge * ratio);
    if ((index + 1) * side > whole.width()) {
        return {};
    }
    // The height is limited to the strip's own height.
    QPixmap piece = whole.copy(index * side, 0, side, qMin(side, whole.height()));
    piece.setDevicePixelRatio(ratio);
    return piece;
}

} // namespace widgets
