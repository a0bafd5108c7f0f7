/*
 * Puts a real CFileListCtrl over a CFileListModel on screen. Grid builds a made-up listing with
 * plain-colour thumbnails, and DiskGrid builds real files in the test home, each recorded in a
 * copy of the template catalogue. Tests drive the control with the mouse, keys, wheel, drag events
 * and the clipboard, then check painted pixels, cursor and selection, files on disk and catalogue
 * rows. The model's owner callbacks record browses, refreshes and basket removals, and
 * ScriptedBoxes answers the control's questions. Messages posted through the platform loop reach
 * their targets only when Pump delivers them.
 */
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"
#include "widgets/ThemeColors.h"

#include "catalogue/Catalog.h"
#include "files/draw/ThumbnailManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "imaging/Image.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "widgets/FileListGeometry.h"
#include "widgets/RichToolTip.h"
#include "widgets/Strings.h"
#include <QLabel>
#include <filesystem>

#include "CatalogFixture.h"
#include "WidgetTestSupport.h"

#include <QClipboard>
#include <QCursor>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A real grid over a made-up listing: folders first, then pictures whose
// thumbnails are plain colours, shown offscreen at a fixed size.
struct Grid {
    testsupport::ScopedTestHome home;
    // Copies the template catalogue inside the test home, so each grid edits its own database.
    std::string catalog = testsupport::CopyTemplateCatalog(home);
    platform::SettingsStore settings{home.ConfigHome() + "/Orvanta/Orvanta.conf"};
    CFileObjectRegistry registry{catalog};
    // Sits inside the test home's config directory, so stored sizes never touch the user's
    // settings.
    CThumbnailManager thumbnails{platform::ResourceDirectory()};
    CFileListModel model;
    std::unique_ptr<CFileListCtrl> list;
    std::vector<std::string> browsed;
    // Field one is the kind of view: the key tests use 0 for a folder, 1 for an album (with the
    // album id in field two) and 2 for the basket. The third field is the folder's path.
    FileListLocation location{0, -1, "/pics/"};
    int refreshes = 0;
    int removed = 0;

    // A nonzero stored size is written before the control is built, so the control picks it up
    // when it is created.
    explicit Grid(int pictures, int storedThumbSize = 0) {
        TestApplication();
        SetBlackPreset();
        if (storedThumbSize != 0) {
            settings.WriteInt("", "thumbsize", storedThumbSize);
        }
        CFileObjectRefTable table;
        // The subfolder is created with folder id 1, which a later test confirms is the id of
        // "/pics/". It is added first, so it is row 0 and picture i is row i + 1.
        CFileObjectPtr folder = registry.GetFileObject("/pics/sub", 1, true);
        folder->fileName = "sub";
        folder->isfolder = true;
        table.Add(folder);
        for (int i = 0; i < pictures; ++i) {
            table.Add(Picture(i));
        }
        CFileListModel::Owner owner;
        owner.browseFolder = [this](const std::string& path) { browsed.push_back(path); };
        owner.location = [this] { return location; };
        owner.refresh = [this] { ++refreshes; };
        owner.removeFromBasket = [this](const CFileObjectTable& t) { removed += t.GetCount(); };
        model.SetOwner(std::move(owner));
        model.SetRegistry(&registry);
        list = std::make_unique<CFileListCtrl>(model, &thumbnails, settings);
        // 4 slots of 155 across, plus the frame and the room the view keeps
        // for a scroll bar.
        list->resize(4 * 155 + 40, 3 * 180 + 2);
        list->show();
        // The table is shown before OnTableShown, and events are then processed so that layout is
        // complete before a test reads geometry.
        model.ShowTable(table);
        list->OnTableShown();
        QCoreApplication::processEvents();
    }

    CFileObjectPtr Picture(int i) {
        const std::string name = "IMG_" + std::to_string(i) + ".JPG";
        CFileObjectPtr picture = registry.GetFileObject("/pics/" + name, 1, true);
        picture->fileName = name;
        picture->isimage = true;
        // Bytes are written blue, green, red, so each thumbnail pixel reads back as 0xC04020.
        CxImage pixels(200, 150, 24);
        for (std::uint32_t y = 0; y < 150; ++y) {
            std::uint8_t* row = pixels.GetBits(y);
            for (std::uint32_t x = 0; x < 200; ++x) {
                row[3 * x] = 0x20;     // blue
                row[3 * x + 1] = 0x40; // green
                row[3 * x + 2] = 0xC0; // red
            }
        }
        std::lock_guard lock(picture->Lock());
        picture->SetThumbnail(ThumbnailDib::FromImage(pixels));
        return picture;
    }

    // Centre of the cell for a model row, in viewport coordinates, as mouse clicks need.
    QPoint Centre(int row) const { return list->visualRect(model.index(row)).center(); }
};

} // namespace

