/*
 * Tests for the browser's main window, each built through FrameFixture, which supplies a temporary
 * home, settings, a catalog and a recorder of message boxes. Each test drives the frame through
 * its public methods or simulated mouse and key input, then checks widget geometry, command
 * states, message-box texts and stored settings. Folder listing runs asynchronously, so the tests
 * poll with PumpUntil and Listed until the model settles before they look at rows. Settings
 * written before Make or RestoreState act as a stored account, and reading them back after close
 * checks what the frame saves.
 */
#include "ui/MainFrame.h"

#include "ui/AlbumNavTree.h"
#include "ui/BarEdit.h"
#include "ui/MainToolBar.h"
#include "ui/MiniBasket.h"
#include "ui/NavPane.h"
#include "ui/SimpleSplitter.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"
#include "widgets/GlobalColors.h"
#include "widgets/ThemeColors.h"

#include "NavPaneTestSupport.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using ui::CMainFrame;

namespace {

// Converts the frame's own layout rectangles so they can be compared directly with widget geometry
// and used for mouse positions.
QRect ToQRect(const ui::LayoutRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

// True only once listing has finished and the model holds exactly the given number of rows;
// checking the busy flag as well keeps a count met partway through a listing from passing.
bool Listed(CMainFrame& frame, int rows) {
    return !frame.IsListingBusy() && frame.FileListModel().rowCount() == rows;
}

// File names in the order the list shows them, read from the model's shown table.
std::vector<std::string> ShownNames(CMainFrame& frame) {
    std::vector<std::string> names;
    for (const CFileObjectPtr& entry : frame.FileListModel().ShownTable()) {
        names.push_back(entry->GetFileName());
    }
    return names;
}

} // namespace

TEST(MainFrame, PanesTakeTheirPlacesAndTheWindowKeepsItsMinimum) {
    FrameFixture fx;
    // A 1000 by 700 frame, so the fixed numbers below hold: the splitter runs from y 76 for 504
    // pixels and ends at 580, where the info bar starts.
    CMainFrame& frame = fx.Make(1000, 700);
    frame.show();
    const ui::FrameLayout& l = frame.Layout();
    EXPECT_EQ(frame.AddressBar()->geometry(), ToQRect(l.addressBar));
    EXPECT_EQ(frame.SearchBox()->geometry(), ToQRect(l.searchBox));
    EXPECT_EQ(frame.MainToolBar()->geometry(), ToQRect(l.mainToolBar));
    EXPECT_EQ(frame.ThumbSizeToolBar()->geometry(), ToQRect(l.thumbToolBar));
    EXPECT_EQ(frame.Splitter()->geometry(), QRect(0, 76, 1000, 504));
    EXPECT_EQ(l.infoBar.y, 580);
    // The panes are found by their names, as accessibility tools find them.
    for (const char* name : {"AddressBar", "QuickSearch", "NavPane", "FileList", "Splitter"}) {
        EXPECT_NE(frame.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    }
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Orvanta Photo Manager"));

    // A resize below the minimum is clamped: the frame stays at least 700 by 500.
    frame.resize(300, 200);
    EXPECT_GE(frame.width(), 700);
    EXPECT_GE(frame.height(), 500);
}

TEST(MainFrame, OnlyCommandsThatRunHaveButtonsAndTheyFollowTheirRules) {
    FrameFixture fx;
    CMainFrame& frame = fx.Make();
    // Button visibility and enabled states are read only after a command-state pass, as the idle
    // pass would run.
    frame.UpdateCommandStates();
    for (int id : {cmd::kViewer, cmd::kEditWith}) {
        EXPECT_TRUE(frame.MainToolBar()->IsVisibleButton(id)) << id;
    }
    for (int id : {cmd::kRemoveFromAllAlbums, cmd::kRemoveFromAlbum}) {
        EXPECT_TRUE(frame.MainToolBar()->IsVisibleButton(id));
        EXPECT_FALSE(frame.Action(id)->isEnabled()) << id << " wants a selection";
    }
    EXPECT_TRUE(frame.MainToolBar()->IsVisibleButton(cmd::kHelp)) << "its menu holds About";
    EXPECT_TRUE(frame.MainToolBar()->IsVisibleButton(cmd::kBatchEdit))
        << "its menu holds the batch tools";
    EXPECT_TRUE(frame.MainToolBar()->IsVisibleButton(cmd::kPrint));
    // Viewer, Edit With, Batch Edit, the two album buttons between
    // separators, Print and Help: no separator stands alone.
    EXPECT_EQ(frame.MainToolBar()->ContentWidth(),
              frame.MainToolBar()->ButtonRect(cmd::kViewer).width() +
                  frame.MainToolBar()->ButtonRect(cmd::kEditWith).width() + 8 +
                  frame.MainToolBar()->ButtonRect(cmd::kBatchEdit).width() + 8 +
                  frame.MainToolBar()->ButtonRect(cmd::kRemoveFromAllAlbums).width() +
                  frame.MainToolBar()->ButtonRect(cmd::kRemoveFromAlbum).width() + 8 +
                  frame.MainToolBar()->ButtonRect(cmd::kPrint).width() +
                  frame.MainToolBar()->ButtonRect(cmd::kHelp).width());
    // Index 3 is read as Batch Edit; the same index is used in the batch-tools test, so a change
    // in button order must update both.
    EXPECT_FALSE(frame.MainToolBar()->Buttons()[3].enabled) << "Batch Edit needs a selection";
    EXPECT_TRUE(frame.ThumbSizeToolBar()->IsVisibleButton(cmd::kZoomInThumbnails));
    EXPECT_TRUE(frame.ThumbSizeToolBar()->IsVisibleButton(cmd::kZoomOutThumbnails));

    // Zoom to the largest size: the enlarging button and action disable themselves.
    for (int i = 0; i < 10; ++i) {
        frame.OnCommand(cmd::kZoomInThumbnails);
    }
    EXPECT_EQ(frame.FileList()->ThumbSize(), 228);
    EXPECT_FALSE(frame.Action(cmd::kZoomInThumbnails)->isEnabled());
    const auto& buttons = frame.ThumbSizeToolBar()->Buttons();
    EXPECT_FALSE(buttons[0].enabled);
    EXPECT_TRUE(buttons[1].enabled);
    EXPECT_EQ(frame.Action(cmd::kRefresh)->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(frame.Action(cmd::kThemeColors)->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_FALSE(frame.Action(cmd::kPrint)->isEnabled()) << "nothing is selected to print";
}

TEST(MainFrame, NavigationListsFoldersAndKeepsHistory) {
    FrameFixture fx;
    const std::string a = fx.MakePictures("a", 3);
    std::filesystem::create_directory(a + "/Inner");
    const std::string b = fx.MakePictures("b", 1);
    CMainFrame& frame = fx.Make();
    frame.show();

    ASSERT_TRUE(frame.BrowseToFolder(a, true));
    // Listing starts asynchronously, so the frame is busy straight after BrowseToFolder returns.
    EXPECT_TRUE(frame.IsListingBusy());
    EXPECT_EQ(frame.AddressBar()->text().toStdString(), a + "/");
    EXPECT_EQ(frame.WatchedFolder(), a);
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 4); }));
    // The subfolder is listed before the pictures.
    EXPECT_EQ(ShownNames(frame),
              (std::vector<std::string>{"Inner", "IMG_0.JPG", "IMG_1.JPG", "IMG_2.JPG"}));
    // The thumbnails arrive one by one (1125).
    ASSERT_TRUE(fx.PumpUntil([&] {
        // Rows 1 to 3 are the pictures; row 0 is the folder Inner and is skipped. Each entry's
        // lock is held while its thumbnail is read, since the thumbnails are filled in while
        // listing goes on.
        for (int row = 1; row < 4; ++row) {
            CFileObjectPtr entry = frame.FileListModel().EntryAt(row);
            std::lock_guard lock(entry->Lock());
            if (entry->GetThumbnail() == nullptr) {
                return false;
            }
        }
        return true;
    }));

