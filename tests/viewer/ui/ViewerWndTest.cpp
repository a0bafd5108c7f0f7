#include "viewer/ViewerWnd.h"

#include "viewer/PictureDisplay.h"
#include "viewer/Strings.h"
#include "viewer/ViewerEditTools.h"
#include "widgets/CommandIds.h"
#include "widgets/ThemeColorsQt.h"

#include "ViewerUiSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace viewer {
namespace {

using testing::At;
using testing::ColourOf;
using testing::Near;
using testing::PumpUntil;
using testing::Render;
using testing::ViewerFixture;

// Masks off the alpha byte so the colour compares directly with the pixels that At reads, which
// the tests compare as plain 0xRRGGBB values.
QRgb ViewerBackground() {
    return ThemeQColor(VIEWERBG).rgb() & 0xFFFFFFu;
}

TEST(ViewerWnd, OpensThePictureFittedAndPaintsItAtBothRatios) {
    // At 1600 x 1200 the picture is larger than the 800 x 540 viewer, so fitting has to scale it
    // down rather than show it at full size.
    ViewerFixture fx(3, 1600, 1200);
    fx.viewer->Open(fx.listing[1], true);
    EXPECT_EQ(fx.title, "Orvanta - IMG_1.JPG");
    // Open only starts the load, so the image cannot be ready before any message has been
    // delivered.
    EXPECT_FALSE(fx.viewer->IsImageReady()) << "the load waits 50 ms for the first paint";
    ASSERT_TRUE(PumpUntil([&] { return fx.viewer->IsImageReady(); }));
    const ZoomState& zoom = fx.viewer->Zoom();
    EXPECT_EQ(zoom.Mode(), ZoomMode::Fit);
    // Fit uses the smaller of the two ratios: 533 / 1200 ≈ 0.444 against 800 / 1600 = 0.5. That
    // gives 1600 × 0.444 ≈ 711 by 533, the size checked next.
    EXPECT_DOUBLE_EQ(zoom.Scale(), 533.0 / 1200.0); // the area is 540 less 7 high
    const QRect picture = fx.viewer->PictureRectOnScreen();
    EXPECT_EQ(picture.size(), QSize(711, 533));
    // Rendering at device pixel ratios 1 and 2 checks that the same logical coordinates land on
    // the picture and on the background at either pixel density.
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage shot = Render(*fx.viewer, ratio);
        EXPECT_TRUE(Near(At(shot, picture.center().x(), picture.center().y()), ColourOf(1)));
        EXPECT_TRUE(Near(At(shot, picture.left() + 2, picture.bottom() - 2), ColourOf(1)));
        // Three pixels left of the fitted picture must be exactly the theme background, with no
        // tolerance, so nothing is drawn outside the picture rectangle.
        EXPECT_EQ(At(shot, picture.left() - 3, picture.center().y()), ViewerBackground());
    }
}

TEST(ViewerWnd, KeysWheelAndStripStepThroughTheListingsPicturesOnly) {
    ViewerFixture fx(4);
    // A folder and a document in the listing are stepped over.
    CFileObjectPtr notes = fx.registry.GetFileObject(fx.home.Root() + "/notes.txt", -1, true);
    // The document goes in at index 2, which pushes the last two pictures to listing[3] and
    // listing[4]. That is why `pictures` skips index 2 and why each expected value indexes
    // `pictures` rather than the listing.
    fx.listing.insert(fx.listing.begin() + 2, notes);
    const std::vector<CFileObjectPtr> pictures = {fx.listing[0], fx.listing[1], fx.listing[3],
                                                  fx.listing[4]};
    fx.OpenAndSettle(1);
    const struct {
        const char* name;
        std::function<void()> input;
        // The strip's model counts the same picture-only positions, so one index checks both the
        // viewer's file and the strip's current box.
        int expected; // index into `pictures`
    } steps[] = {
        {"Right", [&] { QTest::keyClick(fx.viewer, Qt::Key_Right); }, 2},
        {"Page Down", [&] { QTest::keyClick(fx.viewer, Qt::Key_PageDown); }, 3},
        {"Right at the end", [&] { QTest::keyClick(fx.viewer, Qt::Key_Right); }, 3},
        {"Left", [&] { QTest::keyClick(fx.viewer, Qt::Key_Left); }, 2},
        {"Page Up", [&] { QTest::keyClick(fx.viewer, Qt::Key_PageUp); }, 1},
        {"wheel down",
         [&] {
             // A delta of -120 is one full notch towards the user, and it steps forward like Right
             // does.
             QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(fx.viewer, &wheel);
         },
         2},
        {"half a notch up does nothing yet",
         [&] {
             // Wheel deltas add up: 60 is half a notch, so nothing changes until the next 60
             // completes 120 and steps back one picture.
             QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 60),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(fx.viewer, &wheel);
         },
         2},
        {"the other half",
         [&] {
             QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 60),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(fx.viewer, &wheel);
         },
         1},
        {"a click on the strip's first box",
         [&] {
             // Clicks the centre of the first box the strip lays out, which stands for
             // pictures[0].
             const StripBox box = fx.strip->Boxes().front();
             QTest::mouseClick(fx.strip, Qt::LeftButton, {},
                               QPoint(box.CentreX(), box.top + box.size / 2));
         },
         0},
        {"Left at the start", [&] { QTest::keyClick(fx.viewer, Qt::Key_Left); }, 0},
    };
    // The steps run in order over one fixture, so each expected index depends on where the step
    // before it left the viewer.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.input();
        EXPECT_EQ(fx.viewer->CurrentFile(), pictures[static_cast<std::size_t>(step.expected)]);
        EXPECT_EQ(fx.strip->Model().Current(), step.expected);
        // Waits for the new current picture and its neighbours, so the next step starts from
        // loaded slots.
        fx.SettleAll();
    }
}

