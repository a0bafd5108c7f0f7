/*
 * Runs whole print jobs on a private scheduler whose queues write PDF files. Each output is
 * rendered at 50 dpi and the tests check where each picture's colours land on the Letter page. The
 * fixture makes one PDF queue per test and writes a landscape striped picture, a tall blue JPEG
 * and a red square into the test's temporary folder. Print opens the queue and applies Letter
 * paper in the chosen orientation. It then reads the resulting geometry into the request, runs the
 * job through a target bound to the queue, and waits for the queue to drain, so the PDF is
 * complete before anything renders it.
 */
#include "print/ui/CupsPrintTarget.h"

#include "print/CupsJobs.h"
#include "print/PrintJob.h"
#include "print/ui/PrinterDevice.h"

#include "PdfPages.h"
#include "PrintTestPictures.h"
#include "PrivateCupsd.h"
#include "TestEnv.h"

#include <QPrinter>
#include <QTransform>

#include <gtest/gtest.h>

#include <filesystem>

using printtest::BoxOf;

namespace {

// At this resolution an 8.5 × 11 in Letter page renders to 425 × 550 pixels.
constexpr int kDpi = 50; // pages are checked at 50 pixels per inch
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 200, 0);

// Inches on the paper to pixels of the rendered page.
QRect Inches(double x, double y, double width, double height) {
    // Each value is rounded on its own. For example, Inches(0.2, 0.4, 4, 6) gives QRect(10, 20,
    // 200, 300).
    return QRect(qRound(x * kDpi), qRound(y * kDpi), qRound(width * kDpi), qRound(height * kDpi));
}

// Rectangles equal within a few pixels at 50 per inch.
::testing::AssertionResult Near(const QRect& actual, const QRect& expected, int slack = 2) {
    // Compares the four edges, using QRect's inclusive right() and bottom(). With the default
    // slack of 2, any edge may be off by up to 0.04 in.
    const bool ok = std::abs(actual.left() - expected.left()) <= slack &&
                    std::abs(actual.top() - expected.top()) <= slack &&
                    std::abs(actual.right() - expected.right()) <= slack &&
                    std::abs(actual.bottom() - expected.bottom()) <= slack;
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    // Prints both rectangles as (left,top)-(right,bottom), so a failure shows which edge moved.
    auto text = [](const QRect& r) {
        return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + ")-(" +
               std::to_string(r.right()) + "," + std::to_string(r.bottom()) + ")";
    };
    return ::testing::AssertionFailure() << text(actual) << " instead of " << text(expected);
}

class CupsPrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scheduler is shared by all tests. If it failed to start, each test stops here and
        // reports its error.
        ASSERT_TRUE(m_cupsd.Ok()) << m_cupsd.Error();
        // The queue is named after the test, which keeps each test's output PDF apart from the
        // others.
        m_queue = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(m_cupsd.AddPdfQueue(m_queue));
        // Three shapes of picture: 600 × 400 is landscape, 400 × 600 is portrait and 500 × 500 is
        // square. The blue one is written as JPEG because of its .jpg extension.
        ASSERT_TRUE(printtest::WritePicture(printtest::StripedPicture(600, 400), Path("wide.png")));
        ASSERT_TRUE(printtest::WritePicture(printtest::SolidPicture(400, 600, printtest::kBlue),
                                            Path("tall_blue.jpg")));
        ASSERT_TRUE(printtest::WritePicture(printtest::SolidPicture(500, 500, printtest::kRed),
                                            Path("square_red.png")));
    }

    std::string Path(const std::string& name) const { return m_home.Temp() + "/" + name; }

    // Prints on the test's PDF queue with Letter paper in the given
    // orientation and returns the job's result.
    print::PrintJobResult Print(print::PrintJobRequest request, int orientation,
                                const print::PrintProgress& progress = {}) {
        auto printer = print::OpenPrinter(m_queue);
        EXPECT_TRUE(printer);
        // A missing printer is already counted as a test failure. A Failed result is returned
        // instead of dereferencing null.
        if (!printer) {
            return {print::PrintJobStatus::Failed, 0, {}, "no printer"};
        }
        // Starts from the printer's own record, so only the page size and the orientation change.
        print::PrinterSettingsRecord record = print::RecordFromPrinter(*printer);
        record.pageSizeKey = "Letter";
        record.orientation = orientation;
        print::ApplyRecord(*printer, record);
        // Read after ApplyRecord, so the geometry describes Letter in the chosen orientation.
        request.geometry = print::ReadGeometry(*printer);
        if (orientation == print::kOrientationLandscape) {
            // A landscape sheet uses the format with its dimensions swapped.
            // LandscapeSheetCarriesTheTransposedLayout checks the result.
            request.format = print::Transposed(request.format);
        }
        print::CupsPrintTarget target(m_queue, std::move(printer), request.geometry);
        // Runs between creating the target and starting the job, so a test can change the queue at
        // exactly that point.
        if (m_beforeJob) {
            m_beforeJob();
        }
        const auto result = print::RunPrintJob(request, target, m_cancel, progress);
        // Kept so tests can ask the scheduler for the job's final state after Print returns.
        m_jobId = target.JobId();
        // Waits after success, failure or cancellation alike, so later checks of the job state and
        // the output file see a finished queue.
        EXPECT_TRUE(m_cupsd.WaitUntilQueueEmpty(m_queue));
        return result;
    }

    print::PrintJobRequest Request(int format, std::vector<std::string> files) const {
        print::PrintJobRequest request;
        request.files = std::move(files);
        // The index selects from the shared format list. Format 0 lays out three cells per Letter
        // page: two 4 × 6 cells above one 6 × 4 cell.
        request.format = print::PrintFormats()[static_cast<std::size_t>(format)];
        return request;
    }

    testsupport::PrivateCupsd& m_cupsd = testsupport::SharedCupsd();
    testsupport::ScopedTestHome m_home;
    std::string m_queue;
    // The progress callback sets this flag to ask the running job to stop.
    std::atomic<bool> m_cancel{false};
    std::function<void()> m_beforeJob;
    int m_jobId = -1;
};

} // namespace

TEST_F(CupsPrintJobTest, CutoutPagesCarryEachPictureWhereTheLayoutSays) {
    // Four pictures on the three-cell layout make two pages. The fourth picture sits alone on page
    // 2.
    const auto result = Print(Request(0, {Path("wide.png"), Path("tall_blue.jpg"), Path("wide.png"),
                                          Path("tall_blue.jpg")}),
                              print::kOrientationPortrait);
    ASSERT_EQ(result.status, print::PrintJobStatus::Completed) << result.error;
    EXPECT_EQ(print::JobState(m_queue, m_jobId), print::kJobCompleted);
    const auto pages = printtest::RenderPdf(m_cupsd.OutputPdf(m_queue), kDpi);
    ASSERT_EQ(pages.size(), 2u);
    const QImage& page = pages[0];
    EXPECT_EQ(page.size(), QSize(425, 550)) << "Letter";

    // Cell 0, 4 × 6 at (0.2, 0.4): the landscape picture turned clockwise,
    // its left (green, red) at the top.
    const QRect cell0 = Inches(0.2, 0.4, 4, 6);
    // Searches 5 px (0.1 in) beyond the cell and requires the union of all three colours to equal
    // the cell, so nothing is drawn past its edges.
    EXPECT_TRUE(Near(BoxOf(page, kGreen, cell0.adjusted(-5, -5, 5, 5)) |
                         BoxOf(page, kRed, cell0.adjusted(-5, -5, 5, 5)) |
                         BoxOf(page, kBlue, cell0.adjusted(-5, -5, 5, 5)),
                     cell0));
    // Turned, the picture's columns run down the cell's 6 in height. Green takes the first 0.6 in.
    // Red then runs 2.4 in from 0.4 + 0.6 = 1.0 in, and blue runs 2.4 in from 3.4 in.
    EXPECT_TRUE(Near(BoxOf(page, kRed, cell0), Inches(0.2, 1.0, 4, 2.4)));
    EXPECT_TRUE(Near(BoxOf(page, kBlue, cell0), Inches(0.2, 3.4, 4, 2.4)));
    // Cell 1, 4 × 6 at (4.3, 0.4): the tall blue picture fills it.
    EXPECT_TRUE(Near(BoxOf(page, kBlue, Inches(4.25, 0.2, 4.25, 6.4)), Inches(4.3, 0.4, 4, 6)));
    // Cell 2, 6 × 4 at (1.2, 6.6): the landscape picture upright, whole, with
    // its green edges.
    const QRect cell2 = Inches(1.2, 6.6, 6, 4);
    // The 3:2 picture fits the 6 × 4 cell exactly, so each tenth is 0.6 in. Green runs from 1.2 to
    // 1.8 in and red from 1.8 to 4.2 in.
    EXPECT_TRUE(Near(BoxOf(page, kRed, cell2), Inches(1.8, 6.6, 2.4, 4)));
    // The search is kept near the left edge, so the right-hand green band stays out of the box.
    EXPECT_TRUE(Near(BoxOf(page, kGreen, Inches(1.0, 6.5, 1.0, 4.3)), Inches(1.2, 6.6, 0.6, 4)));

    // Page 2: the fourth picture alone in the first cell.
    EXPECT_TRUE(Near(BoxOf(pages[1], kBlue, pages[1].rect()), cell0));
}