TEST(FileListCtrl, SlotsAreUniformAndCellsPaintThumbnailFrameAndCaption) {
    Grid grid(5);
    const QRect first = grid.list->visualRect(grid.model.index(0));
    // With the default size each slot is 155 x 180, and the fifth item (row 4) wraps to the start
    // of the second row.
    EXPECT_EQ(first.size(), QSize(155, 180));
    EXPECT_EQ(grid.list->visualRect(grid.model.index(1)).topLeft(),
              first.topLeft() + QPoint(155, 0));
    EXPECT_EQ(grid.list->visualRect(grid.model.index(4)).topLeft(),
              first.topLeft() + QPoint(0, 180));
    EXPECT_EQ(grid.list->Columns(), 4);

    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = Render(*grid.list->viewport(), ratio);
        const QRect slot = grid.list->visualRect(grid.model.index(1));
        // The 200 x 150 thumbnail fitted into 138 x 136 (the 144 x 142
        // thumbnail box less the 3-pixel frame), centred one pixel down and right.
        const QPoint middle = slot.topLeft() + QPoint(2 + 2 + 72 + 1, 2 + 4 + 71 + 1);
        EXPECT_EQ(At(image, middle.x(), middle.y()), 0xC04020u) << "the picture";
        // 200 x 150 fitted into 138 x 136 scales by 0.69 to about 138 x 104. Half of 104 and the
        // 3-pixel frame put the frame's top edge here.
        const int frameTop = middle.y() - 104 / 2 - 3;
        EXPECT_EQ(At(image, middle.x(), frameTop + 1), 0xFFFFFFu) << "the white frame";
        EXPECT_EQ(At(image, middle.x(), frameTop - 2), 0x1E1E1Eu) << "the grid's background";
        int light = 0;
        // Counts light pixels in the 20 rows below the thumbnail, where the caption is drawn.
        for (int x = slot.left(); x < slot.right(); ++x) {
            for (int y = slot.top() + 152; y < slot.top() + 172; ++y) {
                light += qGray(At(image, x, y)) > 128;
            }
        }
        EXPECT_GT(light, 20) << "the caption";
    }
}

TEST(FileListCtrl, ClicksSelectAndRaiseTheFlagOnce) {
    Grid grid(6);
    // TakeSelectionChanged returns the flag and clears it, so only the first read after a change
    // is true.
    EXPECT_TRUE(grid.list->TakeSelectionChanged()) << "a new table";
    EXPECT_FALSE(grid.list->TakeSelectionChanged());
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(2));
    // Shift-click extends from row 2 to row 5 but leaves the focus on row 2, which holds IMG_1
    // because the folder is row 0.
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid.Centre(5));
    EXPECT_EQ(grid.list->Cursor().SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
    const CFileObjectRefTable selection = grid.list->Selection();
    ASSERT_EQ(selection.GetCount(), 4);
    EXPECT_EQ(selection.GetAt(0)->GetFileName(), "IMG_1.JPG");
    EXPECT_EQ(grid.list->Focused()->GetFileName(), "IMG_1.JPG") << "shift leaves the focus";
    EXPECT_TRUE(grid.list->TakeSelectionChanged());
    EXPECT_FALSE(grid.list->TakeSelectionChanged()) << "read once per idle pass";

    QTest::keyClick(grid.list.get(), Qt::Key_Down);
    // Down moves one grid row from the focus: 2 + 4 columns = 6, and the selection collapses to
    // that row.
    EXPECT_EQ(grid.list->Cursor().Current(), 6) << "the row below the focused item";
    EXPECT_EQ(grid.list->Cursor().SelectedRows(), (std::vector<int>{6}));

    // The outline of the selected cell, in BORDER, round its cell.
    const QImage image = Render(*grid.list->viewport());
    const QRect slot = grid.list->visualRect(grid.model.index(6));
    // Pixel 80 across, 2 down in the selected slot, is compared with the grid's background colour
    // to show that an outline is drawn there.
    EXPECT_NE(At(image, slot.left() + 80, slot.top() + 2), 0x1E1E1Eu);

    QTest::mouseDClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(0));
    // Double-clicking row 0, the folder, calls the owner's browseFolder with its path.
    EXPECT_EQ(grid.browsed, (std::vector<std::string>{"/pics/sub"})) << "a folder is browsed";
}

TEST(FileListCtrl, EmptyAndLoadingTextsShowInTheCentreBox) {
    Grid grid(0);
    // Showing an empty table removes even the folder row, so the control has nothing to lay out.
    grid.model.ShowTable(CFileObjectRefTable());
    grid.list->OnTableShown();
    const auto textPixels = [&grid] {
        const QImage image = Render(*grid.list->viewport());
        const QPoint c = grid.list->viewport()->rect().center();
        int light = 0;
        for (const QRgb p : [&] {
                 std::vector<QRgb> v;
                 // Samples a 159 x 39 box around the viewport's centre and counts pixels brighter
                 // than 160, which only text drawn there would produce.
                 for (int x = c.x() - 79; x < c.x() + 80; ++x) {
                     for (int y = c.y() - 19; y < c.y() + 20; ++y) {
                         v.push_back(At(image, x, y));
                     }
                 }
                 return v;
             }()) {
            light += qGray(p) > 160;
        }
        return light;
    };
    EXPECT_GT(textPixels(), 30);
    // Switching to loading changes the message; the box must still hold text.
    grid.model.SetLoading(true);
    const int loading = textPixels();
    EXPECT_GT(loading, 30);
}

