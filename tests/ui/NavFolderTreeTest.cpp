/*
 * Drives the folder tree inside a full main frame. It covers the Desktop root and its children,
 * listings that run on a worker while the row draws a progress bar and an hourglass, children
 * dropped on collapse, new folder naming, in-place renames that also update catalogue rows,
 * drag-and-drop move and copy, unreadable folders, and a loop-mounted volume vanishing while open.
 * Each step pumps events until the tree stops reporting busy or listing, so assertions see
 * finished listings. Painting is checked by rendering one row into an image and counting pixels
 * close to an expected colour.
 */
#include "ui/NavFolderTree.h"

#include "ui/AlbumNavTree.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"

#include "NavPaneTestSupport.h"
#include "NoFileOverride.h"

#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using navtest::ChildTexts;
using navtest::FindItem;
using ui::CNavFolderTree;

namespace {

struct FolderFixture : FrameFixture {
    // Declared before tree, so the window exists when tree is initialised from it.
    ui::CMainFrame& window = Make();
    CNavFolderTree* tree = window.FolderTree();

    // Showing the window gives the viewport real geometry for clicks, visual rects and RenderRow.
    FolderFixture() { window.show(); }

    // Opens the tree down to a folder below the home folder and waits for
    // every listing on the way.
    QModelIndex Reveal(const std::string& path) {
        tree->SelectPath(path);
        // Waits for a selection as well as for idle, because the selection only appears once the
        // last level on the path is listed.
        PumpUntil([&] { return !tree->IsBusy() && Selected().isValid(); }, 30);
        return Selected();
    }
    // value(0) gives an invalid index when nothing is selected, instead of indexing an empty list.
    QModelIndex Selected() const { return tree->selectionModel()->selectedRows().value(0); }
    QModelIndex ItemOf(const std::string& path) const {
        return tree->Items().IndexOf(tree->Items().FindPath(path));
    }
    void Expand(const QModelIndex& index) {
        tree->expand(index);
        // Waits only for this item's listing, not for every listing in the tree.
        PumpUntil([&] { return !tree->IsListing(index); }, 30);
    }
    std::string Value(const std::string& sql) const {
        const std::vector<std::string> column = testsupport::RawColumn(catalog, sql);
        // Returns the first value of the query's first column, or an empty string when there are
        // no rows; callers build the SQL themselves.
        return column.empty() ? std::string() : column.front();
    }
};

// The row as the tree paints it, at a device-pixel ratio.
QImage RenderRow(CNavFolderTree* tree, const QModelIndex& index, qreal ratio) {
    // The row spans the viewport's width at the item's top, using the tree's fixed row height.
    const QRect row(0, tree->visualRect(index).top(), tree->viewport()->width(),
                    CNavFolderTree::kRowHeight);
    // The image is sized in device pixels with the ratio set, so PaintRow draws in logical
    // coordinates. The black fill lets painted colours stand out.
    QImage image(tree->viewport()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    tree->PaintRow(painter, row, index);
    return image;
}

int CountNear(const QImage& image, const QRect& logical, QColor colour) {
    const qreal r = image.devicePixelRatio();
    int count = 0;
    // QRect's bottom and right are inclusive, hence the +1. At ratio 2, a logical top of 10 and
    // bottom of 19 scan device rows 20 to 39.
    for (int y = int(logical.top() * r); y < int((logical.bottom() + 1) * r); ++y) {
        for (int x = int(logical.left() * r); x < int((logical.right() + 1) * r); ++x) {
            const QColor at = image.pixelColor(x, y);
            // A pixel counts when every channel is within 29 of the target; the bool adds 0 or 1.
            count += std::abs(at.red() - colour.red()) < 30 &&
                     std::abs(at.green() - colour.green()) < 30 &&
                     std::abs(at.blue() - colour.blue()) < 30;
        }
    }
    return count;
}

} // namespace

TEST(NavFolderTree, TheDesktopHoldsHomePicturesComputerAndItsOwnFolders) {
    FolderFixture fx;
    fs::create_directories(fx.home.Home() + "/Pictures");
    fs::create_directories(fx.home.Home() + "/Desktop/Projects");
    // Populate runs after the folders are created, so Pictures and Projects are in the first
    // listing.
    fx.tree->Populate();
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return !fx.tree->IsBusy(); }));
    const QModelIndex desktop = fx.tree->model()->index(0, 0);
    EXPECT_EQ(desktop.data().toString(), QStringLiteral("Desktop"));
    EXPECT_EQ(fx.tree->model()->rowCount(), 1) << "one item at the top";
    EXPECT_TRUE(fx.tree->isExpanded(desktop));
    // The fixed items Home, Pictures and Computer come first, then the Desktop's own folders.
    EXPECT_EQ(ChildTexts(fx.tree->model(), desktop),
              (std::vector<std::string>{"Home", "Pictures", "Computer", "Projects"}));
    const QModelIndex computer = FindItem(fx.tree->model(), "Computer");
    fx.Expand(computer);
    EXPECT_EQ(computer.model()->index(0, 0, computer).data().toString(),
              QStringLiteral("File System"));

    // Choosing an item lists it: Computer the drives, a folder the folder.
    QTest::mouseClick(fx.tree->viewport(), Qt::LeftButton, {},
                      fx.tree->LabelRect(FindItem(fx.tree->model(), "Projects")).center());
    // Clicking the label's centre lists that folder in the main window and clears any album
    // selection.
    EXPECT_EQ(fx.window.WatchedFolder(), fx.home.Home() + "/Desktop/Projects");
    EXPECT_FALSE(fx.window.AlbumTree()->selectionModel()->hasSelection());
}

