#pragma once

// The seven photo print layouts, the transposed copy used for landscape
// printing, and which layouts a printer's sheet can carry. Plain data and
// arithmetic; any thread.

#include <string>
#include <vector>

namespace print {

// One picture position on the paper, in inches from the paper's top-left corner.
struct PrintCell {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const PrintCell&, const PrintCell&) = default;
};

// One layout. A paper size of 0 × 0 means the whole sheet of any paper; such a
// layout has one cell that covers it.
struct CPrintFormat {
    int cellCount = 0;
    double paperWidth = 0;
    double paperHeight = 0;
    std::string label;
    std::string minPaper;
    int iconId = 0;
    std::vector<PrintCell> cells;

    bool IsWholeSheet() const { return paperWidth == 0 && paperHeight == 0; }
};

inline constexpr int kFormatCount = 7;
inline constexpr int kFormatFullPage = 6;

// The layouts in list order: 0 "4x6 in. cutout prints:" … 6 "Full page photo prints:".
const std::vector<CPrintFormat>& PrintFormats();

// The layout as it is used on a landscape sheet: paper width and height
// exchanged, and every cell's x with y and width with height.
CPrintFormat Transposed(const CPrintFormat& format);

// Whether a sheet of sheetWidth × sheetHeight inches carries the layout, in
// either orientation. The whole-sheet layout fits every sheet.
bool IsFormatOffered(const CPrintFormat& format, double sheetWidth, double sheetHeight);

// Indexes of the layouts a sheet carries, in list order.
std::vector<int> OfferedFormats(double sheetWidth, double sheetHeight);

// The position in `offered` of the layout last selected, or 0 when it is not
// offered (the first item is selected then). -1 for an empty list.
int SelectedOfferedItem(const std::vector<int>& offered, int lastSelectedFormat);

} // namespace print