TEST(FileListCtrl, ZoomStaysInRangeAndTheSizeIsStored) {
    {
        // 100000 is stored beforehand; the control clamps it to its largest size, 228, and ZoomIn
        // cannot go past that.
        Grid grid(3, 100000);
        EXPECT_EQ(grid.list->ThumbSize(), 228) << "an absurd stored size";
        grid.list->ZoomIn();
        EXPECT_EQ(grid.list->ThumbSize(), 228);
        grid.list->SetThumbSize(80);
        grid.list->ZoomOut();
        // Steps are 10, so 80 − 10 = 70 would fall below the smallest size and is clamped to 75.
        EXPECT_EQ(grid.list->ThumbSize(), 75);
        // A slot is the thumbnail size plus 5 across and plus 30 down: 75 gives 80 x 105, and the
        // default 150 gives 155 x 180.
        EXPECT_EQ(grid.list->visualRect(grid.model.index(0)).size(), QSize(80, 105));
        // Ctrl + wheel away zooms in.
        QWheelEvent wheel(QPointF(10, 10), grid.list->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid.list->viewport(), &wheel);
        // Ctrl and a notch away from the user add one step: 75 + 10 = 85.
        EXPECT_EQ(grid.list->ThumbSize(), 85);
        // Destroying the control writes its thumbnail size back to the settings store.
        grid.list.reset();
        EXPECT_EQ(grid.settings.GetInt("", "thumbsize", 0), 85);
    }
}

namespace {

// Answers the list's questions from a script and records them.
struct ScriptedBoxes {
    // Shared with the platform's presenter, which keeps it while the struct is alive.
    std::shared_ptr<platform::ScriptedMessageBoxes> boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    // The presenter is installed for the struct's lifetime and cleared when it is destroyed, so
    // scripted answers never leak into later tests.
    ScriptedBoxes() { platform::SetMessageBoxPresenter(boxes); }
    ~ScriptedBoxes() { platform::SetMessageBoxPresenter(nullptr); }
    // Texts of every box shown so far, in the order they appeared.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& request : boxes->Shown()) {
            texts.push_back(request.text);
        }
        return texts;
    }
};

// Delivers posted platform messages first, then Qt's events, so handlers run with both queues
// empty.
void Pump() {
    platform::MessageLoop::Instance().DrainPending();
    QCoreApplication::processEvents();
}

// A drag from another program entering the view, moving to `at` and
// dropping there, as the desktop delivers it.
void DragAndDrop(QWidget* viewport, const QPoint& at, const QMimeData* data,
                 Qt::KeyboardModifiers mods, Qt::DropActions actions) {
    // Sends enter, move and drop in that order, the same sequence a real drag delivers to the
    // viewport.
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, actions, data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &drop);
}

} // namespace

TEST(FileListCtrl, HitTestingFindsTheCellUnderAPoint) {
    // The folder and nine pictures make rows 0 to 9, laid out four to a grid row.
    Grid grid(9); // the folder and nine pictures: rows of 4, 4 and 2
    const QRect first = grid.list->visualRect(grid.model.index(0));
    struct Case {
        QPoint at;
        int row;
    } cases[] = {
        {first.topLeft(), 0},
        {first.bottomRight(), 0},
        {first.topLeft() + QPoint(155, 0), 1},
        {first.topLeft() + QPoint(154, 179), 0},
        {first.topLeft() + QPoint(3 * 155 + 10, 180 + 10), 7},
        {first.topLeft() + QPoint(155 + 1, 2 * 180 + 1), 9},
        {first.topLeft() + QPoint(2 * 155 + 1, 2 * 180 + 1), -1}, // after the last cell
        {first.topLeft() + QPoint(4 * 155 + 5, 10), -1},          // right of the grid
    };
    for (const Case& c : cases) {
        const QModelIndex at = grid.list->indexAt(c.at);
        EXPECT_EQ(at.isValid() ? at.row() : -1, c.row) << c.at.x() << "," << c.at.y();
    }
    // All ten rows fit in the three grid rows on screen, so the first visible row is 0 and the
    // last is 9.
    EXPECT_EQ(grid.list->VisibleRows(), (std::pair<int, int>{0, 9}));
}

