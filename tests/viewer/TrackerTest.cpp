#include "viewer/Tracker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace viewer {
namespace {

constexpr TrackRect kWide{0, 0, 600, 400}; // a 3:2 picture on screen

// The rectangle's proportion as width / height.
double Proportion(const TrackRect& r) {
    return static_cast<double>(r.Width()) / r.Height();
}

CTracker Selecting(const TrackRect& bounds, const TrackRect& rect) {
    CTracker tracker;
    tracker.SetBounds(bounds);
    tracker.SetRect(rect);
    return tracker;
}

TEST(Tracker, EachPresetLocksItsProportionInsideThePicture) {
    struct Case {
        TrackRect bounds;
        int preset;
        double proportion; // 0: no lock
    };
    const Case cases[] = {
        {kWide, kPresetOriginal, 1.5},
        {kWide, kPresetFreeForm, 0},
        {kWide, 2, 4.0 / 5},
        {kWide, 3, 4.0 / 6},
        {kWide, 4, 4.0 / 7},
        {kWide, 5, 5.0 / 6},
        {kWide, 6, 5.0 / 7},
        {kWide, 7, 8.0 / 10},
        // A portrait picture: "Original" is portrait too.
        {{0, 0, 300, 450}, kPresetOriginal, 2.0 / 3},
        {{0, 0, 300, 450}, 7, 8.0 / 10},
        // Smaller on screen than the preset's proportions allow at this width.
        {{0, 0, 60, 30}, 4, 4.0 / 7},
        {{10, 10, 50, 210}, kPresetOriginal, 40.0 / 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kCropPresets[c.preset].text) + " in " +
                     std::to_string(c.bounds.Width()) + "x" + std::to_string(c.bounds.Height()));
        CTracker tracker = Selecting(c.bounds, c.bounds); // all of the picture selected
        tracker.ApplyPreset(c.preset);
        EXPECT_EQ(tracker.IsLocked(), c.proportion > 0);
        ASSERT_FALSE(tracker.IsEmpty());
        EXPECT_TRUE(tracker.Rect().Within(c.bounds));
        if (c.proportion > 0) {
            EXPECT_NEAR(Proportion(tracker.Rect()), c.proportion, 1.5 / tracker.Rect().Height());
        }
    }
}

TEST(Tracker, FlipTurnsTheLockAndCutsAtThePicturesBottom) {
    CTracker tracker = Selecting(kWide, {50, 50, 250, 100});
    tracker.ApplyPreset(7); // 8x10: portrait on a wide picture
    EXPECT_EQ(tracker.Rect(), (TrackRect{50, 50, 250, 300}));
    tracker.Flip(); // 10:8
    EXPECT_FLOAT_EQ(tracker.Ratio(), 10.0f / 8);
    EXPECT_EQ(tracker.Rect(), (TrackRect{50, 50, 250, 210}));

    // Back to portrait where the new height would pass the bottom: cut
    // there, the width narrowed to match on both sides.
    tracker.SetRect({100, 0, 500, 320});
    tracker.Flip();
    EXPECT_EQ(tracker.Rect(), (TrackRect{140, 0, 460, 400}));
    EXPECT_NEAR(Proportion(tracker.Rect()), 0.8, 0.01);
}

TEST(Tracker, DraggingStopsAtThePicturesEdge) {
    CTracker tracker;
    tracker.SetBounds({20, 10, 320, 210});
    ASSERT_TRUE(tracker.StartNew(40, 30));
    tracker.DragTo(5000, 5000);
    tracker.EndDrag();
    EXPECT_EQ(tracker.Rect(), (TrackRect{40, 30, 320, 210}));

    // Moving keeps the size and stays inside.
    tracker.SetRect({100, 100, 150, 140});
    ASSERT_EQ(tracker.HitTest(120, 120), TrackHit::Middle);
    tracker.BeginDrag(TrackHit::Middle, 120, 120);
    tracker.DragTo(-400, 900);
    tracker.EndDrag();
    EXPECT_EQ(tracker.Rect(), (TrackRect{20, 170, 70, 210}));

    // Dragged past the opposite edge: normalised when the button goes up.
    tracker.SetRect({100, 100, 150, 140});
    tracker.BeginDrag(TrackHit::Right, 150, 120);
    tracker.DragTo(60, 120);
    tracker.EndDrag();
    EXPECT_EQ(tracker.Rect(), (TrackRect{60, 100, 100, 140}));

    // A press off the picture starts nothing.
    EXPECT_FALSE(tracker.StartNew(5, 5));
    EXPECT_TRUE(tracker.IsEmpty());
}

TEST(Tracker, LockedResizeKeepsTheProportionAndIsRefusedPastTheEdge) {
    CTracker tracker = Selecting(kWide, {0, 0, 100, 50});
    tracker.ApplyPreset(2); // 4x5
    ASSERT_EQ(tracker.Rect(), (TrackRect{0, 0, 100, 125}));
    tracker.BeginDrag(TrackHit::BottomRight, 100, 125);
    tracker.DragTo(200, 130); // width 200 → height 250
    EXPECT_EQ(tracker.Rect(), (TrackRect{0, 0, 200, 250}));
    tracker.DragTo(400, 130); // height 500 would pass the bottom: refused
    EXPECT_EQ(tracker.Rect(), (TrackRect{0, 0, 200, 250}));
    tracker.EndDrag();

    // The left edge changes the height evenly above and below.
    tracker.SetRect({200, 100, 300, 225});
    tracker.BeginDrag(TrackHit::Left, 200, 160);
    tracker.DragTo(160, 160); // width 140 → height 175 around the middle (162)
    EXPECT_EQ(tracker.Rect(), (TrackRect{160, 75, 300, 250}));
    // Esc: back to the rectangle the drag found.
    tracker.CancelDrag();
    EXPECT_EQ(tracker.Rect(), (TrackRect{200, 100, 300, 225}));
    EXPECT_FALSE(tracker.IsDragging());
}

TEST(Tracker, HandlesOnLongSidesOnly) {
    CTracker tracker = Selecting(kWide, {100, 100, 130, 130});
    EXPECT_EQ(tracker.Handles().size(), 4u);
    tracker.SetRect({100, 100, 200, 130});
    EXPECT_EQ(tracker.Handles().size(), 6u);
    tracker.SetRect({100, 100, 200, 200});
    EXPECT_EQ(tracker.Handles().size(), 8u);
    EXPECT_EQ(tracker.HitTest(200, 150), TrackHit::Right);
    EXPECT_EQ(tracker.HitTest(101, 199), TrackHit::BottomLeft);
    EXPECT_EQ(tracker.HitTest(300, 300), TrackHit::Nothing);
}

TEST(Tracker, ZoomCarriesTheSelectionOverTheSamePartOfThePicture) {
    CTracker tracker = Selecting({0, 0, 300, 200}, {30, 20, 90, 60});
    tracker.SetBounds({-100, -50, 500, 350}); // twice the size, scrolled
    EXPECT_EQ(tracker.Rect(), (TrackRect{-40, -10, 80, 70}));
    // Whatever leaves the bounds is clipped.
    tracker.SetBounds({0, 0, 600, 400});
    tracker.SetBounds({10, 10, 40, 40});
    EXPECT_TRUE(tracker.Rect().Within({10, 10, 40, 40}));
}

} // namespace
} // namespace viewer
