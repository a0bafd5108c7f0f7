/*
 * Checks how print::Pagination spreads files, each repeated by its copy count, over pages with a
 * fixed number of cells. It covers the page count, the slot number of each page and cell, and the
 * file each slot belongs to.
 */
#include "print/Pagination.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Pagination, SlotsFillCellsPageByPage) {
    struct Row {
        const char* name;
        print::Pagination p;
        int pages;
        // The file of each cell, page by page (-1: no slot).
        std::vector<std::vector<int>> files;
    };
    // Each Pagination is given as {files, copies, cells}. With 2 files, 3 copies and 2 cells there
    // are 6 slots, filled 0,0,0,1,1,1, so page 2 holds the last copy of file 0 and then the first
    // copy of file 1.
    const Row rows[] = {
        {"7 files in three cells", {7, 1, 3}, 3, {{0, 1, 2}, {3, 4, 5}, {6, -1, -1}}},
        {"2 files, 3 copies, 2 cells", {2, 3, 2}, 3, {{0, 0}, {0, 1}, {1, 1}}},
        {"one file on a full page", {1, 1, 1}, 1, {{0}}},
        {"no files", {0, 1, 3}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.p.PageCount(), row.pages);
        for (int page = 1; page <= row.pages; ++page) {
            for (int cell = 0; cell < row.p.cellCount; ++cell) {
                const std::int64_t slot = row.p.SlotOf(page, cell);
                // Slots past the last one have no file and read as -1. For 7 files in 3 cells,
                // page 3 asks for slots 7 and 8.
                const int file = row.p.HasSlot(slot) ? row.p.FileOfSlot(slot) : -1;
                EXPECT_EQ(file, row.files[page - 1][cell]) << "page " << page << " cell " << cell;
            }
        }
    }
}

TEST(Pagination, TenFilesTwoCopiesInNineCellsTakeThreePages) {
    const print::Pagination p{10, 2, 9};
    // 10 files times 2 copies gives 20 slots, and 20 slots in 9 cells round up to 3 pages.
    EXPECT_EQ(p.SlotCount(), 20);
    EXPECT_EQ(p.PageCount(), 3);
    EXPECT_EQ(print::PageLabel(2, p.PageCount()), "2 of 3");
}

TEST(Pagination, ThousandPhotosStayExact) {
    // 1000 × 99 gives 99000 slots, or 11000 pages of 9. The last cell is slot 98999, and 98999 /
    // 99 truncates to file 999.
    const print::Pagination p{1000, 99, 9};
    EXPECT_EQ(p.PageCount(), 11000);
    EXPECT_EQ(p.FileOfSlot(p.SlotOf(11000, 8)), 999);
}
