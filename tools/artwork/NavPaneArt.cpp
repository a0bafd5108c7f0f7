// Pictures of the navigation pane: the album marks (not published,
// published, published with changes), the section bars' button and grip,
// the tip's close button, the hourglass that turns while a folder is read
// (ten frames side by side) and the folder tree's icons.

#include "Artwork.h"

#include <QPainterPath>
#include <QtMath>

namespace art {
namespace {

// ---- Albums: a bound album with a photo on its cover ----

void AlbumBook(QPainter& p, const QColor& cover, const QColor& coverDark) {
    // Uses fixed coordinates for a 16×16 picture. The cover is drawn first, then a darker spine
    // strip on its left, then the photo: a white border, a sky inset 0.8, and a green hill.
    QPainterPath book;
    book.addRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    FillGlass(p, book, cover, coverDark, coverDark.darker(140), 1.0);
    // The spine.
    p.fillRect(QRectF(3, 2, 2, 12), coverDark.darker(120));
    // The photo on the cover: a sky and a hill.
    const QRectF photo(6.5, 4.5, 5.5, 4.5);
    p.fillRect(photo, QColor(250, 250, 250));
    p.fillRect(photo.adjusted(0.8, 0.8, -0.8, -0.8), QColor(120, 190, 235));
    QPainterPath hill;
    hill.moveTo(photo.left() + 0.8, photo.bottom() - 0.8);
    hill.lineTo(photo.left() + 2.6, photo.top() + 2.2);
    hill.lineTo(photo.right() - 0.8, photo.bottom() - 0.8);
    hill.closeSubpath();
    p.fillPath(hill, QColor(70, 150, 80));
}

void AlbumUnpublished(QPainter& p, const QSizeF&, State) {
    // The unpublished album has a grey cover and no badge.
    AlbumBook(p, QColor(150, 158, 172), QColor(88, 96, 110));
}

// A small badge at the lower right corner.
void Badge(QPainter& p, const QColor& fill) {
    // The badge sits at (12,12) with radius 3.5, over the cover's lower right, with a dark
    // outline. The caller draws the badge's symbol afterwards.
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(fill);
    p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
}

void AlbumPublished(QPainter& p, const QSizeF& size, State state) {
    // Draws a blue cover with a green badge, then a narrow ellipse and a horizontal line for the
    // globe.
    AlbumBook(p, kAccentLight, kAccent);
    Badge(p, kGo);
    // A globe's meridian and equator on the badge.
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 1.3, 2.5);
    p.drawLine(QPointF(9, 12), QPointF(15, 12));
    (void)size, (void)state;
}

void AlbumChanges(QPainter& p, const QSizeF&, State) {
    AlbumBook(p, kAccentLight, kAccent);
    Badge(p, kWarm);
    // Two arrows going round: there is something to send.
    p.setPen(Stroke(Qt::white, 1.0));
    p.setBrush(Qt::NoBrush);
    // QPainter arc angles are in sixteenths of a degree. The arcs cover 30–180 and 210–360
    // degrees, which leaves two gaps.
    p.drawArc(QRectF(10, 10, 4, 4), 30 * 16, 150 * 16);
    p.drawArc(QRectF(10, 10, 4, 4), 210 * 16, 150 * 16);
}

// ---- The section bars ----

void HeaderButton(QPainter& p, const QSizeF& size, State state) {
    // Three short lines: the section's menu.
    p.setPen(Stroke(Ink(state), 1.6));
    // The lines sit at y 4.5, 8 and 11.5, inset 3.5 from each side. Their colour follows the state
    // through Ink.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 4.5 + i * 3.5;
        p.drawLine(QPointF(3.5, y), QPointF(size.width() - 3.5, y));
    }
}

void HeaderGrip(QPainter& p, const QSizeF& size, State) {
    // A row of dimples across the bar, as on the splitter's grabber.
    for (int i = 0; i < 9; ++i) {
        // Dimples start at x 2 and step by 3.75, so the ninth sits at x 32 inside the 34-wide
        // picture. Each uses the same dark-then-light pair of dots as the splitter's grabber.
        const QPointF c(2 + i * 3.75, size.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 200));
        p.drawEllipse(c + QPointF(0.5, 0.5), 1.1, 1.1);
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(c, 0.9, 0.9);
    }
}

void TipClose(QPainter& p, const QSizeF& size, State) {
    // Draws a pale disc of radius 6.5 about the centre, with a brown cross whose strokes reach 2.6
    // along each axis.
    const QPointF c(size.width() / 2, size.height() / 2);
    p.setPen(QPen(QColor(150, 120, 40), 1));
    p.setBrush(QColor(255, 245, 210));
    p.drawEllipse(c, 6.5, 6.5);
    p.setPen(Stroke(QColor(110, 80, 20), 1.6));
    p.drawLine(c + QPointF(-2.6, -2.6), c + QPointF(2.6, 2.6));
    p.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, -2.6));
}

