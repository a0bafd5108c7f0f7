#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"
#include "widgets/ThemeColors.h"

#include "files/draw/ThumbnailManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "imaging/Image.h"
#include "platform/MessageLoop.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include "CatalogFixture.h"
#include "WidgetTestSupport.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A real grid over a made-up listing: folders first, then pictures whose
// thumbnails are plain colours, shown offscreen at a fixed size.
struct Grid {
    testsupport::ScopedTestHome home;
    std::string catalog = testsupport::CopyTemplateCatalog(home);
    platform::SettingsStore settings{home.ConfigHome() + "/Orvanta/Orvanta.conf"};
    CFileObjectRegistry registry{catalog};
    CThumbnailManager thumbnails{platform::ResourceDirectory()};
    CFileListModel model;
    std::unique_ptr<CFileListCtrl> list;
    std::vector<std::string> browsed;

    explicit Grid(int pictures, int storedThumbSize = 0) {
        TestApplication();
        SetBlackPreset();
        if (storedThumbSize != 0) {
            settings.WriteInt("", "thumbsize", storedThumbSize);
        }
        CFileObjectRefTable table;
        CFileObjectPtr folder = registry.GetFileObject("/pics/sub", 1, true);
        folder->fileName = "sub";
        folder->isfolder = true;
        table.Add(folder);
        for (int i = 0; i < pictures; ++i) {
            table.Add(Picture(i));
        }
        model.SetOwner({[this](const std::string& path) { browsed.push_back(path); },
                        [](const CFileObjectPtr&) { return false; }, [](const std::string&) {}});
        list = std::make_unique<CFileListCtrl>(model, &thumbnails, settings);
        // 4 slots of 155 across, plus the frame and the room the view keeps
        // for a scroll bar.
        list->resize(4 * 155 + 40, 3 * 180 + 2);
        list->show();
        model.ShowTable(table);
        list->OnTableShown();
        QCoreApplication::processEvents();
    }

    CFileObjectPtr Picture(int i) {
        const std::string name = "IMG_" + std::to_string(i) + ".JPG";
        CFileObjectPtr picture = registry.GetFileObject("/pics/" + name, 1, true);
        picture->fileName = name;
        picture->isimage = true;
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

    QPoint Centre(int row) const { return list->visualRect(model.index(row)).center(); }
};

} // namespace

TEST(FileListCtrl, SlotsAreUniformAndCellsPaintThumbnailFrameAndCaption) {
    Grid grid(5);
    const QRect first = grid.list->visualRect(grid.model.index(0));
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
        const int frameTop = middle.y() - 104 / 2 - 3;
        EXPECT_EQ(At(image, middle.x(), frameTop + 1), 0xFFFFFFu) << "the white frame";
        EXPECT_EQ(At(image, middle.x(), frameTop - 2), 0x1E1E1Eu) << "the grid's background";
        int light = 0;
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
    EXPECT_TRUE(grid.list->TakeSelectionChanged()) << "a new table";
    EXPECT_FALSE(grid.list->TakeSelectionChanged());
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(2));
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid.Centre(5));
    EXPECT_EQ(grid.list->Cursor().SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
    const CFileObjectRefTable selection = grid.list->Selection();
    ASSERT_EQ(selection.GetCount(), 4);
    EXPECT_EQ(selection.GetAt(0)->GetFileName(), "IMG_1.JPG");
    EXPECT_EQ(grid.list->Focused()->GetFileName(), "IMG_1.JPG") << "shift leaves the focus";
    EXPECT_TRUE(grid.list->TakeSelectionChanged());
    EXPECT_FALSE(grid.list->TakeSelectionChanged()) << "read once per idle pass";

    QTest::keyClick(grid.list.get(), Qt::Key_Down);
    EXPECT_EQ(grid.list->Cursor().Current(), 6) << "the row below the focused item";
    EXPECT_EQ(grid.list->Cursor().SelectedRows(), (std::vector<int>{6}));

    // The outline of the selected cell, in BORDER, round its cell.
    const QImage image = Render(*grid.list->viewport());
    const QRect slot = grid.list->visualRect(grid.model.index(6));
    EXPECT_NE(At(image, slot.left() + 80, slot.top() + 2), 0x1E1E1Eu);

    QTest::mouseDClick(grid.list->viewport(), Qt::LeftButton, {}, grid.Centre(0));
    EXPECT_EQ(grid.browsed, (std::vector<std::string>{"/pics/sub"})) << "a folder is browsed";
}

