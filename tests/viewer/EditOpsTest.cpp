#include "viewer/EditOps.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

CxImage Filled(std::uint32_t width, std::uint32_t height, RgbQuad colour) {
    CxImage picture(width, height, 24);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            picture.SetPixelColor(x, y, colour);
        }
    }
    return picture;
}

TEST(EditOps, SelectionOnScreenBecomesPicturePixels) {
    struct Case {
        TrackRect selection;
        ViewRect onScreen;
        ImageRect pixels;
    };
    const Case cases[] = {
        // Shown at half size at (10, 20): offsets doubled.
        {{20, 30, 60, 45}, {10, 20, 100, 50}, {20, 20, 100, 50}},
        // Truncated toward zero: 3 screen pixels at 200/70 are 8.57 pixels.
        {{10, 20, 13, 23}, {10, 20, 70, 35}, {0, 0, 8, 8}},
        // Past the picture's edges: clipped to it.
        {{-50, -50, 500, 500}, {10, 20, 100, 50}, {0, 0, 200, 100}},
        // Drawn backwards: the same rectangle.
        {{60, 45, 20, 30}, {10, 20, 100, 50}, {20, 20, 100, 50}},
        // Wholly off the picture: nothing.
        {{200, 200, 300, 300}, {10, 20, 100, 50}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionToPixels(c.selection, c.onScreen, 200, 100), c.pixels)
            << c.selection.left << "," << c.selection.top;
    }
}

TEST(EditOps, RedEyeStaysInsideASelectionAtTheBorderAndLeavesNoSelection) {
    const RgbQuad red{30, 30, 220, 0}; // blue, green, red
    CxImage picture = Filled(40, 30, red);
    // The top rows, touching the top, left and right edges.
    ASSERT_TRUE(RemoveRedEyeIn(picture, ImageRect{0, 0, 40, 6}));
    EXPECT_FALSE(picture.SelectionIsValid());
    // Row 0 from the top is the last bottom-up row; its middle lost its red.
    EXPECT_LT(picture.GetPixelColor(20, 29).red, 200);
    EXPECT_LT(picture.GetPixelColor(20, 24).red, 220);
    // Below the selection nothing changed.
    for (std::uint32_t y = 0; y < 24; ++y) {
        ASSERT_EQ(picture.GetPixelColor(20, y).red, 220) << y;
    }
    // And a later edit reaches the whole picture.
    ASSERT_TRUE(picture.Invert());
    EXPECT_EQ(picture.GetPixelColor(5, 5).red, 255 - 220);
}

TEST(EditOps, CropKeepsExactlyTheSelectedPixels) {
    CxImage picture = Filled(50, 40, RgbQuad{0, 0, 0, 0});
    picture.SetPixelColor(10, 40 - 1 - 5, RgbQuad{255, 255, 255, 0}); // (10, 5) from the top
    ASSERT_TRUE(CropToPixels(picture, ImageRect{10, 5, 30, 35}));
    EXPECT_EQ(picture.Width(), 20u);
    EXPECT_EQ(picture.Height(), 30u);
    EXPECT_EQ(picture.GetPixelColor(0, 29).red, 255); // its top-left corner
    EXPECT_FALSE(CropToPixels(picture, ImageRect{}));
}

TEST(EditOps, AdjustValuesKeepToTheSlidersAndResetKeepsOneSharpenPass) {
    const AdjustValues wild{99, -3, 400, -101};
    EXPECT_EQ(wild.Clamped(), (AdjustValues{10, 0, 255, -100}));
    EXPECT_EQ((AdjustValues{4, 3, 20, -30}).AfterReset(), (AdjustValues{0, 1, 20, -30}));
    EXPECT_EQ((TintValues{-300, 12, 256}).Clamped(), (TintValues{-255, 12, 255}));

    // Neutral values leave every pixel as it was; one sharpen pass does not.
    CxImage picture = Filled(12, 12, RgbQuad{90, 90, 90, 0});
    picture.SetPixelColor(6, 6, RgbQuad{200, 200, 200, 0});
    CxImage same(picture);
    ASSERT_TRUE(ApplyAdjust(same, AdjustValues{}));
    EXPECT_EQ(same.GetPixelColor(6, 6), picture.GetPixelColor(6, 6));
    EXPECT_EQ(same.GetPixelColor(5, 6), picture.GetPixelColor(5, 6));
    CxImage sharpened(picture);
    ASSERT_TRUE(ApplyAdjust(sharpened, AdjustValues{}.AfterReset()));
    EXPECT_LT(sharpened.GetPixelColor(5, 6).red, 90); // the halo of one pass
}

TEST(EditOps, AdjustPreviewFitsInThreeHundredPixels) {
    CxImage preview;
    ASSERT_TRUE(MakeAdjustPreview(Filled(1200, 600, RgbQuad{10, 20, 30, 0}), preview));
    EXPECT_LE(preview.Width(), kAdjustPreviewSide);
    EXPECT_LE(preview.Height(), kAdjustPreviewSide);
}

} // namespace
} // namespace viewer
