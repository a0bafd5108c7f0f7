/*
 * Checks the fixed table of seven layouts, each with cells placed in inches on an 8.5 × 11 in
 * sheet. It also covers Transposed, which turns a layout for a landscape sheet; OfferedFormats,
 * which picks the layouts a sheet can hold; and SelectedOfferedItem, which maps a remembered
 * layout to its position in the offered list.
 */
#include "print/PrintFormat.h"

#include <gtest/gtest.h>

using print::PrintCell;

TEST(PrintFormat, SevenLayoutsInListOrder) {
    struct Row {
        const char* label;
        int cells;
        int icon;
    };
    // Each row gives the expected label, cell count and icon id, in list order.
    const Row rows[] = {{"4x6 in. cutout prints:", 3, 332},   {"4x6 in. album prints:", 2, 333},
                        {"3.5x5 in. cutout prints:", 4, 334}, {"Wallet prints:", 9, 335},
                        {"5x7 in. album prints:", 2, 331},    {"8x10 in. photo prints:", 1, 330},
                        {"Full page photo prints:", 1, 329}};
    const auto& formats = print::PrintFormats();
    ASSERT_EQ(formats.size(), 7u);
    for (std::size_t i = 0; i < formats.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        EXPECT_EQ(formats[i].label, rows[i].label);
        EXPECT_EQ(formats[i].cellCount, rows[i].cells);
        EXPECT_EQ(formats[i].cells.size(), static_cast<std::size_t>(rows[i].cells));
        EXPECT_EQ(formats[i].iconId, rows[i].icon);
        EXPECT_EQ(formats[i].minPaper,
                  i == 6 ? "Max print area on any paper size" : "Min. paper: 8.5 x 11 in.");
    }
    EXPECT_TRUE(formats[6].IsWholeSheet());
    EXPECT_EQ(formats[0].paperWidth, 8.5);
    EXPECT_EQ(formats[0].paperHeight, 11);
    // Wallet cells run row by row.
    EXPECT_EQ(formats[3].cells[1], (PrintCell{3.0, 0.5, 2.5, 3.25}));
    EXPECT_EQ(formats[3].cells[3], (PrintCell{0.4, 3.85, 2.5, 3.25}));
    EXPECT_EQ(formats[3].cells[8], (PrintCell{5.6, 7.2, 2.5, 3.25}));
}

TEST(PrintFormat, LandscapeSheetTransposesPaperAndCells) {
    // Transposing swaps each cell's coordinates and sides. The portrait cell {1.2, 6.6, 6, 4}
    // becomes {6.6, 1.2, 4, 6}, while the label stays unchanged.
    const print::CPrintFormat landscape = print::Transposed(print::PrintFormats()[0]);
    EXPECT_EQ(landscape.paperWidth, 11);
    EXPECT_EQ(landscape.paperHeight, 8.5);
    ASSERT_EQ(landscape.cells.size(), 3u);
    EXPECT_EQ(landscape.cells[0], (PrintCell{0.4, 0.2, 6, 4}));
    EXPECT_EQ(landscape.cells[1], (PrintCell{0.4, 4.3, 6, 4}));
    EXPECT_EQ(landscape.cells[2], (PrintCell{6.6, 1.2, 4, 6}));
    EXPECT_EQ(landscape.label, "4x6 in. cutout prints:");
}

TEST(PrintFormat, OfferedLayoutsDependOnTheSheet) {
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6};
    struct Row {
        const char* sheet;
        double width;
        double height;
        std::vector<int> offered;
    };
    const Row rows[] = {
        {"Letter", 8.5, 11, all},
        {"Letter turned", 11, 8.5, all},
        {"Legal", 8.5, 14, all},
        {"A4 is narrower than 8.5 in either way", 210 / 25.4, 297 / 25.4, {6}},
        {"A4 turned", 297 / 25.4, 210 / 25.4, {6}},
        {"4x6 card", 4, 6, {6}},
        {"no printer (100 in square)", 100, 100, all},
    };
    for (const Row& row : rows) {
        // In these rows, Letter and Legal in either orientation offer all seven layouts. A4 and a
        // 4 × 6 card offer only the full-page layout.
        EXPECT_EQ(print::OfferedFormats(row.width, row.height), row.offered) << row.sheet;
    }
}

TEST(PrintFormat, LastSelectedLayoutIsSelectedWhenOffered) {
    // The result is a position in the offered list, not a layout number. {6} with 6 gives 0, and
    // an empty list gives −1.
    EXPECT_EQ(print::SelectedOfferedItem({0, 1, 2, 3, 4, 5, 6}, 4), 4);
    EXPECT_EQ(print::SelectedOfferedItem({6}, 6), 0);
    EXPECT_EQ(print::SelectedOfferedItem({6}, 4), 0) << "not offered: the first item";
    EXPECT_EQ(print::SelectedOfferedItem({}, 0), -1);
}