TEST(FileListCtrl, EmptyAndLoadingTextsShowInTheCentreBox) {
    Grid grid(0);
    grid.model.ShowTable(CFileObjectRefTable());
    grid.list->OnTableShown();
    const auto textPixels = [&grid] {
        const QImage image = Render(*grid.list->viewport());
        const QPoint c = grid.list->viewport()->rect().center();
        int light = 0;
        for (const QRgb p : [&] {
                 std::vector<QRgb> v;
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
    grid.model.SetLoading(true);
    const int loading = textPixels();
    EXPECT_GT(loading, 30);
}

TEST(FileListCtrl, ZoomStaysInRangeAndTheSizeIsStored) {
    {
        Grid grid(3, 100000);
        EXPECT_EQ(grid.list->ThumbSize(), 228) << "an absurd stored size";
        grid.list->ZoomIn();
        EXPECT_EQ(grid.list->ThumbSize(), 228);
        grid.list->SetThumbSize(80);
        grid.list->ZoomOut();
        EXPECT_EQ(grid.list->ThumbSize(), 75);
        EXPECT_EQ(grid.list->visualRect(grid.model.index(0)).size(), QSize(80, 105));
        // Ctrl + wheel away zooms in.
        QWheelEvent wheel(QPointF(10, 10), grid.list->viewport()->mapToGlobal(QPointF(10, 10)),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid.list->viewport(), &wheel);
        EXPECT_EQ(grid.list->ThumbSize(), 85);
        grid.list.reset();
        EXPECT_EQ(grid.settings.GetInt("", "thumbsize", 0), 85);
    }
}

TEST(FileListCtrl, CheckModeTogglesByMarkAndSpaceReportsAndKeepsUnlistedChecks) {
    Grid grid(3);
    std::vector<std::uintptr_t> reported;
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    const platform::WindowHandle page = loop.Register([&](const platform::Message& message) {
        if (message.id == platform::kMsgCheckToggled) {
            reported.push_back(message.wParam);
        }
        return std::intptr_t{0};
    });
    grid.model.SetCheckMode(page);
    EXPECT_FALSE(grid.model.IsChecked(1));

    // A click in the mark's square toggles; one elsewhere in the cell does not.
    const QRect mark = grid.list->CheckSquareOf(1);
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {}, mark.center());
    QTest::mouseClick(grid.list->viewport(), Qt::LeftButton, {},
                      grid.list->visualRect(grid.model.index(2)).topLeft() + QPoint(8, 8));
    QTest::keyClick(grid.list.get(), Qt::Key_Space); // the focused row 2
    loop.DrainPending();
    EXPECT_TRUE(grid.model.IsChecked(1));
    EXPECT_TRUE(grid.model.IsChecked(2));
    EXPECT_FALSE(grid.model.IsChecked(3));
    EXPECT_EQ(reported, (std::vector<std::uintptr_t>{1, 2}));
    // The green check and the red cross: the marks' centres differ.
    const QImage shown = Render(*grid.list);
    const QPoint checkedMark = grid.list->viewport()->mapTo(grid.list.get(), mark.center());
    const QPoint crossMark =
        grid.list->viewport()->mapTo(grid.list.get(), grid.list->CheckSquareOf(3).center());
    EXPECT_NE(At(shown, checkedMark.x(), checkedMark.y()), At(shown, crossMark.x(), crossMark.y()));

    // A folder's pictures, all, none; the order of checking is kept.
    grid.model.SetAllChecked(false);
    EXPECT_TRUE(grid.model.Checked().empty());
    grid.model.SetChecked(3, true);
    grid.model.SetFolderChecked("/pics", true);
    grid.model.SetChecked(0, true);
    ASSERT_EQ(grid.model.Checked().size(), 3u) << "a folder entry is never checked";
    EXPECT_EQ(grid.model.Checked()[0]->GetFullPath(), "/pics/IMG_2.JPG");
    grid.model.SetFolderChecked("/elsewhere", false);
    EXPECT_EQ(grid.model.Checked().size(), 3u);

    // A new listing without them keeps the checked files.
    grid.model.ShowTable(CFileObjectRefTable());
    EXPECT_EQ(grid.model.Checked().size(), 3u);
    loop.Unregister(page);
}