TEST(NavFolderTree, AFolderOfThousandsIsListedOnAWorkerWhileTheHourglassTurns) {
    FolderFixture fx;
    const std::string big = fx.home.Home() + "/Pictures/Big";
    fs::create_directories(big);
    for (int i = 0; i < 5000; ++i) {
        fs::create_directory(big + "/" + std::to_string(i));
    }
    const QModelIndex item = fx.Reveal(big);
    ASSERT_TRUE(item.isValid());
    // No events are pumped after expand, so the checks below see the listing while it is still
    // running.
    fx.tree->expand(item);
    // Nothing arrives until the window's messages are delivered: the
    // listing runs elsewhere, and the row shows it is busy.
    EXPECT_TRUE(fx.tree->IsListing(item));
    EXPECT_EQ(fx.tree->model()->rowCount(item), 0);
    for (qreal ratio : {1.0, 2.0}) {
        const QImage row = RenderRow(fx.tree, item, ratio);
        const QRect bar = fx.tree->ProgressRect(item);
        // The rectangle is inset by one pixel on each side, so only the bar's interior is counted.
        EXPECT_GT(CountNear(row, bar.adjusted(1, 1, -1, -1), QColor(0x2A, 0x2A, 0x2A)), 0)
            << "the bar's ground, at " << ratio;
        EXPECT_GT(CountNear(row, fx.tree->IconRect(item), QColor(240, 160, 48)), 0)
            << "the hourglass's sand in the icon's place, at " << ratio;
    }
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return !fx.tree->IsListing(item); }, 60));
    EXPECT_EQ(fx.tree->model()->rowCount(item), 5000);
    EXPECT_EQ(fx.tree->model()->index(2, 0, item).data().toString(), QStringLiteral("2"))
        << "in the shell's order: 0, 1, 2 ... not 0, 1, 10";

    // The fill creeps while the total is unknown, and is full at the end.
    EXPECT_EQ(CNavFolderTree::ProgressFillWidth(0, 0), 0);
    // With a total of 0 (unknown), the fill grows with the count but stays below kProgressFill
    // even at 5000. A count equal to the total gives the full width.
    EXPECT_LT(CNavFolderTree::ProgressFillWidth(5000, 0), CNavFolderTree::kProgressFill);
    EXPECT_LT(CNavFolderTree::ProgressFillWidth(10, 0), CNavFolderTree::ProgressFillWidth(100, 0));
    EXPECT_EQ(CNavFolderTree::ProgressFillWidth(1, 1), CNavFolderTree::kProgressFill);
}