    ASSERT_TRUE(frame.BrowseToFolder(b, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));
    // The address bar and watch switch back at once, while the rows of a arrive later through the
    // pump.
    frame.GoBack();
    EXPECT_EQ(frame.AddressBar()->text().toStdString(), a + "/");
    EXPECT_EQ(frame.WatchedFolder(), a);
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 4); }));
    frame.GoForward();
    EXPECT_EQ(frame.AddressBar()->text().toStdString(), b + "/");
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));

    // Not a folder: the message, and the view stays.
    EXPECT_FALSE(frame.BrowseToFolder(a + "/IMG_0.JPG", true));
    // Both a file and a missing path are refused; two boxes are recorded and the first text is
    // checked, while the bar and the one row of b stay.
    EXPECT_FALSE(frame.BrowseToFolder(a + "/gone", true));
    ASSERT_EQ(fx.boxes->Shown().size(), 2u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, "The path entered is not valid.");
    EXPECT_EQ(frame.AddressBar()->text().toStdString(), b + "/");
    EXPECT_EQ(frame.FileListModel().rowCount(), 1);

    // The thumbnail cache is not browsed: the view and its watch stay.
    EXPECT_FALSE(frame.BrowseToFolder(fx.thumbs, true));
    EXPECT_EQ(fx.boxes->Shown().back().text,
              "You are attempting to browse the thumbnail cache.\nThis is not supported.");
    EXPECT_EQ(frame.AddressBar()->text().toStdString(), b + "/");
    EXPECT_EQ(frame.WatchedFolder(), b);
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));

    // The result IMG_1.JPG comes from folder a, since b holds only IMG_0.JPG, so the search is not
    // limited to the folder shown.
    frame.StartQuickSearch("IMG_1", true);
    EXPECT_EQ(frame.AddressBar()->text(), QStringLiteral("Search: IMG_1"));
    EXPECT_TRUE(frame.WatchedFolder().empty()) << "a search watches no folder";
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));
    EXPECT_EQ(ShownNames(frame), (std::vector<std::string>{"IMG_1.JPG"}));
    EXPECT_EQ(frame.BrowseManager().CurrentLocation()->kind, BrowseLocation::kSearch);

    frame.BrowseBasket(true);
    EXPECT_EQ(frame.AddressBar()->text(), QStringLiteral("Mini Basket"));
    // The basket starts empty, so its listing has no rows.
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 0); }));
}

