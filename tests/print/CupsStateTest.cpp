/*
 * Runs print-state queries against a private CUPS server shared by all tests. Each test adds a PDF
 * queue named after itself and submits the sample document held. It then checks
 * QueryPrinterStatus, JobState, FindActiveJob, CancelJob and ReleaseJob against the queue's real
 * state, with output appearing only after a release.
 */
#include "print/CupsJobs.h"
#include "print/PrinterStatus.h"

#include "PrivateCupsd.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr char kTitle[] = "Orvanta Print Job";
constexpr char kSample[] = "/usr/share/cups/data/default.pdf";

class CupsStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_cupsd.Ok()) << m_cupsd.Error();
        // Naming the queue after the test keeps tests on the shared server from seeing each
        // other's jobs.
        m_queue = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_TRUE(m_cupsd.AddPdfQueue(m_queue));
    }

    // Sends the sample document held, as the print job does, and returns its id.
    int SubmitHeld() const {
        // Recording the highest id first lets FindActiveJob skip earlier jobs with the same title;
        // -H indefinite keeps the job held.
        const int before = print::HighestJobId();
        EXPECT_TRUE(
            m_cupsd.Command("lp -d " + m_queue + " -H indefinite -t '" + kTitle + "' " + kSample));
        return print::FindActiveJob(m_queue, kTitle, before);
    }

    // A reference, so every test uses the one server from SharedCupsd.
    testsupport::PrivateCupsd& m_cupsd = testsupport::SharedCupsd();
    std::string m_queue;
};

} // namespace

TEST_F(CupsStateTest, StatusFollowsTheQueue) {
    // An idle, enabled queue reports status 0, and an unknown printer gives no value.
    EXPECT_EQ(print::QueryPrinterStatus(m_queue), 0u);
    ASSERT_TRUE(m_cupsd.Command("cupsdisable -r 'test pause' " + m_queue));
    const auto paused = print::QueryPrinterStatus(m_queue);
    ASSERT_TRUE(paused);
    EXPECT_EQ(print::StatusText(*paused), "The printer is paused.");
    ASSERT_TRUE(m_cupsd.Command("cupsenable " + m_queue));
    EXPECT_EQ(print::QueryPrinterStatus(m_queue), 0u);
    EXPECT_FALSE(print::QueryPrinterStatus("No_Such_Printer"));
}

TEST_F(CupsStateTest, HeldJobIsFoundAndCancelledWithoutOutput) {
    const int job = SubmitHeld();
    ASSERT_GT(job, 0);
    EXPECT_EQ(print::JobState(m_queue, job), print::kJobHeld);
    EXPECT_EQ(print::FindActiveJob(m_queue, "Another Title", 0), -1);
    // The id is exclusive: passing the job's own id finds nothing and gives -1.
    EXPECT_EQ(print::FindActiveJob(m_queue, kTitle, job), -1) << "only jobs after the given id";
    std::string error;
    ASSERT_TRUE(print::CancelJob(m_queue, job, error)) << error;
    EXPECT_EQ(print::JobState(m_queue, job), print::kJobCanceled);
    EXPECT_FALSE(std::filesystem::exists(m_cupsd.OutputPdf(m_queue)));

    EXPECT_FALSE(print::CancelJob(m_queue, 99999, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(CupsStateTest, ReleasedJobPrints) {
    const int job = SubmitHeld();
    ASSERT_GT(job, 0);
    std::string error;
    ASSERT_TRUE(print::ReleaseJob(m_queue, job, error)) << error;
    // Release lets the job print, and its state and output are checked only after the queue is
    // empty.
    ASSERT_TRUE(m_cupsd.WaitUntilQueueEmpty(m_queue));
    EXPECT_EQ(print::JobState(m_queue, job), print::kJobCompleted);
    EXPECT_TRUE(std::filesystem::exists(m_cupsd.OutputPdf(m_queue)));
    EXPECT_FALSE(print::ReleaseJob(m_queue, 99999, error));
}
