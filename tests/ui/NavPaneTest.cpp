/*
 * Drives a main frame built by FrameFixture through its navigation pane: the splitter that stacks
 * the album tree, folder tree and mini basket under header bars, and the basket itself. Painting
 * is checked by running a widget's paint routine into an image and counting pixels near a colour,
 * at device-pixel ratios 1 and 2. Persistence is checked by closing the frame, which writes the
 * fixture's settings, and then building a new frame on those same settings. Basket checks go
 * through the frame's commands, through drops sent as the window system would send them, and
 * through the browse manager's current location and history.
 */
#include "ui/NavPane.h"

#include "ui/AlbumNavTree.h"
#include "ui/MiniBasket.h"
#include "ui/NavFolderTree.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/ThemeColorsQt.h"

#include "NavPaneTestSupport.h"

#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

using ui::CMiniBasket;
using ui::NavSections;

namespace {

// What a pane paints, at a device-pixel ratio.
template <class Paint> QImage Render(const QSize& size, qreal ratio, Paint paint) {
    // The image is sized in device pixels, and setDevicePixelRatio lets the painter keep working
    // in logical coordinates; at ratio 2 a 200x100 pane gives a 400x200 image.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Filled before painting so that pixels the pane leaves alone hold a known colour rather than
    // uninitialised data.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Counts device pixels inside a logical rectangle whose red, green and blue each lie within
// tolerance of the colour; alpha is ignored. QRect's right and bottom are inclusive, hence the +1
// before scaling: QRect(0, 0, 1, 300) at ratio 2 scans x 0..1 and y 0..599, which is 1200 pixels,
// or height * ratio * ratio.
int CountColour(const QImage& image, const QRect& logical, QColor colour, int tolerance = 24) {
    const qreal r = image.devicePixelRatio();
    int count = 0;
    for (int y = int(logical.top() * r); y < int((logical.bottom() + 1) * r); ++y) {
        for (int x = int(logical.left() * r); x < int((logical.right() + 1) * r); ++x) {
            const QColor at = image.pixelColor(x, y);
            count += std::abs(at.red() - colour.red()) <= tolerance &&
                     std::abs(at.green() - colour.green()) <= tolerance &&
                     std::abs(at.blue() - colour.blue()) <= tolerance;
        }
    }
    return count;
}

// Builds a table from the entries at the given rows of the list's shown table, in the order given.
CFileObjectTable Rows(ui::CMainFrame& frame, std::vector<int> rows) {
    CFileObjectTable table;
    for (int row : rows) {
        table.Add(frame.FileListModel().ShownTable().GetAt(row));
    }
    return table;
}

} // namespace

TEST(NavPane, TheSectionsStackUnderTheirBarsAndComeBackAfterARestart) {
    FrameFixture fx;
    ui::CMainFrame& frame = fx.Make(1000, 700);
    frame.show();
    ui::CNavPane* pane = frame.NavPane();
    ui::CNavSplitter* splitter = pane->Splitter();
    // Each splitter slot must hold the frame's own widget, or the geometry checks below would
    // measure a different widget.
    ASSERT_EQ(splitter->Section(NavSections::kAlbums), frame.AlbumTree());
    ASSERT_EQ(splitter->Section(NavSections::kFolders), frame.FolderTree());
    ASSERT_EQ(splitter->Section(NavSections::kBasket), frame.MiniBasket());
    const std::vector<NavSections::Section> layout = splitter->Layout();
    // The first section starts below the 20-row Albums bar and spans the pane's width less one
    // pixel on each side.
    EXPECT_EQ(frame.AlbumTree()->geometry(), QRect(1, 20, pane->width() - 2, layout[0].height))
        << "one pixel in from the pane's border lines";
    EXPECT_EQ(frame.MiniBasket()->geometry().bottom(), pane->height() - 1);
    // Each of these object names must be set on some child of the frame.
    for (const char* name : {"Album Tree Control", "ShellTreeCtrl", "MiniBasket", "NavPane"}) {
        EXPECT_NE(frame.findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    }

    // The Folders bar dragged up by a mouse: it stops 30 rows below the Albums bar.
    const QRect folders = splitter->HeaderRect(NavSections::kFolders);
    // Pressing on the Folders bar's centre and releasing near the top asks for an Albums section
    // only a few rows high; the splitter clamps it to its 30-row minimum.
    QTest::mousePress(splitter, Qt::LeftButton, {}, folders.center());
    QTest::mouseMove(splitter, QPoint(folders.center().x(), 5));
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(folders.center().x(), 5));
    EXPECT_EQ(splitter->Layout()[0].height, 30);
    const std::vector<NavSections::Section> dragged = splitter->Layout();

    // Closing writes the layout to the fixture's settings with fixed offsets from the shown
    // heights: TOPPANE is the Albums height minus 6 (30 gives 24), and BOTTOMPANE is the basket
    // height plus 16.
    frame.close(); // saves
    EXPECT_EQ(fx.settings.GetInt("Layout", "TOPPANE", 0), 30 - 6);
    EXPECT_EQ(fx.settings.GetInt("Layout", "BOTTOMPANE", 0), dragged[2].height + 16);
    // The new frame reads the same settings. Its sections are restored only after the resize, the
    // show and the listing have settled, and they must then equal the dragged layout exactly.
    fx.frame.reset();
    ui::CMainFrame& again = fx.Make(1000, 700);
    again.RestoreState({});
    again.resize(1000, 700);
    again.show();
    FrameFixture::PumpUntil([&] { return !again.IsListingBusy(); });
    again.NavPane()->RestoreSections(fx.settings);
    EXPECT_EQ(again.NavPane()->Splitter()->Layout(), dragged);
}

TEST(NavPane, TheBarsArePaintedInTheThemeAtEitherPixelRatio) {
    FrameFixture fx;
    ui::CMainFrame& frame = fx.Make(1000, 700);
    frame.show();
    ui::CNavSplitter* splitter = frame.NavPane()->Splitter();
    // Both ratios run the same checks, because CountColour scales the logical rectangles.
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = Render(splitter->size(), ratio,
                                    [&](QPainter& painter) { splitter->PaintBars(painter); });
        const QRect albums = splitter->HeaderRect(NavSections::kAlbums);
        // A tolerance of 2 demands the exact border colour in every device pixel of the one-pixel
        // left column, so a blended or half-pixel line at ratio 2 fails this check.
        EXPECT_EQ(CountColour(image, QRect(0, 0, 1, splitter->height()), ThemeQColor(BORDER), 2),
                  splitter->height() * ratio * ratio)
            << "the left border line at " << ratio;
        // Text is antialiased, so only some pixels in the title area need to be near the main text
        // colour, and the tolerance is a wide 60.
        EXPECT_GT(CountColour(image, QRect(5, albums.top() + 3, 40, 14), ThemeQColor(MAINTEXT), 60),
                  10)
            << "the title's letters at " << ratio;
        // The Albums bar has a button whose picture contains light grey pixels.
        EXPECT_GT(CountColour(image, splitter->HeaderButtonRect(NavSections::kAlbums),
                              QColor(232, 232, 232), 40),
                  4)
            << "the button's picture at " << ratio;
        const QRect folders = splitter->HeaderRect(NavSections::kFolders);
        // The same light grey is searched for where a button would sit at the right end of the
        // Folders bar, and it must be absent there.
        EXPECT_EQ(CountColour(image, QRect(splitter->width() - 29, folders.top() + 1, 24, 19),
                              QColor(232, 232, 232), 40),
                  0)
            << "no button on the Folders bar";
    }
}