TEST(MainFrame, AFileMadeByAnotherProgramShowsUpWithoutAClick) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("watched", 2);
    CMainFrame& frame = fx.Make();
    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 2); }));
    FrameFixture::WritePicture(folder + "/new.JPG", 3);
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 3); }));
    std::filesystem::rename(folder + "/new.JPG", folder + "/renamed.JPG");
    ASSERT_TRUE(fx.PumpUntil(
        [&] { return Listed(frame, 3) && ShownNames(frame).back() == "renamed.JPG"; }));
    std::filesystem::remove(folder + "/IMG_0.JPG");
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 2); }));
    // The folder itself removed while shown: the list empties, nothing breaks.
    std::filesystem::remove_all(folder);
    // Removing the watched folder itself ends in an empty list rather than an error.
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 0); }));
}

TEST(MainFrame, TheAddressBarAndTheSearchBoxGoOnEnter) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("typed", 2);
    CMainFrame& frame = fx.Make();
    frame.show();
    ui::CNavBarCtrl* address = frame.AddressBar();
    address->clear();
    QTest::keyClicks(address, QString::fromStdString(folder));
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(frame.WatchedFolder(), folder);
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 2); }));

    // The go button at the right end does the same.
    address->SetLocationText(folder + "/nothing-here");
    QTest::mouseClick(address, Qt::LeftButton, {}, address->GoRect().center());
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, "The path entered is not valid.");

    ui::CQuickSearchCtrl* search = frame.SearchBox();
    // Return in an empty search box must leave the folder location in place.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(frame.BrowseManager().CurrentLocation()->kind, BrowseLocation::kFolder)
        << "Enter in an empty box searches nothing";
    QTest::keyClicks(search, QStringLiteral("IMG_0"));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(frame.BrowseManager().CurrentLocation()->kind, BrowseLocation::kSearch);
    EXPECT_EQ(frame.AddressBar()->text(), QStringLiteral("Search: IMG_0"));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));
}

TEST(MainFrame, AFolderNameThatIsNotUtf8IsBrowsedAgainFromTheBar) {
    FrameFixture fx;
    // The folder name holds a byte that is not valid UTF-8, so the address bar's text must map
    // back to the exact name.
    const std::string folder = fx.home.Root() + "/caf\xe9";
    std::filesystem::create_directory(folder);
    FrameFixture::WritePicture(folder + "/one.JPG", 1);
    CMainFrame& frame = fx.Make();
    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));
    QTest::keyClick(frame.AddressBar(), Qt::Key_Return);
    EXPECT_TRUE(fx.boxes->Shown().empty());
    EXPECT_EQ(frame.BrowseManager().CurrentLocation()->text, folder + "/");
    // Two history entries: the first browse and the one made by Return, with no error box between
    // them.
    EXPECT_EQ(frame.BrowseManager().HistorySize(), 2);
}

TEST(MainFrame, BandButtonsLightUpAndAct) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("band", 1);
    CMainFrame& frame = fx.Make();
    frame.show();
    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));
    const QPoint back = ToQRect(frame.Layout().back).center();
    QTest::mouseMove(&frame, back);
    EXPECT_EQ(frame.HoveredButton(), ui::BandHit::Back);
    // A point in the caption area, clear of every band button, counts as Client.
    QTest::mouseMove(&frame, QPoint(500, 10));
    EXPECT_EQ(frame.HoveredButton(), ui::BandHit::Client) << "caption";
    QTest::mouseMove(&frame, ToQRect(frame.Layout().sync).center());
    EXPECT_EQ(frame.HoveredButton(), ui::BandHit::Sync);
    QString opened;
    // The single-shot runs inside the modal dialog's own event loop; the album row is written
    // while the wizard is open, so only a reload after it closes can show it in the tree.
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = dialog->objectName();
            // An album the synchronisation brought from the service.
            testsupport::RawExec(fx.catalog, "INSERT INTO albums (title, displayname, "
                                             "parentalbum) VALUES ('Shared', 'Shared', 0)");
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    QTest::mouseClick(&frame, Qt::LeftButton, {}, ToQRect(frame.Layout().sync).center());
    EXPECT_EQ(opened, QStringLiteral("SyncDlg")) << "the sync button opens the sync wizard";
    EXPECT_TRUE(navtest::FindItem(frame.AlbumTree()->model(), QStringLiteral("Shared")).isValid())
        << "the album tree reads the albums again after the wizard";

    QTest::mouseClick(&frame, Qt::LeftButton, {}, ToQRect(frame.Layout().refresh).center());
    EXPECT_TRUE(frame.IsListingBusy()) << "refresh lists again";
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 1); }));

    // Closing hides the frame and stores the shown folder, with its trailing slash, as the last
    // location.
    QTest::mouseClick(&frame, Qt::LeftButton, {}, ToQRect(frame.Layout().close).center());
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(fx.settings.GetString("", "LastNavLocation", ""), folder + "/");
}

