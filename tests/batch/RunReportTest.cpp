/*
 * Checks the text that RenameSummary and ResizeSummary build from a RunReport. The text is empty
 * when everything went well; otherwise it has a headline with a count and one line per failure,
 * naming the file by the last part of its path.
 */
#include "batch/RunReport.h"

#include <gtest/gtest.h>

using namespace batch;

TEST(RunReport, SummariesSayWhatWasNotDoneAndWhy) {
    RunReport clean;
    clean.itemCount = clean.done = 3;
    EXPECT_EQ(RenameSummary(clean), "");
    EXPECT_EQ(ResizeSummary(clean, 800), "");

    RunReport rename;
    rename.failures = {{"/p/a.jpg", FailureReason::NameTaken, "Image0001.jpg"}};
    EXPECT_EQ(RenameSummary(rename),
              "1 item kept its name:\n\na.jpg: another file is already called \"Image0001.jpg\"");

    RunReport many;
    for (int i = 0; i < 12; ++i) {
        // With twelve Gone failures, the text lists ten of them, 0 to 9, then "... and 2 more.".
        many.failures.push_back({"/p/" + std::to_string(i) + ".jpg", FailureReason::Gone, {}});
    }
    const std::string text = RenameSummary(many);
    EXPECT_EQ(text.rfind("12 items kept their names:\n\n0.jpg: it is no longer there\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\n9.jpg: it is no longer there\n... and 2 more."), std::string::npos)
        << text;

    RunReport full;
    full.done = 2;
    full.diskFull = true;
    // The DiskFull failure is covered by the headline and not listed again, so only broken.jpg
    // appears under it.
    full.failures = {{"/p/big.jpg", FailureReason::DiskFull, {}},
                     {"/p/broken.jpg", FailureReason::Unreadable, {}}};
    EXPECT_EQ(ResizeSummary(full, 800),
              "The disk is full, so the resize stopped. 2 copies were written completely; no "
              "partial copy was left.\n\n1 picture got no copy:\n\nbroken.jpg: it could not be "
              "read as a picture");

    RunReport small;
    small.alreadyFitting = 4;
    EXPECT_EQ(ResizeSummary(small, 800),
              "No copies were needed: every picture already fits within 800 pixels.");
    small.cancelled = true;
    EXPECT_EQ(ResizeSummary(small, 800), "") << "the user stopped it before anything was due";

    RunReport refused;
    // The couldNotStart text is put after "Nothing was renamed: " as given.
    refused.couldNotStart = "the catalogue could not be opened.";
    EXPECT_EQ(RenameSummary(refused), "Nothing was renamed: the catalogue could not be opened.");
}