TEST(NavFolderTree, ClosingAFolderForgetsItsChildrenSoOpeningShowsWhatIsThereNow) {
    FolderFixture fx;
    const std::string trip = fx.home.Home() + "/Pictures/Trip";
    fs::create_directories(trip + "/Day 1");
    fs::create_directories(trip + "/Day 2");
    const QModelIndex item = fx.Reveal(trip);
    fx.Expand(item);
    EXPECT_EQ(ChildTexts(fx.tree->model(), item), (std::vector<std::string>{"Day 1", "Day 2"}));

    // Day 1 is empty, so fs::remove can delete it.
    fs::remove(trip + "/Day 1");
    fs::create_directories(trip + "/Day 3");
    fx.tree->collapse(item);
    // Collapsing drops the children at once, so the next expand has to list again and sees the
    // change.
    EXPECT_EQ(fx.tree->model()->rowCount(item), 0);
    fx.Expand(item);
    EXPECT_EQ(ChildTexts(fx.tree->model(), item), (std::vector<std::string>{"Day 2", "Day 3"}));

    // A folder of files only loses its box once it was opened.
    const QModelIndex day = FindItem(fx.tree->model(), "Day 2", item);
    // Day 2 has no subfolders but shows an expand box until it has been listed once.
    EXPECT_TRUE(fx.tree->model()->hasChildren(day));
    fx.Expand(day);
    EXPECT_FALSE(fx.tree->model()->hasChildren(day));

    // A listing that arrives for an item closed meanwhile is dropped.
    fx.tree->expand(item);
    // Day 4 is created after the expand, so the refresh's listing has something new to post.
    fs::create_directories(trip + "/Day 4");
    fx.tree->RefreshChildren(fx.tree->Items().Node(item));
    fx.tree->collapse(item);
    // Collapsing ends the busy state immediately, before the worker finishes.
    EXPECT_FALSE(fx.tree->IsBusy());
    // Its worker ends (having posted or not); whatever it posted is delivered.
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return fx.tree->RunningListings() == 0; }));
    // Delivers anything the worker posted; a row count still at 0 shows the late result was
    // discarded.
    platform::MessageLoop::Instance().DrainPending();
    EXPECT_EQ(fx.tree->model()->rowCount(item), 0);
}

TEST(NavFolderTree, ANewFolderIsNamedNewFolderThenNewFolderOne) {
    FolderFixture fx;
    const std::string trip = fx.home.Home() + "/Pictures/Trip";
    fs::create_directories(trip);
    const QModelIndex item = fx.Reveal(trip);
    // The new folder command acts on the context node, here Trip.
    fx.tree->SetContextNode(fx.tree->Items().Node(item));
    fx.window.OnCommand(cmd::kNewFolder);
    // Waiting between the two commands lets the second see the first folder and pick the next
    // name.
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return !fx.tree->IsBusy(); }));
    fx.window.OnCommand(cmd::kNewFolder);
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !fx.tree->IsBusy() && fx.tree->model()->rowCount(item) == 2; }));
    EXPECT_TRUE(fs::is_directory(trip + "/New Folder"));
    // The second name has no space before the number.
    EXPECT_TRUE(fs::is_directory(trip + "/New Folder(1)"));
    EXPECT_EQ(ChildTexts(fx.tree->model(), item),
              (std::vector<std::string>{"New Folder", "New Folder(1)"}));
    EXPECT_TRUE(fx.tree->isExpanded(item));
    EXPECT_EQ(fx.tree->viewport()->findChild<QLineEdit*>(QStringLiteral("LabelEditor")), nullptr)
        << "not put into editing";
}

