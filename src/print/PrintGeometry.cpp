/*
 * Maps a print layout's cells to pixel rectangles in two places: a preview, where the physical
 * sheet is fitted into an inset area with its proportions kept and then centred, and the printer's
 * page in device pixels. Both paths go through LayoutRectOn, which fits the layout's paper into a
 * page, and then CellsIn, which scales each cell's inch position by that rectangle over the paper
 * size. Device cells are shifted by the printable-area offset so they land in the printer's
 * drawing coordinates. PrintTargetSize turns a device cell into the pixel size a picture is scaled
 * to. Every function is stateless arithmetic.
 */
#include "print/PrintGeometry.h"

#include <cstdlib>

namespace print {

namespace {

// Pixels kept clear on every side between the preview area's edges and the fitted paper.
constexpr int kPreviewInset = 20;
// Density at which pictures are prepared for the printer; PrintTargetSize converts a cell's device
// pixels to it.
constexpr int kPrintTargetDpi = 300;

// The cells of `format` inside `layout`, scaled from inches by the layout's
// paper size, shifted by (shiftX, shiftY).
std::vector<PrintRect> CellsIn(const PrintRect& layout, const CPrintFormat& format, int shiftX,
                               int shiftY) {
    std::vector<PrintRect> cells;
    // The whole-sheet layout has no cell list to scale, so its single cell is the layout rectangle
    // itself, shifted.
    if (format.IsWholeSheet()) {
        PrintRect whole{layout.left + shiftX, layout.top + shiftY, layout.right + shiftX,
                        layout.bottom + shiftY};
        cells.push_back(whole);
        return cells;
    }
    const double w = layout.Width();
    const double h = layout.Height();
    for (const PrintCell& cell : format.cells) {
        PrintRect r;
        // Each value is truncated on its own. Example: cell.x of 1 inch, in a layout 600 wide, on
        // paper 6 inches wide, lands 100 pixels past layout.left. right and bottom come from the
        // scaled size, not from a scaled far edge.
        r.left = layout.left + static_cast<int>(cell.x * w / format.paperWidth) + shiftX;
        r.top = layout.top + static_cast<int>(cell.y * h / format.paperHeight) + shiftY;
        r.right = r.left + static_cast<int>(cell.width * w / format.paperWidth);
        r.bottom = r.top + static_cast<int>(cell.height * h / format.paperHeight);
        cells.push_back(r);
    }
    return cells;
}

} // namespace

// The product is formed in 64 bits, and the absolute values are divided with half of |c| added.
// The sign is put back afterwards, so rounding goes half away from zero. Example: 5 × 1 / 2 gives
// (5 + 1) / 2 = 3, and -5 × 1 / 2 gives -3.
int MulDiv(long long a, long long b, long long c) {
    if (c == 0) {
        return 0;
    }
    const long long product = a * b;
    const bool negative = (product < 0) != (c < 0);
    const long long q = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
    return static_cast<int>(negative ? -q : q);
}

void FitProportions(long long areaWidth, long long areaHeight, long long width, long long height,
                    int& fittedWidth, int& fittedHeight) {
    fittedWidth = 0;
    fittedHeight = 0;
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        return;
    }
    // This is the height needed at the full area width. Example: area 400 × 300 with sheet 2000 ×
    // 3000 gives 600, which is too tall, so the other branch yields 300 × 2000 / 3000 = 200 wide
    // by 300.
    const long long byWidth = areaWidth * height / width;
    if (byWidth <= areaHeight) {
        fittedWidth = static_cast<int>(areaWidth);
        fittedHeight = static_cast<int>(byWidth);
        return;
    }
    fittedWidth = static_cast<int>(areaHeight * width / height);
    fittedHeight = static_cast<int>(areaHeight);
}

PreviewLayout ComputePreviewLayout(const PrintRect& area, const DeviceGeometry& geometry,
                                   const CPrintFormat& format) {
    PreviewLayout out;
    const PrintRect inner{area.left + kPreviewInset, area.top + kPreviewInset,
                          area.right - kPreviewInset, area.bottom - kPreviewInset};
    // An area no bigger than twice the inset returns an all-zero layout with no cells.
    if (inner.IsEmpty()) {
        return out;
    }
    int w = 0;
    int h = 0;
    FitProportions(inner.Width(), inner.Height(), geometry.physicalWidth, geometry.physicalHeight,
                   w, h);
    // A sheet without positive dimensions fits nothing. Returning here also keeps the offset
    // scaling below from dividing by a zero physical size.
    if (w <= 0 || h <= 0) {
        return out;
    }
    out.paper.left = inner.left + (inner.Width() - w) / 2;
    out.paper.top = inner.top + (inner.Height() - h) / 2;
    out.paper.right = out.paper.left + w;
    out.paper.bottom = out.paper.top + h;

    // The printer's offset is scaled from device pixels to preview pixels by the
    // fitted-to-physical ratio. It is taken off both sides, so the right and bottom margins are
    // drawn equal to the left and top ones.
    const int insetX = static_cast<int>(static_cast<long long>(w) * geometry.physicalOffsetX /
                                        geometry.physicalWidth);
    const int insetY = static_cast<int>(static_cast<long long>(h) * geometry.physicalOffsetY /
                                        geometry.physicalHeight);
    out.printable = {out.paper.left + insetX, out.paper.top + insetY, out.paper.right - insetX,
                     out.paper.bottom - insetY};

    // The layout rectangle is kept relative to the paper's corner, as the
    // off-screen picture of the paper is drawn from there.
    out.layout = LayoutRectOn(w, h, format);
    // The cells therefore come out relative to the paper's corner too.
    out.cells = CellsIn(out.layout, format, 0, 0);
    return out;
}

PrintRect LayoutRectOn(int pageWidth, int pageHeight, const CPrintFormat& format) {
    if (format.IsWholeSheet()) {
        return {0, 0, pageWidth, pageHeight};
    }
    int width = pageWidth;
    // Width comes first: the full page width, with the height taken from the paper's proportions;
    // if that is too tall, the height is pinned instead. Example: page 3000 × 2000 and paper 4 × 6
    // give height 4500. That is too tall, so the rectangle becomes 1333 × 2000 at left 833.
    int height = static_cast<int>(pageWidth * format.paperHeight / format.paperWidth);
    if (height > pageHeight) {
        width = static_cast<int>(pageHeight * format.paperWidth / format.paperHeight);
        height = pageHeight;
    }
    const int left = (pageWidth - width) / 2;
    const int top = (pageHeight - height) / 2;
    return {left, top, left + width, top + height};
}

PrintRect DeviceLayoutRect(const DeviceGeometry& geometry, const CPrintFormat& format) {
    return LayoutRectOn(geometry.physicalWidth, geometry.physicalHeight, format);
}

std::vector<PrintRect> DeviceCellRects(const DeviceGeometry& geometry, const CPrintFormat& format) {
    // Cells are laid out from the paper's corner and then moved back by the printable offset,
    // because the printer draws from the printable area's corner.
    return CellsIn(DeviceLayoutRect(geometry, format), format, -geometry.physicalOffsetX,
                   -geometry.physicalOffsetY);
}

void PrintTargetSize(const PrintRect& cell, const DeviceGeometry& geometry, int& width,
                     int& height) {
    // Example: a cell 1200 device pixels wide at 600 dpi becomes 1200 × 300 / 600 = 600 pixels.
    width = MulDiv(cell.Width(), kPrintTargetDpi, geometry.dpiX);
    height = MulDiv(cell.Height(), kPrintTargetDpi, geometry.dpiY);
}

} // namespace print
