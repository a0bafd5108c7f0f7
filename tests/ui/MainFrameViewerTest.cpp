// The main frame in viewer mode: opening pictures, stepping, coming back
// with the picture selected, full screen, and the preview window.

#include "ui/MainFrame.h"

#include "ui/BarEdit.h"
#include "ui/SimpleSplitter.h"
#include "viewer/Preview.h"
#include "viewer/ViewerNav.h"
#include "viewer/ViewerToolBar.h"
#include "viewer/ViewerWnd.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include "FrameTestSupport.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using ui::CMainFrame;
using ui::FrameMode;

namespace {

// True only when the listing has finished and the model holds exactly rows entries, so a count
// reached partway through a listing is not taken as done.
bool Listed(CMainFrame& frame, int rows) {
    return !frame.IsListingBusy() && frame.FileListModel().rowCount() == rows;
}

// Linear search of the shown table by file name, returning -1 when no entry matches; callers pass
// the result on without checking for -1.
int RowOf(CMainFrame& frame, const std::string& name) {
    const CFileObjectRefTable& shown = frame.FileListModel().ShownTable();
    for (int row = 0; row < shown.GetCount(); ++row) {
        if (shown.GetAt(row)->GetFileName() == name) {
            return row;
        }
    }
    return -1;
}

// Yields an empty string when the viewer holds no file, so comparisons fail instead of
// dereferencing a null pointer.
std::string ShownName(CMainFrame& frame) {
    const CFileObjectPtr& file = frame.Viewer()->CurrentFile();
    return file ? file->GetFileName() : std::string();
}

// A frame listing a folder of three pictures and a subfolder.
struct ViewerFrame : FrameFixture {
    // Members initialise in declaration order, so the three pictures exist before the 1000 by 700
    // frame is made.
    std::string folder = MakePictures("Holiday", 3);
    CMainFrame& frame = Make(1000, 700);

    ViewerFrame() {
        // The subfolder makes four rows in all, three pictures plus Inner, which is the count the
        // constructor waits for.
        std::filesystem::create_directory(folder + "/Inner");
        frame.show();
        frame.BrowseToFolder(folder, true);
        PumpUntil([&] { return Listed(frame, 4); });
    }
};

} // namespace

TEST(MainFrameViewer, EnterOpensThePictureAndEscapeComesBackWithTheShownOneSelected) {
    ViewerFrame fx;
    CMainFrame& frame = fx.frame;
    // Selection goes through the list control and the key press goes to the list itself, so Return
    // is handled as it would be for a user.
    frame.FileList()->SelectRows({RowOf(frame, "IMG_1.JPG")});
    QTest::keyClick(frame.FileList(), Qt::Key_Return);
    ASSERT_EQ(frame.Mode(), FrameMode::Viewer);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvanta - IMG_1.JPG"));
    EXPECT_EQ(frame.Layout().bandHeight, 55);
    EXPECT_TRUE(frame.Viewer()->isVisible());
    EXPECT_TRUE(frame.ViewerToolBar()->isVisible());
    EXPECT_TRUE(frame.FilmStrip()->isVisible());
    EXPECT_FALSE(frame.Splitter()->isVisible());
    EXPECT_FALSE(frame.AddressBar()->isVisible());
    // Viewer and strip stack with no gap: 57 + 583 = 640, where the strip starts, and 640 + 60 =
    // 700, the height given to Make.
    EXPECT_EQ(frame.Viewer()->geometry(), QRect(0, 57, 1000, 583));
    EXPECT_EQ(frame.FilmStrip()->geometry(), QRect(0, 640, 1000, 60));
    EXPECT_EQ(frame.FilmStrip()->Model().Count(), 3) << "the folder is no picture";
    // The image must be ready before stepping, so the Right key acts on a loaded picture.
    ASSERT_TRUE(fx.PumpUntil([&] { return frame.Viewer()->IsImageReady(); }));

    QTest::keyClick(frame.Viewer(), Qt::Key_Right);
    EXPECT_EQ(ShownName(frame), "IMG_2.JPG");
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvanta - IMG_2.JPG"));
    QTest::keyClick(frame.Viewer(), Qt::Key_Escape);
    EXPECT_EQ(frame.Mode(), FrameMode::Browser);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvanta Photo Manager"));
    EXPECT_TRUE(frame.Splitter()->isVisible());
    EXPECT_FALSE(frame.Viewer()->isVisible());
    EXPECT_FALSE(frame.FilmStrip()->isVisible());
    // The selection is the picture shown at Escape, IMG_2, not IMG_1, which opened the viewer.
    EXPECT_EQ(frame.FileList()->Cursor().SelectedRows(),
              std::vector<int>{RowOf(frame, "IMG_2.JPG")});
    EXPECT_FALSE(frame.Viewer()->CurrentFile()) << "the viewer let go of its pictures";
}

