/*
 * Checks the pure helpers behind resizing against tables of inputs: the target size from
 * FitWithin, the copy name from ResizedCopyPath, the refusals from CheckResizeOptions, and
 * ParseSize.
 */
#include "batch/ResizeOptions.h"

#include <gtest/gtest.h>

using namespace batch;

TEST(ResizeOptions, CopiesFitTheLongerSideRoundingHalfUp) {
    // The longer side becomes max, and the shorter side is scaled by max over the longer side,
    // rounded half up and kept at least 1. Only a longer side under max, or a zero side, gives no
    // copy; a side equal to max still gets one.
    struct Case {
        std::uint32_t width, height;
        int max;
        std::optional<PixelSize> size;
    } cases[] = {
        {4000, 3000, 800, PixelSize{800, 600}},
        {3000, 4000, 800, PixelSize{600, 800}},
        {640, 480, 800, std::nullopt}, // already fits: no copy
        {800, 600, 800, PixelSize{800, 600}},
        {801, 3, 800, PixelSize{800, 3}},    // 2.996 → 3
        {1600, 3, 800, PixelSize{800, 2}},   // 1.5 → 2, half up
        {1600, 1, 800, PixelSize{800, 1}},   // 0.5 → 1
        {100000, 1, 800, PixelSize{800, 1}}, // never below one pixel
        {4000, 3001, 10, PixelSize{10, 8}},  // 7.5025 → 8
        {4000, 2999, 10, PixelSize{10, 7}},  // 7.4975 → 7
        {4294967295u, 2, 16777216, PixelSize{16777216, 1}},
        {0, 10, 800, std::nullopt},
    };
    // The near-limit row pairs a width at the 32-bit maximum with 1<<24, the largest size
    // ParseSize lets through.
    for (const Case& c : cases) {
        EXPECT_EQ(FitWithin(c.width, c.height, c.max), c.size) << c.width << "x" << c.height;
    }
}

TEST(ResizeOptions, CopyNamesAndRefusedOptions) {
    // The append text goes before the last extension of the file name only; dots in folder names
    // are ignored, and the extension becomes .jpg in each case.
    EXPECT_EQ(ResizedCopyPath("/p/name.jpg", "_resized"), "/p/name_resized.jpg");
    EXPECT_EQ(ResizedCopyPath("/p/x.png", "_resized"), "/p/x_resized.jpg");
    EXPECT_EQ(ResizedCopyPath("/p/x.tar.gz", "-s"), "/p/x.tar-s.jpg");
    EXPECT_EQ(ResizedCopyPath("/p.d/raw", "-s"), "/p.d/raw-s.jpg");

    // A size below 10 is too small, empty append text is refused, and a slash is refused as a
    // separator.
    struct Case {
        ResizeOptions options;
        ResizeProblem problem;
    } cases[] = {
        {{800, "_resized"}, ResizeProblem::None}, {{10, "_s"}, ResizeProblem::None},
        {{9, "_s"}, ResizeProblem::TooSmall},     {{0, "_s"}, ResizeProblem::TooSmall},
        {{800, ""}, ResizeProblem::NoAppendText}, {{800, "/../x"}, ResizeProblem::Separator},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckResizeOptions(c.options), c.problem) << c.options.appendText;
    }
    // An empty string parses to 0, and a number that is too large is clamped to 1<<24.
    EXPECT_EQ(ParseSize("800"), 800);
    EXPECT_EQ(ParseSize(""), 0);
    EXPECT_EQ(ParseSize("99999999999999"), 1 << 24) << "saturates";
}