// ---- The hourglass: ten frames of 16 x 16, the sand running down, then
// the glass turning over ----

void HourglassFrame(QPainter& p, const QRectF& cell, int frame) {
    // The frame index drives the whole drawing. Frames 0 to 7 run the sand. Frames 8 and 9 show it
    // fully run through and rotated about the cell centre by 60 and 120 degrees.
    p.save();
    p.translate(cell.center());
    if (frame >= 8) {
        p.rotate((frame - 7) * 60.0); // the last frames turn it over
    }
    const QColor glass(220, 230, 240);
    const QColor sand = kWarm;
    QPainterPath body;
    body.moveTo(-5, -7);
    body.lineTo(5, -7);
    body.lineTo(0.8, 0);
    body.lineTo(5, 7);
    body.lineTo(-5, 7);
    body.lineTo(-0.8, 0);
    body.closeSubpath();
    p.fillPath(body, QColor(255, 255, 255, 40));
    // Sand: the top empties as the bottom fills.
    const qreal run = std::min(frame, 7) / 7.0;
    const qreal topLevel = -6 + 6 * run;
    if (run < 1.0) {
        QPainterPath top;
        // The top sand's half-width equals 4.2·(1−run) + 0.6. Frame 0 gives 4.8 at y -6, and frame
        // 3 (run ≈ 0.43) gives about 3.0 at y ≈ -3.4. At run 1 the top sand is not drawn.
        const qreal half = 4.2 * (1.0 - (topLevel + 6) / 6.0) + 0.6;
        top.moveTo(-half, topLevel);
        top.lineTo(half, topLevel);
        top.lineTo(0.6, -0.2);
        top.lineTo(-0.6, -0.2);
        top.closeSubpath();
        p.fillPath(top, sand);
    }
    QPainterPath bottom;
    // The bottom pile rises 6·run up from y 6.5 and narrows by 0.55 per unit of height on each
    // side. At frame 7 its top lies at y 0.5 with half-width 1.1.
    const qreal height = 6 * run;
    bottom.moveTo(-4.4, 6.5);
    bottom.lineTo(4.4, 6.5);
    bottom.lineTo(4.4 - height * 0.55, 6.5 - height);
    bottom.lineTo(-4.4 + height * 0.55, 6.5 - height);
    bottom.closeSubpath();
    p.fillPath(bottom, sand);
    // The falling stream shows only while sand remains in both halves.
    if (run > 0 && run < 1.0) {
        p.setPen(QPen(sand, 0.8));
        p.drawLine(QPointF(0, 0), QPointF(0, 6.5 - height));
    }
    // The glass outline and the two caps are drawn after the sand so they sit on top of it.
    p.setPen(QPen(glass, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    p.setPen(Stroke(QColor(160, 120, 70), 1.6));
    p.drawLine(QPointF(-6, -7.2), QPointF(6, -7.2));
    p.drawLine(QPointF(-6, 7.2), QPointF(6, 7.2));
    p.restore();
}

void Hourglass(QPainter& p, const QSizeF& size, State) {
    // The frame count is width over height, so the 160×16 row gives ten square cells. Each cell is
    // clipped so that a rotated frame cannot cross into the next cell.
    const int frames = static_cast<int>(size.width() / size.height());
    for (int i = 0; i < frames; ++i) {
        const QRectF cell(i * size.height(), 0, size.height(), size.height());
        p.save();
        p.setClipRect(cell);
        HourglassFrame(p, cell, i);
        p.restore();
    }
}

// ---- The folder tree ----

void FolderShape(QPainter& p, const QColor& light, const QColor& dark) {
    // The back and tab are filled flat with the dark colour. The rounded front is then laid over
    // the lower part as glass.
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.fillPath(back, dark);
    QPainterPath front;
    front.addRoundedRect(QRectF(1.5, 6.5, 13, 7), 1, 1);
    FillGlass(p, front, light, dark, dark.darker(150), 0.8);
}

void Folder(QPainter& p, const QSizeF&, State) {
    // Draws the folder alone, in its yellow.
    FolderShape(p, QColor(240, 196, 92), QColor(196, 140, 36));
}

void Pictures(QPainter& p, const QSizeF&, State) {
    // Draws the same folder with a small photo on the front: a white border, a sky and a hill.
    FolderShape(p, QColor(240, 196, 92), QColor(196, 140, 36));
    // A small photo in front.
    p.fillRect(QRectF(5, 7.5, 7, 5), QColor(250, 250, 250));
    p.fillRect(QRectF(5.8, 8.3, 5.4, 3.4), QColor(120, 190, 235));
    QPainterPath hill;
    hill.moveTo(5.8, 11.7);
    hill.lineTo(8, 9.2);
    hill.lineTo(11.2, 11.7);
    hill.closeSubpath();
    p.fillPath(hill, QColor(70, 150, 80));
}

void Home(QPainter& p, const QSizeF&, State) {
    // The roof juts 1.7 past each wall at y 7.5. A blue door stands on the base line.
    QPainterPath house;
    house.moveTo(8, 1.8);
    house.lineTo(14.5, 7.5);
    house.lineTo(12.8, 7.5);
    house.lineTo(12.8, 14);
    house.lineTo(3.2, 14);
    house.lineTo(3.2, 7.5);
    house.lineTo(1.5, 7.5);
    house.closeSubpath();
    FillGlass(p, house, QColor(236, 236, 236), QColor(176, 176, 176), QColor(90, 90, 90), 0.9);
    p.fillRect(QRectF(6.8, 9.5, 2.6, 4.5), kAccent);
}

// The inner glass uses a rim width of 0, so only the bezel gets a rim.
void Screen(QPainter& p, const QRectF& rect) {
    QPainterPath frame;
    frame.addRoundedRect(rect, 1.2, 1.2);
    FillGlass(p, frame, QColor(90, 90, 90), QColor(40, 40, 40), QColor(20, 20, 20), 0.8);
    QPainterPath glass;
    glass.addRect(rect.adjusted(1.3, 1.3, -1.3, -1.3));
    FillGlass(p, glass, kAccentLight, kAccent, kAccentDeep, 0.0);
}

void Desktop(QPainter& p, const QSizeF&, State) {
    // Draws a wide screen with two yellow icons at its left.
    Screen(p, QRectF(1, 2.5, 14, 10));
    p.fillRect(QRectF(3.5, 5, 2.2, 2), QColor(240, 196, 92)); // an icon on the screen
    p.fillRect(QRectF(3.5, 8.2, 2.2, 2), QColor(240, 196, 92));
}

void Computer(QPainter& p, const QSizeF&, State) {
    // Draws the screen, with a neck below it and a rounded foot.
    Screen(p, QRectF(1.5, 1.5, 13, 9.5));
    p.fillRect(QRectF(6.5, 11, 3, 2), QColor(70, 70, 70));
    QPainterPath foot;
    foot.addRoundedRect(QRectF(4, 12.8, 8, 1.8), 0.8, 0.8);
    p.fillPath(foot, QColor(120, 120, 120));
}

void Drive(QPainter& p, const QSizeF&, State) {
    QPainterPath box;
    box.addRoundedRect(QRectF(1.5, 5, 13, 7), 1.5, 1.5);
    // Draws a grey box with a slot line and a green light at the right.
    FillGlass(p, box, QColor(200, 200, 204), QColor(120, 120, 126), QColor(60, 60, 64), 0.9);
    p.setPen(QPen(QColor(80, 80, 84), 0.8));
    p.drawLine(QPointF(3, 9.5), QPointF(9, 9.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kGo);
    p.drawEllipse(QPointF(12, 9.5), 1.1, 1.1);
}

void RemovableDrive(QPainter& p, const QSizeF&, State) {
    // A memory card: a clipped corner and its contacts.
    QPainterPath card;
    // The card's top left corner is cut from (4,1.5) to (3,4.5). The four gold contacts sit at x
    // 5.2, 7.2, 9.2 and 11.2, with a white label below them.
    card.moveTo(4, 1.5);
    card.lineTo(13, 1.5);
    card.lineTo(13, 14.5);
    card.lineTo(3, 14.5);
    card.lineTo(3, 4.5);
    card.closeSubpath();
    FillGlass(p, card, QColor(70, 80, 96), QColor(30, 34, 42), QColor(10, 10, 14), 0.9);
    for (int i = 0; i < 4; ++i) {
        p.fillRect(QRectF(5.2 + i * 2, 2.5, 1.2, 3), QColor(226, 190, 90));
    }
    p.fillRect(QRectF(4.5, 9, 7, 3.5), QColor(240, 240, 240));
}

} // namespace

// Most rows are 16×16 because their draw functions use fixed coordinates. The hourglass row's
// 160×16 is what gives Hourglass its ten frames.
std::vector<Picture> NavPanePictures() {
    return {
        {"album_unpublished", 16, 16, AlbumUnpublished},
        {"album_published", 16, 16, AlbumPublished},
        {"album_changes", 16, 16, AlbumChanges},
        {"navpane_button", 16, 16, HeaderButton},
        {"navpane_grip", 34, 4, HeaderGrip},
        {"tip_close", 16, 16, TipClose},
        {"hourglass", 160, 16, Hourglass},
        {"nav_folder", 16, 16, Folder},
        {"nav_pictures", 16, 16, Pictures},
        {"nav_home", 16, 16, Home},
        {"nav_desktop", 16, 16, Desktop},
        {"nav_computer", 16, 16, Computer},
        {"nav_drive", 16, 16, Drive},
        {"nav_drive_removable", 16, 16, RemovableDrive},
    };
}

} // namespace art
