#pragma once

// Where a layout's cells land: on the preview (a paper rectangle fitted into
// the preview area) and on the printer's page (device pixels). Plain
// arithmetic; any thread.

#include "print/PrintFormat.h"

#include <vector>

namespace print {

// A rectangle of pixel edges, left <= x < right, top <= y < bottom.
struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const PrintRect&, const PrintRect&) = default;
};

// The chosen printer's geometry in device pixels.
struct DeviceGeometry {
    int dpiX = 300;
    int dpiY = 300;
    int physicalWidth = 30000;
    int physicalHeight = 30000;
    int physicalOffsetX = 0; // left edge of the printable area
    int physicalOffsetY = 0; // top edge of the printable area

    // What is used when the printer cannot be opened: 30000 × 30000 pixels at
    // 300 dots per inch, so that the layouts still show.
    static DeviceGeometry Fallback() { return {}; }

    double SheetWidthInches() const { return static_cast<double>(physicalWidth) / dpiX; }
    double SheetHeightInches() const { return static_cast<double>(physicalHeight) / dpiY; }
    friend bool operator==(const DeviceGeometry&, const DeviceGeometry&) = default;
};

// The largest rectangle of the given proportions inside width × height,
// width first (its height from the width) unless that is too tall; integer
// arithmetic, not centred.
void FitProportions(long long areaWidth, long long areaHeight, long long width, long long height,
                    int& fittedWidth, int& fittedHeight);

// The preview's rectangles in the coordinates of the preview area's owner.
struct PreviewLayout {
    PrintRect paper;
    PrintRect printable;
    PrintRect layout;
    // One per cell of the layout, in the layout's order, so that cell k of a
    // page is cells[k]; a window too small for a cell leaves it empty.
    std::vector<PrintRect> cells;
};

// `area` is the preview frame's inner rectangle; the paper is fitted into it
// 20 pixels in from every side.
PreviewLayout ComputePreviewLayout(const PrintRect& area, const DeviceGeometry& geometry,
                                   const CPrintFormat& format);

// The layout's paper fitted into a page of pageWidth × pageHeight (width
// first, by height when that is too tall) and centred; the whole page for
// the whole-sheet layout.
PrintRect LayoutRectOn(int pageWidth, int pageHeight, const CPrintFormat& format);

// The layout centred on the physical page at its true size, in device pixels
// from the paper's corner (the whole page for the whole-sheet layout).
PrintRect DeviceLayoutRect(const DeviceGeometry& geometry, const CPrintFormat& format);

// Each cell in the printer's drawing coordinates, whose origin is the
// printable area's corner: parts that fall into the unprintable margin are lost.
std::vector<PrintRect> DeviceCellRects(const DeviceGeometry& geometry, const CPrintFormat& format);

// The size a picture is scaled to before it goes to the printer: the cell
// measured at 300 dots per inch, rounded.
void PrintTargetSize(const PrintRect& cell, const DeviceGeometry& geometry, int& width,
                     int& height);

// MulDiv: a × b / c rounded half away from zero; 0 when c is 0.
int MulDiv(long long a, long long b, long long c);

} // namespace print