TEST(FileListCtrl, KeyRulesInTheRealView) {
    struct Case {
        const char* rule;
        int location;
        int click;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        int current;
        std::vector<int> selected;
        std::vector<std::string> asked;
        int browsed;
        int removedFromBasket;
    } cases[] = {
        {"left at the start of the second row ends the first",
         0,
         4,
         {{Qt::Key_Left, {}}},
         3,
         {3},
         {},
         0,
         0},
        {"page down moves by the rows in view, stopping at the last",
         0,
         1,
         {{Qt::Key_PageDown, {}}},
         9,
         {9},
         {},
         0,
         0},
        {"shift+end selects to the end",
         0,
         6,
         {{Qt::Key_End, Qt::ShiftModifier}},
         9,
         {6, 7, 8, 9},
         {},
         0,
         0},
        {"ctrl+right moves the focus only",
         0,
         6,
         {{Qt::Key_Right, Qt::ControlModifier}},
         7,
         {6},
         {},
         0,
         0},
        {"enter on the folder browses it", 0, 0, {{Qt::Key_Return, {}}}, 0, {0}, {}, 1, 0},
        {"delete asks 157", 0, 2, {{Qt::Key_Delete, {}}}, 2, {2}, {widgets::kAskDelete}, 0, 0},
        {"ctrl+delete in a folder asks nothing",
         0,
         2,
         {{Qt::Key_Delete, Qt::ControlModifier}},
         2,
         {2},
         {},
         0,
         0},
        {"ctrl+delete in the basket asks 158 and removes",
         2,
         2,
         {{Qt::Key_Delete, Qt::ControlModifier}},
         2,
         {2},
         {widgets::kAskRemoveFromBasket},
         0,
         1},
        {"ctrl+delete in an album asks 156",
         1,
         2,
         {{Qt::Key_Delete, Qt::ControlModifier}},
         2,
         {2},
         {widgets::kAskRemoveFromAlbum},
         0,
         0},
        {"ctrl+shift+delete asks 155",
         3,
         2,
         {{Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier}},
         2,
         {2},
         {widgets::kAskRemoveFromAllAlbums},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Grid grid(9);
        // An album view gets album id 5 and no path. Only the folder view keeps "/pics/".
        grid.location = {c.location, c.location == 1 ? 5 : -1, c.location == 0 ? "/pics/" : ""};
        ScriptedBoxes script;
        // Yes to the basket, No to every question that would change the catalogue.
        script.boxes->QueueAnswer(c.location == 2 ? platform::MessageBoxAnswer::Yes
                                                  : platform::MessageBoxAnswer::No);
        // The click makes `click` the current and selected row before the keys are pressed.
        QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(c.click));
        for (const auto& [key, mods] : c.keys) {
            // The keys are stored as ints in the table, so they are cast back to Qt::Key for
            // QTest.
            QTest::keyClick(grid.list.get(), static_cast<Qt::Key>(key), mods);
        }
        EXPECT_EQ(grid.list->Cursor().Current(), c.current);
        EXPECT_EQ(grid.list->Cursor().SelectedRows(), c.selected);
        EXPECT_EQ(script.Texts(), c.asked);
        EXPECT_EQ(static_cast<int>(grid.browsed.size()), c.browsed);
        EXPECT_EQ(grid.removed, c.removedFromBasket);
    }
}

