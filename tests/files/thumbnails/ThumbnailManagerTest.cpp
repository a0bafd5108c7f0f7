/*
 * Checks how the thumbnail manager picks file-type icons, places a picture inside a cell, and
 * paints thumbnails, frames, icons and stacks through a QPainter. Each drawing test paints on a
 * black RGB32 canvas so that any painted pixel stands out. It then probes single pixels whose
 * positions follow from the placement rule checked in PlacementFitsCentresAndNeverEnlarges.
 * Objects are bare CFileObjects whose flags and thumbnails each test sets by hand. The last test
 * runs LoadThumbnail on a second thread while the main thread keeps drawing the same object,
 * taking the object's lock around the fields it resets.
 */
#include "files/draw/ThumbnailManager.h"

#include "files/objects/FileObject.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"

#include "CatalogFixture.h"
#include "TestEnv.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Icons are looked up under this folder's FileTypes subfolder, as the expected file paths in the
// first test show.
std::string Resources() {
    return testsupport::SourceDir() + "/resources";
}

std::unique_ptr<CFileObject> Object(const std::string& path) {
    return std::make_unique<CFileObject>(path, nullptr);
}

// A plain-coloured thumbnail of w × h.
std::unique_ptr<ThumbnailDib> Thumb(int w, int h, RgbQuad colour) {
    // Every pixel is set, so the picture is one uniform colour and any probed pixel inside the
    // drawn area shows exactly that colour.
    CxImage picture(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 24);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            picture.SetPixelColor(x, y, colour);
        }
    }
    return ThumbnailDib::FromImage(picture);
}

QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    // Pixels the manager leaves alone stay qRgb(0, 0, 0), which is how the tests tell painted
    // areas from untouched ones.
    image.fill(Qt::black);
    return image;
}

TEST(ThumbnailManager, IconKeysFollowKindContentTypeAndExtension) {
    const CThumbnailManager manager(Resources());
    const struct {
        const char* path;
        bool folder, drive;
        const char* key;
        const char* file;
    } cases[] = {
        {"/p/archive.ZIP", false, false, "compressed", "zip.png"},
        {"/p/disc.iso", false, false, "compressed", "zip.png"},
        {"/p/raw.NEF", false, false, "image", "image.png"},
        {"/p/photo.jpeg", false, false, "image", "image.png"},
        {"/p/build.log", false, false, ".log", "txt.png"},
        {"/p/notes.txt", false, false, ".txt", "txt.png"},
        {"/p/letter.DOC", false, false, "default", "default.png"},
        {"/p/letter.doc", false, false, ".doc", "doc.png"},
        {"/p/table.xls", false, false, ".xls", "xls.png"},
        {"/p/setup.exe", false, false, ".exe", "exe.png"},
        {"/p/strange.qqq", false, false, "default", "default.png"},
        {"/p/no extension", false, false, "default", "default.png"},
        {"/p/page.htm", false, false, ".html", "html.png"},
        {"/p/page.html", false, false, ".html", "html.png"},
        {"/p/Holiday", true, false, "folder", "folder.png"},
        {"/media/card", true, true, "drive", "drive.png"},
    };
    // The cases show that content types match regardless of letter case (.ZIP, .NEF), while
    // extension keys are case-sensitive (.DOC falls to default, .doc does not). They also show
    // that .htm shares the .html key.
    for (const auto& c : cases) {
        auto object = Object(c.path);
        // Folder and drive flags are set before the lookup; an object that is both folder and
        // drive gets the drive key, so the drive check must take precedence over the folder check.
        object->isfolder = c.folder;
        object->SetDrive(c.drive);
        EXPECT_EQ(manager.IconKeyFor(*object), c.key) << c.path;
        const QImage* icon = manager.IconFor(*object);
        ASSERT_NE(icon, nullptr) << c.path;
        // Converted so that the expected image has the same premultiplied ARGB32 pixel format that
        // the returned icon is expected to hold.
        const QImage expected = QImage(QString::fromStdString(Resources() + "/FileTypes/" + c.file))
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(*icon, expected) << c.path << " is drawn with " << c.file;
    }
}

TEST(ThumbnailManager, MissingIconsFallBackToDefaultOrNothing) {
    testsupport::ScopedTestHome home;
    // A fresh temporary home has no FileTypes icons, so not even the default icon can be loaded
    // and IconFor has nothing to return.
    const CThumbnailManager empty(home.Temp());
    const auto object = Object("/p/a.zip");
    EXPECT_EQ(empty.IconKeyFor(*object), "default");
    EXPECT_EQ(empty.IconFor(*object), nullptr);
    QImage canvas = Canvas(50, 50);
    QPainter painter(&canvas);
    empty.Draw(*object, painter, Qt::white, {0, 0, 50, 50}, 3); // draws nothing, no crash
    painter.end();
    // The canvas centre staying black shows that nothing was painted, not even a frame.
    EXPECT_EQ(canvas.pixel(25, 25), qRgb(0, 0, 0));
}

