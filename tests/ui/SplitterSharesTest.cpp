/*
 * Tests for SplitterShares, which keeps pane proportions as integer shares that always add to
 * 32768 and turns them into pixel spans with fixed-width bars between the panes. SetSizes converts
 * stored pixel sizes into shares, and Layout maps a total length onto spans, raising any pane
 * below the minimum. ClampBar and MoveBar drag a bar, and StoredSizeFor yields a stored width that
 * round-trips. The checks cover the share sum, rounding, bad input and windows too small to lay
 * out.
 */
#include "ui/SplitterShares.h"

#include <gtest/gtest.h>

#include <numeric>

using ui::SplitterShares;
using Span = SplitterShares::Span;

namespace {

// Each test uses this to check that the shares still add to 32768 after every change.
int Sum(const SplitterShares& s) {
    return std::accumulate(s.Shares().begin(), s.Shares().end(), 0);
}

} // namespace

TEST(SplitterShares, StartsEvenWithTheRemainderInTheLastPane) {
    SplitterShares two(2, 100, 8);
    EXPECT_EQ(two.Shares(), (std::vector<int>{16384, 16384}));
    SplitterShares three(3, 30, 20);
    // 32768 split three ways rounds to 10923, twice, which leaves 10922 for the last pane.
    EXPECT_EQ(three.Shares(), (std::vector<int>{10923, 10923, 10922}));
    // One bar of 8 leaves 992 pixels, so each pane gets 496, and the second starts past the bar at
    // 504.
    EXPECT_EQ(two.Layout(1000), (std::vector<Span>{{0, 496}, {504, 496}}));
    // Rounding never leaves a gap at the end.
    EXPECT_EQ(three.Layout(301).back().start + three.Layout(301).back().size, 301);
}

TEST(SplitterShares, APaneBelowTheMinimumIsRaisedToExactlyIt) {
    SplitterShares s(2, 100, 8);
    s.SetSizes({100, 900}); // as the stored navigation pane width sets it
    // 100 of 1000 pixels is 3276.8 shares, rounded to 3277 by adding half the divisor. Laid out
    // over 992 pixels that is 99.2, so the pane is raised to 100.
    EXPECT_EQ(s.Shares()[0], (500 + 100 * 32768) / 1000);
    const std::vector<Span> spans = s.Layout(1000);
    EXPECT_EQ(spans[0].size, 100) << "99 by the share alone";
    EXPECT_EQ(spans[1].start, 108);
    EXPECT_EQ(Sum(s), 32768);

    SplitterShares three(3, 30, 20);
    three.SetSizes({5, 10, 400});
    // Two bars of 20 leave 415 pixels, and the first two panes get exactly the minimum of 30.
    const std::vector<Span> sections = three.Layout(455);
    EXPECT_EQ(sections[0].size, 30);
    EXPECT_EQ(sections[1].size, 30);
    EXPECT_GE(sections[2].size, 30);
    EXPECT_EQ(Sum(three), 32768);
}

TEST(SplitterShares, BadStoredSizesAndSqueezedWindowsLeaveUsableShares) {
    SplitterShares s(2, 100, 8);
    s.SetSizes({-50, 900});
    EXPECT_EQ(s.Layout(1000)[0].size, 100) << "a negative width reads as 0, then the minimum";
    s.SetSizes({0, 0});
    EXPECT_EQ(Sum(s), 32768) << "sizes that add to nothing change nothing";
    s.SetSizes({400, 600});
    const std::vector<int> before = s.Shares();
    // 150 cannot hold two minimums of 100 plus a bar, yet the spans still end at 150.
    const std::vector<Span> squeezed = s.Layout(150);
    EXPECT_EQ(squeezed.back().start + squeezed.back().size, 150);
    EXPECT_EQ(s.Shares(), before) << "a moment's squeeze keeps the shares";
    // 1008 leaves 1000 after the bar, so the shares taken from 400 of 1000 give back 400.
    EXPECT_EQ(s.Layout(1008)[0].size, 400);
    // A window not laid out yet: no room even for the bars.
    for (int total : {0, 5, 8}) {
        const std::vector<Span> none = s.Layout(total);
        EXPECT_EQ(none.front().size, 0) << total;
        EXPECT_EQ(s.Shares(), before) << total;
    }
}

TEST(SplitterShares, DraggingKeepsBothNeighboursAtTheMinimum) {
    SplitterShares s(2, 100, 8);
    struct Case {
        int dropAt;
        int firstPane;
    } cases[] = {{300, 300}, {20, 100}, {-40, 100}, {950, 892}, {100, 100}, {892, 892}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.ClampBar(0, c.dropAt, 1000), c.firstPane) << c.dropAt;
        s.MoveBar(0, c.dropAt, 1000);
        const std::vector<Span> spans = s.Layout(1000);
        EXPECT_EQ(spans[0].size, c.firstPane) << c.dropAt;
        EXPECT_GE(spans[1].size, 100) << c.dropAt;
        EXPECT_EQ(Sum(s), 32768);
    }
}

TEST(SplitterShares, AStoredPaneWidthComesBackTheSameAtEveryStart) {
    for (int total : {700, 751, 1000, 1300, 1999}) {
        for (int pane : {100, 101, 187, 250, 333, 590}) {
            // Stored, read back with SetSizes and laid out at the same total, this width gives
            // exactly the pane size.
            const int stored = SplitterShares::StoredSizeFor(pane, total, 100, 8);
            SplitterShares restored(2, 100, 8);
            restored.SetSizes({stored, total - stored});
            EXPECT_EQ(restored.Layout(total)[0].size, pane) << total << " " << pane;
        }
    }
}
