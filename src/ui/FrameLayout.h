#pragma once

// Where everything in the main frame goes: the title band's height and
// buttons, the panes' rectangles for a client size, the band's hit test
// and the resize edges of the borderless window. Plain C++, so the
// arithmetic is tested without a window; the frame applies the result.

namespace ui {

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; } // exclusive
    int Bottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(int px, int py) const {
        return !IsEmpty() && px >= x && px < Right() && py >= y && py < Bottom();
    }
    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

struct LayoutSize {
    int width = 0;
    int height = 0;
};

enum class FrameMode { Browser = 1, Viewer = 2 };

// The sizes of the band's buttons: the sizes of their pictures.
struct BandButtonSizes {
    LayoutSize close, max, min, back, forward, refresh, sync;
};

struct FrameLayoutInput {
    int width = 0; // client area
    int height = 0;
    FrameMode mode = FrameMode::Browser;
    bool fullScreen = false;
    BandButtonSizes buttons;
};

struct FrameLayout {
    int bandHeight = 0; // 75 browser, 55 viewer
    // The title band's buttons; back, forward, refresh and sync are empty in viewer mode.
    LayoutRect close, max, min, back, forward, refresh, sync;
    // Where the title goes: from (5,5) up to the minimise button.
    LayoutRect title;
    // The panes.
    LayoutRect addressBar, searchBox, mainToolBar, thumbToolBar;
    LayoutRect viewerToolBar, infoBar, splitter, viewer, filmStrip;
};

inline constexpr int kBrowserBandHeight = 75;
inline constexpr int kViewerBandHeight = 55;
inline constexpr int kMinFrameWidth = 700;
inline constexpr int kMinFrameHeight = 500;
// Points above this line that hit no button drag the window.
inline constexpr int kCaptionHeight = 45;
// The width of the window's edge that resizes it.
inline constexpr int kResizeBorder = 4;

FrameLayout ComputeFrameLayout(const FrameLayoutInput& input);

// What a client point of the band is.
enum class BandHit { Client, Caption, Close, Max, Min, Back, Forward, Refresh, Sync };
BandHit HitTestBand(const FrameLayout& layout, FrameMode mode, int x, int y);

// The hovered band buttons are the ones a release acts on.
inline bool IsHoverButton(BandHit hit) {
    return hit == BandHit::Back || hit == BandHit::Forward || hit == BandHit::Refresh ||
           hit == BandHit::Sync;
}

// Resize edges under a client point: a combination of these bits, 0 for none.
enum Edge : unsigned { kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8 };
unsigned ResizeEdgesAt(int width, int height, int x, int y, int border = kResizeBorder);

} // namespace ui