TEST(NavFolderTree, RenamingInPlaceMovesTheFolderAndItsCatalogueRows) {
    FolderFixture fx;
    const std::string trip = fx.home.Home() + "/Pictures/Trip";
    fs::create_directories(trip + "/Day");
    FrameFixture::WritePicture(trip + "/Day/a.jpg", 1);
    // Listing Day puts it in the catalogue, so it has a folders row with an id.
    ASSERT_TRUE(navtest::ListFolder(fx.window, trip + "/Day", 1));
    // Catalogue paths end with a slash, and the id is kept to check that the row survives the
    // rename.
    const std::string dayId = fx.Value("SELECT id FROM folders WHERE path='" + trip + "/Day/'");
    ASSERT_FALSE(dayId.empty());
    ASSERT_TRUE(navtest::ListFolder(fx.window, trip, 1));
    const QModelIndex item = fx.Reveal(trip + "/Day");

    fx.tree->edit(item);
    auto* editor = fx.tree->viewport()->findChild<QLineEdit*>(QStringLiteral("LabelEditor"));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Day One"));
    // Return commits the edit; the rename runs and is awaited through IsBusy.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return !fx.tree->IsBusy(); }));
    EXPECT_TRUE(fs::exists(trip + "/Day One/a.jpg"));
    EXPECT_EQ(fx.Value("SELECT path FROM folders WHERE id=" + dayId), trip + "/Day One/")
        << "the folder's row follows, with its id";
    EXPECT_EQ(ChildTexts(fx.tree->model(), fx.ItemOf(trip)), (std::vector<std::string>{"Day One"}));

    // Names that are no folder name, and items that are no plain folder.
    const QModelIndex renamed = fx.ItemOf(trip + "/Day One");
    // A slash is refused with one message box, which the fixture's boxes record.
    EXPECT_FALSE(fx.tree->RenameFolder(renamed, QStringLiteral("a/b")));
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, ui::kFolderNameHasSlash);
    // An empty name is refused; no box count is checked for this case.
    EXPECT_FALSE(fx.tree->RenameFolder(renamed, QString()));
    fs::create_directories(trip + "/Taken");
    // A name that already exists in Trip is refused with the not-renamed message.
    EXPECT_FALSE(fx.tree->RenameFolder(renamed, QStringLiteral("Taken")));
    EXPECT_EQ(fx.boxes->Shown().back().text, ui::kFolderNotRenamed);
    EXPECT_TRUE(fs::exists(trip + "/Day One/a.jpg")) << "nothing lost";
    // The top items open no editor at all.
    for (const char* top : {"Home", "Computer", "Desktop"}) {
        fx.tree->edit(FindItem(fx.tree->model(), top));
        EXPECT_EQ(fx.tree->viewport()->findChild<QLineEdit*>(QStringLiteral("LabelEditor")),
                  nullptr)
            << top;
    }
}

TEST(NavFolderTree, FilesDroppedOntoAFolderMoveOrWithCtrlCopy) {
    FolderFixture fx;
    const std::string from = fx.MakePictures("from", 3);
    const std::string to = fx.home.Home() + "/Pictures/To";
    fs::create_directories(to + "/Inner");
    ASSERT_TRUE(navtest::ListFolder(fx.window, to, 1));
    const QModelIndex target = fx.Reveal(to);
    // All three actions are offered; the tree chooses the one it performs.
    const Qt::DropActions any = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    const auto moved = navtest::ListFiles({from + "/IMG_0.JPG"});
    // A plain drop moves the file.
    EXPECT_EQ(navtest::DropOnItem(fx.tree, target, moved.get(), any), Qt::MoveAction);
    EXPECT_FALSE(fs::exists(from + "/IMG_0.JPG"));
    EXPECT_TRUE(fs::exists(to + "/IMG_0.JPG"));
    // The list shows the folder dropped on: it lists it again.
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !fx.window.IsListingBusy() && fx.window.FileListModel().rowCount() == 2; }));

    const auto copied = navtest::ListFiles({from + "/IMG_1.JPG"});
    // With Ctrl held the same kind of drop copies, leaving the source in place.
    EXPECT_EQ(navtest::DropOnItem(fx.tree, target, copied.get(), any, Qt::ControlModifier),
              Qt::CopyAction);
    EXPECT_TRUE(fs::exists(from + "/IMG_1.JPG"));
    EXPECT_TRUE(fs::exists(to + "/IMG_1.JPG"));

    // From a file manager (text/uri-list) too; a folder never into itself.
    QMimeData outside;
    // Two CRLF-separated file URIs: a picture and the target folder To itself.
    outside.setData(
        QStringLiteral("text/uri-list"),
        QByteArray::fromStdString("file://" + from + "/IMG_2.JPG\r\nfile://" + to + "\r\n"));
    fx.Expand(target);
    const QModelIndex inner = FindItem(fx.tree->model(), "Inner", target);
    // Dropped on Inner, a child of To, the picture moves in while To is not moved into its own
    // child.
    EXPECT_EQ(navtest::DropOnItem(fx.tree, inner, &outside, any), Qt::MoveAction);
    EXPECT_TRUE(fs::exists(to + "/Inner/IMG_2.JPG"));
    EXPECT_TRUE(fs::is_directory(to)) << "a folder dropped into its own child stays";
    // A point 2 pixels above the viewport's bottom lies below the last item, so the drop is
    // ignored.
    EXPECT_EQ(navtest::DropAt(fx.tree->viewport(), QPoint(60, fx.tree->viewport()->height() - 2),
                              moved.get(), any),
              Qt::IgnoreAction)
        << "below the last item there is no folder";
}