TEST(FileListCtrl, ZoomKeysAndAReadOnlyListIgnoresKeys) {
    Grid grid(3);
    // Ctrl with the keypad's + and − change the size by 10: 150 becomes 160, and two steps down
    // give 140.
    QTest::keyClick(grid.list.get(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid.list->ThumbSize(), 160);
    QTest::keyClick(grid.list.get(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(grid.list.get(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(grid.list->ThumbSize(), 140);
    // In a read-only list clicks still select, but keys do not move the cursor and activation is
    // ignored.
    grid.model.SetReadOnly(true);
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(1));
    QTest::keyClick(grid.list.get(), Qt::Key_Right);
    QTest::keyClick(grid.list.get(), Qt::Key_Return);
    EXPECT_EQ(grid.list->Cursor().Current(), 1) << "clicks select, keys do nothing";
    QTest::mouseDClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(0));
    EXPECT_TRUE(grid.browsed.empty()) << "no activation";
}

namespace {

// A grid over a real folder: the subfolder "sub", then a.jpg, b.jpg and
// c.txt, each recorded in the catalogue.
struct DiskGrid : Grid {
    std::string folder;
    // Starts from an empty grid, then replaces its table with objects for files actually created
    // under the test home.
    DiskGrid() : Grid(0) {
        folder = home.Root() + "/pics/";
        std::filesystem::create_directories(folder + "sub");
        CFileObjectRefTable table;
        const std::int32_t folderId = registry.FolderIdForPath(folder);
        table.Add(Object("sub", folderId, true));
        for (const char* name : {"a.jpg", "b.jpg", "c.txt"}) {
            // Each file holds its own name as content, so later reads can tell which file ended up
            // where.
            testsupport::WriteFile(folder + name, name);
            table.Add(Object(name, folderId, false));
        }
        location = {0, -1, folder};
        model.ShowTable(table);
        list->OnTableShown();
        Pump();
    }
    CFileObjectPtr Object(const std::string& name, std::int32_t folderId, bool isFolder) {
        CFileObjectPtr object = registry.GetFileObject(folder + name, folderId, true);
        object->isfolder = isFolder;
        // c.txt is the only non-image, which the tooltip test relies on.
        object->isimage = !isFolder && name != "c.txt";
        // Inserting the asset records the object in the catalogue, which gives it the assetId the
        // rename and move tests follow.
        registry.Catalog().InsertAsset(object.get());
        return object;
    }
    // Looks up the catalogue's folder path for an asset, to check that moved rows follow their
    // file.
    std::string AssetFolder(std::int32_t assetId) {
        return testsupport::RawColumn(
            catalog, "SELECT folders.path FROM assets, folders WHERE assets.folderid = folders.id "
                     "AND assets.id = " +
                         std::to_string(assetId))[0];
    }
};

} // namespace

TEST(FileListCtrl, RenameInPlaceAsksReopensAndRenames) {
    DiskGrid grid;
    ScriptedBoxes script;
    const CFileObjectPtr photo = grid.model.EntryAt(1);
    const std::int32_t asset = photo->assetId;
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(1));
    grid.list->BeginRename();
    QLineEdit* editor = grid.list->RenameEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "a.jpg");
    // The editor opens with the base name selected, so typing replaces the name but keeps ".jpg".
    EXPECT_EQ(editor->selectedText(), "a") << "the extension stays unselected";

    // Enter, then the editor's reopening (timer 233) if it comes.
    const auto enter = [&](const QString& text) {
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(grid.list->IsRenaming()) << "closed by Enter";
        return QTest::qWaitFor([&] { return grid.list->IsRenaming(); }, 2000);
    };
    EXPECT_TRUE(enter(QString())) << "an empty name reopens";
    // The reopened editor shows the original name again after an empty entry.
    EXPECT_EQ(editor->text(), "a.jpg");
    EXPECT_TRUE(enter(QStringLiteral("a.jpg"))) << "an unchanged name reopens";

    // The queued No answers the question about changing the extension, which defaults to No.
    script.boxes->QueueAnswer(platform::MessageBoxAnswer::No);
    EXPECT_TRUE(enter(QStringLiteral("a.png"))) << "No reopens the editor";
    ASSERT_EQ(script.boxes->Shown().size(), 1u);
    EXPECT_EQ(script.boxes->Shown()[0].text, widgets::kAskChangeExtension);
    EXPECT_EQ(script.boxes->Shown()[0].defaultButton, platform::MessageBoxAnswer::No);
    // After No the editor reopens with the typed text, so the user can correct it.
    EXPECT_EQ(editor->text(), "a.png") << "with what was typed";

    // A rename onto an existing file is reported and the editor reopens, leaving b.jpg's content
    // untouched.
    EXPECT_TRUE(enter(QStringLiteral("b.jpg"))) << "onto an existing name: reopened";
    ASSERT_EQ(script.boxes->Shown().size(), 2u);
    EXPECT_NE(script.boxes->Shown()[1].text.find("already exists"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile(grid.folder + "b.jpg"), "b.jpg") << "nothing replaced";

    // An apostrophe and a percent sign go through to the file name, the object and the catalogue
    // row unchanged.
    editor->setText(QStringLiteral("beach's 100%.jpg"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(grid.list->IsRenaming());
    EXPECT_TRUE(std::filesystem::exists(grid.folder + "beach's 100%.jpg"));
    EXPECT_FALSE(std::filesystem::exists(grid.folder + "a.jpg"));
    EXPECT_EQ(photo->GetFileName(), "beach's 100%.jpg");
    // The rename keeps the same catalogue row, and only its filename column changes.
    EXPECT_EQ(photo->assetId, asset) << "the same asset, so the cached thumbnail follows";
    EXPECT_EQ(testsupport::RawColumn(grid.catalog, "SELECT filename FROM assets WHERE id = " +
                                                       std::to_string(asset))[0],
              "beach's 100%.jpg");
    EXPECT_EQ(grid.model.data(grid.model.index(1), Qt::DisplayRole).toString(),
              QStringLiteral("beach's 100%.jpg"));

    // Escape ends editing with no change.
    grid.list->BeginRename();
    editor->setText(QStringLiteral("other.jpg"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(grid.list->IsRenaming());
    EXPECT_EQ(photo->GetFileName(), "beach's 100%.jpg");
}

TEST(FileListCtrl, ANameThatIsNoUtf8KeepsItsBytesWhenRenamedInPart) {
    DiskGrid grid;
    const std::string odd = std::string("caf\xE9 1.jpg");
    testsupport::WriteFile(grid.folder + odd, "odd");
    CFileObjectRefTable table = grid.model.ShownTable();
    // Appended after sub, a.jpg, b.jpg and c.txt, the odd name is row 4.
    table.Add(grid.Object(odd, grid.registry.FolderIdForPath(grid.folder), false));
    grid.model.ShowTable(table);
    grid.list->OnTableShown();
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(4));
    grid.list->BeginRename();
    QLineEdit* editor = grid.list->RenameEditor();
    // The editor shows a replacement mark for the non-UTF-8 byte. Only " 1" is changed to " 2",
    // and the file on disk keeps its original byte.
    editor->setText(editor->text().replace(QStringLiteral(" 1"), QStringLiteral(" 2")));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::exists(grid.folder + std::string("caf\xE9 2.jpg")));
    EXPECT_EQ(grid.model.data(grid.model.index(4), Qt::DisplayRole).toString(),
              QString::fromUtf8("caf\xEF\xBF\xBD 2.jpg"))
        << "shown with a replacement mark";
}

TEST(FileListCtrl, TheDragPayloadCarriesTheSelectionInThreeForms) {
    std::unique_ptr<QMimeData> data(
        CFileListModel::MakeFileListData({"/pics/a b.jpg", "/pics/é.jpg"}));
    // The program's own format uses the layout FileDropPayloadTest checks: a 20-byte header, then
    // each path in 2-byte units ending with a zero, then a closing zero.
    const QByteArray own = data->data(QStringLiteral("HarbinorFile"));
    const QByteArray expected = QByteArray("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01\0\0\0", 20) +
                                QByteArray("/\0p\0i\0c\0s\0/\0a\0 \0b\0.\0j\0p\0g\0\0\0", 28) +
                                QByteArray("/\0p\0i\0c\0s\0/\0\xE9\0.\0j\0p\0g\0\0\0", 24) +
                                QByteArray("\0\0", 2);
    EXPECT_EQ(own, expected);
    // The URI list percent-encodes spaces and non-ASCII as UTF-8 and ends every line with CRLF.
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")),
              QByteArray("file:///pics/a%20b.jpg\r\nfile:///pics/%C3%A9.jpg\r\n"));
    // The copied-files form begins with "copy" and uses bare newlines, with none after the last
    // entry.
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\nfile:///pics/a%20b.jpg\nfile:///pics/%C3%A9.jpg"));
    // PathsOf reads the same two paths back from the data.
    EXPECT_EQ(CFileListModel::PathsOf(*data),
              (std::vector<std::string>{"/pics/a b.jpg", "/pics/é.jpg"}));
}

TEST(FileListCtrl, ADropOntoAFolderCellMovesTheFileAndItsCatalogueRow) {
    DiskGrid grid;
    ScriptedBoxes script;
    const CFileObjectPtr photo = grid.model.EntryAt(2); // b.jpg
    const std::int32_t asset = photo->assetId;
    std::unique_ptr<QMimeData> data(CFileListModel::MakeFileListData({grid.folder + "b.jpg"}));
    const QPoint onFolder = grid.Centre(0);
    QDragEnterEvent enter(onFolder, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::ControlModifier);
    // The model must accept drops at all before the cell-level checks mean anything.
    ASSERT_TRUE(grid.model.AcceptsDrops());
    QCoreApplication::sendEvent(grid.list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Entering is accepted but proposes no action until a move says where the drop would land.
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction) << "no effect on entering";
    QDragMoveEvent move(onFolder, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                        Qt::ControlModifier);
    QCoreApplication::sendEvent(grid.list->viewport(), &move);
    // With Ctrl held over a folder cell the proposed action is a move, and that cell is
    // highlighted.
    EXPECT_EQ(move.dropAction(), Qt::MoveAction) << "ctrl moves";
    EXPECT_EQ(grid.model.DropHighlight(), 0) << "the folder cell is highlighted";
    const QImage lit = Render(*grid.list->viewport());
    const QRect cell = grid.list->visualRect(grid.model.index(0));
    EXPECT_NE(At(lit, cell.left() + 80, cell.top() + 2), 0x1E1E1Eu) << "its outline shows";
    QDropEvent drop(onFolder, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                    Qt::ControlModifier);
    QCoreApplication::sendEvent(grid.list->viewport(), &drop);
    // The drop clears the highlight and moves b.jpg into sub. The object's path and its catalogue
    // folder both follow, and the owner refreshes once.
    EXPECT_EQ(grid.model.DropHighlight(), -1);
    EXPECT_TRUE(std::filesystem::exists(grid.folder + "sub/b.jpg"));
    EXPECT_FALSE(std::filesystem::exists(grid.folder + "b.jpg"));
    EXPECT_EQ(photo->GetFullPath(), grid.folder + "sub/b.jpg");
    EXPECT_EQ(grid.AssetFolder(asset), grid.folder + "sub/") << "the catalogue row follows";
    EXPECT_EQ(grid.refreshes, 1);
    EXPECT_TRUE(script.Texts().empty());

    // Without Ctrl a copy, onto the shown folder itself: the "- Copy" name.
    std::unique_ptr<QMimeData> again(CFileListModel::MakeFileListData({grid.folder + "a.jpg"}));
    const QPoint onPicture = grid.Centre(1);
    // Without Ctrl, over a picture cell, the target is the shown folder itself, and the action is
    // a copy.
    QDragMoveEvent over(onPicture, Qt::CopyAction, again.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid.list->viewport(), &over);
    EXPECT_EQ(over.dropAction(), Qt::CopyAction);
    EXPECT_EQ(grid.model.DropHighlight(), -1) << "a picture is no drop target";
    DragAndDrop(grid.list->viewport(), onPicture, again.get(), {}, Qt::CopyAction);
    // Copying a file into its own folder names the copy with "- Copy" before the extension,
    // keeping the original.
    EXPECT_TRUE(std::filesystem::exists(grid.folder + "a- Copy.jpg"));
    EXPECT_TRUE(std::filesystem::exists(grid.folder + "a.jpg"));
}

TEST(FileListCtrl, DropsThatCannotGoAreRefusedOrReported) {
    DiskGrid grid;
    ScriptedBoxes script;
    // The folder dropped onto its own cell.
    std::unique_ptr<QMimeData> folder(CFileListModel::MakeFileListData({grid.folder + "sub"}));
    // Moving sub onto its own cell is reported and leaves the folder where it was.
    DragAndDrop(grid.list->viewport(), grid.Centre(0), folder.get(), Qt::ControlModifier,
                Qt::CopyAction | Qt::MoveAction);
    EXPECT_TRUE(std::filesystem::is_directory(grid.folder + "sub"));
    ASSERT_EQ(script.Texts().size(), 1u);
    EXPECT_NE(script.Texts()[0].find("cannot go into itself"), std::string::npos);

    // An album view refuses every drop.
    grid.location = {1, 5, ""};
    std::unique_ptr<QMimeData> data(CFileListModel::MakeFileListData({grid.folder + "a.jpg"}));
    QDragEnterEvent enter(grid.Centre(1), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid.list->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());

    // A paste with nothing usable on the clipboard says so.
    grid.location = {0, -1, grid.folder};
    auto* text = new QMimeData;
    text->setText(QStringLiteral("just words"));
    // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not deleted
    // here.
    QGuiApplication::clipboard()->setMimeData(text);
    EXPECT_FALSE(grid.model.ClipboardHoldsFiles());
    grid.model.Paste();
    ASSERT_EQ(script.Texts().size(), 2u);
    EXPECT_EQ(script.Texts()[1], widgets::kNothingToPaste);

    // Copy then paste into the subfolder's listing: both formats round-trip.
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(3));
    grid.model.CopySelected();
    EXPECT_TRUE(grid.model.ClipboardHoldsFiles());
    grid.location = {0, -1, grid.folder + "sub/"};
    grid.model.Paste();
    // The pasted file reads back as "c.txt", the content DiskGrid wrote, so the real file was
    // copied.
    EXPECT_EQ(testsupport::ReadFile(grid.folder + "sub/c.txt"), "c.txt");
}

TEST(FileListCtrl, TheTooltipShowsTheFileAndItsLinksBrowse) {
    DiskGrid grid;
    // Adds an album and puts a.jpg (row 1) in it, so the tooltip has an album link to show.
    grid.registry.Catalog().InsertAlbum("Trip", "Trip", "", 1, 0, 0);
    const std::int32_t album =
        std::stoi(testsupport::RawColumn(grid.catalog, "SELECT MAX(id) FROM albums")[0]);
    grid.registry.Catalog().AddToAlbum(album, grid.model.EntryAt(1).get());
    AlbumInfo browsedAlbum;
    CFileListModel::Owner owner = grid.model.GetOwner();
    // The existing owner is copied and only browseAlbum is replaced, keeping the recording
    // callbacks from Grid.
    owner.browseAlbum = [&](const AlbumInfo& a) { browsedAlbum = a; };
    grid.model.SetOwner(owner);

    grid.list->ShowTipFor(3, grid.list->viewport()->mapToGlobal(grid.Centre(3)));
    // Non-images get no tooltip.
    EXPECT_FALSE(grid.list->ToolTip()->isVisible()) << "c.txt is no image";
    grid.list->ShowTipFor(1, grid.list->viewport()->mapToGlobal(grid.Centre(1)));
    ASSERT_TRUE(grid.list->ToolTip()->isVisible());
    const QString shown = grid.list->ToolTip()->Label()->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("a.jpg")));
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>Published Albums</b>")));
    EXPECT_TRUE(shown.contains(QStringLiteral("href=\"msg:_ALBUM_") + QString::number(album)));

    grid.list->ToolTip()->ActivateLink(QStringLiteral("msg:_ALBUM_") + QString::number(album));
    // Link activation is posted, so Pump must run before the owner's callback has been called.
    Pump();
    EXPECT_EQ(browsedAlbum.id, album);
    EXPECT_EQ(browsedAlbum.name, "Trip");
    EXPECT_FALSE(grid.list->ToolTip()->isVisible());
    // The folder link carries its path percent-encoded after the "msg:" scheme.
    const std::string folderLink =
        "msg:" +
        QUrl::toPercentEncoding(QString::fromStdString("_FOLDER_" + grid.folder)).toStdString();
    grid.list->ToolTip()->ActivateLink(QString::fromStdString(folderLink));
    Pump();
    EXPECT_EQ(grid.browsed, (std::vector<std::string>{grid.folder}));
}