TEST(MainFrame, TheBandPaintsAtRatiosOneAndTwo) {
    FrameFixture fx;
    CMainFrame& frame = fx.Make(900, 600);
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The image is sized in device pixels; grey takes logical coordinates and scales them by
        // the ratio, so the same checks hold at both ratios.
        QImage image(frame.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        frame.PaintFrame(painter);
        painter.end();
        const auto grey = [&](int x, int y) {
            return qGray(image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
        };
        EXPECT_GT(grey(450, 3), grey(450, 60) + 40) << "the band's sheen over its upper half";
        // The mask drops the alpha byte, leaving only the colour of the pixel at y 300, below the
        // band, to compare with black.
        EXPECT_EQ(image.pixel(static_cast<int>(450 * ratio), static_cast<int>(300 * ratio)) &
                      0xFFFFFF,
                  0u)
            << "BASE below the band";
        const QRect close = ToQRect(frame.Layout().close);
        int bright = 0;
        for (int x = close.left(); x <= close.right(); ++x) {
            // Counts bright pixels along the close button's middle row; at least one means the
            // cross is drawn at this ratio.
            bright += grey(x, close.center().y()) > 180; // the cross's stroke
        }
        EXPECT_GT(bright, 0);
    }
}

// A null expected rectangle means the position cannot be predicted and only visibility and minimum
// size are checked; a height of -1 means only the width is exact and the height is bounded by the
// screen; a pane of -1 means only its minimum is checked.
TEST(MainFrame, RestoreAndSaveLayout) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> stored;
        QRect expected;
        int navPane;
    } cases[] = {
        {"a fresh account", {}, QRect(20, 20, 700, 600), 100},
        {"stored values",
         {{"MainFrameLeft", 50},
          {"MainFrameTop", 60},
          {"MainFrameWidth", 750},
          {"MainFrameHeight", 520},
          {"NavPaneWidth", 250}},
         QRect(50, 60, 750, 520),
         250},
        {"absurd sizes",
         {{"MainFrameWidth", -400}, {"MainFrameHeight", 900000}, {"NavPaneWidth", -30}},
         QRect(20, 20, 700, -1),
         100},
        {"off every screen", {{"MainFrameLeft", -90000}, {"MainFrameTop", 70000}}, QRect(), 100},
        {"a pane wider than the window", {{"NavPaneWidth", 5000}}, QRect(20, 20, 700, 600), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture fx;
        for (const auto& [name, value] : c.stored) {
            fx.settings.WriteInt("Layout", name, value);
        }
        CMainFrame& frame = fx.Make();
        frame.RestoreState({});
        frame.show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect got = frame.geometry();
        // For "absurd sizes" width -400 is replaced by the default 700, while height 900000 goes
        // to the second check, which caps it at the screen height or 500, whichever is larger.
        if (!c.expected.isNull() && c.expected.height() > 0) {
            EXPECT_EQ(got, c.expected);
        }
        if (c.expected.height() < 0) {
            EXPECT_EQ(got.width(), c.expected.width());
            EXPECT_LE(got.height(), std::max(500, screen.height())) << "no taller than the screens";
        }
        EXPECT_GE(got.width(), 700);
        EXPECT_GE(got.height(), 500);
        EXPECT_TRUE(screen.intersects(got)) << "the window is somewhere to be seen";
        const auto spans = frame.Splitter()->PaneSpans();
        if (c.navPane > 0) {
            EXPECT_NEAR(spans[0].size, c.navPane, 4);
        }
        // Whatever was stored, including a 5000-pixel pane in a 700-pixel window, both panes keep
        // at least 100 pixels.
        EXPECT_GE(spans[0].size, 100);
        EXPECT_GE(spans[1].size, 100);
        // Closing saves the layout; a second frame from the same fixture must restore the same
        // rectangle and pane size, which shows that the clamped values, not the stored absurd
        // ones, were written back.
        frame.close();
        EXPECT_EQ(fx.settings.GetInt("Layout", "MainFrameWidth", 0), got.width());
        EXPECT_EQ(fx.settings.GetInt("Layout", "Maximized", -1), 0);
        // What was saved restores the same pane at the next start.
        CMainFrame& again = fx.Make();
        again.RestoreState({});
        again.show();
        EXPECT_EQ(again.geometry(), got);
        EXPECT_EQ(again.Splitter()->PaneSpans()[0].size, spans[0].size);
    }
}

