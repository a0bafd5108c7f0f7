/*
 * Tests picture fitting in two steps. ComputeFit plans whether to turn a picture, the target size
 * and the source rectangle in picture pixels, from the picture and cell sizes and the crop and
 * rotate options. RenderFit then applies that plan to a CxImage and yields a FittedPicture, and
 * LoadAndFit reads a file first and reports a reason when it can't. The rendered checks use the
 * striped test picture, whose green edges, red left half and blue right half show what was kept,
 * cut or turned.
 */
#include "print/PictureFit.h"

#include "PrintTestPictures.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

using printtest::kBlue;
using printtest::kGreen;
using printtest::kRed;
using printtest::TopDownColor;

TEST(PictureFit, PlansTurnAndSourceRectangle) {
    struct Size {
        int width, height;
    };
    // The source rectangle is left, top, right, bottom in picture pixels. Where it reaches past
    // the picture, the excess becomes empty bands.
    struct Row {
        const char* name;
        Size picture, cell;
        bool crop, rotate;
        bool turned;
        Size target;
        ImageRect source;
    };
    // clang-format off
    const Row rows[] = {
        {"landscape into portrait cell is turned",
         {3000, 2000}, {400, 600}, true, true,   true, {600, 400}, {0, 0, 3000, 2000}},
        {"landscape cropped at its sides without turning",
         {3000, 2000}, {400, 600}, true, false,  false, {400, 600}, {833, 0, 2166, 2000}},
        {"landscape whole: bands above and below",
         {3000, 2000}, {400, 600}, false, false, false, {400, 600}, {0, -1250, 3000, 3250}},
        {"square whole: equal bands",
         {1000, 1000}, {400, 600}, false, true,  false, {400, 600}, {0, -250, 1000, 1250}},
        {"square cropped: full height",
         {1000, 1000}, {400, 600}, true, true,   false, {400, 600}, {166, 0, 832, 1000}},
        {"portrait into portrait stays",
         {2000, 3000}, {400, 600}, true, true,   false, {400, 600}, {0, 0, 2000, 3000}},
        {"portrait into landscape cell is turned",
         {2000, 3000}, {600, 400}, true, true,   true, {400, 600}, {0, 0, 2000, 3000}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cropped landscape row: a 400 × 600 cell keeps the full 2000 height and 2000 × 400 / 600
        // = 1333 of the width, centred from (3000 − 1333) / 2 = 833 to 2166. Shown whole, it needs
        // 3000 × 600 / 400 = 4500 of height, so the rectangle runs from −1250 to 3250.
        const print::FitPlan plan = print::ComputeFit(
            r.picture.width, r.picture.height, r.cell.width, r.cell.height, r.crop, r.rotate);
        // A turned plan's target is the cell with its sides swapped. A square never turns, because
        // turning gains nothing.
        EXPECT_EQ(plan.rotate, r.turned);
        EXPECT_EQ(plan.targetWidth, r.target.width);
        EXPECT_EQ(plan.targetHeight, r.target.height);
        EXPECT_EQ(plan.source, r.source);
    }
}

namespace {

// The striped 300 × 200 picture fitted into a 200 × 300 cell.
print::FittedPicture FitStriped(bool crop, bool rotate) {
    // Fits the 300 × 200 picture, with green columns 0–29 and 270–299, red 30–149 and blue
    // 150–269, into a cell of the opposite orientation.
    print::FittedPicture out;
    EXPECT_TRUE(print::RenderFit(printtest::StripedPicture(300, 200),
                                 print::ComputeFit(300, 200, 200, 300, crop, rotate), out));
    return out;
}

} // namespace

TEST(PictureFit, TurnedPictureIsTurnedClockwise) {
    const print::FittedPicture out = FitStriped(true, true);
    EXPECT_EQ(out.width, 200);
    EXPECT_EQ(out.height, 300);
    EXPECT_EQ(out.placed, (ImageRect{0, 0, 200, 300}));
    EXPECT_TRUE(out.turned);
    // out.pixels stays upright, and AsDrawn applies the clockwise turn the way a drawing target
    // would. After the turn, the picture's columns run down the 300 rows.
    const CxImage drawn = printtest::AsDrawn(out);
    ASSERT_EQ(drawn.Width(), 200u);
    ASSERT_EQ(drawn.Height(), 300u);
    // The picture's left edge is now at the top.
    EXPECT_EQ(TopDownColor(drawn, 100, 10), kGreen);
    EXPECT_EQ(TopDownColor(drawn, 100, 80), kRed);
    EXPECT_EQ(TopDownColor(drawn, 100, 220), kBlue);
    EXPECT_EQ(TopDownColor(drawn, 100, 290), kGreen);
}

TEST(PictureFit, CropToFitCutsTheSidesAway) {
    const print::FittedPicture out = FitStriped(true, false);
    EXPECT_EQ(out.placed, (ImageRect{0, 0, 200, 300}));
    // Without turning, only 200 × 200 / 300 = 133 source columns fit, from 83 to 216. Both green
    // edges fall outside them.
    EXPECT_EQ(TopDownColor(out.pixels, 2, 150), kRed) << "the green edge is cropped";
    EXPECT_EQ(TopDownColor(out.pixels, 197, 150), kBlue);
}

TEST(PictureFit, WholePictureLeavesEqualBands) {
    const print::FittedPicture out = FitStriped(false, false);
    EXPECT_EQ(out.width, 200);
    EXPECT_EQ(out.height, 300);
    // The 300-wide picture scales to 200 × 133.3, centred in 300 rows: bands of 83 above and 83
    // below, 134 rows placed. Only the placed part is stored in pixels.
    EXPECT_EQ(out.placed, (ImageRect{0, 83, 200, 217}));
    EXPECT_EQ(out.pixels.Width(), 200u);
    EXPECT_EQ(out.pixels.Height(), 134u);
    EXPECT_EQ(TopDownColor(out.pixels, 5, 67), kGreen) << "the whole width shows";
}

TEST(PictureFit, TurnCarriesTheBandsAlong) {
    // A tall picture shown whole in a landscape cell is turned; its bands,
    // left and right before the turn, end up above and below.
    const CxImage picture = printtest::SolidPicture(200, 400, kRed);
    print::FittedPicture out;
    ASSERT_TRUE(print::RenderFit(picture, print::ComputeFit(200, 400, 600, 400, false, true), out));
    EXPECT_EQ(out.width, 600);
    EXPECT_EQ(out.height, 400);
    // Before the turn: 400 × 600 with the 200 × 400 picture scaled to 300 × 600, centred.
    EXPECT_EQ(out.placed, (ImageRect{0, 50, 600, 350}));
    EXPECT_EQ(out.pixels.Width(), 300u) << "kept upright; the drawing turns it";
    EXPECT_EQ(out.pixels.Height(), 600u);
    EXPECT_EQ(printtest::AsDrawn(out).Width(), 600u);
}

TEST(PictureFit, PalettePicturesComeOutInColour) {
    CxImage picture(40, 20, 8);
    picture.SetPaletteColor(1, kBlue);
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 20; ++y) {
            picture.SetPixelIndex(x, y, 1);
        }
    }
    print::FittedPicture out;
    // The picture and cell have equal proportions and orientation, so the 8-bit palette picture is
    // only scaled by two. It comes out as 24-bit true colour.
    ASSERT_TRUE(print::RenderFit(picture, print::ComputeFit(40, 20, 80, 40, true, true), out));
    EXPECT_EQ(out.pixels.GetBpp(), 24u);
    EXPECT_EQ(TopDownColor(out.pixels, 40, 20), kBlue);
}

