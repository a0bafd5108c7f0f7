/*
 * Tests PrintPreviewCache, which renders preview pictures for cells in the background. Request
 * returns a CellView whose state is Pending the first time a cell is asked for, then Ready or
 * Failed, or NoSlot outside the layout or pages. SetFiles, SetLayout and SetCopies set what is
 * shown, and SetCurrentPage says which page matters. WaitUntilIdle waits for queued work, and the
 * constructor's callback reports a finished page.
 */
#include "print/PrintPreviewCache.h"

#include "PrintTestPictures.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <atomic>

using print::CellState;

namespace {

class PrintPreviewCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(printtest::WritePicture(printtest::StripedPicture(300, 200), Path("wide.png")));
        ASSERT_TRUE(printtest::WritePicture(printtest::SolidPicture(200, 300, printtest::kBlue),
                                            Path("tall.jpg")));
        testsupport::WriteFile(Path("text_named_jpeg.jpg"), "plain text, not a picture");
    }

    std::string Path(const std::string& name) const { return m_home.Temp() + "/" + name; }

    testsupport::ScopedTestHome m_home;
    std::atomic<int> m_pageReady{0};
    // The callback counts page-ready calls. It is atomic because the count can change while
    // rendering runs in the background.
    print::PrintPreviewCache m_cache{[this] { ++m_pageReady; }};
};

} // namespace

TEST_F(PrintPreviewCacheTest, RendersTheRequestedCellsOfTheShownPage) {
    // The second argument is the copy count. 4 files in the 2-cell layout set next make 2 pages.
    m_cache.SetFiles(
        {Path("wide.png"), Path("tall.jpg"), Path("text_named_jpeg.jpg"), Path("deleted.jpg")}, 1);
    // Each cell is 40 × 60, with crop and rotate on.
    m_cache.SetLayout({{40, 60}, {40, 60}}, true, true);
    EXPECT_EQ(m_cache.GetPagination().PageCount(), 2);
    EXPECT_EQ(m_cache.Request(1, 0).state, CellState::Pending);
    EXPECT_EQ(m_cache.Request(1, 1).state, CellState::Pending);
    m_cache.WaitUntilIdle();
    EXPECT_GE(m_pageReady.load(), 1);

    const print::CellView wide = m_cache.Request(1, 0);
    ASSERT_EQ(wide.state, CellState::Ready);
    EXPECT_EQ(wide.path, Path("wide.png"));
    EXPECT_EQ(wide.picture->width, 40);
    EXPECT_EQ(wide.picture->height, 60);
    EXPECT_EQ(printtest::TopDownColor(printtest::AsDrawn(*wide.picture), 20, 20), printtest::kRed)
        << "turned to fit the tall cell";
    // Only the two requested cells of page 1 have been rendered.
    EXPECT_EQ(m_cache.RenderCount(), 2) << "page 2 is not rendered before it is shown";

    m_cache.SetCurrentPage(2);
    m_cache.Request(2, 0);
    m_cache.Request(2, 1);
    m_cache.WaitUntilIdle();
    // Both a text file with a picture name and a missing file end Failed.
    EXPECT_EQ(m_cache.Request(2, 0).state, CellState::Failed);
    EXPECT_EQ(m_cache.Request(2, 1).state, CellState::Failed);
    EXPECT_EQ(m_cache.Request(3, 0).state, CellState::NoSlot);
    EXPECT_EQ(m_cache.Request(1, 2).state, CellState::NoSlot) << "no third cell";
}