TEST(MainFrame, ClosingMinimisedKeepsTheRectangleButSavesTheRest) {
    FrameFixture fx;
    fx.settings.WriteInt("Layout", "MainFrameWidth", 811);
    const std::string folder = fx.MakePictures("last", 1);
    CMainFrame& frame = fx.Make();
    frame.RestoreState({folder});
    frame.show();
    // The window is resized and then minimised; closing keeps the stored width of 811 rather than
    // saving the minimised rectangle, yet the last location and its type are still written.
    frame.resize(950, 650);
    frame.showMinimized();
    frame.close();
    EXPECT_EQ(fx.settings.GetInt("Layout", "MainFrameWidth", 0), 811);
    EXPECT_EQ(fx.settings.GetString("", "LastNavLocation", ""), folder + "/");
    EXPECT_EQ(fx.settings.GetInt("", "LastNavType", -1), 0);
}

TEST(MainFrame, TheLastLocationComesBackByItsKind) {
    struct Case {
        const char* what;
        int type;
        std::string location;
        std::string address;
        int kind;
    } cases[] = {
        {"a search", 3, "beach", "Search: beach", BrowseLocation::kSearch},
        {"the mini-basket", 2, "Mini Basket", "Mini Basket", BrowseLocation::kBasket},
        {"an album", 1, "Quick Find", "Quick Find", BrowseLocation::kAlbum},
        {"a folder that went away", 0, "/no/such/folder", "", BrowseLocation::kFolder},
    };
    // The stored type numbers are the same values as the location kinds, as the check after close
    // compares LastNavType with kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture fx;
        fx.settings.WriteString("", "LastNavLocation", c.location);
        fx.settings.WriteInt("", "LastNavType", c.type);
        fx.settings.WriteInt("", "LastNavID", 1);
        fx.settings.WriteInt("", "LastNavAlbumSystem", 1);
        CMainFrame& frame = fx.Make();
        frame.RestoreState({});
        const BrowseLocation* location = frame.BrowseManager().CurrentLocation();
        ASSERT_NE(location, nullptr);
        EXPECT_EQ(location->kind, c.kind);
        if (!c.address.empty()) {
            EXPECT_EQ(frame.AddressBar()->text().toStdString(), c.address);
        } else {
            // The pictures folder, or the home folder when there is none.
            EXPECT_EQ(location->text, fx.home.Home() + "/");
            EXPECT_TRUE(fx.boxes->Shown().empty()) << "no message at start-up";
        }
        ASSERT_TRUE(fx.PumpUntil([&] { return !frame.IsListingBusy(); }));
        frame.close();
        EXPECT_EQ(fx.settings.GetInt("", "LastNavType", -1), c.kind);
        if (c.kind == BrowseLocation::kAlbum) {
            EXPECT_EQ(fx.settings.GetInt("", "LastNavID", -1), 1);
            // Closing in an album also stores the album's search text alongside its id.
            EXPECT_EQ(fx.settings.GetString("", "LastNavAlbumSearch", ""),
                      "select DISTINCT assetid from image");
        }
    }
}

TEST(MainFrame, TheCommandLineListsTheFolderWithThePictureChosen) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("with space", 3);
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        int selectedRow;
    } cases[] = {
        {"a picture", {folder + "/IMG_2.JPG"}, 2},
        {"a quoted picture", {"\"" + folder + "/IMG_1.JPG\""}, 1},
        {"an unquoted path with a space", {fx.home.Root() + "/with", "space/IMG_0.JPG"}, 0},
        {"a folder", {folder}, -1},
    };
    // Each case makes a new frame on the same fixture and folder. A quoted path loses its quotes,
    // a path split at its space into two arguments is joined again, and a folder alone leaves no
    // row chosen, so the cursor is -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMainFrame& frame = fx.Make();
        frame.RestoreState(c.arguments);
        ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 3); }));
        EXPECT_EQ(frame.BrowseManager().CurrentLocation()->text, folder + "/");
        EXPECT_EQ(frame.FileList()->Cursor().Current(), c.selectedRow);
    }
    CMainFrame& frame = fx.Make();
    fx.settings.WriteString("", "LastNavLocation", folder);
    // A missing file on the command line falls back to the stored last location, which was written
    // without a trailing slash and comes back with one.
    frame.RestoreState({fx.home.Root() + "/missing.jpg"});
    EXPECT_EQ(frame.BrowseManager().CurrentLocation()->text, folder + "/")
        << "a name that is nothing: the last location";
}