TEST(NavFolderTree, AFolderThatCannotBeReadShowsItAndHasNoChildren) {
    // Returns early, counting as passed, unless RunsWithoutFileOverride reports true.
    if (!testsupport::RunsWithoutFileOverride()) {
        return;
    }
    FolderFixture fx;
    const std::string locked = fx.home.Home() + "/Pictures/Locked";
    fs::create_directories(locked + "/Inside");
    const QModelIndex item = fx.Reveal(locked);
    // Permissions are removed only after Reveal, so the item already exists. They are restored
    // right after the expand, so later cleanup can remove the folder.
    fs::permissions(locked, fs::perms::none);
    fx.Expand(item);
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(fx.tree->model()->rowCount(item), 0);
    EXPECT_FALSE(fx.tree->model()->hasChildren(item)) << "no box to open again";
    // Matching "ermission" accepts either case of the first letter.
    EXPECT_TRUE(item.data(Qt::ToolTipRole).toString().contains(QStringLiteral("ermission")));
    const QImage row = RenderRow(fx.tree, item, 1.0);
    EXPECT_GT(CountNear(row, fx.tree->LabelRect(item), QColor(0x7D, 0x7D, 0x7D)), 0)
        << "its name is drawn dimmed";
}

TEST(NavFolderTree, AMountThatGoesWhileOpenLeavesASoundTree) {
    FolderFixture fx;
    // A small ext4 volume on a loop device: the mount table lists it, as a
    // drive (a memory file system would count as no drive at all).
    const std::string image = fx.home.Root() + "/card.img";
    const std::string point = fx.home.Root() + "/card";
    fs::create_directories(point);
    // Each step is chained with &&, so any failing step makes the whole command return non-zero
    // and the test is skipped.
    const std::string make = "truncate -s 8M '" + image + "' && mkfs.ext4 -q -F '" + image +
                             "' >/dev/null 2>&1 && mount -o loop '" + image + "' '" + point +
                             "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        GTEST_SKIP() << "mounting a loop device needs root and a free loop device";
    }
    struct Unmount {
        std::string point;
        // The destructor lazily unmounts on every exit, including failed assertions, and ignores
        // errors.
        ~Unmount() { (void)std::system(("umount -l '" + point + "' 2>/dev/null").c_str()); }
    } unmount{point};
    fs::create_directories(point + "/DCIM/100TEST");
    const QModelIndex computer = FindItem(fx.tree->model(), "Computer");
    fx.Expand(computer);
    // The frame hears of the mount through the mount table, or the tree is told.
    ASSERT_TRUE(FrameFixture::PumpUntil([&] {
        // The comma operator calls ReloadDrives and then yields false, so each poll either finds
        // the mount or asks the tree to reload and tries again.
        return fx.tree->Items().FindPath(point) != nullptr || (fx.tree->ReloadDrives(), false);
    }));
    QModelIndex card = fx.ItemOf(point);
    ASSERT_TRUE(card.isValid());
    fx.Expand(card);
    const QModelIndex dcim = FindItem(fx.tree->model(), "DCIM", card);
    fx.Expand(dcim);
    QTest::mouseClick(fx.tree->viewport(), Qt::LeftButton, {},
                      fx.tree->LabelRect(FindItem(fx.tree->model(), "100TEST", dcim)).center());
    ASSERT_EQ(fx.window.WatchedFolder(), point + "/DCIM/100TEST");

    // Unmounted here so the change can be observed; the destructor's later unmount fails quietly.
    ASSERT_EQ(std::system(("umount -l '" + point + "'").c_str()), 0);
    // The mount table's change reaches the frame, which reloads the drives.
    ASSERT_TRUE(FrameFixture::PumpUntil([&] {
        // Accepts either outcome: the node is gone, or the path remains but is no longer a volume.
        return fx.tree->Items().FindPath(point) == nullptr ||
               fx.tree->Items().FindPath(point)->entry.kind != ui::FolderKind::Volume;
    }));
    EXPECT_FALSE(fx.tree->selectionModel()->hasSelection()) << "the selected folder went with it";
    // No node for the volume's old DCIM folders may remain anywhere in the tree.
    for (ui::FolderNode* node : fx.tree->Items().AllNodes()) {
        EXPECT_FALSE(node->entry.path.rfind(point + "/DCIM", 0) == 0) << node->entry.path;
    }
}