TEST(MiniBasket, CollectsFilesOnceShowsTheStackAndIsBrowsedAsALocation) {
    FrameFixture fx;
    ui::CMainFrame& frame = fx.Make(1000, 700);
    frame.show();
    CMiniBasket* basket = frame.MiniBasket();
    // Folder one holds three pictures. Folder two starts empty and gets a single picture, so that
    // a later drop can name it alongside a file that does not exist.
    const std::string one = fx.MakePictures("one", 3);
    const std::string two = fx.MakePictures("two", 0);
    FrameFixture::WritePicture(two + "/Other.JPG", 5);
    // An empty basket paints its prompt in the navigation text colour.
    const auto empty = Render(basket->size(), 1.0, [&](QPainter& painter) {
        basket->PaintBasket(painter, basket->size());
    });
    EXPECT_GT(
        CountColour(empty, basket->rect().adjusted(10, 10, -10, -10), ThemeQColor(NAVTEXT), 60), 20)
        << "\"Drop Items Here\"";

    ASSERT_TRUE(navtest::ListFolder(frame, one, 3));
    // Row 1 is added twice; the basket keeps one entry per file, giving three.
    frame.AddToBasket(Rows(frame, {0, 1}));
    frame.AddToBasket(Rows(frame, {1, 2}));
    EXPECT_EQ(basket->Basket().GetCount(), 3) << "the one added twice is held once";
    // Folder two is listed so that Other.JPG is listed and catalogued before it is dropped.
    ASSERT_TRUE(navtest::ListFolder(frame, two, 1));
    const auto dropped = navtest::ListFiles({two + "/Other.JPG", two + "/missing.jpg"});
    // All three actions are offered and the basket answers with LinkAction. Of the two dropped
    // files, only the existing Other.JPG is added, making four.
    EXPECT_EQ(navtest::DropAt(basket, basket->rect().center(), dropped.get(),
                              Qt::CopyAction | Qt::MoveAction | Qt::LinkAction),
              Qt::LinkAction);
    const int held = basket->Basket().GetCount();
    EXPECT_EQ(held, 4) << "a file no longer there is not added";

    // At ratio 2, the four entries paint as thumbnails with white frames.
    const auto stack = Render(basket->size(), 2.0, [&](QPainter& painter) {
        basket->PaintBasket(painter, basket->size());
    });
    EXPECT_GT(CountColour(stack, basket->rect().adjusted(2, 2, -2, -2), Qt::white, 10), 100)
        << "the thumbnails' white frames";

    // A file manager's files are not the list's: refused.
    QMimeData outside;
    // A bare uri-list, not the file list's own mime data, is refused even though it names a
    // picture from folder one.
    outside.setData(QStringLiteral("text/uri-list"),
                    QByteArray::fromStdString("file://" + one + "/IMG_0.JPG\r\n"));
    EXPECT_EQ(
        navtest::DropAt(basket, basket->rect().center(), &outside, Qt::CopyAction | Qt::LinkAction),
        Qt::IgnoreAction);

    // Browsed like a folder, with history; it follows every change while shown.
    basket->BrowseBasket();
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !frame.IsListingBusy() && frame.FileListModel().rowCount() == held; }));
    EXPECT_EQ(frame.BrowseManager().CurrentLocation()->kind, BrowseLocation::kBasket);
    EXPECT_EQ(frame.BrowseManager().CurrentLocation()->text, "Mini Basket");
    EXPECT_FALSE(frame.FolderTree()->selectionModel()->hasSelection());
    // Selecting a row and signalling the change updates the command states: a file shown from the
    // basket can be removed but not added again.
    frame.FileList()->SelectRows({0});
    frame.OnSelectionChanged();
    EXPECT_TRUE(frame.IsCommandEnabled(cmd::kRemoveFromBasket));
    EXPECT_FALSE(frame.IsCommandEnabled(cmd::kAddToBasket));
    // Ctrl+Delete asks first; No keeps the basket as it is.
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::No);
    QTest::keyClick(frame.FileList(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, ui::kRemoveFromBasketQuestion);
    EXPECT_EQ(basket->Basket().GetCount(), held);
    // Issued as a command, the removal goes through, and the shown list drops to held - 1 rows.
    frame.OnCommand(cmd::kRemoveFromBasket);
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !frame.IsListingBusy() && frame.FileListModel().rowCount() == held - 1; }));
    const int historyBefore = frame.BrowseManager().HistorySize();
    // Clearing empties the shown list. The basket view is refreshed in place, so the history size
    // does not grow.
    frame.OnCommand(cmd::kClearBasket);
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !frame.IsListingBusy() && frame.FileListModel().rowCount() == 0; }));
    EXPECT_EQ(frame.BrowseManager().HistorySize(), historyBefore) << "shown again, no new entry";

    // The menu: Browse and Clear.
    QMenu* menu = basket->BuildBasketMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("&Browse Basket"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("&Clear Basket"));
    delete menu;

    // In memory only: a new start begins empty.
    fx.frame.reset();
    EXPECT_TRUE(fx.Make().MiniBasket()->Basket().IsEmpty());
}