TEST(MainFrame, ThemeColoursRepaintEveryPaneAtOnce) {
    FrameFixture fx;
    // The black preset is set before and after, so this test starts from black and the tests after
    // it are not left with grey.
    SetBlackPreset();
    CMainFrame& frame = fx.Make();
    frame.show();
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CGlobalColors*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->PresetButton(GlobalColorsModel::kGrey)->click();
        dialog->accept();
        answered = true;
    });
    frame.Action(cmd::kThemeColors)->trigger();
    EXPECT_TRUE(answered);
    // The grey preset reaches the file list's palette and is stored as colour mode 1 once the
    // dialog is accepted.
    EXPECT_EQ(frame.FileList()->palette().color(QPalette::Base), QColor(0x96, 0x96, 0x96));
    EXPECT_EQ(fx.settings.GetInt("", "ColorMode", -1), 1);
    SetBlackPreset();
}

TEST(MainFrame, DrivesComingAndGoingRefreshTheDriveList) {
    FrameFixture fx;
    // The drive list alone: no acquire wizard opens for the card.
    fx.settings.WriteInt("", "ShowAquire", 0);
    CMainFrame& frame = fx.Make();
    int reloads = 0;
    frame.SetDriveListReload([&] { ++reloads; });
    ASSERT_TRUE(frame.BrowseToFolder("Computer", true));
    EXPECT_TRUE(frame.WatchedFolder().empty()) << "the drive list is no folder to watch";
    ASSERT_TRUE(fx.PumpUntil([&] { return !frame.IsListingBusy(); }));

    // An empty change set must neither relist nor call the reload hook.
    frame.OnMountsChanged(platform::MountChanges());
    EXPECT_FALSE(frame.IsListingBusy()) << "nothing changed";
    EXPECT_EQ(reloads, 0);

    // A disk mounted by hand shows among the drives as a card does.
    platform::MountChanges fixed;
    fixed.arrived.push_back({"/srv/data", "/dev/vdb1", "ext4"});
    // Each arrival or removal, a fixed disk as much as a card, calls the reload hook once and
    // relists the drive list.
    frame.OnMountsChanged(fixed);
    EXPECT_TRUE(frame.IsListingBusy());
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(fx.PumpUntil([&] { return !frame.IsListingBusy(); }));

    platform::MountChanges card;
    card.arrived.push_back({"/media/me/CARD", "/dev/sdb1", "vfat"});
    frame.OnMountsChanged(card);
    EXPECT_TRUE(frame.IsListingBusy());
    EXPECT_EQ(reloads, 2);
    ASSERT_TRUE(fx.PumpUntil([&] { return !frame.IsListingBusy(); }));
    platform::MountChanges gone;
    gone.removed = card.arrived;
    frame.OnMountsChanged(gone);
    EXPECT_EQ(reloads, 3);
    ASSERT_TRUE(fx.PumpUntil([&] { return !frame.IsListingBusy(); }));
}

TEST(MainFrame, TheSplitterBarDragsButKeepsBothPanesAtTheirMinimum) {
    FrameFixture fx;
    CMainFrame& frame = fx.Make(1000, 700);
    frame.show();
    ui::CSimpleSplitter* splitter = frame.Splitter();
    splitter->SetPaneSizes({200, 800});
    struct Case {
        int to;
        int expected;
    } cases[] = {{400, 400}, {10, 100}, {990, 892}};
    for (const Case& c : cases) {
        // The press lands 2 pixels into the bar after the first pane, and the move keeps that
        // offset, so the pane's new size is the target. Dragging to 10 stops at the minimum of
        // 100; dragging to 990 stops at 892, since 892 plus 8 is 900 and leaves the file list its
        // 100 of the 1000 pixels.
        const int bar = splitter->PaneSpans()[0].size + 2;
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(bar, 200));
        QTest::mouseMove(splitter, QPoint(c.to + 2, 200));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(c.to + 2, 200));
        EXPECT_EQ(splitter->PaneSpans()[0].size, c.expected) << c.to;
        // The file list begins 8 pixels right of the first pane's size in frame coordinates,
        // following every drag.
        EXPECT_EQ(frame.FileList()->parentWidget()->mapTo(&frame, frame.FileList()->pos()).x(),
                  c.expected + 8);
    }
}