TEST(FileListCtrl, CheckModeTogglesInTheSquareAndTellsThePage) {
    Grid grid(5);
    std::vector<std::pair<unsigned, std::uintptr_t>> posted;
    const platform::WindowHandle page =
        platform::MessageLoop::Instance().Register([&](const platform::Message& m) {
            posted.emplace_back(m.id, m.wParam);
            return std::intptr_t{0};
        });
    grid.model.SetCheckMode(true, page);
    const QRect slot = grid.list->visualRect(grid.model.index(2));
    const widgets::CellGeometry g = widgets::CellInSlot(
        {slot.x(), slot.y(), slot.width(), slot.height()}, grid.list->ThumbSize());
    // 24 pixels into the check square computed for row 2's slot, so the click falls inside it.
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {},
                      QPoint(g.check.x + 24, g.check.y + 24));
    EXPECT_TRUE(grid.model.IsChecked(2));
    EXPECT_EQ(grid.list->Cursor().Current(), 2) << "and the click selects as ever";
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(3));
    EXPECT_FALSE(grid.model.IsChecked(3)) << "outside the square";
    // The page is told of the change by a posted message, recorded only once Pump delivers it;
    // wParam carries the checked row, 2.
    Pump();
    EXPECT_EQ(posted, (std::vector<std::pair<unsigned, std::uintptr_t>>{{1455u, 2u}}));
    grid.model.SetAllChecked(true);
    // Checking all counts every entry: the folder and five pictures.
    EXPECT_EQ(grid.model.CheckedTable().GetCount(), 6);
    ASSERT_EQ(grid.registry.FolderIdForPath("/pics/"), 1) << "the listing's folder id";
    // A folder that holds none of the entries changes nothing.
    grid.model.SetFolderChecked("/elsewhere/", false);
    EXPECT_EQ(grid.model.CheckedTable().GetCount(), 6);
    // Every entry, the subfolder included, was created with folder id 1, so unchecking "/pics/"
    // clears all six.
    grid.model.SetFolderChecked("/pics/", false);
    EXPECT_EQ(grid.model.CheckedTable().GetCount(), 0);
    grid.model.SetFolderChecked("/pics/", true);
    grid.model.SetAllChecked(false);
    EXPECT_FALSE(grid.model.IsChecked(2));
    // Unregistered so the loop no longer calls a callback that refers to the local `posted`.
    platform::MessageLoop::Instance().Unregister(page);
}