TEST_F(CupsPrintJobTest, WholePictureKeepsItsProportionsWithBands) {
    auto request = Request(0, {Path("square_red.png")});
    // Without cropping, the square is scaled to the cell's 4 in width. Centred in the 6 in height,
    // its top is at 0.4 + (6 − 4) / 2 = 1.4 in, leaving a white band above and below.
    request.cropToFit = false;
    const auto result = Print(request, print::kOrientationPortrait);
    ASSERT_EQ(result.status, print::PrintJobStatus::Completed) << result.error;
    const auto pages = printtest::RenderPdf(m_cupsd.OutputPdf(m_queue), kDpi);
    ASSERT_EQ(pages.size(), 1u);
    // 4 in wide, so 4 in high, centred in the 6 in cell.
    EXPECT_TRUE(Near(BoxOf(pages[0], kRed, pages[0].rect()), Inches(0.2, 1.4, 4, 4)));
}

TEST_F(CupsPrintJobTest, CropWithoutTurningCutsTheSidesAway) {
    auto request = Request(0, {Path("wide.png")});
    // Unturned, the picture fills the cell's 6 in height and so becomes 9 in wide. Its middle 4
    // in, 2.5 to 6.5 in, lies inside red (0.9 to 4.5 in) and blue (4.5 to 8.1 in), so each colour
    // shows 2 in and no green remains.
    request.rotateToFit = false;
    const auto result = Print(request, print::kOrientationPortrait);
    ASSERT_EQ(result.status, print::PrintJobStatus::Completed) << result.error;
    const auto pages = printtest::RenderPdf(m_cupsd.OutputPdf(m_queue), kDpi);
    ASSERT_EQ(pages.size(), 1u);
    // The middle of the picture fills the cell: red left, blue right, no green edge.
    EXPECT_TRUE(Near(BoxOf(pages[0], kRed, pages[0].rect()), Inches(0.2, 0.4, 2, 6)));
    EXPECT_TRUE(Near(BoxOf(pages[0], kBlue, pages[0].rect()), Inches(2.2, 0.4, 2, 6)));
    EXPECT_TRUE(BoxOf(pages[0], kGreen, pages[0].rect()).isEmpty());
}