TEST(MainFrame, FullScreenAndTips) {
    FrameFixture fx;
    CMainFrame& frame = fx.Make(900, 600);
    frame.move(30, 40);
    frame.show();
    const QRect before = frame.geometry();
    frame.ToggleFullScreen();
    EXPECT_TRUE(frame.IsFullScreenMode());
    EXPECT_FALSE(frame.AddressBar()->isVisible());
    frame.ToggleFullScreen();
    EXPECT_FALSE(frame.IsFullScreenMode());
    EXPECT_TRUE(frame.AddressBar()->isVisible());
    // Leaving full screen restores the address bar and the exact geometry held before.
    EXPECT_EQ(frame.geometry(), before);

    frame.ShowTip("filepane");
    // Tip targets are rectangles in frame coordinates; for the file pane only the size is
    // compared.
    EXPECT_EQ(frame.TipTarget().size(), frame.FileList()->size());
    struct Target {
        const char* name;
        QWidget* pane;
    } const targets[] = {{"albumpane", frame.AlbumTree()}, {"minibasket", frame.MiniBasket()}};
    for (const Target& t : targets) {
        frame.ShowTip(t.name);
        EXPECT_EQ(frame.TipTarget(), QRect(t.pane->mapTo(&frame, QPoint(0, 0)), t.pane->size()))
            << t.name;
    }
    // The add-album tip points at a 20 by 20 square at the nav pane's top right; an unknown tip
    // name yields an empty target.
    frame.ShowTip("addalbum");
    const QWidget* pane = frame.NavPane();
    EXPECT_EQ(frame.TipTarget(),
              QRect(pane->mapTo(&frame, QPoint(pane->width() - 20, 0)), QSize(20, 20)))
        << "the Albums bar's button";
    frame.ShowTip("nothing");
    EXPECT_TRUE(frame.TipTarget().isEmpty());
}

TEST(MainFrame, TheBatchToolsTakeTheSelectionOrAskForOne) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("batch", 3);
    CMainFrame& frame = fx.Make();
    frame.show();
    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 3); }));

    // With nothing selected the batch tool shows the selection message instead of its dialog.
    frame.Action(cmd::kBatchResize)->trigger();
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text,
              "Please select at least one item before performing this operation.");

    frame.FileList()->SelectRows({0, 2});
    // What the application's idle pass does.
    ASSERT_TRUE(frame.TakeSelectionChanged());
    frame.OnSelectionChanged();
    EXPECT_EQ(frame.SelectionCount(), 2);
    frame.UpdateCommandStates();
    EXPECT_TRUE(frame.MainToolBar()->Buttons()[3].enabled);
    for (int id : {cmd::kBatchRename, cmd::kBatchResize}) {
        QString opened;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            opened = QString::fromUtf8(dialog->metaObject()->className()) + dialog->objectName();
            static_cast<QDialog*>(dialog)->reject();
        });
        frame.Action(id)->trigger();
        EXPECT_FALSE(opened.isEmpty()) << id << " opens its dialog";
    }
    // Still one box: with a selection, both tools opened their dialogs without a message.
    EXPECT_EQ(fx.boxes->Shown().size(), 1u);
}

TEST(MainFrame, TheListsMenuOffersWhatRunsAndItsCommandsActOnTheSelection) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("menu", 3);
    CMainFrame& frame = fx.Make();
    frame.show();
    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 3); }));
    CFileListCtrl* list = frame.FileList();
    const QPoint second = list->visualRect(frame.FileListModel().index(1)).center();

    // A right click selects the item under the mouse and opens menu 130.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, second,
                                list->viewport()->mapToGlobal(second));
    // The press selects the item under the mouse; QTest's press does not deliver a context-menu
    // event, so one is sent to the viewport.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, second);
    QCoreApplication::sendEvent(list->viewport(), &menuEvent);
    auto* menu = frame.findChild<QMenu*>(QStringLiteral("FileListMenu"));
    ASSERT_NE(menu, nullptr);
    std::vector<std::pair<QString, bool>> entries;
    for (QAction* action : menu->actions()) {
        entries.emplace_back(action->isSeparator() ? QStringLiteral("-") : action->text(),
                             action->isEnabled());
    }
    // In a folder the basket takes the selection but has nothing of it to remove.
    const std::vector<std::pair<QString, bool>> expected = {
        {"&Edit With", true},
        {"-", true},
        {"&Print", true},
        {"-", true},
        {"&Copy", true},
        {"&Paste", false},
        {"-", true},
        {"Remove from &Album", false},
        {"Remove &from All Albums", true},
        {"-", true},
        {"Add to Mini-&Basket", true},
        {"Remove from Mini-Basket", false},
        {"-", true},
        {"&Open Containing Folder", false},
        {"Rena&me", true},
        {"&Delete", true},
        {"-", true},
        {"P&roperties", false},
    };
    // Paste is off because nothing has been copied yet; the copy below turns it on.
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(list->Cursor().SelectedRows(), std::vector<int>{1});
    menu->close();

    // Copy, then Paste is offered; F2 renames the one selected item in place.
    frame.OnCommand(cmd::kCopy);
    EXPECT_TRUE(frame.IsCommandEnabled(cmd::kPaste));
    frame.OnCommand(cmd::kRenameKey);
    EXPECT_TRUE(list->IsRenaming());
    QTest::keyClick(list->RenameEditor(), Qt::Key_Escape);

    // Delete asks string 157; No leaves the file.
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::No);
    frame.OnCommand(cmd::kDelete);
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text,
              "Are you sure that you would like to delete the selected image(s)?");
    EXPECT_TRUE(std::filesystem::exists(folder + "/IMG_1.JPG"));
}

