// The edit tools on the viewer, offscreen: each edit's effect on the shown
// picture, undo and redo, crop and red-eye through the mouse, the two
// adjust dialogs and Save with its prompts and failures.

#include "viewer/EditTools.h"
#include "viewer/AdjustDlgs.h"
#include "viewer/EditBars.h"
#include "viewer/Strings.h"
#include "widgets/CommandIds.h"

#include "ViewerUiSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace viewer::testing {
namespace {

// Pictures with exact pixels (PNG under the listing's names): black with a
// white 4 × 4 block in the top-left corner, or one colour.
void WriteExact(const std::string& path, int width, int height, RgbQuad colour, bool marker) {
    // The picture is 24 bits per pixel. Its rows are stored bottom-up, so y >= height - 4 puts the
    // white block in the top four rows as shown. With marker false, every pixel is `colour`.
    CxImage picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool white = marker && x < 4 && y >= height - 4;
            picture.SetPixelColor(x, y, white ? RgbQuad{255, 255, 255, 0} : colour);
        }
    }
    ASSERT_TRUE(picture.SaveFile(path, imaging::kFormatPng));
}

// Bottom-up rows as the image object has them; (x, y) from the top here.
RgbQuad TopDown(const CxImage& picture, int x, int y) {
    // Flips y so tests can name pixels from the top. The y value must be below Height().
    return picture.GetPixelColor(x, static_cast<int>(picture.Height()) - 1 - y);
}

// Two pictures are equal only if their size and bit depth match and the first GetEffWidth bytes of
// every row agree, so a picture converted to another depth never compares equal.
bool SamePixels(const CxImage& a, const CxImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.GetBpp() != b.GetBpp()) {
        return false;
    }
    for (std::uint32_t y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.GetBits(y), b.GetBits(y), a.GetEffWidth()) != 0) {
            return false;
        }
    }
    return true;
}

// The viewer fixture with the edit tools attached and the first listed picture open. The host
// hooks read and write the fields below, so a test steers Save As and the dialogs by setting
// saveTarget or onDialog before it runs a command.
struct EditFixture : ViewerFixture {
    QWidget* toolBar = nullptr;
    CViewerEditTools* tools = nullptr;
    std::vector<std::string> saved;         // files the catalogue was told about
    std::optional<std::string> saveTarget;  // the save dialog's answer
    std::function<void(QDialog*)> onDialog; // drives a dialog once it runs

    explicit EditFixture(int width = 64, int height = 48, bool marker = true,
                         RgbQuad colour = RgbQuad{0, 0, 0, 0})
        : ViewerFixture(3, width, height) {
        // Every listed file is overwritten with exact pixels before anything is opened, so each
        // load sees these pictures.
        for (const CFileObjectPtr& file : listing) {
            WriteExact(file->GetFullPath(), width, height, colour, marker);
        }
        // The parent for the tools' crop and red-eye bars, placed across y 540 to 569 and 800
        // wide.
        toolBar = new QWidget(frame.get());
        toolBar->setGeometry(0, 540, 800, 30);
        toolBar->show();
        tools = new CViewerEditTools(*viewer, toolBar, frame.get());
        // The three hooks, in order: the file name to save to (saveTarget if set, otherwise the
        // suggested name unchanged), the notice after a successful save, and the runner for modal
        // dialogs.
        tools->SetHost(EditToolsHost{
            [this](const std::string& initial) {
                return saveTarget ? saveTarget : std::optional<std::string>(initial);
            },
            [this](const CFileObjectPtr& file) { saved.push_back(file->GetFullPath()); },
            [this](QDialog* dialog) {
                // The call is posted with zero delay on the dialog's own context. So onDialog runs
                // once the dialog's event loop is turning, and not at all if the dialog is
                // destroyed first. onDialog must be set before any command that opens a dialog.
                QTimer::singleShot(0, dialog, [this, dialog] { onDialog(dialog); });
            },
        });
        // The tools are attached before OpenAndSettle(0) so the first picture opens with them in
        // place.
        viewer->SetEditTools(tools);
        OpenAndSettle(0);
    }
    // Detaches the tools so the viewer keeps no pointer to them once the fixture is gone.
    ~EditFixture() { viewer->SetEditTools(nullptr); }

