// The viewer's other windows: the thumbnail strip, the toolbar and the
// preview window.

#include "viewer/Preview.h"
#include "viewer/ViewerNav.h"
#include "viewer/ViewerToolBar.h"
#include "widgets/CommandIds.h"
#include "widgets/ThemeColorsQt.h"

#include "ViewerUiSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace viewer {
namespace {

using testing::At;
using testing::ColourOf;
using testing::Near;
using testing::PumpUntil;
using testing::Render;
using testing::ViewerFixture;

// The strip shows 16 boxes with the current picture, 10, in the middle, so the first box is
// picture 10 - 8 = 2. Hovering expands the strip to the bottom 220 pixels and grows the box under
// the pointer to kMaxSize over several frames, which is why PumpUntil waits for it.
TEST(ViewerNav, MagnifiesUnderThePointerAndShrinksBackWhenItLeaves) {
    ViewerFixture fx(30);
    fx.OpenAndSettle(10);
    fx.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fx.frame.get()));
    CViewerNav& strip = *fx.strip;
    EXPECT_EQ(strip.Model().VisibleCount(), 16); // (800 - 12) / 48
    EXPECT_EQ(strip.Model().First(), 2);         // the current one in the middle
    const StripBox rest = strip.Boxes()[8];
    EXPECT_EQ(rest, (StripBox{400, 14, 40})); // (800 - 16 * 46) / 2 + 8 * 46; 6 above the bottom

    QTest::mouseMove(&strip, QPoint(rest.CentreX(), 30));
    EXPECT_TRUE(strip.IsExpanded());
    EXPECT_EQ(strip.geometry(), QRect(0, 380, 800, 220)) << "the bottom 220 pixels";
    ASSERT_TRUE(PumpUntil([&] { return strip.MagnifiedSize() == StripModel::kMaxSize; }));
    const QPoint over(rest.CentreX(), 190); // strip coordinates, now 220 high
    QTest::mouseMove(&strip, over);
    // The grown box keeps its centre at 420, which is 320 + 200 / 2, just as the resting box had
    // 400 + 40 / 2.
    EXPECT_EQ(strip.Boxes()[8], (StripBox{320, 14, 200}));
    // The band stays at the bottom; above it the strip paints nothing.
    QImage shot(strip.size(), QImage::Format_ARGB32_Premultiplied);
    // Magenta survives wherever the strip paints nothing. The 0xFFFFFF mask drops the alpha from
    // the theme colour.
    shot.fill(Qt::magenta);
    strip.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(At(shot, 5, 210), ThemeQColor(BASE).rgb() & 0xFFFFFFu);
    EXPECT_EQ(At(shot, 5, 50), 0xFF00FFu);

    // A click shows that picture; moving out above shrinks the strip to rest.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, over);
    EXPECT_EQ(fx.viewer->CurrentFile(), fx.listing[10]);
    // One box to the right, 46 pixels along, is picture 11.
    QTest::mouseMove(&strip, QPoint(over.x() + 46, over.y()));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(over.x() + 46, over.y()));
    EXPECT_EQ(fx.viewer->CurrentFile(), fx.listing[11]);
    // Leaving above makes the strip shrink back over time to its 60-pixel height at y 540.
    QTest::mouseMove(&strip, QPoint(over.x(), -40));
    ASSERT_TRUE(PumpUntil([&] { return !strip.IsExpanded(); }));
    EXPECT_EQ(strip.geometry(), QRect(0, 540, 800, 60));
    EXPECT_EQ(strip.MagnifiedSize(), StripModel::kBox);
}

// Hovering the last box scrolls only after a delay. With 20 pictures and 16 boxes, the first box
// can reach 20 - 16 = 4 at most, and the shown picture stays at 10.
TEST(ViewerNav, HoveringTheLastThumbnailScrollsOnToTheEnd) {
    ViewerFixture fx(20);
    fx.OpenAndSettle(10);
    fx.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fx.frame.get()));
    CViewerNav& strip = *fx.strip;
    const StripBox last = strip.Boxes().back();
    QTest::mouseMove(&strip, QPoint(last.CentreX(), 30));
    QTest::mouseMove(&strip, QPoint(last.CentreX() + 3, 190));
    // 600 ms, then every 300 ms, one thumbnail on, until the list's end.
    EXPECT_EQ(strip.Model().First(), 2);
    ASSERT_TRUE(PumpUntil([&] { return strip.Model().First() == 20 - 16; }));
    EXPECT_EQ(fx.viewer->CurrentFile(), fx.listing[10]) << "scrolling shows no other picture";
}

