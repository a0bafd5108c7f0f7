/*
 * Exercises PrintDialogModel, which holds the file list, the sheet geometry, the layouts offered
 * for that sheet, the selected item, the copy count and the current page. SetFiles and SetSheet
 * come first. Page and copy actions report false when nothing changes, and the current page is
 * kept within the page count.
 */
#include "print/PrintDialogModel.h"

#include <gtest/gtest.h>

namespace {

constexpr print::DeviceGeometry kLetter{600, 600, 5100, 6600, 150, 150};
constexpr print::DeviceGeometry kA4{600, 600, 4961, 7016, 150, 300};

std::vector<std::string> Files(int count) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        files.push_back("/photos/" + std::to_string(i) + ".jpg");
    }
    return files;
}

} // namespace

TEST(PrintDialogModel, PageButtonsWalkThePages) {
    print::PrintDialogModel m;
    m.SetFiles(Files(7));
    // Item 0, the three-cell cutout layout, is selected. 7 files in 3 cells make 3 pages.
    m.SetSheet(kLetter, false);
    EXPECT_EQ(m.WorkingFormat().cellCount, 3);
    EXPECT_EQ(m.PageLabelText(), "1 of 3");
    EXPECT_FALSE(m.PreviousPage()) << "no page before the first";
    EXPECT_TRUE(m.NextPage());
    EXPECT_TRUE(m.NextPage());
    EXPECT_FALSE(m.NextPage()) << "no page after the last";
    EXPECT_EQ(m.PageLabelText(), "3 of 3");
    EXPECT_TRUE(m.FirstPage());
    EXPECT_TRUE(m.LastPage());
    EXPECT_TRUE(m.PreviousPage());
    EXPECT_EQ(m.Page(), 2);
}

TEST(PrintDialogModel, CopiesNeverGoBelowOne) {
    print::PrintDialogModel m;
    m.SetFiles(Files(2));
    m.SetSheet(kLetter, false);
    m.SelectItem(1); // two album prints per page
    EXPECT_FALSE(m.StepCopies(-1));
    EXPECT_EQ(m.Copies(), 1);
    EXPECT_TRUE(m.StepCopies(+1));
    EXPECT_TRUE(m.StepCopies(+1));
    // 2 files times 3 copies gives 6 slots, which is 3 pages of 2.
    EXPECT_EQ(m.PageLabelText(), "1 of 3");
    EXPECT_TRUE(m.LastPage());
    m.StepCopies(-2);
    // One copy leaves 2 slots and 1 page, so the current page falls back from 3 to 1.
    EXPECT_EQ(m.PageLabelText(), "1 of 1") << "the page follows a shorter print";
    for (int i = 0; i < 200; ++i) {
        m.StepCopies(+1);
    }
    // Two hundred steps up stop at the maximum.
    EXPECT_EQ(m.Copies(), print::kMaxCopies);
}

TEST(PrintDialogModel, SheetDecidesTheLayoutsAndTheLastOneReturns) {
    print::PrintDialogModel m;
    m.SetFiles(Files(3));
    // The remembered layout is set before the sheet, so SetSheet can reselect it when offered.
    m.SetLastSelectedFormat(4);
    m.SetSheet(kLetter, false);
    EXPECT_EQ(m.OfferedFormats().size(), 7u);
    EXPECT_EQ(m.SelectedItem(), 4);
    EXPECT_EQ(m.WorkingFormat().label, "5x7 in. album prints:");

    m.SetSheet(kA4, false);
    EXPECT_EQ(m.OfferedFormats(), std::vector<int>{6});
    EXPECT_EQ(m.SelectedItem(), 0);
    // A4 offers only the full-page layout, so item 0 is chosen and layout 6 becomes the remembered
    // one.
    EXPECT_EQ(m.LastSelectedFormat(), 6) << "selecting the first item remembers it";

    m.SetLastSelectedFormat(0);
    // The true flag marks the sheet as landscape. 6600 dots at 600 per inch gives the 11 in width.
    m.SetSheet({600, 600, 6600, 5100, 150, 150}, true);
    EXPECT_TRUE(m.IsLandscape());
    EXPECT_EQ(m.WorkingFormat().paperWidth, 11) << "transposed for the landscape sheet";
    EXPECT_EQ(m.WorkingFormat().cells[2], (print::PrintCell{6.6, 1.2, 4, 6}));
}
