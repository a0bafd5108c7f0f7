/*
 * Checks the file list's selection cursor and its grid geometry, using scripted clicks and keys
 * for the cursor and fixed pixel numbers for zoom and cell boxes. The cursor is always given an
 * item count through Reset before Click, Navigate or SelectRows. Navigate also takes the column
 * count and the rows per page, so a single grid of 10 items in 4 columns with 2 rows to a page
 * serves every scenario.
 */
#include "widgets/FileListCursor.h"
#include "widgets/FileListGeometry.h"

#include <gtest/gtest.h>

using widgets::FileListCursor;
using Key = FileListCursor::Key;

namespace {

// One step of a scenario: a click (row, -1 for none) or a key.
struct Step {
    // Decides whether the loop below calls Navigate or Click for this step.
    bool isKey;
    int row;
    Key key;
    bool ctrl;
    bool shift;
};
Step Click(int row, bool ctrl = false, bool shift = false) {
    // The key field is never read for a click, because the loop reads it only when isKey is set.
    return {false, row, Key::Home, ctrl, shift};
}
Step Press(Key key, bool ctrl = false, bool shift = false) {
    // Row -1 is never read for a key press.
    return {true, -1, key, ctrl, shift};
}

} // namespace

// A grid of 10 items in 4 columns (rows 0-3, 4-7, 8-9), 2 rows to a page.
TEST(FileListCursor, ClicksAndKeysGiveTheDesignsSelection) {
    // The rule text labels failures through SCOPED_TRACE; current and selected are the expected
    // focus and the ascending list of selected rows after all the steps.
    struct Case {
        const char* rule;
        std::vector<Step> steps;
        int current;
        std::vector<int> selected;
    } cases[] = {
        {"a click selects only its item", {Click(2), Click(5)}, 5, {5}},
        {"ctrl toggles", {Click(2), Click(5, true), Click(2, true)}, 2, {5}},
        {"shift selects from the anchor, focus stays",
         {Click(2), Click(6, false, true)},
         2,
         {2, 3, 4, 5, 6}},
        {"shift replaces the earlier range",
         {Click(6), Click(8, false, true), Click(4, false, true)},
         6,
         {4, 5, 6}},
        {"ctrl+shift adds the range",
         {Click(0), Click(9, true), Click(7, true, true)},
         9,
         {0, 7, 8, 9}},
        {"a click on no item clears", {Click(3), Click(-1)}, 3, {}},
        {"ctrl on no item keeps", {Click(3), Click(-1, true)}, 3, {3}},
        {"left at the start of a row goes to the row above", {Click(4), Press(Key::Left)}, 3, {3}},
        {"right at the end of a row goes to the row below", {Click(3), Press(Key::Right)}, 4, {4}},
        {"down with nothing below stays", {Click(7), Press(Key::Down)}, 7, {7}},
        {"up", {Click(9), Press(Key::Up)}, 5, {5}},
        {"page down stops at the last row", {Click(1), Press(Key::PageDown)}, 9, {9}},
        {"page up stops at the first row", {Click(9), Press(Key::PageUp)}, 1, {1}},
        {"home and end", {Click(5), Press(Key::End), Press(Key::Home)}, 0, {0}},
        {"ctrl moves only the focus",
         {Click(5), Press(Key::Right, true), Press(Key::Right, true)},
         7,
         {5}},
        {"shift extends from the anchor",
         {Click(5), Press(Key::Right, false, true), Press(Key::Right, false, true)},
         7,
         {5, 6, 7}},
        {"shift past the end stays",
         {Click(5), Press(Key::Down, false, true), Press(Key::Down, false, true)},
         9,
         {5, 6, 7, 8, 9}},
        {"the first key without focus goes to the first item", {Press(Key::Down)}, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A fresh cursor for each case keeps one scenario's anchor and selection out of the next.
        FileListCursor cursor;
        cursor.Reset(10);
        for (const Step& step : c.steps) {
            if (step.isKey) {
                // One page is 2 rows of 4 columns, so PageDown from 1 lands on 9 (1 + 8) and
                // PageUp from 9 lands on 1; Up from 9 lands on 5 (9 - 4).
                cursor.Navigate(step.key, step.ctrl, step.shift, 4, 2);
            } else {
                cursor.Click(step.row, step.ctrl, step.shift);
            }
        }
        EXPECT_EQ(cursor.Current(), c.current);
        EXPECT_EQ(cursor.SelectedRows(), c.selected);
        // The count must agree with the length of the row list.
        EXPECT_EQ(cursor.SelectedCount(), static_cast<int>(c.selected.size()));
    }
}

TEST(FileListCursor, AnEmptyGridIgnoresKeysAndANewListingClearsAll) {
    FileListCursor cursor;
    cursor.Reset(0);
    // Navigate reports whether anything changed, so on an empty grid it returns false and the
    // focus stays at -1.
    EXPECT_FALSE(cursor.Navigate(Key::Down, false, false, 4, 2));
    EXPECT_EQ(cursor.Current(), -1);
    cursor.Reset(5);
    EXPECT_TRUE(cursor.Click(3, false, false));
    EXPECT_FALSE(cursor.Click(3, false, false)) << "the same click changes nothing";
    // Resetting with the same count still drops the focus and the selection.
    cursor.Reset(5);
    EXPECT_EQ(cursor.Current(), -1);
    EXPECT_EQ(cursor.SelectedCount(), 0);
    // Row 9 is outside the 5 items, so it is dropped; the rest come back sorted.
    cursor.SelectRows({4, 1, 9});
    EXPECT_EQ(cursor.Current(), 4) << "the first given row; 9 is out of range";
    EXPECT_EQ(cursor.SelectedRows(), (std::vector<int>{1, 4}));
}

TEST(FileListGeometry, ZoomStepsAndTheCellLayout) {
    using namespace widgets;
    // Three zoom-in steps from the default size reach 180.
    int s = kDefaultThumbSize;
    for (int i = 0; i < 3; ++i) {
        s = ZoomedIn(s);
    }
    EXPECT_EQ(s, 180);
    // Zooming in never goes past 228, and ClampThumbSize keeps every size between 75 and 228.
    EXPECT_EQ(ZoomedIn(225), 228);
    EXPECT_EQ(ZoomedIn(228), 228);
    EXPECT_EQ(ZoomedOut(80), 75);
    EXPECT_EQ(ClampThumbSize(-3), 75);
    EXPECT_EQ(ClampThumbSize(100000), 228);

    // The slot starts at (10, 20), and the cell sits 2 pixels inside it.
    const CellGeometry g = CellInSlot({10, 20, SlotWidth(150), SlotHeight(150)}, 150);
    EXPECT_EQ(g.square, (Box{12, 22, 150, 150}));
    EXPECT_EQ(g.cell, (Box{12, 22, 150, 168}));
    EXPECT_EQ(g.caption, (Box{12, 172, 150, 20}));
    EXPECT_EQ(g.thumbnail, (Box{14, 26, 144, 142}));
    // The check box's bottom-right corner (158, 168) matches the thumbnail's.
    EXPECT_EQ(g.check, (Box{110, 120, 48, 48}));
    EXPECT_EQ(ColumnsFor(1000, 150), 6);
    // A width narrower than one cell still gives one column.
    EXPECT_EQ(ColumnsFor(10, 150), 1);
    EXPECT_EQ(RowsPerPage(540, 150), 3);
}
