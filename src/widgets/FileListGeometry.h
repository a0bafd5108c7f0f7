#pragma once

// The file list's numbers: the thumbnail edge s and its zoom steps, the
// grid slot (s + 5) × (s + 30), and where a cell's parts go inside its slot.
// Plain C++ so the arithmetic is tested without a window.

#include <algorithm>

namespace widgets {

inline constexpr int kMinThumbSize = 75;
inline constexpr int kMaxThumbSize = 228;
inline constexpr int kDefaultThumbSize = 150;
inline constexpr int kThumbZoomStep = 10;
inline constexpr int kThumbBorder = 3; // the white frame round a thumbnail
inline constexpr int kCheckEdge = 48;  // the check mark square of check mode

constexpr int ClampThumbSize(int s) {
    return std::clamp(s, kMinThumbSize, kMaxThumbSize);
}
constexpr int ZoomedIn(int s) {
    return std::min(s + kThumbZoomStep, kMaxThumbSize);
}
constexpr int ZoomedOut(int s) {
    return std::max(s - kThumbZoomStep, kMinThumbSize);
}
constexpr int SlotWidth(int s) {
    return s + 5;
}
constexpr int SlotHeight(int s) {
    return s + 30;
}

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
    friend bool operator==(const Box&, const Box&) = default;
};

struct CellGeometry {
    Box square;    // s × s, centred across the slot, 2 pixels below its top
    Box cell;      // the square extended 18 pixels down for the caption
    Box caption;   // the 20 pixels under the square
    Box thumbnail; // the square less 2 on the left and 4 on the other sides
    Box check;     // 48 × 48 at the thumbnail's bottom-right corner
};

constexpr CellGeometry CellInSlot(const Box& slot, int s) {
    CellGeometry g;
    g.square = {slot.x + (slot.width - s) / 2, slot.y + 2, s, s};
    g.cell = {g.square.x, g.square.y, s, s + 18};
    g.caption = {g.square.x, g.square.Bottom(), s, 20};
    g.thumbnail = {g.square.x + 2, g.square.y + 4, s - 6, s - 8};
    g.check = {g.thumbnail.Right() - kCheckEdge, g.thumbnail.Bottom() - kCheckEdge, kCheckEdge,
               kCheckEdge};
    return g;
}

// How many slots fit across a viewport (at least one).
constexpr int ColumnsFor(int viewportWidth, int s) {
    return std::max(1, viewportWidth / SlotWidth(s));
}
// How many rows a page holds (at least one).
constexpr int RowsPerPage(int viewportHeight, int s) {
    return std::max(1, viewportHeight / SlotHeight(s));
}

} // namespace widgets