TEST(MainFrameViewer, PrintTakesTheShownPictureInTheViewerAndTheSelectedPicturesInTheBrowser) {
    ViewerFrame fx;
    CMainFrame& frame = fx.frame;
    // Looks the path up through the current listing's rows, so it only works while the folder's
    // listing is in the model.
    const auto pathOf = [&](const char* name) {
        return frame.FileListModel().EntryAt(RowOf(frame, name))->GetFullPath();
    };
    // The folder is left out of a selection.
    frame.FileList()->SelectRows(
        {RowOf(frame, "Inner"), RowOf(frame, "IMG_0.JPG"), RowOf(frame, "IMG_2.JPG")});
    // Inner is dropped from the three selected rows, and the two pictures keep their selection
    // order.
    EXPECT_EQ(frame.PrintPaths(),
              (std::vector<std::string>{pathOf("IMG_0.JPG"), pathOf("IMG_2.JPG")}));

    // In the viewer the shown picture, whatever the grid still selects.
    frame.OpenInViewer(frame.FileListModel().EntryAt(RowOf(frame, "IMG_0.JPG")));
    // Stepping from IMG_0 shows IMG_1, while the grid selection is still Inner, IMG_0 and IMG_2.
    QTest::keyClick(frame.Viewer(), Qt::Key_Right);
    ASSERT_EQ(ShownName(frame), "IMG_1.JPG");
    EXPECT_EQ(frame.PrintPaths(), std::vector<std::string>{pathOf("IMG_1.JPG")});
    // Command states are refreshed explicitly here, so the action's enabled flag reflects the
    // viewer before it is read.
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.Action(cmd::kPrint)->isEnabled());
    // Escape reselects IMG_1 in the grid, so the browser's print list becomes that one path too.
    QTest::keyClick(frame.Viewer(), Qt::Key_Escape);
    EXPECT_EQ(frame.PrintPaths(), std::vector<std::string>{pathOf("IMG_1.JPG")})
        << "back in the browser with the shown picture selected";
}

