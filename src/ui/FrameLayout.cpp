/*
 * Computes the main frame's rectangles from the client size, the mode, the full-screen switch and
 * the sizes of the band buttons' pictures. It also tells which band element a point hits and which
 * resize edges lie under a point. ComputeFrameLayout places the band buttons first, then places
 * the panes at fixed offsets from the client edges. HitTestBand and ResizeEdgesAt read only their
 * arguments.
 */
#include "ui/FrameLayout.h"

#include <algorithm>

namespace ui {
namespace {

LayoutRect At(int x, int y, LayoutSize size) {
    return LayoutRect{x, y, size.width, size.height};
}

// Band buttons: close, maximise, minimise right-aligned at y = 5, 3 apart;
// in browser mode back, forward and refresh from (60,23), 5 apart, and
// sync at the top left corner.
void PlaceBandButtons(const FrameLayoutInput& in, FrameLayout& out) {
    const BandButtonSizes& b = in.buttons;
    // For a width of 800 and a close button 20 wide, close sits at x 775, with max 3 px to its
    // left.
    out.close = At(in.width - b.close.width - 5, 5, b.close);
    out.max = At(out.close.x - 3 - b.max.width, 5, b.max);
    out.min = At(out.max.x - 3 - b.min.width, 5, b.min);
    // The title ends 5 px before minimise and is held at 0 on very narrow windows.
    out.title = LayoutRect{5, 5, std::max(0, out.min.x - 5), 20};
    // In viewer mode back, forward, refresh and sync stay empty, so Contains fails for them and
    // HitTestBand never reports them.
    if (in.mode != FrameMode::Browser) {
        return;
    }
    out.back = At(60, 23, b.back);
    out.forward = At(out.back.Right() + 5, 23, b.forward);
    out.refresh = At(out.forward.Right() + 5, 23, b.refresh);
    out.sync = At(0, 0, b.sync);
}

} // namespace

FrameLayout ComputeFrameLayout(const FrameLayoutInput& in) {
    FrameLayout out;
    const int w = in.width;
    const int h = in.height;
    out.bandHeight = in.mode == FrameMode::Browser ? kBrowserBandHeight : kViewerBandHeight;
    PlaceBandButtons(in, out);

    // The browser panes hang off the refresh button's right edge, which
    // does not move between modes.
    const int refreshRight =
        60 + in.buttons.back.width + 5 + in.buttons.forward.width + 5 + in.buttons.refresh.width;
    out.addressBar = {refreshRight + 5, 25, w - refreshRight - 172, 20};
    out.searchBox = {w - 152, 25, 147, 20};
    out.mainToolBar = {refreshRight + 5, 46, w - refreshRight - 70, 29};
    out.thumbToolBar = {w - 65, 46, 65, 29};
    out.viewerToolBar = {1, 26, w - 2, 31};
    out.infoBar = {0, h - 120, w, 120};
    out.splitter = {0, 76, w, h - 196};
    out.viewer = in.fullScreen ? LayoutRect{0, 0, w, h} : LayoutRect{0, 57, w, h - 117};
    out.filmStrip = {0, h - 60, w, 60};
    return out;
}

BandHit HitTestBand(const FrameLayout& layout, FrameMode mode, int x, int y) {
    if (layout.close.Contains(x, y)) {
        return BandHit::Close;
    }
    if (layout.max.Contains(x, y)) {
        return BandHit::Max;
    }
    if (layout.min.Contains(x, y)) {
        return BandHit::Min;
    }
    if (mode == FrameMode::Browser) {
        const std::pair<const LayoutRect*, BandHit> hovered[] = {
            {&layout.back, BandHit::Back},
            {&layout.forward, BandHit::Forward},
            {&layout.refresh, BandHit::Refresh},
            {&layout.sync, BandHit::Sync},
        };
        for (const auto& [rect, hit] : hovered) {
            if (rect->Contains(x, y)) {
                return hit;
            }
        }
    }
    // Points under no button: the top 45 rows drag the window, and everything below is client.
    return y >= 0 && y < kCaptionHeight ? BandHit::Caption : BandHit::Client;
}

unsigned ResizeEdgesAt(int width, int height, int x, int y, int border) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    unsigned edges = 0;
    // Corners set two bits: a point with both x and y under the border gives left and top
    // together.
    if (x < border) {
        edges |= kEdgeLeft;
    }
    if (x >= width - border) {
        edges |= kEdgeRight;
    }
    if (y < border) {
        edges |= kEdgeTop;
    }
    if (y >= height - border) {
        edges |= kEdgeBottom;
    }
    return edges;
}

} // namespace ui