TEST(ViewerWnd, APrefetchedStepShowsAtOnceWithoutDecodingOrRendering) {
    ViewerFixture fx(3, 1600, 1200);
    fx.OpenAndSettle(0);
    // OpenAndSettle(0) waits for the neighbours too, so the next picture is already decoded before
    // the key is pressed.
    ASSERT_TRUE(fx.viewer->Slots().HasImage(PictureSlots::kNext));
    const CxImage* prefetched = fx.viewer->Slots().Get(PictureSlots::kNext).image.get();
    // The step is checked right after the key, with no pumping, so only an image already held in a
    // slot can make the viewer ready.
    QTest::keyClick(fx.viewer, Qt::Key_Right);
    // No message delivered, no event processed: the picture is already there.
    EXPECT_TRUE(fx.viewer->IsImageReady());
    // Comparing pointers proves the slot's image was moved to current rather than decoded again.
    EXPECT_EQ(fx.viewer->CurrentImage(), prefetched);
    const QImage shot = Render(*fx.viewer);
    EXPECT_TRUE(Near(At(shot, 400, 270), ColourOf(1)));
    EXPECT_EQ(fx.viewer->RenderCount(), 1) << "drawn from the view the loader rendered";
    // The picture stepped away from stays as the previous one.
    EXPECT_TRUE(fx.viewer->Slots().HasImage(PictureSlots::kPrevious));
}

TEST(ViewerWnd, EveryWayBackToTheBrowserHandsOverTheShownFile) {
    const struct {
        const char* name;
        std::function<void(CViewerWnd*)> input;
    } ways[] = {
        {"Escape", [](CViewerWnd* v) { QTest::keyClick(v, Qt::Key_Escape); }},
        {"Enter", [](CViewerWnd* v) { QTest::keyClick(v, Qt::Key_Return); }},
        {"double click",
         [](CViewerWnd* v) { QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(400, 270)); }},
        {"the mouse's back button",
         [](CViewerWnd* v) { QTest::mouseClick(v, Qt::BackButton, {}, QPoint(400, 270)); }},
        {"the toolbar's button", [](CViewerWnd* v) { v->OnCommand(cmd::kViewerReturnToBrowser); }},
    };
    // Every way gets a new fixture, because returning to the browser clears the viewer's file and
    // would leave nothing to hand over a second time.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ViewerFixture fx(3);
        fx.OpenAndSettle(2);
        way.input(fx.viewer);
        // Exactly one file comes back per way, so an input that returned twice would fail here.
        ASSERT_EQ(fx.returned.size(), 1u);
        EXPECT_EQ(fx.returned[0], fx.listing[2]);
        EXPECT_FALSE(fx.viewer->CurrentFile());
        // Returning also empties the previous slot, so no stale picture survives into the next
        // viewing.
        EXPECT_FALSE(fx.viewer->Slots().HasImage(PictureSlots::kPrevious));
    }
}