TEST(MainFrameViewer, TheViewerCommandAndItsToolbar) {
    ViewerFrame fx;
    CMainFrame& frame = fx.frame;
    frame.OnCommand(cmd::kViewer); // nothing selected: the listing's first picture
    ASSERT_EQ(frame.Mode(), FrameMode::Viewer);
    EXPECT_EQ(ShownName(frame), "IMG_0.JPG");
    frame.UpdateCommandStates();
    // Held by reference and read again after each UpdateCommandStates, so every check sees the
    // bar's current button states.
    const viewer::CViewerToolBar& bar = *frame.ViewerToolBar();
    for (int id :
         {cmd::kViewerReturnToBrowser, cmd::kViewerZoomIn, cmd::kViewerZoomOut,
          cmd::kViewerZoomToFit, cmd::kViewerFullsize, cmd::kViewerSlideshow, cmd::kViewerSave,
          cmd::kViewerUndo, cmd::kViewerRotateLeft, cmd::kViewerCrop, cmd::kViewerNegative}) {
        EXPECT_TRUE(bar.IsVisibleButton(id)) << id;
    }
    // An id not found on the bar reads as disabled, so a missing button fails the checks that
    // expect true.
    const auto enabled = [&](int id) {
        for (const CToolBarEx::Button& button : bar.Buttons()) {
            if (button.id == id) {
                return button.enabled;
            }
        }
        return false;
    };
    // Zoom to fit starts disabled; after Fullsize it turns on and Fullsize itself turns off.
    EXPECT_FALSE(enabled(cmd::kViewerZoomToFit));
    ASSERT_TRUE(fx.PumpUntil([&] { return frame.Viewer()->IsImageReady(); }));
    frame.OnCommand(cmd::kViewerFullsize); // through the frame, to the viewer first
    frame.UpdateCommandStates();
    EXPECT_TRUE(enabled(cmd::kViewerZoomToFit));
    EXPECT_FALSE(enabled(cmd::kViewerFullsize));
    // The edit tools: an edit makes Save and Undo available.
    EXPECT_FALSE(enabled(cmd::kViewerSave));
    EXPECT_TRUE(enabled(cmd::kViewerNegative));
    frame.OnCommand(cmd::kViewerNegative);
    frame.UpdateCommandStates();
    EXPECT_TRUE(enabled(cmd::kViewerSave));
    EXPECT_TRUE(enabled(cmd::kViewerUndo));
    // Undoing the single edit turns Save off again.
    frame.OnCommand(cmd::kViewerUndo);
    frame.UpdateCommandStates();
    EXPECT_FALSE(enabled(cmd::kViewerSave));

    // Full screen: the picture takes the whole window, the bars go.
    frame.ToggleFullScreen();
    // In full screen the toolbar and strip are hidden and the viewer's geometry equals the whole
    // frame rectangle.
    EXPECT_FALSE(frame.ViewerToolBar()->isVisible());
    EXPECT_FALSE(frame.FilmStrip()->isVisible());
    EXPECT_EQ(frame.Viewer()->geometry(), frame.rect());
    // One command both leaves full screen and switches back to browser mode.
    frame.OnCommand(cmd::kViewerReturnToBrowser);
    EXPECT_FALSE(frame.IsFullScreenMode()) << "the browser comes back in a window";
    EXPECT_EQ(frame.Mode(), FrameMode::Browser);
}

TEST(MainFrameViewer, ANewListingUnderTheViewerFillsTheStripAndKeepsThePicture) {
    ViewerFrame fx;
    CMainFrame& frame = fx.frame;
    // IMG_2 is the last of the three pictures, so at this point there is no next picture to step
    // to.
    frame.OpenInViewer(frame.FileListModel().EntryAt(RowOf(frame, "IMG_2.JPG")));
    ASSERT_TRUE(fx.PumpUntil([&] { return frame.Viewer()->IsImageReady(); }));
    // A fourth picture is written behind the viewer. After Refresh the listing has 5 rows (four
    // pictures plus Inner), and the strip has 4.
    FrameFixture::WritePicture(fx.folder + "/IMG_3.JPG", 3);
    frame.Refresh();
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 5); }));
    EXPECT_EQ(frame.FilmStrip()->Model().Count(), 4);
    EXPECT_EQ(ShownName(frame), "IMG_2.JPG");
    // Right now reaches the new picture, so stepping follows the refreshed strip while the shown
    // picture stays put.
    QTest::keyClick(frame.Viewer(), Qt::Key_Right);
    EXPECT_EQ(ShownName(frame), "IMG_3.JPG");
}