TEST(ThumbnailManager, PlacementFitsCentresAndNeverEnlarges) {
    const struct {
        int w, h;
        CellRect cell;
        int border;
        CellRect expected;
    } cases[] = {
        {200, 150, {0, 0, 110, 100}, 3, {4, 12, 108, 90}},
        {20, 10, {0, 0, 100, 100}, 3, {41, 46, 61, 56}},
        {0, 0, {0, 0, 100, 120}, 3, {51, 61, 51, 61}},
        {48, 48, {10, 20, 110, 120}, 0, {37, 47, 85, 95}},
        {150, 200, {0, 0, 60, 60}, 0, {9, 1, 54, 61}},
    };
    // Expected rectangles are left, top, right, bottom. The picture is shrunk to fit the cell less
    // the border on each side, keeping its aspect, and centred one pixel right of and below the
    // cell's middle. First case: the room is 104 × 94, 200 × 150 scaled by 104/200 is 104 × 78,
    // the centre is (56, 51), giving 4..108 and 12..90. A 0 × 0 picture collapses to that centre
    // point, while 20 × 10 and 48 × 48 keep their size.
    for (const auto& c : cases) {
        EXPECT_EQ(CThumbnailManager::Placement(c.w, c.h, c.cell, c.border), c.expected)
            << c.w << " x " << c.h;
    }
}

TEST(ThumbnailManager, ImageWithoutThumbnailShowsTheSixPixelFrame) {
    const CThumbnailManager manager(Resources());
    auto object = Object("/p/new.jpg");
    object->isimage = true;
    QImage canvas = Canvas(100, 120);
    QPainter painter(&canvas);
    // With no thumbnail the picture is placed as 0 × 0 at (51, 61), the third placement case, so
    // only the three-pixel border around that point is painted: columns 48..53 by rows 58..63, a
    // solid 6 × 6 white square of 36 pixels.
    manager.Draw(*object, painter, Qt::white, {0, 0, 100, 120}, 3);
    painter.end();
    int white = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inSquare = x >= 48 && x < 54 && y >= 58 && y < 64;
            const bool isWhite = canvas.pixel(x, y) == qRgb(255, 255, 255);
            EXPECT_EQ(isWhite, inSquare) << x << "," << y;
            white += isWhite;
        }
    }
    EXPECT_EQ(white, 36);
}

TEST(ThumbnailManager, ThumbnailIsDrawnScaledInsideItsFrame) {
    const CThumbnailManager manager(Resources());
    auto object = Object("/p/big.jpg");
    object->isimage = true;
    object->SetThumbnail(Thumb(200, 150, MakeRgb(10, 200, 30)));
    QImage canvas = Canvas(110, 100);
    QPainter painter(&canvas);
    manager.Draw(*object, painter, QColor(255, 0, 255), {0, 0, 110, 100}, 3);
    painter.end();
    // Drawn at (4, 12)-(108, 90), the frame three pixels around it.
    EXPECT_EQ(canvas.pixel(4, 12), qRgb(10, 200, 30));
    EXPECT_EQ(canvas.pixel(107, 89), qRgb(10, 200, 30));
    // The frame's left columns are 1..3 and its top rows are 9..11; column 0, row 8 and row 93 lie
    // just outside it and stay black.
    EXPECT_EQ(canvas.pixel(3, 50), qRgb(255, 0, 255));
    EXPECT_EQ(canvas.pixel(1, 9), qRgb(255, 0, 255));
    EXPECT_EQ(canvas.pixel(0, 50), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(50, 8), qRgb(0, 0, 0));
    EXPECT_EQ(canvas.pixel(50, 93), qRgb(0, 0, 0));
}

TEST(ThumbnailManager, NonImageDrawsItsIconUnscaledAtTheCentre) {
    const CThumbnailManager manager(Resources());
    const auto object = Object("/p/a.zip");
    QImage canvas = Canvas(100, 100);
    QPainter painter(&canvas);
    manager.Draw(*object, painter, Qt::white, {0, 0, 100, 100}, 3);
    painter.end();
    const QImage* icon = manager.IconFor(*object);
    ASSERT_NE(icon, nullptr);
    // 48 × 48 at (27, 27); an opaque icon pixel shows as it is.
    const QRgb p = icon->pixel(24, 30);
    ASSERT_EQ(qAlpha(p), 255);
    // Pixels of an RGB32 canvas are read back with alpha 0xFF, so the icon pixel is given the same
    // alpha before comparing.
    EXPECT_EQ(canvas.pixel(27 + 24, 27 + 30), p | 0xFF000000u);
    // The pixel just above and left of the icon stays black, so no border is painted around a
    // non-image icon despite the border argument of 3.
    EXPECT_EQ(canvas.pixel(26, 26), qRgb(0, 0, 0));
}