TEST_F(CupsPrintJobTest, LandscapeSheetCarriesTheTransposedLayout) {
    const auto result =
        Print(Request(0, {Path("tall_blue.jpg"), Path("tall_blue.jpg"), Path("square_red.png")}),
              print::kOrientationLandscape);
    ASSERT_EQ(result.status, print::PrintJobStatus::Completed) << result.error;
    const auto pages = printtest::RenderPdf(m_cupsd.OutputPdf(m_queue), kDpi);
    ASSERT_EQ(pages.size(), 1u);
    // The landscape page comes out turned a quarter left onto the upright
    // Letter sheet; turn it back to read it in the layout's coordinates.
    ASSERT_EQ(pages[0].size(), QSize(425, 550));
    // rotate(90) turns the image clockwise into a 550 × 425 picture, with the layout's top-left
    // corner at the origin.
    const QImage page = pages[0].transformed(QTransform().rotate(90));
    // Two 6 × 4 cells at (0.4, 0.2) and (0.4, 4.3); the tall picture is turned into them.
    EXPECT_TRUE(Near(BoxOf(page, kBlue, Inches(0, 0, 7, 4.25)), Inches(0.4, 0.2, 6, 4)));
    EXPECT_TRUE(Near(BoxOf(page, kBlue, Inches(0, 4.25, 7, 4.25)), Inches(0.4, 4.3, 6, 4)));
    // One 4 × 6 cell at (6.6, 1.2), filled by the square picture.
    EXPECT_TRUE(Near(BoxOf(page, kRed, page.rect()), Inches(6.6, 1.2, 4, 6)));
}

TEST_F(CupsPrintJobTest, UnreadablePhotoLeavesItsCellBlank) {
    testsupport::WriteFile(Path("text_named_jpeg.jpg"), "plain text, not a picture");
    // Format 1 puts two pictures on a page. The text file and the missing file take page 1, which
    // stays blank, and both are listed as unreadable. The red square takes page 2's first cell.
    const auto result = Print(
        Request(1, {Path("text_named_jpeg.jpg"), Path("deleted.jpg"), Path("square_red.png")}),
        print::kOrientationPortrait);
    ASSERT_EQ(result.status, print::PrintJobStatus::Completed) << result.error;
    EXPECT_EQ(result.unreadable.size(), 2u);
    const auto pages = printtest::RenderPdf(m_cupsd.OutputPdf(m_queue), kDpi);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(printtest::IsBlank(pages[0], pages[0].rect()));
    EXPECT_TRUE(Near(BoxOf(pages[1], kRed, pages[1].rect()), Inches(1.2, 1.0, 6, 4)));
}

TEST_F(CupsPrintJobTest, CancelledJobIsCancelledInTheQueueWithoutPages) {
    std::vector<std::string> files(6, Path("wide.png"));
    // Six pictures make two three-cell pages. Setting the flag when picture 4 is reported stops
    // the job with two pages counted. The scheduler must then show the job as cancelled, and no
    // output file may exist.
    const auto result =
        Print(Request(0, files), print::kOrientationPortrait, [&](const std::string&, int n, int) {
            if (n == 4) {
                m_cancel = true;
            }
        });
    EXPECT_EQ(result.status, print::PrintJobStatus::Cancelled);
    EXPECT_EQ(result.pages, 2);
    // A positive id shows that a scheduler job was created before it was cancelled.
    ASSERT_GT(m_jobId, 0);
    EXPECT_EQ(print::JobState(m_queue, m_jobId), print::kJobCanceled);
    EXPECT_FALSE(std::filesystem::exists(m_cupsd.OutputPdf(m_queue)));
}

TEST_F(CupsPrintJobTest, PrinterRemovedBeforeTheJobFailsClearly) {
    // Deletes the queue through the hook, after the printer has been opened but before the job
    // starts. The error text must name the queue.
    m_beforeJob = [&] { ASSERT_TRUE(m_cupsd.Command("lpadmin -x " + m_queue)); };
    const auto result = Print(Request(0, {Path("wide.png")}), print::kOrientationPortrait);
    EXPECT_EQ(result.status, print::PrintJobStatus::Failed);
    EXPECT_NE(result.error.find(m_queue), std::string::npos) << result.error;
}
