/*
 * Checks ComputeFrameLayout, which places the title band's buttons and the panes from the window
 * size, mode, full-screen flag and button sizes. It also checks the hit tests built on that
 * layout: HitTestBand for points in the band and ResizeEdgesAt for the window's edges.
 */
#include "ui/FrameLayout.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// The sizes of the band's pictures the program draws.
BandButtonSizes Buttons() {
    // In order: close, max, min, back, forward, refresh and sync, as the expected rectangles below
    // use them.
    return BandButtonSizes{{40, 20}, {26, 20}, {26, 20}, {30, 30}, {30, 30}, {24, 24}, {54, 72}};
}

FrameLayout LayoutOf(int w, int h, FrameMode mode = FrameMode::Browser, bool full = false) {
    FrameLayoutInput in;
    in.width = w;
    in.height = h;
    in.mode = mode;
    in.fullScreen = full;
    in.buttons = Buttons();
    return ComputeFrameLayout(in);
}

} // namespace

TEST(FrameLayout, BrowserPanesFollowTheTable) {
    const int w = 1000;
    const int h = 700;
    const FrameLayout l = LayoutOf(w, h);
    EXPECT_EQ(l.bandHeight, 75);
    // Band buttons: close 5 from the right at y 5, max and min 3 apart.
    EXPECT_EQ(l.close, (LayoutRect{w - 40 - 5, 5, 40, 20}));
    EXPECT_EQ(l.max, (LayoutRect{l.close.x - 3 - 26, 5, 26, 20}));
    EXPECT_EQ(l.min, (LayoutRect{l.max.x - 3 - 26, 5, 26, 20}));
    EXPECT_EQ(l.back, (LayoutRect{60, 23, 30, 30}));
    EXPECT_EQ(l.forward, (LayoutRect{95, 23, 30, 30}));
    EXPECT_EQ(l.refresh, (LayoutRect{130, 23, 24, 24}));
    EXPECT_EQ(l.sync, (LayoutRect{0, 0, 54, 72}));
    EXPECT_EQ(l.title, (LayoutRect{5, 5, l.min.x - 5, 20})) << "clipped at the minimise button";
    // Refresh ends at 130 + 24 = 154. The address bar starts 5 past it, and the main toolbar ends
    // at 159 + 776 = 935, exactly where the thumbnail toolbar starts at w - 65.
    const int refreshRight = 154;
    struct Row {
        const char* pane;
        LayoutRect actual, expected;
    } rows[] = {
        {"address bar", l.addressBar, {refreshRight + 5, 25, w - refreshRight - 172, 20}},
        {"search box", l.searchBox, {w - 152, 25, 147, 20}},
        {"main toolbar", l.mainToolBar, {refreshRight + 5, 46, w - refreshRight - 70, 29}},
        {"thumbnail toolbar", l.thumbToolBar, {w - 65, 46, 65, 29}},
        {"viewer toolbar", l.viewerToolBar, {1, 26, w - 2, 31}},
        {"info bar", l.infoBar, {0, h - 120, w, 120}},
        {"splitter", l.splitter, {0, 76, w, h - 196}},
        {"viewer", l.viewer, {0, 57, w, h - 117}},
        {"film strip", l.filmStrip, {0, h - 60, w, 60}},
    };
    // The panes stack without gaps. The splitter ends at 76 + 504 = 580, where the info bar
    // starts. The viewer starts at 57, just below the viewer toolbar (26 + 31), and ends at 640,
    // where the film strip starts.
    for (const Row& row : rows) {
        EXPECT_EQ(row.actual, row.expected) << row.pane;
    }
}

TEST(FrameLayout, ViewerModeHasANarrowerBandAndNoNavigationButtons) {
    const FrameLayout l = LayoutOf(800, 600, FrameMode::Viewer);
    EXPECT_EQ(l.bandHeight, 55);
    EXPECT_TRUE(l.back.IsEmpty());
    EXPECT_TRUE(l.sync.IsEmpty());
    EXPECT_EQ(l.close, (LayoutRect{755, 5, 40, 20}));
    // 57 + 483 = 540, which leaves the bottom 60 pixels for the film strip; in full screen the
    // viewer takes the whole window.
    EXPECT_EQ(l.viewer, (LayoutRect{0, 57, 800, 483}));
    EXPECT_EQ(LayoutOf(800, 600, FrameMode::Viewer, true).viewer, (LayoutRect{0, 0, 800, 600}))
        << "full screen";
    // The address bar does not move between modes: it hangs off refresh's place.
    EXPECT_EQ(l.addressBar.x, 159);
}

TEST(FrameLayout, BandHitTest) {
    const FrameLayout browser = LayoutOf(1000, 700);
    const FrameLayout viewer = LayoutOf(1000, 700, FrameMode::Viewer);
    struct Case {
        const char* what;
        const FrameLayout& layout;
        FrameMode mode;
        int x, y;
        BandHit expected;
    } cases[] = {
        {"close", browser, FrameMode::Browser, 960, 10, BandHit::Close},
        {"close's last column", browser, FrameMode::Browser, 994, 24, BandHit::Close},
        {"right of close", browser, FrameMode::Browser, 995, 10, BandHit::Caption},
        {"max", browser, FrameMode::Browser, 930, 10, BandHit::Max},
        {"min", browser, FrameMode::Browser, 900, 10, BandHit::Min},
        {"back", browser, FrameMode::Browser, 75, 38, BandHit::Back},
        {"forward", browser, FrameMode::Browser, 110, 38, BandHit::Forward},
        {"refresh", browser, FrameMode::Browser, 140, 30, BandHit::Refresh},
        {"sync", browser, FrameMode::Browser, 10, 60, BandHit::Sync},
        {"band above the line", browser, FrameMode::Browser, 500, 44, BandHit::Caption},
        {"band below the line", browser, FrameMode::Browser, 500, 45, BandHit::Client},
        {"back's place in the viewer", viewer, FrameMode::Viewer, 75, 38, BandHit::Caption},
        {"sync's place in the viewer", viewer, FrameMode::Viewer, 10, 60, BandHit::Client},
    };
    // A button includes its first and last pixel: close spans x 955 to 994 and y 5 to 24, so
    // 994,24 is close and 995 is caption. In the browser the band is caption above y 45 and client
    // from there on. In the viewer, back's empty place is caption, and sync's place, below the
    // 55-pixel band, is client.
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestBand(c.layout, c.mode, c.x, c.y), c.expected) << c.what;
    }
    // Refresh counts as a hover button and close does not.
    EXPECT_TRUE(IsHoverButton(BandHit::Refresh));
    EXPECT_FALSE(IsHoverButton(BandHit::Close));
}

TEST(FrameLayout, EdgesResizeTheWindow) {
    struct Case {
        int x, y;
        unsigned edges;
    } cases[] = {
        {0, 300, kEdgeLeft},
        {3, 300, kEdgeLeft},
        {4, 300, 0},
        {799, 300, kEdgeRight},
        {400, 0, kEdgeTop},
        {400, 599, kEdgeBottom},
        {0, 0, kEdgeLeft | kEdgeTop},
        {799, 599, kEdgeRight | kEdgeBottom},
        {-1, 300, 0},
        {800, 300, 0},
    };
    for (const Case& c : cases) {
        // On the left, x 0 to 3 resize and 4 does not; corners combine two edge bits, and points
        // outside the window resize nothing.
        EXPECT_EQ(ResizeEdgesAt(800, 600, c.x, c.y), c.edges) << c.x << "," << c.y;
    }
}