TEST(MainFrame, ListingAgainKeepsTheSelectionTheFocusAndTheScroll) {
    FrameFixture fx;
    // Sixty pictures in a 700 by 500 window make the grid scroll, which the restored-scroll checks
    // need.
    const std::string folder = fx.MakePictures("kept", 60);
    CMainFrame& frame = fx.Make(700, 500);
    frame.show();
    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 60); }));
    CFileListCtrl& list = *frame.FileList();
    const auto pathAt = [&](int row) { return frame.FileListModel().EntryAt(row)->GetFullPath(); };
    const std::string first = pathAt(40);
    const std::string second = pathAt(44);
    const std::string gone = pathAt(45);
    list.SelectRows({40, 44, 45});
    list.Cursor().Focus(44);
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the grid must scroll for this test";
    bar->setValue(bar->maximum() / 2);
    const int scroll = bar->value();
    // The thumbnail job hears after each paint which rows are in view.
    ASSERT_GT(list.VisibleRows().first, 0);
    EXPECT_TRUE(
        fx.PumpUntil([&] { return frame.BrowseManager().VisibleRows() == list.VisibleRows(); }));
    // Clears the change flag so the check below sees only the change caused by relisting.
    frame.TakeSelectionChanged();

    const auto selectedPaths = [&] {
        std::vector<std::string> paths;
        for (const CFileObjectPtr& entry : list.Selection()) {
            paths.push_back(entry->GetFullPath());
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    // Another program adds one picture and removes a selected one: the grid
    // stays shown while the folder is listed again.
    FrameFixture::WritePicture(folder + "/added.JPG", 7);
    std::filesystem::remove(gone);
    bool emptied = false;
    // Sixty rows again means one removed and one added; emptied records whether the model went to
    // zero rows at any point during the update.
    ASSERT_TRUE(fx.PumpUntil([&] {
        emptied = emptied || frame.FileListModel().rowCount() == 0;
        return Listed(frame, 60) && frame.FileListModel().RowOfPath(gone) < 0 &&
               frame.FileListModel().RowOfPath(folder + "/added.JPG") >= 0;
    }));
    EXPECT_FALSE(emptied) << "no loading text between the two listings";
    // The deleted picture drops out of the selection, the other two stay selected, focus stays on
    // the second, and the scroll offset is unchanged.
    EXPECT_EQ(selectedPaths(), (std::vector<std::string>{first, second}));
    ASSERT_TRUE(list.Focused());
    EXPECT_EQ(list.Focused()->GetFullPath(), second);
    EXPECT_EQ(bar->value(), scroll);
    EXPECT_TRUE(frame.TakeSelectionChanged()) << "the info bar hears of the smaller selection";

    // A name being typed survives another change to the folder.
    frame.FileListModel().BeginRename();
    ASSERT_TRUE(list.IsRenaming());
    list.RenameEditor()->setText(QStringLiteral("half typed"));
    list.RenameEditor()->setCursorPosition(4);
    FrameFixture::WritePicture(folder + "/more.JPG", 8);
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 61); }));
    ASSERT_TRUE(list.IsRenaming());
    EXPECT_EQ(list.RenameEditor()->text(), "half typed");
    EXPECT_EQ(list.RenameEditor()->cursorPosition(), 4);
    EXPECT_EQ(list.Focused()->GetFullPath(), second);
    QTest::keyClick(list.RenameEditor(), Qt::Key_Escape);
    EXPECT_FALSE(list.IsRenaming());
    EXPECT_TRUE(std::filesystem::exists(second)) << "Escape renames nothing";
    // Cancelling leaves the scroll where the editor moved it to show its cell, so this value, not
    // the earlier one, is what Refresh must restore.
    const int renamedAt = bar->value(); // the editor brought its cell into view

    // Refresh shows the loading text and comes back to the same view.
    frame.Refresh();
    // Unlike a watched change, Refresh empties the model at once before the folder is listed
    // again.
    EXPECT_EQ(frame.FileListModel().rowCount(), 0);
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 61); }));
    EXPECT_EQ(selectedPaths(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(bar->value(), renamedAt);

    // Another place starts with nothing selected.
    const std::string other = fx.MakePictures("other", 3);
    ASSERT_TRUE(frame.BrowseToFolder(other, true));
    ASSERT_TRUE(fx.PumpUntil([&] { return Listed(frame, 3); }));
    // Browsing to another folder does not carry the selection over.
    EXPECT_EQ(list.Cursor().SelectedCount(), 0);
}