    // Dereferences with no check, so use it only while a picture is loaded.
    const CxImage& Shown() const { return *viewer->CurrentImage(); }
    // Asserts that the command is enabled first, so a disabled command fails the test instead of
    // being ignored quietly.
    void Run(int id) {
        ASSERT_TRUE(viewer->IsCommandEnabled(id)) << id;
        viewer->OnCommand(id);
    }
    bool Enabled(int id) const { return viewer->IsCommandEnabled(id); }

    // A drag on the picture area as a hand makes it: press, many small
    // moves, release.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(viewer, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 60; ++step) {
            // Step 60 lands exactly on `to`, and the integer division keeps each point on whole
            // pixels.
            const QPoint at = from + (to - from) * step / 60;
            // The move has NoButton as the event's button but LeftButton as the held button, as a
            // real drag does. sendEvent delivers it at once.
            QMouseEvent move(QEvent::MouseMove, at, viewer->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewer, &move);
        }
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, to);
    }
};

// Each case runs one edit and checks it, then does undo, redo and undo again, so the next case
// starts from the loaded picture.
TEST(EditTools, EachEditChangesTheShownPictureAndUndoRedoGiveItBack) {
    struct Case {
        int command;
        std::function<void(const CxImage&)> check;
    };
    const Case cases[] = {
        {cmd::kViewerRotateLeft,
         [](const CxImage& p) {
             ASSERT_EQ(p.Width(), 48u);
             EXPECT_EQ(TopDown(p, 0, 63).red, 255); // the corner block went to the bottom left
             EXPECT_EQ(TopDown(p, 0, 0).red, 0);
         }},
        {cmd::kViewerRotateRight,
         [](const CxImage& p) {
             ASSERT_EQ(p.Height(), 64u);
             EXPECT_EQ(TopDown(p, 47, 0).red, 255); // to the top right
         }},
        {cmd::kViewerNegative,
         [](const CxImage& p) {
             EXPECT_EQ(TopDown(p, 0, 0).red, 0);
             EXPECT_EQ(TopDown(p, 30, 30).green, 255);
         }},
        {cmd::kViewerBlackAndWhite,
         [](const CxImage& p) {
             // Black and white converts the picture to 8-bit grey, and the white block stays at
             // 255.
             EXPECT_EQ(p.GetBpp(), 8u);
             EXPECT_TRUE(p.IsGrayScale());
             EXPECT_EQ(TopDown(p, 1, 1).red, 255);
         }},
    };
    EditFixture fx;
    const CxImage loaded = fx.Shown();
    const QRect loadedRect = fx.viewer->PictureRectOnScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Save is off whenever the picture matches what was loaded.
        EXPECT_FALSE(fx.Enabled(cmd::kViewerSave));
        fx.Run(c.command);
        c.check(fx.Shown());
        EXPECT_TRUE(fx.viewer->IsDirty());
        EXPECT_TRUE(fx.Enabled(cmd::kViewerSave));
        const CxImage edited = fx.Shown();

        fx.Run(cmd::kViewerUndo);
        EXPECT_TRUE(SamePixels(fx.Shown(), loaded));
        EXPECT_EQ(fx.viewer->PictureRectOnScreen(), loadedRect); // refitted
        EXPECT_FALSE(fx.viewer->IsDirty());
        EXPECT_FALSE(fx.Enabled(cmd::kViewerUndo));
        fx.Run(cmd::kViewerRedo);
        EXPECT_TRUE(SamePixels(fx.Shown(), edited));
        fx.Run(cmd::kViewerUndo);
    }
    // Sixteen edits keep fifteen steps; undoing them all ends at the picture as loaded.
    for (int i = 0; i < 16; ++i) {
        fx.Run(cmd::kViewerNegative);
    }
    // The loop stops when Undo becomes disabled, so it counts exactly the steps the history kept,
    // not the edits made.
    int undos = 0;
    while (fx.Enabled(cmd::kViewerUndo)) {
        fx.Run(cmd::kViewerUndo);
        ++undos;
    }
    EXPECT_EQ(undos, EditHistory::kMaxSnapshots - 1);
    EXPECT_TRUE(SamePixels(fx.Shown(), loaded));
}