TEST(ViewerToolBar, HoldsTheViewerButtonsInOrderOverTheTitleBand) {
    // Creates the application object that widgets need, since this test has no fixture.
    testing::TestApplication();
    QWidget parent;
    CViewerToolBar bar(&parent);
    bar.resize(900, 31);
    std::vector<int> ids;
    std::vector<int> images;
    // An id of 0 marks a separator, which has no image.
    for (const CToolBarEx::Button& button : bar.Buttons()) {
        ids.push_back(button.id);
        if (button.id != 0) {
            images.push_back(button.image);
        }
    }
    using namespace cmd;
    EXPECT_EQ(ids, (std::vector<int>{kViewerReturnToBrowser,
                                     0,
                                     kViewerSave,
                                     kPrint,
                                     0,
                                     kViewerZoomIn,
                                     kViewerZoomOut,
                                     kViewerZoomToFit,
                                     kViewerFullsize,
                                     0,
                                     kViewerUndo,
                                     kViewerRedo,
                                     0,
                                     kViewerRotateLeft,
                                     kViewerRotateRight,
                                     0,
                                     kViewerAdjustImage,
                                     kViewerCrop,
                                     kViewerRemoveRedeye,
                                     kViewerAdjustTint,
                                     kViewerNegative,
                                     kViewerBlackAndWhite,
                                     0,
                                     kViewerSlideshow,
                                     0,
                                     kHelp}));
    // The images are numbered 0, 1, 2 and so on in button order, skipping separators.
    for (std::size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i], static_cast<int>(i)); // one picture of strip 32999 each
    }
    // The last button, Help, has a drop-down.
    EXPECT_TRUE(bar.Buttons().back().dropDown);
    const QImage shot = Render(bar);
    // Row 30 is the bottom of the 31-pixel bar and carries the border colour. Rows 2 and 28 differ
    // because the band is shaded, not flat.
    EXPECT_EQ(At(shot, 880, 30), ThemeQColor(BORDER).rgb() & 0xFFFFFFu);
    EXPECT_NE(At(shot, 880, 2), At(shot, 880, 28)) << "the glass band's sheen";
}

// A 400 x 400 preview of 320 x 200 pictures. Before and during loading it draws a message box
// whose top shows at (200, 184). The ready rectangle follows the same rule as PreviewPlacement: x
// = -((320 - 400)/2 + 1) = 39 and y = 5 - ((200 - 398)/2 + 1) = 103.
TEST(CPreview, FollowsTheFileItIsGivenAndAsksBeforeClosing) {
    ViewerFixture fx(2, 320, 200);
    CPreview preview(fx.frame.get());
    preview.resize(400, 400);
    preview.show();
    EXPECT_EQ(preview.windowTitle().toStdString(), "orvanta Preview");
    const QRgb box = qRgb(40, 40, 40);
    // The box's top, above its text.
    EXPECT_TRUE(Near(At(Render(preview), 200, 184), box, 2)) << "Please select an image.";

    preview.SetFile(fx.listing[1]);
    EXPECT_TRUE(Near(At(Render(preview), 200, 184), box, 2)) << "Loading Image...";
    ASSERT_TRUE(PumpUntil([&] { return preview.IsReady(); }));
    EXPECT_EQ(preview.PictureRect(), QRect(39, 103, 320, 200)); // centred, never enlarged
    // Checked at device pixel ratios 1 and 2: the centre shows the picture's colour, and x 20,
    // left of the picture, stays black.
    for (qreal ratio : {1.0, 2.0}) {
        const QImage shot = Render(preview, ratio);
        EXPECT_TRUE(Near(At(shot, 200, 200), ColourOf(1)));
        EXPECT_EQ(At(shot, 20, 200), 0x000000u);
    }
    // A quick change of selection loads the last file only.
    preview.SetFile(fx.listing[0]);
    // For two calls in a row, only the last file is kept and loaded.
    preview.SetFile(fx.listing[1]);
    ASSERT_TRUE(PumpUntil([&] { return preview.IsReady(); }));
    EXPECT_EQ(preview.File(), fx.listing[1]);
    EXPECT_TRUE(Near(At(Render(preview), 200, 200), ColourOf(1)));

    int closes = 0;
    preview.SetOnClose([&] { ++closes; });
    // close() calls the handler set by SetOnClose once and leaves the window open.
    preview.close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(preview.isVisible()) << "the frame decides";
    // An empty file pointer puts the preview back to not ready.
    preview.SetFile({});
    EXPECT_FALSE(preview.IsReady());
}

// A stored rectangle is kept if it overlaps the screen at all, even partly. Otherwise it moves to
// the screen's top left and keeps its size.
TEST(CPreview, ComesBackOnScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        QRect stored, expected;
    } cases[] = {
        {QRect(100, 50, 500, 300), QRect(100, 50, 500, 300)},
        {QRect(1800, 1000, 400, 400), QRect(1800, 1000, 400, 400)}, // partly on screen
        {QRect(2500, 100, 400, 400), QRect(0, 0, 400, 400)},        // a monitor gone
        {QRect(-900, -900, 400, 400), QRect(0, 0, 400, 400)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CPreview::PlacementOnScreen(c.stored, screen), c.expected);
    }
}

} // namespace
} // namespace viewer
