/*
 * Tests the viewer's zoom model with no window: each test first gives it a client size and a
 * picture size through Recompute, then drives fit, zoom steps, Fullsize, panning, scrolling or a
 * resize and checks the scale, the picture's rectangle and the scroll offsets. On any axis where
 * the picture is no larger than the area, the expected offsets follow one rule, offset =
 * trunc((picture - area) / 2) + 1, which is negative when there is room around the picture. The
 * area is the client less 5 rows at the top and 2 at the bottom.
 */
#include "viewer/ZoomState.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

// One fit expectation: the client and picture sizes go in, and the scale, the picture's rectangle
// (starting 5 rows down) and both offsets come out.
struct FitCase {
    const char* name;
    int clientWidth, clientHeight;
    int pictureWidth, pictureHeight;
    double scale;
    ViewRect image;
    int offsetX, offsetY;
};

TEST(ZoomState, FitsEveryPictureByTheDesignsFormula) {
    const FitCase cases[] = {
        // The area is the client less 5 at the top and 2 at the bottom.
        {"wide picture, limited by width", 1000, 707, 2000, 1000, 0.5, {0, 5, 1000, 500}, 1, -99},
        {"tall picture, limited by height", 1000, 707, 1000, 1400, 0.5, {0, 5, 500, 700}, -249, 1},
        {"small picture is never enlarged", 1000, 707, 400, 300, 1.0, {0, 5, 400, 300}, -299, -199},
        {"sizes round half up", 100, 207, 200, 201, 0.5, {0, 5, 100, 101}, 1, -48},
        {"odd differences truncate toward zero", 101, 107, 40, 40, 1.0, {0, 5, 40, 40}, -29, -29},
        {"no picture size yet", 1000, 707, 0, 0, 1.0, {0, 5, 0, 0}, -499, -349},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomState zoom;
        zoom.Recompute(c.clientWidth, c.clientHeight, c.pictureWidth, c.pictureHeight);
        // Fit keeps a factor of 1 whatever scale it picked, so the shrink lives in the scale
        // alone.
        EXPECT_EQ(zoom.Mode(), ZoomMode::Fit);
        EXPECT_FLOAT_EQ(zoom.Factor(), 1.0f);
        EXPECT_DOUBLE_EQ(zoom.Scale(), c.scale);
        EXPECT_EQ(zoom.ImageRect(), c.image);
        EXPECT_EQ(zoom.OffsetX(), c.offsetX);
        EXPECT_EQ(zoom.OffsetY(), c.offsetY);
    }
}