TEST(PictureFit, UnreadableFilesFailWithAReason) {
    testsupport::ScopedTestHome home;
    const std::string broken = home.Temp() + "/jpeg_header_then_text.jpg";
    testsupport::WriteFile(broken, "\xff\xd8\xff\xe0 this is not a picture");
    const std::string empty = home.Temp() + "/empty.png";
    testsupport::WriteFile(empty, "");
    // The cases are corrupt contents, a zero-byte file and a path never written. Each must fail
    // and leave a non-empty error.
    for (const std::string& path : {broken, empty, home.Temp() + "/deleted.jpg"}) {
        print::FittedPicture out;
        std::string error;
        EXPECT_FALSE(print::LoadAndFit(path, 40, 60, true, true, out, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    print::FittedPicture out;
    // An empty CxImage fails as well, even with a plan made from zero sizes.
    EXPECT_FALSE(print::RenderFit(CxImage(), print::ComputeFit(0, 0, 40, 60, true, true), out));
}

TEST(PictureFit, LoadsBigPhotosReducedButLargeEnough) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Temp() + "/big_landscape.jpg";
    ASSERT_TRUE(printtest::WritePicture(printtest::StripedPicture(2400, 1600), path));
    print::FittedPicture out;
    std::string error;
    ASSERT_TRUE(print::LoadAndFit(path, 200, 300, true, true, out, error)) << error;
    EXPECT_EQ(out.width, 200);
    EXPECT_EQ(out.height, 300);
    EXPECT_EQ(out.placed, (ImageRect{0, 0, 200, 300}));
    // Thresholds rather than exact colours, since JPEG saving and the reduced load blend pixels.
    // Drawn row 80 maps to source column 640, inside the red band 240–1199.
    const RgbQuad top = TopDownColor(printtest::AsDrawn(out), 100, 80);
    EXPECT_GT(top.red, 200) << "red on top after the turn";
    EXPECT_LT(top.blue, 60);
}
