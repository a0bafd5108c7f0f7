/*
 * Tests NavSections' layout arithmetic on plain integers, with no widgets. Layout splits a pane
 * height into three sections, each under a 20-row header, and HeaderAt maps a row to the header it
 * falls in. ClampHeader and MoveHeader bound header drags so every section keeps 30 rows. ToStore
 * and Restore turn shown heights into offset values and back, with internal shares that must sum
 * to 32768.
 */
#include "ui/NavSections.h"

#include <gtest/gtest.h>

using ui::NavSections;
using Section = NavSections::Section;

TEST(NavSections, ThreeSectionsEachUnderATwentyPixelHeader) {
    NavSections s;
    const std::vector<Section> layout = s.Layout(620);
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].headerTop, 0);
    EXPECT_EQ(layout[0].top, 20);
    for (int i = 0; i < 3; ++i) {
        const Section& at = layout[static_cast<std::size_t>(i)];
        EXPECT_EQ(at.top - at.headerTop, 20) << i;
        if (i > 0) {
            const Section& above = layout[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(at.headerTop, above.top + above.height) << "no gap between " << i;
        }
    }
    EXPECT_EQ(layout[2].top + layout[2].height, 620) << "the last reaches the bottom";
    // 620 rows less three 20-row headers leaves 560; split into thirds, the first two sections get
    // 187 and the last takes the remaining 186.
    EXPECT_EQ(layout[0].height, 187);
    EXPECT_EQ(layout[1].height, 187);

    // With heights 187, 187 and 186, the headers span rows 0-19, 207-226 and 414-433. Rows inside
    // a section, such as 20, 227 and 440, hit no header and give -1.
    struct Hit {
        int y, header;
    } const hits[] = {{0, 0},   {19, 0},   {20, -1}, {207, 1},
                      {226, 1}, {227, -1}, {414, 2}, {440, -1}};
    for (const Hit& h : hits) {
        EXPECT_EQ(s.HeaderAt(h.y, 620), h.header) << h.y;
    }
}

TEST(NavSections, DraggingAHeaderKeepsBothSectionsThirtyHigh) {
    NavSections s;
    const int h = 620;
    // The Folders header cannot rise into the Albums section's last 30 rows
    // nor sink into the Folders section's.
    EXPECT_EQ(s.ClampHeader(1, 0, h), 50);
    const std::vector<Section> before = s.Layout(h);
    // At its lowest position, header 1 leaves its own 20 rows and 30 rows of Folders section above
    // the Basket header.
    EXPECT_EQ(s.ClampHeader(1, 600, h), before[2].headerTop - 30 - 20);
    EXPECT_EQ(s.ClampHeader(0, 77, h), 77) << "the Albums header does not move: no clamp";

    // Moved far past the bottom, the Basket header stops where the Basket section keeps 30 rows;
    // only the Folders section gives up rows.
    s.MoveHeader(2, 10000, h);
    std::vector<Section> after = s.Layout(h);
    EXPECT_EQ(after[2].height, 30);
    EXPECT_EQ(after[0].height, before[0].height) << "only the two neighbours change";
    // Header 1 at 120 leaves Albums 120 - 20 = 100 rows and leaves the Basket section as it was.
    s.MoveHeader(1, 120, h);
    after = s.Layout(h);
    EXPECT_EQ(after[1].headerTop, 120);
    EXPECT_EQ(after[0].height, 100);
    EXPECT_EQ(after[2].height, 30);
}

TEST(NavSections, StoredHeightsComeBackTheSameAtEveryStart) {
    NavSections s;
    const int h = 600;
    s.MoveHeader(1, 150, h);
    s.MoveHeader(2, 420, h);
    const std::vector<Section> shown = s.Layout(h);
    const NavSections::Stored stored = s.ToStore(h);
    // The stored values are offset from the shown heights: top minus 6, middle minus 10, bottom
    // plus 16.
    EXPECT_EQ(stored.top, shown[0].height - 6);
    EXPECT_EQ(stored.middle, shown[1].height - 10);
    EXPECT_EQ(stored.bottom, shown[2].height + 16);
    // Closed and opened ten times at the same height: nothing creeps.
    NavSections::Stored again = stored;
    // Each start restores from the previous start's stored values, so any loss from rounding would
    // accumulate and show up as a changed layout.
    for (int start = 0; start < 10; ++start) {
        NavSections next;
        next.Restore(again.top, again.middle, again.bottom, h);
        again = next.ToStore(h);
        EXPECT_EQ(next.Layout(h), shown) << "start " << start;
    }
    // Opened in a taller window the sections keep their proportions.
    NavSections taller;
    // Restore takes the window height, and the Albums height is scaled by the ratio of section
    // rows to within one row.
    taller.Restore(stored.top, stored.middle, stored.bottom, 2 * h);
    // (540 rows of sections at 600, 1140 at 1200.)
    EXPECT_NEAR(taller.Layout(2 * h)[0].height, shown[0].height * 1140.0 / 540.0, 1.0);
}

TEST(NavSections, MissingOrDamagedValuesStillGiveSectionsOfThirtyOrMore) {
    struct Case {
        const char* what;
        std::optional<int> top, middle, bottom;
    } const cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt},
        {"one missing", 300, std::nullopt, 100},
        {"all zero", 0, 0, 0},
        {"negative", -5000, 200, -16},
        {"huge", 2000000000, 5, 5},
        {"offsets only", 6, 10, -16},
    };
    // Each damaged set of values must still yield three sections of at least 30 rows, with shares
    // normalised to sum to 32768.
    for (const Case& c : cases) {
        NavSections s;
        s.Restore(c.top, c.middle, c.bottom, 500);
        for (const Section& section : s.Layout(500)) {
            EXPECT_GE(section.height, 30) << c.what;
        }
        const std::vector<int>& shares = s.Shares();
        EXPECT_EQ(shares[0] + shares[1] + shares[2], 32768) << c.what;
    }
    // With nothing stored, Restore must give the same thirds as a fresh NavSections.
    NavSections even;
    even.Restore(std::nullopt, std::nullopt, std::nullopt, 500);
    EXPECT_EQ(even.Layout(500), NavSections().Layout(500)) << "thirds, as a fresh pane";
}