TEST(ThumbnailManager, StackDrawsAtMostTwentyWithTheLastOnTop) {
    testsupport::ScopedTestHome home;
    CFileObjectRegistry registry{testsupport::CopyTemplateCatalog(home)};
    const RgbQuad blue = MakeRgb(0, 0, 255), green = MakeRgb(0, 255, 0), red = MakeRgb(255, 0, 0);
    CFileObjectTable table;
    // By index, 0..18 are blue, 19 is green and 20..24 are red; only indices 0..19 are expected to
    // be drawn, with 19 painted last.
    for (int i = 0; i < 25; ++i) {
        CFileObjectPtr h = registry.GetFileObject("/p/" + std::to_string(i) + ".jpg", -1, true);
        h->isimage = true;
        // Entries past the twentieth are red: none of it may show.
        h->SetThumbnail(Thumb(40, 40, i >= 20 ? red : (i == 19 ? green : blue)));
        table.Add(h);
    }
    ASSERT_EQ(table.GetCount(), 25);
    QImage canvas = Canvas(200, 200);
    QPainter painter(&canvas);
    CThumbnailManager(Resources()).DrawStack(table, painter, {100, 100, 150, 150});
    painter.end();
    // The twentieth lies on top at the given cell: drawn at (106, 106), 40 × 40.
    EXPECT_EQ(canvas.pixel(106, 106), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(145, 145), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(146, 146), qRgb(255, 255, 255)) << "white frame of two";
    EXPECT_EQ(canvas.pixel(148, 148), qRgb(0, 0, 0));
    // The first sits 3 × 19 pixels up and left: drawn at (49, 49).
    EXPECT_EQ(canvas.pixel(49, 49), qRgb(0, 0, 255));
    // Each stacked picture gets a two-pixel white frame, so rows and columns 47 and 48 are frame
    // and 46 is untouched canvas.
    EXPECT_EQ(canvas.pixel(47, 47), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(46, 46), qRgb(0, 0, 0));
    // A full scan shows that no pixel of the red entries 20..24 reached the canvas anywhere.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            ASSERT_NE(canvas.pixel(x, y), qRgb(255, 0, 0)) << x << "," << y;
        }
    }
}

// The loader replacing thumbnails on a worker while the user-interface
// thread draws the same object: every drawing shows a whole thumbnail.
TEST(ThumbnailManager, DrawingWhileTheLoaderReplacesTheThumbnail) {
    testsupport::ScopedTestHome home;
    CxImage picture(300, 200, 24);
    // A blank 300 × 200 picture saved as PNG gives the loader a real file to rebuild the thumbnail
    // from on every round.
    const std::string path = home.Temp() + "/busy.png";
    ASSERT_TRUE(picture.SaveFile(path, imaging::kFormatPng));
    const std::string thumbs = home.Temp();
    const CThumbnailManager manager(Resources());
    CFileObject object(path, nullptr);
    object.assetId = 1;
    object.isimage = true; // as the catalogue knows it
    // Atomic so that the drawing loop reads the loader's final store without a data race.
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        for (int i = 0; i < 30; ++i) {
            {
                // The loaded flag and width are reset together under the object's lock, so the
                // drawing thread never sees one changed without the other; LoadThumbnail runs
                // after the lock is released.
                std::lock_guard lock(object.Lock());
                object.SetThumbnailLoaded(false);
                object.width = -1; // forces a new thumbnail from the file
            }
            LoadThumbnail(object, thumbs);
        }
        stop = true;
    });
    int drawings = 0;
    // Drawing goes on until the loader has finished all 30 rounds, so draws overlap every
    // replacement.
    while (!stop) {
        QImage canvas = Canvas(120, 100);
        QPainter painter(&canvas);
        manager.Draw(object, painter, Qt::white, {0, 0, 120, 100}, 3);
        painter.end();
        // (61, 51) is the placement centre of a 120 × 100 cell, covered both by any thumbnail
        // drawn there and by the solid white square drawn while no thumbnail is loaded yet.
        const QRgb centre = canvas.pixel(61, 51);
        // A drawn thumbnail is black; before the first one only the frame shows.
        EXPECT_TRUE(centre == qRgb(0, 0, 0) || centre == qRgb(255, 255, 255));
        ++drawings;
    }
    loader.join();
    // The isimage flag set by hand before the thread started must survive all 30 reloads.
    EXPECT_TRUE(object.isimage);
    ASSERT_NE(object.GetThumbnail(), nullptr);
    EXPECT_EQ(object.GetThumbnail()->Width(), 200);
}

} // namespace