TEST(MainFrameViewer, ThePictureNamedOnTheCommandLineOpensInTheViewer) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("Trip", 3);
    CMainFrame& frame = fx.Make();
    // Opening a file path switches to the viewer at once; the folder's listing arrives later and
    // is awaited afterwards.
    frame.RestoreState({folder + "/IMG_1.JPG"});
    ASSERT_EQ(frame.Mode(), FrameMode::Viewer);
    EXPECT_EQ(ShownName(frame), "IMG_1.JPG");
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 3); }));
    EXPECT_EQ(frame.FilmStrip()->Model().Count(), 3) << "its folder behind it";
    // Current is zero-based: IMG_1 is the second of IMG_0, IMG_1 and IMG_2, so its index is 1.
    EXPECT_EQ(frame.FilmStrip()->Model().Current(), 1);
    ASSERT_TRUE(fx.PumpUntil([&] { return frame.Viewer()->IsImageReady(); }));
}

TEST(MainFrameViewer, ThePreviewFollowsTheSelectionAndKeepsItsPlace) {
    ViewerFrame fx;
    CMainFrame& frame = fx.frame;
    viewer::CPreview& preview = *frame.Preview();
    EXPECT_FALSE(preview.isVisible());
    frame.OnCommand(cmd::kTogglePreview);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(frame.Action(cmd::kTogglePreview)->isChecked());
    frame.FileList()->SelectRows({RowOf(frame, "IMG_2.JPG")});
    // The selection handler is called by hand after SelectRows, so the preview update does not
    // depend on a signal.
    frame.OnSelectionChanged();
    ASSERT_TRUE(preview.File());
    EXPECT_EQ(preview.File()->GetFileName(), "IMG_2.JPG");
    frame.FileList()->SelectRows({RowOf(frame, "Inner")});
    frame.OnSelectionChanged();
    EXPECT_FALSE(preview.File()) << "a folder is no picture";

    frame.OpenInViewer(frame.FileListModel().EntryAt(RowOf(frame, "IMG_0.JPG")));
    // Entering the viewer hides the preview, and returning to the browser shows it again.
    EXPECT_FALSE(preview.isVisible()) << "the preview belongs to the browser";
    frame.OnCommand(cmd::kViewerReturnToBrowser);
    EXPECT_TRUE(preview.isVisible());
    // After return the preview shows IMG_0, the picture the viewer had shown, which is now the
    // selection.
    EXPECT_EQ(preview.File()->GetFileName(), "IMG_0.JPG");

    // Closing the frame writes the preview's visibility and place to the settings read below.
    preview.setGeometry(120, 80, 300, 250);
    frame.close();
    // Each default differs from the expected value, so a key that was never written fails:
    // PreviewShow defaults to 0 but must be 1, PreviewMax defaults to 1 but must be 0.
    EXPECT_EQ(fx.settings.GetInt("", "PreviewShow", 0), 1);
    EXPECT_EQ(fx.settings.GetInt("", "PreviewMax", 1), 0);
    EXPECT_EQ(fx.settings.GetInt("", "PreviewX", 0), 120);
    EXPECT_EQ(fx.settings.GetInt("", "PreviewWidth", 0), 300);

    // Its close box is the toggle: hidden, remembered as hidden.
    CMainFrame& again = fx.Make();
    // ShowAtStart restores both the visibility and the saved 120, 80, 300 by 250 rectangle.
    again.ShowAtStart();
    ASSERT_TRUE(again.Preview()->isVisible());
    EXPECT_EQ(again.Preview()->geometry(), QRect(120, 80, 300, 250));
    // Closing the preview's own window works as the toggle, so the frame's flag turns off too.
    again.Preview()->close();
    EXPECT_FALSE(again.Preview()->isVisible());
    EXPECT_FALSE(again.IsPreviewShown());

    // A place on a monitor that went away: back to the corner.
    fx.settings.WriteInt("", "PreviewX", 50000);
    // An X of 50000 is off any screen, so the new frame puts the preview at 0, 0 with a 400 by 400
    // size.
    CMainFrame& moved = fx.Make();
    EXPECT_EQ(moved.Preview()->geometry(), QRect(0, 0, 400, 400));
}