// Each case opens its own picture of the given size and drags from 5 pixels inside the picture's
// top left to 200 pixels past its bottom right. It then applies the crop, whose selection must
// stay inside the tracker's bounds and keep the preset's proportion. Example: preset 7 on 600 x
// 400 gives width / height 0.8, and flipped it gives 1.25.
TEST(EditTools, CropKeepsEachPresetsProportionOnAnyPicture) {
    struct Case {
        int width;
        int height;
        int preset;
        bool flip;
        double proportion; // of the result; 0 for a free one
    };
    const Case cases[] = {
        {600, 400, kPresetOriginal, false, 1.5},
        {600, 400, 7, false, 0.8},     // 8x10 portrait on a wide photo
        {600, 400, 7, true, 1.25},     // flipped: 10:8
        {400, 500, 3, false, 4.0 / 6}, // a portrait photo
        {400, 500, kPresetOriginal, false, 0.8},
        {600, 120, 4, false, 4.0 / 7}, // flatter than the proportion allows
        {300, 200, kPresetFreeForm, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                     kCropPresets[c.preset].text);
        // A plain colour and no marker, because only the size matters here.
        EditFixture fx(c.width, c.height, false, RgbQuad{90, 120, 150, 0});
        const QRect onScreen = fx.viewer->PictureRectOnScreen();
        fx.Run(cmd::kViewerCrop);
        ASSERT_TRUE(fx.tools->HasTracker());
        EXPECT_TRUE(fx.viewer->IsCommandChecked(cmd::kViewerCrop));
        EXPECT_FALSE(fx.Enabled(cmd::kViewerNegative)); // edits wait for the selection
        ASSERT_TRUE(fx.tools->CropBar()->isVisible());
        fx.tools->CropBar()->SetPreset(c.preset);
        // Ending the drag past the picture makes the selection stop at the picture's edge.
        fx.Drag(onScreen.topLeft() + QPoint(5, 5), onScreen.bottomRight() + QPoint(200, 200));
        if (c.flip) {
            // Clicking button1004 swaps the proportion, turning 0.8 into 1.25.
            fx.tools->CropBar()->findChild<QPushButton*>("button1004")->click();
        }
        const TrackRect selection = fx.tools->Tracker().Rect();
        ASSERT_FALSE(selection.IsEmpty());
        EXPECT_TRUE(selection.Within(fx.tools->Tracker().Bounds()));
        // Clicking button1 applies the crop and hides the bar.
        fx.tools->CropBar()->findChild<QPushButton*>("button1")->click();

        EXPECT_FALSE(fx.tools->HasTracker());
        EXPECT_FALSE(fx.tools->CropBar()->isVisible());
        const CxImage& cropped = fx.Shown();
        EXPECT_EQ(static_cast<int>(cropped.Width()), selection.Width()); // shown at full size
        EXPECT_EQ(static_cast<int>(cropped.Height()), selection.Height());
        if (c.proportion > 0) {
            // The tolerance of 2 / height lets the width be off by up to two pixels of rounding.
            EXPECT_NEAR(static_cast<double>(cropped.Width()) / cropped.Height(), c.proportion,
                        2.0 / cropped.Height());
        } else {
            // Free form: from the press to the picture's far corner.
            EXPECT_EQ(static_cast<int>(cropped.Width()), c.width - 5);
        }
        EXPECT_TRUE(fx.viewer->IsDirty());
        // Undo brings back the whole picture, fitted as before.
        fx.Run(cmd::kViewerUndo);
        EXPECT_EQ(static_cast<int>(fx.Shown().Width()), c.width);
        EXPECT_EQ(fx.viewer->PictureRectOnScreen(), onScreen);
    }
}