TEST(FileListCtrl, AWheelFloodIsPaintedOncePerFrame) {
    // Two hundred pictures give enough rows for fifty notches to scroll without hitting the end at
    // once.
    Grid grid(200);
    int paints = 0;
    struct Counter : QObject {
        int* paints;
        explicit Counter(int* p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* e) override {
            *paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    grid.list->viewport()->installEventFilter(&counter);
    // Paints from the first layout are flushed before counting starts.
    Pump();
    paints = 0;
    const int before = grid.list->verticalScrollBar()->value();
    for (int i = 0; i < 50; ++i) {
        QWheelEvent wheel(QPointF(10, 10), grid.list->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid.list->viewport(), &wheel);
    }
    QCoreApplication::processEvents();
    // Fifty notches sent without returning to the event loop must trigger at most one paint.
    EXPECT_LE(paints, 1) << "fifty notches within one frame";
    // The rest is shown together at the next frame.
    const int notch =
        QApplication::wheelScrollLines() * grid.list->verticalScrollBar()->singleStep();
    // Each notch scrolls the system's wheel lines times the bar's single step, capped at the
    // maximum.
    const int expected = std::min(before + 50 * notch, grid.list->verticalScrollBar()->maximum());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return grid.list->verticalScrollBar()->value() == expected; }, 5000));
    // Reaching the final position must take only a few more paints, not one per notch.
    EXPECT_LE(paints, 3);
    grid.list->viewport()->removeEventFilter(&counter);
}