TEST_F(PrintPreviewCacheTest, NewLayoutDiscardsRenderedPictures) {
    m_cache.SetFiles({Path("wide.png")}, 1);
    m_cache.SetLayout({{40, 60}}, true, true);
    m_cache.Request(1, 0);
    m_cache.WaitUntilIdle();
    ASSERT_EQ(m_cache.Request(1, 0).state, CellState::Ready);

    // The new layout has no crop and no turn. 300 × 200 has the same proportions as 90 × 60, so it
    // fills the cell.
    m_cache.SetLayout({{90, 60}}, false, false);
    EXPECT_EQ(m_cache.Request(1, 0).state, CellState::Pending);
    m_cache.WaitUntilIdle();
    const print::CellView view = m_cache.Request(1, 0);
    ASSERT_EQ(view.state, CellState::Ready);
    EXPECT_EQ(view.picture->width, 90);
    EXPECT_EQ(view.picture->placed, (ImageRect{0, 0, 90, 60})) << "same proportions: no bands";
}

TEST_F(PrintPreviewCacheTest, CopiesRepeatEachFile) {
    m_cache.SetFiles({Path("wide.png"), Path("tall.jpg")}, 1);
    m_cache.SetLayout({{40, 60}, {40, 60}}, true, true);
    m_cache.Request(1, 0);
    // 2 files times 3 copies give 6 slots filled wide ×3 then tall ×3, which makes 3 pages of 2.
    // Page 2 holds slots 2 and 3.
    m_cache.SetCopies(3);
    EXPECT_EQ(m_cache.GetPagination().PageCount(), 3);
    EXPECT_EQ(m_cache.Request(2, 0).path, Path("wide.png"));
    EXPECT_EQ(m_cache.Request(2, 1).path, Path("tall.jpg"));
    EXPECT_EQ(m_cache.Request(3, 1).path, Path("tall.jpg"));
    m_cache.SetCopies(0);
    EXPECT_EQ(m_cache.GetPagination().copies, 1) << "never below one copy";
}

TEST_F(PrintPreviewCacheTest, StopLeavesUnfinishedCellsToBeAskedForAgain) {
    m_cache.SetFiles({Path("wide.png"), Path("tall.jpg")}, 1);
    m_cache.SetLayout({{40, 60}, {40, 60}}, true, true);
    m_cache.Request(1, 0);
    m_cache.Request(1, 1);
    // Stop leaves the requested cells unfinished. Asking for them again queues them once more.
    m_cache.Stop();
    m_cache.Request(1, 0);
    m_cache.Request(1, 1);
    m_cache.WaitUntilIdle();
    EXPECT_EQ(m_cache.Request(1, 0).state, CellState::Ready);
    EXPECT_EQ(m_cache.Request(1, 1).state, CellState::Ready);
    EXPECT_EQ(m_cache.PendingCount(), 0u);
}

TEST_F(PrintPreviewCacheTest, CopiesShareOneRenderingAndFarPagesAreLetGo) {
    // 2 files times 150 copies make 300 slots, or 100 pages of 3. Page 1 is three copies of the
    // wide picture.
    m_cache.SetFiles({Path("wide.png"), Path("tall.jpg")}, 150);
    m_cache.SetLayout({{40, 60}, {40, 60}, {40, 60}}, true, true);
    for (int cell = 0; cell < 3; ++cell) {
        m_cache.Request(1, cell);
    }
    m_cache.WaitUntilIdle();
    EXPECT_EQ(m_cache.RenderCount(), 1) << "three copies of one photo, decoded once";
    const auto first = m_cache.Request(1, 0).picture;
    ASSERT_TRUE(first);
    // Copies of one file share the same rendered picture object.
    EXPECT_EQ(m_cache.Request(1, 2).picture, first);

    // Flip through every page; the pictures of pages long left are let go.
    const int pages = m_cache.GetPagination().PageCount();
    for (int page = 2; page <= pages; ++page) {
        m_cache.SetCurrentPage(page);
        for (int cell = 0; cell < 3; ++cell) {
            m_cache.Request(page, cell);
        }
        m_cache.WaitUntilIdle();
    }
    EXPECT_EQ(m_cache.Request(pages, 0).state, CellState::Ready);
    m_cache.SetCurrentPage(1);
    // After flipping through all 100 pages, page 1's picture is no longer held, so asking for it
    // queues it again.
    EXPECT_EQ(m_cache.Request(1, 0).state, CellState::Pending) << "rendered again when shown";
}