// After a drag makes a selection, a click 3 pixels above and left of the picture empties it. Then
// button2 leaves crop mode without touching the picture, so edits are enabled again.
TEST(EditTools, CancelAndAPressOffThePictureLeaveItAlone) {
    EditFixture fx(300, 200, false);
    const QRect onScreen = fx.viewer->PictureRectOnScreen();
    fx.Run(cmd::kViewerCrop);
    fx.Drag(onScreen.topLeft() + QPoint(10, 10), onScreen.topLeft() + QPoint(100, 80));
    EXPECT_FALSE(fx.tools->Tracker().IsEmpty());
    // A press off the picture drops the selection and starts none.
    QTest::mouseClick(fx.viewer, Qt::LeftButton, {}, onScreen.topLeft() - QPoint(3, 3));
    EXPECT_TRUE(fx.tools->Tracker().IsEmpty());
    fx.tools->CropBar()->findChild<QPushButton*>("button2")->click();
    EXPECT_FALSE(fx.tools->HasTracker());
    EXPECT_EQ(fx.Shown().Width(), 300u);
    EXPECT_FALSE(fx.viewer->IsDirty());
    EXPECT_TRUE(fx.Enabled(cmd::kViewerNegative));
}

// RgbQuad's third field is red, as the .red checks show, so the picture is red 220 with blue and
// green at 40. The drag from the top-left pixel to far past the right edge selects the full width
// down to row 10. The double click applies the red-eye fix and leaves the mode.
TEST(EditTools, RedEyeOnASelectionAtTheBorderThenNegativeReachesTheWholePicture) {
    const RgbQuad red{40, 40, 220, 0};
    EditFixture fx(64, 48, false, red);
    const QRect onScreen = fx.viewer->PictureRectOnScreen();
    fx.Run(cmd::kViewerRemoveRedeye);
    ASSERT_TRUE(fx.tools->IsRedEyeMode());
    ASSERT_TRUE(fx.tools->RedEyeBar()->isVisible());
    // From the picture's top-left pixel out past its right edge, 10 rows down.
    fx.Drag(onScreen.topLeft(), onScreen.topLeft() + QPoint(400, 10));
    QTest::mouseDClick(fx.viewer, Qt::LeftButton, {}, onScreen.topLeft() + QPoint(30, 5));
    EXPECT_FALSE(fx.tools->HasTracker());
    EXPECT_FALSE(fx.tools->IsRedEyeMode());

    const CxImage& fixed = fx.Shown();
    // No selection is left afterwards, so the following Negative reaches every pixel, as row 40
    // shows: 255 - 220 = 35.
    EXPECT_FALSE(fixed.SelectionIsValid());
    EXPECT_LT(TopDown(fixed, 32, 0).red, 200); // the row at the border too
    EXPECT_LT(TopDown(fixed, 32, 5).red, 100);
    EXPECT_EQ(TopDown(fixed, 32, 10).red, 220); // below the selection: untouched
    fx.Run(cmd::kViewerNegative);
    EXPECT_EQ(TopDown(fx.Shown(), 32, 40).red, 255 - 220);
    // The red-eye fix left green at 40, so its negative is 215.
    EXPECT_EQ(TopDown(fx.Shown(), 32, 5).green, 255 - 40);
}