TEST(FileListCtrl, ADragFromTheListDoesNothingWithinOneHundredPixels) {
    DiskGrid grid;
    ScriptedBoxes script;
    std::unique_ptr<QMimeData> data(CFileListModel::MakeFileListData({grid.folder + "a.jpg"}));
    const QPoint start = grid.list->viewport()->mapToGlobal(grid.Centre(1));
    QCursor::setPos(start);
    // Some platforms ignore QCursor::setPos, and the test cannot measure distances there.
    if (QCursor::pos() != start) {
        GTEST_SKIP() << "this platform does not move the cursor";
    }
    // The drag begins on the selection, as a press and a move there start it.
    grid.model.DeadZone().Start(start.x(), start.y());
    const auto effectAt = [&](const QPoint& offset) {
        QCursor::setPos(start + offset);
        // Qt hands moves only to a widget that took the drag's entering.
        QDragEnterEvent enter(grid.Centre(0), Qt::CopyAction | Qt::MoveAction, data.get(),
                              Qt::LeftButton, {});
        QCoreApplication::sendEvent(grid.list->viewport(), &enter);
        QDragMoveEvent move(grid.Centre(0), Qt::CopyAction | Qt::MoveAction, data.get(),
                            Qt::LeftButton, {});
        QCoreApplication::sendEvent(grid.list->viewport(), &move);
        // A move that is not accepted counts as no drop action.
        return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    };
    EXPECT_EQ(effectAt(QPoint(50, 0)), Qt::IgnoreAction) << "50 pixels: nothing";
    // A drop inside the dead zone does nothing, so sub receives no copy.
    DragAndDrop(grid.list->viewport(), grid.Centre(0), data.get(), {},
                Qt::CopyAction | Qt::MoveAction);
    EXPECT_FALSE(std::filesystem::exists(grid.folder + "sub/a.jpg")) << "released there: nothing";
    EXPECT_EQ(effectAt(QPoint(0, 101)), Qt::CopyAction) << "past 100 pixels";
    // Once the cursor has gone past 100 pixels the drag stays live, even back at the start.
    EXPECT_EQ(effectAt(QPoint(0, 0)), Qt::CopyAction) << "and for the rest of the drag";
    // Ends the dead zone so later drags start without it.
    grid.model.DeadZone().End();
}
