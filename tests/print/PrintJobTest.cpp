/*
 * Runs print jobs against a recording target instead of a printer. RunPrintJob spreads the
 * request's files and copies over the format's cells, loads and fits each picture, and drives the
 * target through StartDocument, StartPage, DrawPicture and EndPage for each page, then EndDocument
 * with a cancelled flag. A progress callback gets the path and the slot's 1-based number and
 * total. The result carries the status, the pages started, the unreadable paths and the target's
 * error text.
 */
#include "print/PrintJob.h"

#include "PrintTestPictures.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

using print::PrintJobStatus;
using print::PrintRect;

namespace {

// Records what the job sends to the printer.
class RecordingTarget : public print::PrintTarget {
public:
    // Each Drawn entry notes the page counter at draw time, the device cell, and the fitted
    // picture's size.
    struct Drawn {
        int page;
        PrintRect cell;
        int width;
        int height;
    };

    bool StartDocument(const std::string& name) override {
        documentName = name;
        return true;
    }
    bool StartPage() override {
        ++pages;
        // The page whose count equals failPage fails. The default of −1 never matches.
        return pages != failPage;
    }
    void DrawPicture(const PrintRect& cell, const print::FittedPicture& picture) override {
        drawn.push_back({pages, cell, picture.width, picture.height});
    }
    bool EndPage() override { return true; }
    bool EndDocument(bool cancelled) override {
        ended = true;
        endedCancelled = cancelled;
        return true;
    }
    // RunPrintJob copies this text into the result's error when a page fails.
    std::string LastError() const override { return "the printer went away"; }

    std::string documentName;
    int pages = 0;
    int failPage = -1;
    std::vector<Drawn> drawn;
    bool ended = false;
    bool endedCancelled = false;
};

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 10; ++i) {
            const std::string path = Path("photo" + std::to_string(i) + ".png");
            ASSERT_TRUE(printtest::WritePicture(printtest::StripedPicture(60, 40), path));
            m_files.push_back(path);
        }
    }

    std::string Path(const std::string& name) const { return m_home.Temp() + "/" + name; }

    print::PrintJobRequest Request(int format, int copies) const {
        print::PrintJobRequest request;
        request.files = m_files;
        request.copies = copies;
        request.format = print::PrintFormats()[static_cast<std::size_t>(format)];
        // 300 dots per inch on a 2550 × 3300 sheet is 8.5 × 11 in, and 75 dots is a quarter inch
        // margin.
        request.geometry = {300, 300, 2550, 3300, 75, 75};
        return request;
    }

    testsupport::ScopedTestHome m_home;
    std::vector<std::string> m_files;
    // The job reads this flag while running, and the callbacks set it from inside the job.
    std::atomic<bool> m_cancel{false};
};

} // namespace

// Layout 3 has nine wallet cells. 10 files times 2 copies make 20 slots on 3 pages, with page 3
// holding slots 18 and 19.
TEST_F(PrintJobTest, TenFilesWithTwoCopiesInWalletLayout) {
    RecordingTarget target;
    std::vector<std::string> counter;
    const auto result = print::RunPrintJob(
        Request(3, 2), target, m_cancel, [&](const std::string& path, int n, int total) {
            counter.push_back(std::to_string(n) + " / " + std::to_string(total));
            // With two copies, counter n is slot n − 1, which belongs to file (n − 1) / 2.
            EXPECT_EQ(path, m_files[static_cast<std::size_t>((n - 1) / 2)]);
        });
    EXPECT_EQ(result.status, PrintJobStatus::Completed);
    EXPECT_EQ(target.documentName, "Orvanta Print Job");
    EXPECT_EQ(result.pages, 3);
    ASSERT_EQ(counter.size(), 20u);
    EXPECT_EQ(counter.front(), "1 / 20");
    EXPECT_EQ(counter.back(), "20 / 20");
    ASSERT_EQ(target.drawn.size(), 20u);
    const auto cells = print::DeviceCellRects(Request(3, 2).geometry, Request(3, 2).format);
    EXPECT_EQ(target.drawn[0].cell, cells[0]);
    // Slot 10 lies on page 2, which holds slots 9–17, in its second cell.
    EXPECT_EQ(target.drawn[10].cell, cells[1]) << "page 2, second cell";
    EXPECT_EQ(target.drawn[19].page, 3);
    EXPECT_EQ(target.drawn[19].cell, cells[1]);
    EXPECT_TRUE(target.ended);
    EXPECT_FALSE(target.endedCancelled);
}

TEST_F(PrintJobTest, PicturesAreScaledAtThreeHundredDotsPerInch) {
    RecordingTarget target;
    auto request = Request(0, 1);
    request.files.resize(1);
    request.geometry = {600, 600, 5100, 6600, 150, 150};
    print::RunPrintJob(request, target, m_cancel, {});
    ASSERT_EQ(target.drawn.size(), 1u);
    // At 600 dots per inch the 4 × 6 in cell is 2400 × 3600 dots, but the fitted picture is 1200 ×
    // 1800, the size at 300 per inch.
    EXPECT_EQ(target.drawn[0].cell, (PrintRect{-30, 90, 2370, 3690}));
    EXPECT_EQ(target.drawn[0].width, 1200);
    EXPECT_EQ(target.drawn[0].height, 1800);
}

TEST_F(PrintJobTest, CancelStopsAfterTheCurrentPicture) {
    RecordingTarget target;
    const auto result =
        print::RunPrintJob(Request(0, 1), target, m_cancel, [&](const std::string&, int n, int) {
            if (n == 4) {
                m_cancel = true;
            }
        });
    EXPECT_EQ(result.status, PrintJobStatus::Cancelled);
    EXPECT_EQ(target.drawn.size(), 4u);
    EXPECT_EQ(result.pages, 2);
    EXPECT_TRUE(target.ended);
    EXPECT_TRUE(target.endedCancelled) << "nothing of a cancelled job may print";
}

TEST_F(PrintJobTest, UnreadableFilesLeaveTheirCellsBlank) {
    testsupport::WriteFile(Path("text_named_jpeg.jpg"), "plain text, not a picture");
    RecordingTarget target;
    auto request = Request(1, 2);
    // Layout 1 has two cells. 4 files times 2 copies give 8 slots on 4 pages, but only the 4
    // readable slots are drawn. Each unreadable path is listed once, though it fills two slots.
    request.files = {m_files[0], Path("text_named_jpeg.jpg"), Path("deleted.jpg"), m_files[1]};
    int last = 0;
    const auto result = print::RunPrintJob(request, target, m_cancel,
                                           [&](const std::string&, int n, int) { last = n; });
    EXPECT_EQ(result.status, PrintJobStatus::Completed);
    EXPECT_EQ(result.pages, 4);
    EXPECT_EQ(last, 8) << "the counter still runs to the total";
    EXPECT_EQ(target.drawn.size(), 4u);
    EXPECT_EQ(result.unreadable,
              (std::vector<std::string>{Path("text_named_jpeg.jpg"), Path("deleted.jpg")}));
}

TEST_F(PrintJobTest, FailingPageEndsTheDocumentUnprinted) {
    RecordingTarget target;
    // Page 1 draws its three cells, and then page 2 fails to start. The document is ended as
    // cancelled and the job as Failed.
    target.failPage = 2;
    const auto result = print::RunPrintJob(Request(0, 1), target, m_cancel, {});
    EXPECT_EQ(result.status, PrintJobStatus::Failed);
    EXPECT_EQ(result.error, "the printer went away");
    EXPECT_EQ(target.drawn.size(), 3u);
    EXPECT_TRUE(target.endedCancelled);
}