// The tint dialog previews on the viewer's own picture. Each slider move leaves a render pending
// until FlushPendingRender forces it, and the pixel checked then reads 100 plus the red value,
// clamped to 0..255: 100 - 120 gives 0 and 100 + 255 gives 255. Cancel must bring back the same
// image object with the loaded pixels.
TEST(EditTools, TintPreviewsOnTheViewerAndCancelRestoresTheExactPicture) {
    EditFixture fx(64, 48, true, RgbQuad{100, 100, 100, 0});
    const CxImage* before = fx.viewer->CurrentImage();
    const CxImage loaded = *before;
    int previews = 0;
    // This runs inside fx.Run while the dialog is modal, so the locals it captures by reference
    // are still alive.
    fx.onDialog = [&](QDialog* dialog) {
        auto* tint = static_cast<CAdjustTintDlg*>(dialog);
        for (int red : {80, -120, 255}) {
            tint->findChild<QSlider*>("slider1009")->setValue(red);
            EXPECT_EQ(tint->findChild<QLabel*>("label1015")->text(), QString::number(red));
            EXPECT_TRUE(tint->RenderPending()); // only after the pause
            tint->FlushPendingRender();
            previews += TopDown(fx.Shown(), 30, 30).red == std::clamp(100 + red, 0, 255);
        }
        tint->findChild<QPushButton*>("button2")->click();
    };
    fx.Run(cmd::kViewerAdjustTint);
    EXPECT_EQ(previews, 3);
    EXPECT_EQ(fx.viewer->CurrentImage(), before); // the very picture
    EXPECT_TRUE(SamePixels(fx.Shown(), loaded));
    EXPECT_FALSE(fx.viewer->IsDirty());

    // Apply before the pause ran out still applies the values shown.
    fx.onDialog = [](QDialog* dialog) {
        dialog->findChild<QSlider*>("slider1011")->setValue(-50);
        // Apply is clicked before any flush, yet the slider's value is used, so blue goes from 100
        // to 50.
        dialog->findChild<QPushButton*>("button1")->click();
    };
    fx.Run(cmd::kViewerAdjustTint);
    EXPECT_EQ(TopDown(fx.Shown(), 30, 30).blue, 50);
    EXPECT_TRUE(fx.viewer->IsDirty());
    fx.Run(cmd::kViewerUndo);
    EXPECT_TRUE(SamePixels(fx.Shown(), loaded));
}

// The adjust dialog works on a copy no more than 300 wide of the 400 x 300 picture. After two
// sliders are moved, the reset button sets the values to {0, 1, 60, 0}: the 60 set on slider1003
// stays, and the 6 set on slider1027 does not.
TEST(EditTools, AdjustImageResetKeepsOneSharpenPassAndApplyChangesThePicture) {
    EditFixture fx(400, 300, true, RgbQuad{100, 100, 100, 0});
    fx.onDialog = [&](QDialog* dialog) {
        auto* adjust = static_cast<CAdjustBlur*>(dialog);
        EXPECT_LE(adjust->Working().Width(), 300u);
        adjust->findChild<QSlider*>("slider1027")->setValue(6);
        adjust->findChild<QSlider*>("slider1003")->setValue(60);
        adjust->findChild<QPushButton*>("button1006")->click();
        EXPECT_EQ(adjust->Values(), (AdjustValues{0, 1, 60, 0}));
        EXPECT_EQ(adjust->findChild<QLabel*>("label1031")->text(), QStringLiteral("1"));
        EXPECT_EQ(adjust->findChild<QLabel*>("label1030")->text(), QStringLiteral("0"));
        // At least one preview render has run by the time the values are read.
        EXPECT_GE(adjust->RenderCount(), 1);
        // The preview shows the light already.
        EXPECT_GT(TopDown(adjust->Working(), 150, 150).red, 130);
        adjust->findChild<QPushButton*>("button1")->click();
    };
    fx.Run(cmd::kViewerAdjustImage);
    // The full picture is lightened as the preview was.
    EXPECT_GT(TopDown(fx.Shown(), 200, 150).red, 130);
    EXPECT_TRUE(fx.viewer->IsDirty());

    // Cancel changes nothing.
    const CxImage* shown = fx.viewer->CurrentImage();
    fx.onDialog = [](QDialog* dialog) {
        dialog->findChild<QSlider*>("slider1004")->setValue(80);
        dialog->findChild<QPushButton*>("button2")->click();
    };
    fx.Run(cmd::kViewerAdjustImage);
    // Cancel leaves the very same image object shown.
    EXPECT_EQ(fx.viewer->CurrentImage(), shown);
}

