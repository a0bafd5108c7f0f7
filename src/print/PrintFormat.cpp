/*
 * Builds the seven layouts once: six letter-sized ones with cells in inches, then the whole-sheet
 * one. The file also filters layouts by sheet size. Offered lists and the last selected layout
 * hold indexes into PrintFormats. The push order in MakeFormats is therefore the list order and
 * must put the whole-sheet layout at kFormatFullPage.
 */
#include "print/PrintFormat.h"

#include "print/Strings.h"

#include <algorithm>
#include <utility>

namespace print {

namespace {

constexpr double kLetterWidth = 8.5;
constexpr double kLetterHeight = 11;

CPrintFormat LetterFormat(const char* label, int iconId, std::vector<PrintCell> cells) {
    CPrintFormat format;
    // cellCount is taken from the cells, so the two always agree.
    format.cellCount = static_cast<int>(cells.size());
    format.paperWidth = kLetterWidth;
    format.paperHeight = kLetterHeight;
    format.label = label;
    format.minPaper = kMinPaperLetter;
    format.iconId = iconId;
    format.cells = std::move(cells);
    return format;
}

std::vector<PrintCell> WalletCells() {
    std::vector<PrintCell> cells;
    // Nine 2.5×3.25 cells in a 3×3 grid; the last ends at 8.1 × 10.45 in, inside the letter sheet.
    for (double y : {0.5, 3.85, 7.2}) {
        for (double x : {0.4, 3.0, 5.6}) {
            cells.push_back({x, y, 2.5, 3.25});
        }
    }
    return cells;
}

std::vector<CPrintFormat> MakeFormats() {
    std::vector<CPrintFormat> formats;
    formats.push_back(LetterFormat(kLabel4x6Cutout, kIconFormat4x6Cutout,
                                   {{0.2, 0.4, 4, 6}, {4.3, 0.4, 4, 6}, {1.2, 6.6, 6, 4}}));
    formats.push_back(
        LetterFormat(kLabel4x6Album, kIconFormat4x6Album, {{1.2, 1.0, 6, 4}, {1.2, 6.0, 6, 4}}));
    formats.push_back(LetterFormat(
        kLabel35x5Cutout, kIconFormat35x5Cutout,
        {{0.5, 0.3, 3.5, 5}, {4.5, 0.3, 3.5, 5}, {0.5, 5.6, 3.5, 5}, {4.5, 5.6, 3.5, 5}}));
    formats.push_back(LetterFormat(kLabelWallet, kIconFormatWallet, WalletCells()));
    formats.push_back(
        LetterFormat(kLabel5x7Album, kIconFormat5x7Album, {{0.75, 0.3, 7, 5}, {0.75, 5.7, 7, 5}}));
    formats.push_back(LetterFormat(kLabel8x10, kIconFormat8x10, {{0.25, 0.4, 8, 10}}));

    CPrintFormat full;
    full.cellCount = 1;
    full.label = kLabelFullPage;
    full.minPaper = kMinPaperAny;
    full.iconId = kIconFormatFullPage;
    // A 0×0 paper marks the whole sheet; its single cell is left zero.
    full.cells = {{0, 0, 0, 0}};
    formats.push_back(std::move(full));
    return formats;
}

} // namespace

const std::vector<CPrintFormat>& PrintFormats() {
    // A function-local static, built on first use; C++ makes that initialization thread-safe.
    static const std::vector<CPrintFormat> formats = MakeFormats();
    return formats;
}

CPrintFormat Transposed(const CPrintFormat& format) {
    CPrintFormat out = format;
    std::swap(out.paperWidth, out.paperHeight);
    for (PrintCell& cell : out.cells) {
        // e.g. on 8.5×11 paper, cell {0.2, 0.4, 4, 6} becomes {0.4, 0.2, 6, 4} on 11×8.5; a
        // whole-sheet layout stays 0×0.
        std::swap(cell.x, cell.y);
        std::swap(cell.width, cell.height);
    }
    return out;
}

bool IsFormatOffered(const CPrintFormat& format, double sheetWidth, double sheetHeight) {
    if (format.IsWholeSheet()) {
        return true;
    }
    const bool upright = sheetWidth >= format.paperWidth && sheetHeight >= format.paperHeight;
    const bool turned = sheetHeight >= format.paperWidth && sheetWidth >= format.paperHeight;
    // A4 at 8.27×11.69 carries neither orientation of the 8.5×11 letter layouts, so only the whole
    // sheet is offered.
    return upright || turned;
}

std::vector<int> OfferedFormats(double sheetWidth, double sheetHeight) {
    std::vector<int> offered;
    const auto& formats = PrintFormats();
    for (int i = 0; i < static_cast<int>(formats.size()); ++i) {
        if (IsFormatOffered(formats[static_cast<std::size_t>(i)], sheetWidth, sheetHeight)) {
            offered.push_back(i);
        }
    }
    return offered;
}

int SelectedOfferedItem(const std::vector<int>& offered, int lastSelectedFormat) {
    if (offered.empty()) {
        return -1;
    }
    const auto it = std::find(offered.begin(), offered.end(), lastSelectedFormat);
    // Offered {0, 1, 6} with last 6 gives item 2; with last 3 it gives 0.
    return it == offered.end() ? 0 : static_cast<int>(it - offered.begin());
}

} // namespace print
