/*
 * Checks the path from the scheduler's printer state and reason keywords to a status word, and
 * from that word to the dialog's status text. The table shows that a single recognised condition
 * gets its own text. No condition, an unrecognised keyword, or two conditions at once all give
 * "Ready".
 */
#include "print/PrinterStatus.h"

#include <gtest/gtest.h>

TEST(PrinterStatus, SchedulerStateBecomesTheStatusText) {
    struct Row {
        int state;
        std::vector<std::string> reasons;
        const char* text;
    };
    const Row rows[] = {
        {3, {"none"}, "Ready"},
        {4, {"none"}, "The printer is printing."},
        {5, {"paused"}, "The printer is paused."},
        {5, {}, "The printer is paused."},
        {3, {"media-empty-error"}, "The printer is out of paper."},
        {3, {"media-jam-error"}, "Paper is jammed in the printer"},
        {3, {"toner-low-report"}, "The printer is low on toner."},
        {3, {"door-open-warning"}, "The printer door is open."},
        {3, {"offline-report"}, "The printer is offline."},
        {3, {"something-new-error"}, "Ready"},
        // Two conditions at once show "Ready".
        {5, {"paused", "media-empty-error"}, "Ready"},
        {4, {"toner-low-warning"}, "Ready"},
    };
    // Each row passes through both conversions, so a mismatch can come from either step. The
    // failure message shows the state and the first reason.
    for (const Row& row : rows) {
        const std::uint32_t word = print::StatusWordFromCups(row.state, row.reasons);
        EXPECT_EQ(print::StatusText(word), row.text)
            << "state " << row.state << " first reason "
            << (row.reasons.empty() ? "-" : row.reasons.front());
    }
}

// Only a word with exactly one known bit set has its own text. Zero, bit 25 and a combination of
// two known bits all read "Ready".
TEST(PrinterStatus, OnlyASingleBitHasItsOwnText) {
    EXPECT_EQ(print::StatusText(0), "Ready");
    EXPECT_EQ(print::StatusText(1u << 1), "Not used.");
    EXPECT_EQ(print::StatusText(1u << 2), "The printer is offline.");
    EXPECT_EQ(print::StatusText(1u << 23), "The printer status is unknown.");
    EXPECT_EQ(print::StatusText(1u << 24), "The printer is in power save mode.");
    EXPECT_EQ(print::StatusText(1u << 25), "Ready");
    EXPECT_EQ(print::StatusText(print::kStatusPaused | print::kStatusPaperOut), "Ready");
}