// Negative then Save writes over the opened photo, clears the dirty flag and reports the path
// once. Each failure case first adds a rotation, so there is always something unsaved. Each
// failure must then show kSaveError, stay dirty and leave the file's bytes as they were.
TEST(EditTools, SaveWritesThePhotoAndFailuresKeepTheEdits) {
    EditFixture fx(64, 48, true);
    const std::string path = fx.listing[0]->GetFullPath();
    fx.Run(cmd::kViewerNegative);
    fx.Run(cmd::kViewerSave);
    EXPECT_FALSE(fx.viewer->IsDirty());
    EXPECT_FALSE(fx.Enabled(cmd::kViewerSave));
    EXPECT_EQ(fx.saved, std::vector<std::string>{path});
    CxImage back;
    ASSERT_TRUE(back.LoadFile(path));
    // The bound is loose rather than exactly 0, because the check only needs the white corner to
    // have turned dark.
    EXPECT_LT(TopDown(back, 1, 1).red, 40); // the white corner, inverted

    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const Case failures[] = {
        {"read-only photo", [&] { ::chmod(path.c_str(), 0444); }},
        {"no encoder", [&] { fx.saveTarget = folder + "/copy.webp"; }},
        {"no such folder", [&] { fx.saveTarget = folder + "/gone/copy.jpg"; }},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        // The file is read before the edit, so the comparison covers the whole failed save.
        const std::string onDisk = testsupport::ReadFile(path);
        const std::size_t boxes = fx.boxes->Shown().size();
        fx.Run(cmd::kViewerRotateLeft);
        c.arrange();
        fx.Run(cmd::kViewerSave);
        ASSERT_EQ(fx.boxes->Shown().size(), boxes + 1);
        EXPECT_EQ(fx.boxes->Shown().back().text, kSaveError);
        EXPECT_TRUE(fx.viewer->IsDirty());
        EXPECT_EQ(testsupport::ReadFile(path), onDisk);
        ::chmod(path.c_str(), 0644);
        // With the permissions restored above and the target reset here, each case fails only
        // because of its own arrange step.
        fx.saveTarget.reset();
    }
    // Failed saves never reach the catalogue, so only the first, successful save is recorded.
    EXPECT_EQ(fx.saved.size(), 1u);
}

// ShowNext on a dirty photo asks first, using the queued answer. Cancel stays on picture 0 with
// the edit kept. Yes saves the photo, reports it once and moves on to picture 1.
TEST(EditTools, LeavingAChangedPhotoAsksAndSavesOnYes) {
    EditFixture fx(64, 48, true);
    const std::string path = fx.listing[0]->GetFullPath();
    const std::string onDisk = testsupport::ReadFile(path);
    fx.Run(cmd::kViewerNegative);
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::Cancel);
    EXPECT_FALSE(fx.viewer->ShowNext());
    EXPECT_EQ(fx.CurrentIndex(), 0);
    EXPECT_TRUE(fx.viewer->IsDirty());
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    EXPECT_TRUE(fx.viewer->ShowNext());
    EXPECT_EQ(fx.CurrentIndex(), 1);
    EXPECT_EQ(fx.boxes->Shown().back().text, kSavePrompt);
    EXPECT_NE(testsupport::ReadFile(path), onDisk);
    EXPECT_EQ(fx.saved.size(), 1u);
}

} // namespace
} // namespace viewer::testing