// Each row gives a factor and its expected value one step up and one step down. The steps read
// from the rows are 0.2 at 0.1, 0.2, 0.9 and 1.0, then 0.5 at 1.2 and 3, 1 at 4 and 5, and 2 at 7
// and 19. A step down is clamped at kMinFactor, so from 0.1 the result is max(0.05, -0.1) = 0.05.
TEST(ZoomState, ZoomStepsFollowTheFactor) {
    const struct {
        float from, in, out;
    } cases[] = {
        {0.9f, 1.1f, 0.7f},  {1.0f, 1.2f, 0.8f},    {1.2f, 1.7f, 0.7f}, {3.0f, 3.5f, 2.5f},
        {4.0f, 5.0f, 3.0f},  {5.0f, 6.0f, 4.0f},    {7.0f, 9.0f, 5.0f}, {0.1f, 0.3f, 0.05f},
        {0.2f, 0.4f, 0.05f}, {19.0f, 21.0f, 17.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_NEAR(c.from + ZoomState::ZoomStep(c.from), c.in, 1e-5);
        // The std::max stands for the clamp that ZoomOut is expected to apply.
        EXPECT_NEAR(std::max(ZoomState::kMinFactor, c.from - ZoomState::ZoomStep(c.from)), c.out,
                    1e-5);
    }
}

TEST(ZoomState, ZoomInStopsAtTwentyAndZoomOutAtOneTwentieth) {
    ZoomState zoom;
    zoom.Recompute(1000, 707, 2000, 1000);
    // Starting from fit at factor 1, the steps are 0.2, then 0.5 up to 3.2, then 1 up to 5.2, then
    // 2. The factor 21.2 is reached and kept, so the factor may pass 20 by one step before ZoomIn
    // refuses.
    const float expectedIn[] = {1.2f, 1.7f,  2.2f,  2.7f,  3.2f,  4.2f,  5.2f, 7.2f,
                                9.2f, 11.2f, 13.2f, 15.2f, 17.2f, 19.2f, 21.2f};
    for (float expected : expectedIn) {
        ASSERT_TRUE(zoom.ZoomIn());
        EXPECT_NEAR(zoom.Factor(), expected, 1e-4);
        EXPECT_EQ(zoom.Mode(), ZoomMode::Custom);
    }
    EXPECT_FALSE(zoom.CanZoomIn());
    EXPECT_FALSE(zoom.ZoomIn());
    EXPECT_NEAR(zoom.Factor(), 21.2f, 1e-4);
    // Zooming out from 21.2 must never go below kMinFactor and must land exactly on it.
    while (zoom.ZoomOut()) {
        ASSERT_GE(zoom.Factor(), ZoomState::kMinFactor);
    }
    EXPECT_FLOAT_EQ(zoom.Factor(), ZoomState::kMinFactor);
    EXPECT_FALSE(zoom.CanZoomOut());
}

// The offsets scale with the picture so the same picture point stays at the top left, while an
// axis whose picture fits the area is centred instead. At 1.7 the y axis no longer fits (850 >
// 700), so the scaled -69 is clamped to 0.
TEST(ZoomState, ZoomKeepsTheTopLeftPointAndCentresWhatFits) {
    ZoomState zoom;
    zoom.Recompute(1000, 707, 2000, 1000); // fit 0.5: 1000 x 500 in 1000 x 700
    ASSERT_TRUE(zoom.ZoomIn());            // 1.2: 1200 x 600
    EXPECT_EQ(zoom.ImageRect(), (ViewRect{0, 5, 1200, 600}));
    EXPECT_EQ(zoom.OffsetX(), 1);   // trunc(1 / 1000 * 1200)
    EXPECT_EQ(zoom.OffsetY(), -49); // fits: centred
    ASSERT_TRUE(zoom.Pan(99, 0));
    EXPECT_EQ(zoom.OffsetX(), 100);
    ASSERT_TRUE(zoom.ZoomIn());     // 1.7: 1700 x 850
    EXPECT_EQ(zoom.OffsetX(), 141); // trunc(100 / 1200 * 1700)
    EXPECT_EQ(zoom.OffsetY(), 0);   // trunc(-49 / 600 * 850) clamped
    ASSERT_TRUE(zoom.ZoomOut());    // back to 1.2
    EXPECT_EQ(zoom.OffsetX(), 99);  // trunc(141 / 1700 * 1200)
    EXPECT_EQ(zoom.OffsetY(), -49);
}

// Fullsize shows the picture at 1:1 and sets the factor to 1 / FitScale, so later zoom steps carry
// on from there. The view is centred: (4000 - 1000)/2 + 1 = 1501 and (3000 - 700)/2 + 1 = 1151.
TEST(ZoomState, FullsizeShowsOwnSizeCentredAndFitReturns) {
    const struct {
        const char* name;
        int width, height;
        ViewRect image;
        int offsetX, offsetY;
    } cases[] = {
        {"large picture shows its middle", 4000, 3000, {0, 5, 4000, 3000}, 1501, 1151},
        {"small picture stays small, centred", 300, 200, {0, 5, 300, 200}, -349, -249},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZoomState zoom;
        zoom.Recompute(1000, 707, c.width, c.height);
        ASSERT_TRUE(zoom.Fullsize());
        EXPECT_FALSE(zoom.Fullsize()); // already there
        EXPECT_EQ(zoom.Mode(), ZoomMode::Fullsize);
        EXPECT_DOUBLE_EQ(zoom.Scale(), 1.0);
        EXPECT_FLOAT_EQ(zoom.Factor(), static_cast<float>(1.0 / zoom.FitScale()));
        EXPECT_EQ(zoom.ImageRect(), c.image);
        EXPECT_EQ(zoom.OffsetX(), c.offsetX);
        EXPECT_EQ(zoom.OffsetY(), c.offsetY);
        // ZoomToFit reports a change even for the small picture, whose scale is already 1, because
        // the mode still changes back to fit.
        ASSERT_TRUE(zoom.ZoomToFit());
        EXPECT_FALSE(zoom.ZoomToFit());
        EXPECT_LE(zoom.Scale(), 1.0);
        EXPECT_FLOAT_EQ(zoom.Factor(), 1.0f);
    }
}

// Offsets are clamped to the range 0 to picture - area on each axis, here 0 to 3000 and 0 to 2300.
// A scroll moves 10 pixels and returns false when it is already at a limit.
TEST(ZoomState, ScrollingAndPanningStayInsideThePicture) {
    ZoomState zoom;
    zoom.Recompute(1000, 707, 4000, 3000);
    zoom.Fullsize(); // 4000 x 3000 in 1000 x 700, offsets 1501, 1151
    ASSERT_TRUE(zoom.Pan(-2000, -2000));
    EXPECT_EQ(zoom.OffsetX(), 0);
    EXPECT_EQ(zoom.OffsetY(), 0);
    EXPECT_FALSE(zoom.ScrollLeft());
    EXPECT_FALSE(zoom.ScrollUp());
    EXPECT_TRUE(zoom.ScrollDown());
    EXPECT_EQ(zoom.OffsetY(), 10);
    ASSERT_TRUE(zoom.Pan(5000, 5000));
    EXPECT_EQ(zoom.OffsetX(), 3000);
    EXPECT_EQ(zoom.OffsetY(), 2300);
    EXPECT_FALSE(zoom.ScrollRight());
    EXPECT_FALSE(zoom.ScrollDown());
    EXPECT_TRUE(zoom.ScrollUp());
    EXPECT_EQ(zoom.OffsetY(), 2290);

    // A picture that fits on one axis only pans on the other.
    ZoomState wide;
    // A 3000 x 500 picture fits vertically (500 < 700), so y keeps its centred value while Pan
    // still returns true for the move in x.
    wide.Recompute(1000, 707, 3000, 500);
    wide.Fullsize();
    const int y = wide.OffsetY();
    ASSERT_TRUE(wide.Pan(50, 50));
    EXPECT_EQ(wide.OffsetY(), y);
    EXPECT_TRUE(wide.ExtendsPastArea());
}

// When the area grows to 2000 x 1400, the old offsets 3000 and 2300 are clamped to the new limits
// 2000 and 1600. At 5000 x 4000 both axes fit and are centred: (4000 - 5000)/2 + 1 = -499.
TEST(ZoomState, AResizeKeepsAZoomedPictureInPlace) {
    ZoomState zoom;
    zoom.Recompute(1000, 707, 4000, 3000);
    zoom.Fullsize();
    zoom.Pan(5000, 5000); // the bottom-right corner: 3000, 2300
    zoom.Recompute(2000, 1407, 4000, 3000);
    EXPECT_EQ(zoom.OffsetX(), 2000);
    EXPECT_EQ(zoom.OffsetY(), 1600);
    zoom.Recompute(5000, 4007, 4000, 3000); // now the picture fits: centred
    EXPECT_EQ(zoom.OffsetX(), -499);
    EXPECT_EQ(zoom.OffsetY(), -499);
}

// The expected corner is the negated offset on x and 5 minus the offset on y, over an area 2 rows
// shorter than the client. Traced: 800 x 600 shrinks to 400 x 300, so x = -((400 - 400)/2 + 1) =
// -1 and y = 5 - ((300 - 398)/2 + 1) = 53. A 0 x 0 picture gives an all-zero rectangle.
TEST(ZoomState, PreviewPlacementCentresTheFittedPicture) {
    const struct {
        int clientWidth, clientHeight, width, height;
        ViewRect expected;
    } cases[] = {
        {400, 400, 800, 600, {-1, 53, 400, 300}}, // x (400-400)/2+1, y (300-398)/2+1 = -48
        {400, 400, 100, 50, {149, 178, 100, 50}}, // never enlarged
        {400, 400, 0, 0, {0, 0, 0, 0}},           // nothing to place
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewPlacement(c.clientWidth, c.clientHeight, c.width, c.height), c.expected);
    }
}

} // namespace
} // namespace viewer
