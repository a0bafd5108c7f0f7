// orvanta-artwork IMAGES_DIR ICONS_DIR
// Draws every picture of the program into IMAGES_DIR (NAME.png and
// NAME@2x.png) and the desktop icon into ICONS_DIR/<size>x<size>/apps/.

#include "Artwork.h"

#include <QDir>
#include <QImage>
#include <QPainterPath>

#include <cstdio>

namespace art {

// Only Disabled changes a colour. The grey is half the colour's qGray value plus 40, and the alpha
// drops to three quarters. For opaque kAccent (44,154,214): qGray = (44·11 + 154·16 + 214·5)/32 =
// 125, so grey = 62 + 40 = 102 with alpha 191.
QColor Tint(const QColor& color, State state) {
    if (state != State::Disabled) {
        return color;
    }
    const int grey = qGray(color.rgb()) / 2 + 40;
    return QColor(grey, grey, grey, color.alpha() * 3 / 4);
}

// Hot gives white lines, which stand out on the blue hover plate. Disabled gives the dim ink, and
// every other state gives kInk.
QColor Ink(State state) {
    switch (state) {
    case State::Hot:
        return Qt::white;
    case State::Disabled:
        return kInkDisabled;
    default:
        return kInk;
    }
}

// Round caps and joins soften the ends and corners of the short strokes that make up small glyphs.
QPen Stroke(const QColor& color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Both gradients run over the path's bounding box, from top to bottom. The sheen is a filled
// rectangle over the upper half, so it is clipped to the path, and save/restore keeps that clip
// from reaching later drawing. A rimWidth of 0 or less skips the rim, which lets callers draw a
// rimless fill.
void FillGlass(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom,
               const QColor& rim, qreal rimWidth) {
    const QRectF box = path.boundingRect();
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(path, fill);
    // The sheen over the upper half, as on the program's bars.
    QLinearGradient sheen(box.topLeft(), QPointF(box.left(), box.center().y()));
    sheen.setColorAt(0, QColor(255, 255, 255, 90));
    sheen.setColorAt(1, QColor(255, 255, 255, 15));
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2), sheen);
    p.restore();
    if (rimWidth > 0) {
        p.strokePath(path, QPen(rim, rimWidth));
    }
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, qreal head, const QPen& pen) {
    p.setPen(pen);
    p.drawLine(from, to);
    // Each wing starts at the tip and points back along the shaft, shortened to the head length.
    // It is then turned 40 degrees either way, so the two wings open 80 degrees apart.
    const QLineF back(to, from);
    QLineF wing = back;
    wing.setLength(head);
    wing.setAngle(back.angle() + 40);
    p.drawLine(wing);
    wing.setAngle(back.angle() - 40);
    p.drawLine(wing);
}

// The half-pixel inset keeps the default 1-wide rim inside the cell, so the cell clip does not cut
// it in half.
void HotPlate(QPainter& p, const QRectF& rect) {
    QPainterPath plate;
    plate.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    FillGlass(p, plate, QColor(44, 154, 214, 170), QColor(14, 73, 105, 200),
              QColor(127, 200, 238, 200));
}

} // namespace art

namespace {

// The pixel size is the logical size times scale. Setting the device-pixel ratio to scale lets the
// draw functions use logical coordinates at both 1x and 2x. The canvas starts fully transparent.
QImage Canvas(int width, int height, int scale) {
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

// On failure, prints the path to stderr so the caller only has to pass the result on.
bool Write(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) {
        return true;
    }
    std::fprintf(stderr, "orvanta-artwork: cannot write %s\n", qPrintable(path));
    return false;
}

bool WritePicture(const QString& dir, const art::Picture& picture, art::State state,
                  const QString& name) {
    for (int scale : {1, 2}) {
        QImage image = Canvas(picture.width, picture.height, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        picture.draw(painter, QSizeF(picture.width, picture.height), state);
        // Painting is finished before the image is saved.
        painter.end();
        const QString file = dir + name + (scale == 2 ? "@2x.png" : ".png");
        if (!Write(image, file)) {
            return false;
        }
    }
    return true;
}

// Writes three states at two scales, which makes six files, with the glyphs side by side in cells
// edge wide. For example, an edge of 24 with 5 glyphs gives 120×24 pixels, or 240×48 at 2x. Each
// cell is clipped so a glyph cannot spill into its neighbour, and the hot plate is drawn before
// the glyph so the glyph sits on top.
bool WriteStrip(const QString& dir, const art::Strip& strip) {
    const std::pair<art::State, const char*> variants[] = {
        {art::State::Normal, ""}, {art::State::Hot, "_hot"}, {art::State::Disabled, "_disabled"}};
    const int count = static_cast<int>(strip.glyphs.size());
    for (const auto& [state, suffix] : variants) {
        for (int scale : {1, 2}) {
            QImage image = Canvas(strip.edge * count, strip.edge, scale);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < count; ++i) {
                const QRectF cell(i * strip.edge, 0, strip.edge, strip.edge);
                painter.save();
                painter.setClipRect(cell);
                if (state == art::State::Hot) {
                    art::HotPlate(painter, cell);
                }
                strip.glyphs[static_cast<std::size_t>(i)](painter, cell, state);
                painter.restore();
            }
            painter.end();
            const QString file = dir + QString::fromStdString(strip.name) + suffix +
                                 (scale == 2 ? "@2x.png" : ".png");
            if (!Write(image, file)) {
                return false;
            }
        }
    }
    return true;
}

// Desktop icons are drawn at 1x only, one file per size, into SIZExSIZE/apps/. A directory that
// cannot be made shows up as a failed write.
bool WriteDesktopIcons(const QString& root) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString dir = root + QStringLiteral("/%1x%1/apps/").arg(size);
        QDir().mkpath(dir);
        QImage image = Canvas(size, size, 1);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        art::DrawMark(painter, QRectF(0, 0, size, size), true);
        painter.end();
        if (!Write(image, dir + QStringLiteral("net.orvantaphoto.orvanta.png"))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Expects exactly two arguments. The images path gets a trailing '/' so that file names can be
// appended directly. Any failed write ends the program with status 1 at once, so a partial set of
// files may remain. Desktop icons are written last, and their result becomes the exit status.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvanta-artwork IMAGES_DIR ICONS_DIR\n");
        return 1;
    }
    const QString images = QString::fromLocal8Bit(argv[1]) + '/';
    if (!QDir().mkpath(images)) {
        std::fprintf(stderr, "orvanta-artwork: cannot make %s\n", argv[1]);
        return 1;
    }
    std::vector<art::Picture> pictures = art::TitleBandPictures();
    // The table functions are listed as pointers so that one loop can append each table after the
    // title band pictures.
    for (auto* more : {&art::ControlPictures, &art::MarkPictures, &art::NavPanePictures,
                       &art::PrintLayoutPictures}) {
        std::vector<art::Picture> kind = more();
        pictures.insert(pictures.end(), kind.begin(), kind.end());
    }
    for (const art::Picture& picture : pictures) {
        const QString name = QString::fromStdString(picture.name);
        // Every picture is written in the Normal state. Only rows with withHover also get
        // NAME_over, drawn Hot.
        if (!WritePicture(images, picture, art::State::Normal, name)) {
            return 1;
        }
        if (picture.withHover &&
            !WritePicture(images, picture, art::State::Hot, name + QStringLiteral("_over"))) {
            return 1;
        }
    }
    for (const art::Strip& strip : art::ToolbarStrips()) {
        if (!WriteStrip(images, strip)) {
            return 1;
        }
    }
    return WriteDesktopIcons(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
