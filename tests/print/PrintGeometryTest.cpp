#include "print/PrintGeometry.h"

#include <gtest/gtest.h>

using print::DeviceGeometry;
using print::PrintRect;

namespace {

// Letter at 600 dots per inch with a quarter inch unprintable on every side.
constexpr DeviceGeometry kLetter600{600, 600, 5100, 6600, 150, 150};

const print::CPrintFormat& Format(int index) {
    return print::PrintFormats()[static_cast<std::size_t>(index)];
}

} // namespace

TEST(PrintGeometry, PreviewPaperIsFittedCentredAndInsetByTheMargins) {
    const print::PreviewLayout p =
        print::ComputePreviewLayout({0, 0, 440, 440}, kLetter600, Format(0));
    // 400 × 400 inside: too tall by width, so 400 high and 400 × 5100 / 6600 wide.
    EXPECT_EQ(p.paper, (PrintRect{65, 20, 374, 420}));
    EXPECT_EQ(p.printable, (PrintRect{74, 29, 365, 411}));
    // The 8.5 × 11 layout fills the paper's width; relative to the paper.
    EXPECT_EQ(p.layout, (PrintRect{0, 0, 309, 399}));
    ASSERT_EQ(p.cells.size(), 3u);
    EXPECT_EQ(p.cells[0], (PrintRect{7, 14, 152, 231}));
    EXPECT_EQ(p.cells[2], (PrintRect{43, 239, 261, 384}));
}

TEST(PrintGeometry, WholeSheetLayoutCoversThePaper) {
    const print::PreviewLayout p =
        print::ComputePreviewLayout({10, 10, 450, 450}, kLetter600, Format(6));
    ASSERT_EQ(p.cells.size(), 1u);
    EXPECT_EQ(p.cells[0], (PrintRect{0, 0, p.paper.Width(), p.paper.Height()}));
    EXPECT_EQ(print::DeviceCellRects(kLetter600, Format(6))[0],
              (PrintRect{-150, -150, 4950, 6450}));
}

TEST(PrintGeometry, PreviewTooSmallForAPaperHasNone) {
    const print::PreviewLayout p =
        print::ComputePreviewLayout({0, 0, 40, 300}, kLetter600, Format(0));
    EXPECT_TRUE(p.paper.IsEmpty());
    EXPECT_TRUE(p.cells.empty());
}

TEST(PrintGeometry, DeviceCellsSitAtTrueSizeFromThePrintableCorner) {
    const std::vector<PrintRect> cells = print::DeviceCellRects(kLetter600, Format(0));
    ASSERT_EQ(cells.size(), 3u);
    // 0.2 in from the paper's edge is 0.05 in outside the printable area.
    EXPECT_EQ(cells[0], (PrintRect{-30, 90, 2370, 3690}));
    EXPECT_EQ(cells[2], (PrintRect{570, 3810, 4170, 6210}));
    int width = 0;
    int height = 0;
    print::PrintTargetSize(cells[0], kLetter600, width, height);
    EXPECT_EQ(width, 1200);
    EXPECT_EQ(height, 1800);
}

TEST(PrintGeometry, LayoutIsCentredOnALargerPage) {
    // The fallback geometry when no device context can be made: 100 in square.
    const DeviceGeometry fallback = DeviceGeometry::Fallback();
    EXPECT_EQ(print::DeviceLayoutRect(fallback, Format(0)), (PrintRect{3409, 0, 26590, 30000}));
    // A landscape Letter sheet with the transposed layout fills the page.
    const DeviceGeometry turned{600, 600, 6600, 5100, 150, 150};
    const auto cells = print::DeviceCellRects(turned, print::Transposed(Format(0)));
    EXPECT_EQ(cells[0], (PrintRect{90, -30, 3690, 2370}));
    EXPECT_EQ(cells[2], (PrintRect{3810, 570, 6210, 4170}));
}

TEST(PrintGeometry, MulDivRoundsHalfAwayFromZero) {
    EXPECT_EQ(print::MulDiv(2401, 300, 600), 1201);
    EXPECT_EQ(print::MulDiv(2399, 300, 600), 1200);
    EXPECT_EQ(print::MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(print::MulDiv(5, 5, 0), 0);
}