TEST(ViewerWnd, ZoomsThroughTheStepsAndPansALargePicture) {
    ViewerFixture fx(2, 1600, 1200);
    fx.OpenAndSettle(0);
    CViewerWnd& v = *fx.viewer;
    // The picture opens fitted, so ZoomToFit is disabled until the zoom leaves Fit mode.
    EXPECT_FALSE(v.IsCommandEnabled(cmd::kViewerZoomToFit));
    EXPECT_TRUE(v.IsCommandEnabled(cmd::kViewerFullsize));
    // A Ctrl-modified wheel notch away from the user zooms in instead of stepping to another
    // picture.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&v, &wheel);
    // Judging by the values checked, each zoom step adds or removes 0.5 once past the first: 1.2
    // goes to 1.7 and back.
    EXPECT_FLOAT_EQ(v.Zoom().Factor(), 1.2f);
    QTest::keyClick(&v, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(v.Zoom().Factor(), 1.7f);
    QTest::keyClick(&v, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(v.Zoom().Factor(), 1.2f);
    // The main window's accelerators: +, = and the keypad's + zoom in, - out.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        float factor;
    } keys[] = {{Qt::Key_Equal, Qt::NoModifier, 1.7f},    {Qt::Key_Minus, Qt::NoModifier, 1.2f},
                {Qt::Key_Plus, Qt::KeypadModifier, 1.7f}, {Qt::Key_Minus, Qt::KeypadModifier, 1.2f},
                {Qt::Key_Plus, Qt::ShiftModifier, 1.7f},  {Qt::Key_Plus, Qt::NoModifier, 2.2f}};
    // The keys run in order from a factor of 1.2. Each one zooms in or out from the factor the key
    // before it left, ending at 2.2 after two zoom-ins in a row.
    for (const auto& k : keys) {
        QTest::keyClick(&v, k.key, k.modifiers);
        EXPECT_FLOAT_EQ(v.Zoom().Factor(), k.factor) << k.key << " " << k.modifiers;
    }
    // Two zoom-outs take 2.2 back through 1.7 to 1.2.
    v.OnCommand(cmd::kViewerZoomOut);
    v.OnCommand(cmd::kViewerZoomOut);
    EXPECT_FLOAT_EQ(v.Zoom().Factor(), 1.2f);
    EXPECT_EQ(v.Zoom().Mode(), ZoomMode::Custom);
    EXPECT_TRUE(v.IsCommandEnabled(cmd::kViewerZoomToFit));

    // Fullsize shows the picture at scale 1, with the offset centred on the 800 x 533 area.
    v.OnCommand(cmd::kViewerFullsize);
    EXPECT_DOUBLE_EQ(v.Zoom().Scale(), 1.0);
    const QPoint before(v.Zoom().OffsetX(), v.Zoom().OffsetY());
    EXPECT_EQ(before, QPoint(401, 334)); // the middle: (1600 - 800) / 2 + 1, (1200 - 533) / 2 + 1
    // Dragging the mouse 100 left and 50 up moves the offset by +100 and +50: the picture follows
    // the hand, so more of its right and lower part comes into view.
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(&v, QPoint(300, 250));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_EQ(QPoint(v.Zoom().OffsetX(), v.Zoom().OffsetY()), before + QPoint(100, 50));
    // Scrolling left takes 10 off the x offset: 401 + 100 = 501 becomes 491.
    v.OnCommand(cmd::kViewerScrollLeft);
    EXPECT_EQ(v.Zoom().OffsetX(), 491);
    // What the screen shows after the pan is the picture, rendered anew for it.
    const QImage shot = Render(v);
    // Both far corners of the area still show the picture's colour, because at scale 1 the 1600 x
    // 1200 picture covers all of the 800 x 533 view after panning.
    EXPECT_TRUE(Near(At(shot, 10, 100), ColourOf(0)));
    EXPECT_TRUE(Near(At(shot, 790, 530), ColourOf(0)));

    v.OnCommand(cmd::kViewerZoomToFit);
    EXPECT_EQ(v.Zoom().Mode(), ZoomMode::Fit);
    // Back in Fit mode the factor is reported as 1 again, whatever scale the fit needs.
    EXPECT_FLOAT_EQ(v.Zoom().Factor(), 1.0f);
}

// Edit tools that invert the picture, undo and save, as the edit tools do.
class FakeEditTools : public ViewerEditTools {
public:
    // Keeps a reference to the viewer, so the tools must not outlive it and must be unhooked with
    // SetEditTools(nullptr) before they go.
    explicit FakeEditTools(CViewerWnd& viewer) : m_viewer(viewer) {}
    int saves = 0;

    // Claims only these three ids, so the viewer goes on handling every other command itself.
    bool HandlesCommand(int id) const override {
        return id == cmd::kViewerNegative || id == cmd::kViewerUndo || id == cmd::kViewerSave;
    }
    bool IsCommandEnabled(int id) const override {
        // Undo depends on the viewer's history; Negative and Save only need a ready image.
        return id == cmd::kViewerUndo ? m_viewer.History().CanUndo() : m_viewer.IsImageReady();
    }
    void OnCommand(int id) override {
        if (id == cmd::kViewerNegative) {
            if (CxImage* image = m_viewer.EditableImage()) {
                // Inverts the editable image in place, then ImageEdited lets the viewer record the
                // change in its history and mark itself dirty.
                image->Invert();
                m_viewer.ImageEdited();
            }
        } else if (id == cmd::kViewerUndo) {
            // Shows whatever snapshot the history's Undo returns, rather than reverting the pixels
            // here.
            m_viewer.ShowSnapshot(m_viewer.History().Undo());
        } else {
            // Save counts calls and marks the history saved without writing a file, which is
            // enough to clear the viewer's dirty state.
            ++saves;
            m_viewer.History().MarkSaved();
        }
    }
    // Every input hook returns false and draws nothing, so the mouse and keys reach the viewer's
    // own handling.
    bool HasTracker() const override { return false; }
    bool MousePress(QMouseEvent*) override { return false; }
    bool MouseMove(QMouseEvent*) override { return false; }
    bool MouseRelease(QMouseEvent*) override { return false; }
    bool MouseDoubleClick(QMouseEvent*) override { return false; }
    bool KeyPress(QKeyEvent*) override { return false; }
    void PaintOverlay(QPainter&) override {}
    void PictureRectChanged(const QRect&) override {}

private:
    CViewerWnd& m_viewer;
};

// Each answer to the save prompt is checked on a fresh fixture: where the viewer ends up, whether
// Save ran and whether the edits remain.
TEST(ViewerWnd, ChangesAreNeverDroppedWithoutAsking) {
    const struct {
        const char* name;
        platform::MessageBoxAnswer answer;
        int index, saves;
        bool dirty;
    } cases[] = {
        {"Cancel keeps picture, place and edits", platform::MessageBoxAnswer::Cancel, 1, 0, true},
        {"No drops the edits", platform::MessageBoxAnswer::No, 2, 0, false},
        {"Yes saves, then moves on", platform::MessageBoxAnswer::Yes, 2, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerFixture fx(3);
        // The tools are declared after the fixture and are therefore destroyed before it; clearing
        // them at the end of each case keeps the viewer from holding a pointer to them.
        FakeEditTools tools(*fx.viewer);
        fx.viewer->SetEditTools(&tools);
        fx.OpenAndSettle(1);
        fx.viewer->OnCommand(cmd::kViewerNegative);
        ASSERT_TRUE(fx.viewer->IsDirty());
        // The answer must be queued before the key, because the prompt is shown synchronously
        // while the step is handled.
        fx.boxes->QueueAnswer(c.answer);
        QTest::keyClick(fx.viewer, Qt::Key_Right);
        ASSERT_EQ(fx.boxes->Shown().size(), 1u);
        EXPECT_EQ(fx.boxes->Shown()[0].text, kSavePrompt);
        EXPECT_EQ(fx.boxes->Shown()[0].buttons, platform::MessageBoxButtons::YesNoCancel);
        // Cancel leaves the viewer and the strip on picture 1. No and Yes both move on to picture
        // 2.
        EXPECT_EQ(fx.CurrentIndex(), c.index);
        EXPECT_EQ(fx.strip->Model().Current(), c.index);
        EXPECT_EQ(tools.saves, c.saves);
        EXPECT_EQ(fx.viewer->IsDirty(), c.dirty);
        // Unhooks the tools before they go out of scope at the end of this pass of the loop.
        fx.viewer->SetEditTools(nullptr);
    }
}

TEST(ViewerWnd, UndoingBackToTheFileNeedsNoPromptAndKeepsThePictureAsLoaded) {
    ViewerFixture fx(3);
    FakeEditTools tools(*fx.viewer);
    fx.viewer->SetEditTools(&tools);
    fx.OpenAndSettle(1);
    // Pixel (5, 5) of the decoded picture is kept to compare against after the invert and after
    // the undo.
    const RgbQuad loaded = fx.viewer->CurrentImage()->GetPixelColor(5, 5);
    fx.viewer->OnCommand(cmd::kViewerNegative);
    EXPECT_NE(fx.viewer->CurrentImage()->GetPixelColor(5, 5), loaded);
    // The inverted colour is the bitwise complement of the picture's colour, masked to 24 bits.
    // The wider tolerance of 16 allows for the compression of the saved picture.
    EXPECT_TRUE(Near(At(Render(*fx.viewer), 400, 270), ~ColourOf(1) & 0xFFFFFFu, 16));
    fx.viewer->OnCommand(cmd::kViewerUndo);
    EXPECT_FALSE(fx.viewer->IsDirty());
    // Inverting in place did not reach the snapshot the history shared.
    EXPECT_EQ(fx.viewer->CurrentImage()->GetPixelColor(5, 5), loaded);
    QTest::keyClick(fx.viewer, Qt::Key_Right);
    // After undoing back to the saved state, stepping away shows no save prompt.
    EXPECT_TRUE(fx.boxes->Shown().empty());
    EXPECT_EQ(fx.CurrentIndex(), 2);
    fx.viewer->SetEditTools(nullptr);
}

TEST(ViewerWnd, TheSlideshowRunsFullScreenWaitsForPicturesAndStops) {
    ViewerFixture fx(3);
    // Opened without settling, so the neighbours are still loading when the show starts.
    fx.viewer->Open(fx.listing[0], true); // the neighbours are not loaded yet
    fx.viewer->StartSlideshow();
    // Starting the show asked the host to toggle full screen, because it was not full screen yet.
    EXPECT_TRUE(fx.fullScreen);
    EXPECT_TRUE(fx.viewer->IsCommandChecked(cmd::kViewerSlideshow));
    fx.viewer->AdvanceSlideshow();
    // A tick does not step while the next picture is still being decoded.
    EXPECT_EQ(fx.CurrentIndex(), 0) << "a slow decode is waited for";
    fx.SettleAll();
    fx.viewer->AdvanceSlideshow();
    EXPECT_EQ(fx.CurrentIndex(), 1);
    fx.SettleAll();
    fx.viewer->AdvanceSlideshow();
    EXPECT_EQ(fx.CurrentIndex(), 2);
    // At the last picture a tick ends the show instead of wrapping, and the show toggles full
    // screen back off because it turned it on.
    fx.viewer->AdvanceSlideshow(); // the last picture: the show ends
    EXPECT_FALSE(fx.viewer->IsSlideshowRunning());
    EXPECT_FALSE(fx.fullScreen);

    // Any key ends it (modifiers alone do not), and it leaves full screen
    // only when it entered it.
    fx.fullScreen = true;
    fx.viewer->StartSlideshow();
    QTest::keyClick(fx.viewer, Qt::Key_Shift);
    EXPECT_TRUE(fx.viewer->IsSlideshowRunning());
    // Space ends the show without stepping, so the current index stays at 2.
    QTest::keyClick(fx.viewer, Qt::Key_Space);
    EXPECT_FALSE(fx.viewer->IsSlideshowRunning());
    EXPECT_TRUE(fx.fullScreen);
    EXPECT_EQ(fx.CurrentIndex(), 2);
}

TEST(ViewerWnd, ASlideshowOfOnePictureStopsOnItsFirstTick) {
    ViewerFixture fx(1);
    fx.OpenAndSettle(0);
    // S starts the slideshow from the keyboard.
    QTest::keyClick(fx.viewer, Qt::Key_S);
    ASSERT_TRUE(fx.viewer->IsSlideshowRunning());
    // With one picture there is no next one, so the first tick ends the show.
    fx.viewer->AdvanceSlideshow();
    EXPECT_FALSE(fx.viewer->IsSlideshowRunning());
    // Right has nowhere to go in a one-picture listing.
    QTest::keyClick(fx.viewer, Qt::Key_Right);
    EXPECT_EQ(fx.CurrentIndex(), 0);
}

TEST(ViewerWnd, AFileThatCannotBeShownSaysSoAndStaysInert) {
    ViewerFixture fx(2);
    const std::string broken = fx.home.Root() + "/broken.jpg";
    // Writes 3000 copies of a single byte under a picture's name, which the loader cannot decode.
    testsupport::WriteFile(broken, std::string(3000, '\x42'));
    CFileObjectPtr file = fx.registry.GetFileObject(broken, -1, true);
    // Marked as an image so the viewer treats it as a picture and tries to load it.
    file->isimage = true;
    fx.listing.push_back(file);
    fx.OpenAndSettle(2);
    EXPECT_FALSE(fx.viewer->IsImageReady());
    // A failed load is kept in the current slot as a failure kind, and the viewer never becomes
    // ready.
    EXPECT_EQ(fx.viewer->Slots().Failure(PictureSlots::kCurrent), LoadFailure::Unreadable);
    EXPECT_EQ(fx.viewer->EditableImage(), nullptr);
    EXPECT_FALSE(fx.viewer->IsCommandEnabled(cmd::kViewerZoomIn));
    // The box in the middle, not a stale picture of the previous file.
    const QImage shot = Render(*fx.viewer);
    // The centre is neither the plain background nor picture 1, the neighbour loaded into the
    // previous slot, so the failure box is what gets painted.
    EXPECT_NE(At(shot, 400, 270), ViewerBackground());
    EXPECT_FALSE(Near(At(shot, 400, 270), ColourOf(1), 30));
    // The slideshow passes it rather than waiting for ever.
    fx.viewer->Open(fx.listing[1], true);
    fx.SettleAll();
    fx.viewer->StartSlideshow();
    // One tick reaches the broken file, because the show does not wait for a picture that failed.
    fx.viewer->AdvanceSlideshow();
    EXPECT_EQ(fx.CurrentIndex(), 2);
}

TEST(ViewerWnd, AFileDeletedWhileShownKeepsThePictureAndItsPlace) {
    ViewerFixture fx(4);
    fx.OpenAndSettle(1);
    const CFileObjectPtr shown = fx.listing[1];
    std::filesystem::remove(shown->GetFullPath());
    fx.listing.erase(fx.listing.begin() + 1);
    // Opening a null file without activating stands for the listing being read again. The viewer
    // keeps the shown file even though it left the listing.
    fx.viewer->Open(CFileObjectPtr(), false); // the listing came again
    EXPECT_EQ(fx.viewer->CurrentFile(), shown);
    EXPECT_TRUE(fx.viewer->IsImageReady());
    // The strip flags that its current file is no longer in the listing.
    EXPECT_TRUE(fx.strip->Model().IsCurrentMissing());
    QTest::keyClick(fx.viewer, Qt::Key_Right);
    // After removing index 1, listing[1] is the file that used to follow the deleted one, so Right
    // steps to what came next.
    EXPECT_EQ(fx.viewer->CurrentFile(), fx.listing[1]) << "the file that followed it";

    // The folder's last picture goes while shown: nothing to step to.
    ViewerFixture last(1);
    last.OpenAndSettle(0);
    std::filesystem::remove(last.listing[0]->GetFullPath());
    const CFileObjectPtr only = last.listing[0];
    last.listing.clear();
    // The listing is now empty, so Right and Left find nothing to step to.
    last.viewer->Open(CFileObjectPtr(), false);
    QTest::keyClick(last.viewer, Qt::Key_Right);
    QTest::keyClick(last.viewer, Qt::Key_Left);
    EXPECT_EQ(last.viewer->CurrentFile(), only);
    // The already decoded picture stays on screen even though its file is gone.
    EXPECT_TRUE(Near(At(Render(*last.viewer), 400, 270), ColourOf(0)));
    QTest::keyClick(last.viewer, Qt::Key_Escape);
    // Escape still hands the shown file back to the browser after its file was deleted.
    ASSERT_EQ(last.returned.size(), 1u);
}

TEST(ViewerWnd, AFileGoneBeforeItLoadedSaysSo) {
    ViewerFixture fx(2);
    // The file is deleted before it is opened, so the load reports Missing rather than Unreadable.
    std::filesystem::remove(fx.listing[1]->GetFullPath());
    fx.OpenAndSettle(1);
    EXPECT_EQ(fx.viewer->Slots().Failure(PictureSlots::kCurrent), LoadFailure::Missing);
}

} // namespace
} // namespace viewer
