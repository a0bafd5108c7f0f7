// The pixel operations of the image object and their computations.

#include "ImageTestUtil.h"

#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

using imagingtest::Pattern;
using imagingtest::SamePixels;

namespace {

// Fills every pixel of a 24-bit picture with one colour, so blur, sharpen and resample results can
// be checked against the same flat picture at the new size.
CxImage Uniform(std::uint32_t w, std::uint32_t h, RgbQuad colour) {
    CxImage image(w, h, 24);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            image.SetPixelColor(x, y, colour);
        }
    }
    return image;
}

// Sets the same palette index in every pixel of an 8-bit picture; it writes an index, not a
// colour, so the tests below compare indices.
CxImage GreyUniform(std::uint32_t w, std::uint32_t h, std::uint8_t value) {
    CxImage image(w, h, 8);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            image.SetPixelIndex(x, y, value);
        }
    }
    return image;
}

// Straightforward blur of one channel: rows, then columns, each renormalised
// at the ends and rounded half up.
std::vector<int> ReferenceBlur(const std::vector<int>& in, int w, int h,
                               const std::vector<float>& kernel) {
    // For an odd kernel the centre tap is at half; a 7-cell kernel gives half 3, so tap k reads
    // from offset k − 3, covering −3 … +3 around the pixel.
    const int half = static_cast<int>(kernel.size()) / 2;
    // One one-dimensional pass: rows true runs along x, false along y. Each pass returns a fresh
    // buffer, so src is never read while it is being written.
    auto pass = [&](const std::vector<int>& src, bool rows) {
        std::vector<int> out(src.size());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double sum = 0, weight = 0;
                for (int k = 0; k < static_cast<int>(kernel.size()); ++k) {
                    const int sx = rows ? x + k - half : x, sy = rows ? y : y + k - half;
                    // Taps outside the picture are skipped and their kernel weight is left out of
                    // weight, so dividing by weight renormalises at the borders. The centre tap is
                    // always inside, so weight includes it.
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                        continue;
                    }
                    sum += kernel[static_cast<std::size_t>(k)] *
                           src[static_cast<std::size_t>(sy * w + sx)];
                    weight += kernel[static_cast<std::size_t>(k)];
                }
                // Rounds half up: an average of 12.5 becomes 13 and 12.49 becomes 12. The value is
                // rounded to an int after each pass, not only at the end.
                out[static_cast<std::size_t>(y * w + x)] =
                    static_cast<int>(std::floor(sum / weight + 0.5));
            }
        }
        return out;
    };
    // Horizontal first, and the rounded horizontal result feeds the vertical pass; this is the
    // order GaussianBlur's output is compared against.
    return pass(pass(in, true), false);
}

// Taps sum to 15 − 8 = 7; with divisor 7 a flat area gives (15v − 8v) / 7 = v.
const std::vector<std::int32_t> kSharpen = {-1, -1, -1, -1, 15, -1, -1, -1, -1};

} // namespace

// The cases expect 2 × |radius| + 1 cells, so −10 gives the same 21 cells as 10. Each kernel sums
// to 1 and is symmetric.
TEST(GaussianKernel, SizesAndShape) {
    struct Case {
        float radius;
        std::size_t cells;
    } cases[] = {{0, 1}, {1, 3}, {2, 5}, {5, 11}, {10, 21}, {-10, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const std::vector<float> k = CxImage::GaussianKernel(c.radius);
        ASSERT_EQ(k.size(), c.cells);
        EXPECT_NEAR(std::accumulate(k.begin(), k.end(), 0.0), 1.0, 1e-5);
        // Only the first half is walked; each cell is checked against its mirror and must be
        // smaller than its inner neighbour.
        for (std::size_t i = 0; i < k.size() / 2; ++i) {
            EXPECT_FLOAT_EQ(k[i], k[k.size() - 1 - i]);
            EXPECT_LT(k[i], k[i + 1]); // rising to a peak at the centre
        }
    }
    // Radius 1: sigma 0.75, reach 1.5; the outer cells average exp(-t²/1.125)
    // over t in (0.5, 1.5].
    const std::vector<float> k = CxImage::GaussianKernel(1);
    // Numerical average of the Gaussian over each cell: 50 samples at t = 0.52 … 1.5 for an outer
    // cell, 51 samples at t = −0.5 … 0.5 for the centre.
    double outer = 0, centre = 0;
    for (int j = 1; j <= 50; ++j) {
        outer += std::exp(-std::pow(0.5 + 0.02 * j, 2) / 1.125) / 50;
    }
    for (int j = 0; j <= 50; ++j) {
        centre += std::exp(-std::pow(-0.5 + 0.02 * j, 2) / 1.125) / 51;
    }
    // Two outer cells and one centre make the total, so dividing by 2 × outer + centre gives the
    // normalised cell values.
    EXPECT_NEAR(k[0], outer / (2 * outer + centre), 1e-6);
    EXPECT_NEAR(k[1], centre / (2 * outer + centre), 1e-6);
}

// Each colour channel of GaussianBlur(3) is checked against ReferenceBlur with the same kernel. A
// pixel counts as wrong only when it is more than 1 away.
TEST(GaussianBlur, MatchesTheSeparableComputation) {
    // The second is large enough to be worked on in bands, one per core.
    for (const auto& [w, h] : {std::pair<std::uint32_t, std::uint32_t>{13, 9}, {700, 600}}) {
        SCOPED_TRACE(w);
        CxImage image = Pattern(w, h, 24);
        CxImage blurred(image);
        ASSERT_TRUE(blurred.GaussianBlur(3));
        EXPECT_EQ(blurred.GetProgress(), 100);
        const std::vector<float> kernel = CxImage::GaussianKernel(3);
        // Counts channel values more than 1 away from the reference, over all three channels.
        int off = 0;
        for (int c = 0; c < 3; ++c) {
            std::vector<int> channel;
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    // Reads the stored row bytes, 3 per pixel. Source and result are read the same
                    // way, so the byte order of the channels does not matter here.
                    channel.push_back(image.GetBits(y)[3 * x + static_cast<std::uint32_t>(c)]);
                }
            }
            const std::vector<int> expected = ReferenceBlur(channel, w, h, kernel);
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    // Float sums against double sums may differ at an exact half.
                    const int got = blurred.GetBits(y)[3 * x + static_cast<std::uint32_t>(c)];
                    off += std::abs(got - expected[y * w + x]) > 1;
                }
            }
        }
        // Differences of exactly 1 are allowed; anything larger is counted.
        EXPECT_EQ(off, 0);
    }
}

TEST(GaussianBlur, KeepsUniformPicturesAndRestoresOutsideTheSelection) {
    // Edge renormalisation keeps a flat picture flat, even with a kernel
    // longer than the picture.
    for (auto [w, h, r] : {std::tuple{20u, 15u, 5.0f}, std::tuple{2u, 3u, 10.0f}}) {
        // The second case blurs a 2 × 3 picture with radius 10, whose 21-cell kernel reaches far
        // past every edge.
        CxImage flat = Uniform(w, h, MakeRgb(90, 140, 200));
        CxImage blurred(flat);
        ASSERT_TRUE(blurred.GaussianBlur(r));
        EXPECT_TRUE(SamePixels(flat, blurred));
    }
    // A checkerboard (a linear pattern would come through a symmetric
    // kernel unchanged).
    CxImage image(20, 20, 24);
    for (std::uint32_t y = 0; y < 20; ++y) {
        for (std::uint32_t x = 0; x < 20; ++x) {
            // Neighbouring pixels alternate between 0 and 255, so any blur inside the selection
            // changes them.
            const std::uint8_t v = ((x + y) & 1) ? 255 : 0;
            image.SetPixelColor(x, y, MakeRgb(v, v, v));
        }
    }
    // The asserts below treat (2, 2) and (15, 15) as outside this rectangle and (10, 10) as inside
    // it.
    image.AddSelectionRect(ImageRect{5, 15, 15, 5}, 255);
    CxImage blurred(image);
    ASSERT_TRUE(blurred.GaussianBlur(4));
    // Outside the selection the blurred picture must keep the original pixels.
    EXPECT_EQ(blurred.GetPixelColor(2, 2), image.GetPixelColor(2, 2));
    EXPECT_EQ(blurred.GetPixelColor(15, 15), image.GetPixelColor(15, 15));
    EXPECT_NE(blurred.GetPixelColor(10, 10), image.GetPixelColor(10, 10));
}

TEST(GaussianBlur, PalettePicturesKeepTheirDepthAndPalette) {
    // A 4-bit palette picture is blurred but must come back at 4 bits with its palette untouched.
    CxImage image = Pattern(16, 16, 4);
    CxImage blurred(image);
    ASSERT_TRUE(blurred.GaussianBlur(2));
    EXPECT_EQ(blurred.GetBpp(), 4u);
    EXPECT_TRUE(std::equal(image.GetPalette().begin(), image.GetPalette().end(),
                           blurred.GetPalette().begin()));
    // A flat 8-bit picture keeps its depth, and index 77 survives the renormalised blur.
    CxImage grey = GreyUniform(8, 8, 77);
    ASSERT_TRUE(grey.GaussianBlur(2));
    EXPECT_EQ(grey.GetBpp(), 8u);
    EXPECT_EQ(grey.GetPixelIndex(0, 0), 77);
}

// Each failure leaves an exact message naming the method; setting the escape flag beforehand makes
// the call stop and report "stopped".
TEST(GaussianBlur, EveryFailureSaysWhy) {
    CxImage empty;
    EXPECT_FALSE(empty.GaussianBlur(2));
    EXPECT_EQ(empty.GetLastError(), "CxImage::GaussianBlur : no picture");
    CxImage stopped = Pattern(8, 8, 4);
    stopped.SetEscape(true);
    EXPECT_FALSE(stopped.GaussianBlur(2));
    EXPECT_EQ(stopped.GetLastError(), "CxImage::GaussianBlur : stopped");
}

// With divisor 7 a flat v stays v inside the picture. At a corner only 15 − 3 = 12 of the weight
// is inside, and at an edge 15 − 5 = 10; the edge rule must rescale these so the flat picture
// stays unchanged.
TEST(Convolve, SharpeningUniformGreyChangesNothingAtEdgesAndCorners) {
    for (std::uint8_t v : {0, 1, 128, 200, 255}) {
        SCOPED_TRACE(int{v});
        CxImage rgb = Uniform(6, 5, MakeRgb(v, v, v));
        CxImage sharpened(rgb);
        ASSERT_TRUE(sharpened.Convolve(kSharpen, 3, 7, 0));
        EXPECT_TRUE(SamePixels(rgb, sharpened));
        CxImage grey = GreyUniform(6, 5, v);
        CxImage sharpenedGrey(grey);
        ASSERT_TRUE(sharpenedGrey.Convolve(kSharpen, 3, 7, 0));
        EXPECT_TRUE(SamePixels(grey, sharpenedGrey));
    }
}

TEST(Convolve, EdgeRuleDivisorAndOffset) {
    // 3 × 3 grey picture, values 10 … 90 row by row from the top.
    CxImage image(3, 3, 8);
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            image.SetPixelIndex(x, 2 - y, static_cast<std::uint8_t>(10 * (3 * y + x + 1)));
        }
    }
    // Mean filter: every tap is 1, so the sum of in-picture taps C is 9 inside and smaller at
    // borders.
    const std::vector<std::int32_t> box(9, 1); // T = 9
    CxImage mean(image);
    ASSERT_TRUE(mean.Convolve(box, 3, 9, 0));
    // At a border the expectations scale S by T / (d × C). For the top-left corner that is 120 × 9
    // / 36 = 30; for the top middle it is 210 × 9 / 54 = 35.
    EXPECT_EQ(mean.GetPixelIndex(1, 1), 50); // C = T: S / d = 450 / 9
    EXPECT_EQ(mean.GetPixelIndex(0, 2), (10 + 20 + 40 + 50) * 9 / (9 * 4)); // corner, C = 4
    EXPECT_EQ(mean.GetPixelIndex(1, 2), (10 + 20 + 30 + 40 + 50 + 60) * 9 / (9 * 6));

    // Identity kernel with offset 300: the centre 50 becomes 350 and is clamped to 255.
    const std::vector<std::int32_t> identity = {0, 0, 0, 0, 1, 0, 0, 0, 0};
    CxImage offset(image);
    ASSERT_TRUE(offset.Convolve(identity, 3, 1, 300)); // clamped
    EXPECT_EQ(offset.GetPixelIndex(1, 1), 255);
    CxImage noDivisor(image);
    // With divisor 0 the result is offset plus raw sum, without the border rescaling. The centre
    // gives −100 + 450 = 350, clamped to 255; the corner gives −100 + 120.
    ASSERT_TRUE(noDivisor.Convolve(box, 3, 0, -100)); // o + S
    EXPECT_EQ(noDivisor.GetPixelIndex(1, 1), 255);
    EXPECT_EQ(noDivisor.GetPixelIndex(0, 2), 20); // -100 + 120

    CxImage unchanged(image);
    // A kernel of even size (2) fails, and so does size 5 with only 9 entries. Neither call may
    // touch the pixels.
    EXPECT_FALSE(unchanged.Convolve(std::vector<std::int32_t>(4, 1), 2, 1, 0));
    EXPECT_FALSE(unchanged.Convolve(box, 5, 1, 0));
    EXPECT_TRUE(SamePixels(image, unchanged));
}

TEST(AdjustLight, TableComputation) {
    // Brightness 0 and contrast 0 give the identity table.
    const std::vector<std::uint8_t> identity = CxImage::LightTable(0, 0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(identity[static_cast<std::size_t>(i)], i);
    }
    for (int b : {-200, -50, 0, 50, 127, 200}) {
        // Contrast −100 flattens every entry to 128 + brightness, clamped, so −200 gives 0 and 200
        // gives 255.
        const std::vector<std::uint8_t> flat = CxImage::LightTable(b, -100);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(flat[static_cast<std::size_t>(i)], std::clamp(128 + b, 0, 255)) << b;
        }
    }
    // Brightness 10 and contrast 50 follow (i − 128) × 1.5 + 138.5. At i = 128 that is 138.5,
    // which truncates to 138.
    const std::vector<std::uint8_t> t = CxImage::LightTable(10, 50);
    EXPECT_EQ(t[0], 0);     // -53.5 truncated, clamped
    EXPECT_EQ(t[200], 246); // 72 × 1.5 + 138.5 = 246.5
    EXPECT_EQ(t[128], 138);
}

TEST(AdjustLight, AppliesToPixelsInTheSelectionOrToThePalette) {
    CxImage image = Uniform(4, 4, MakeRgb(100, 150, 200));
    // Selects the bottom two rows. y = 0 is the bottom row and gets +20; y = 3 is the top row and
    // keeps its colour.
    image.AddSelectionRect(ImageRect{0, 2, 4, 0}, 255); // bottom half
    ASSERT_TRUE(image.AdjustLight(20, 0));
    EXPECT_EQ(image.GetPixelColor(0, 0), MakeRgb(120, 170, 220, 255));
    EXPECT_EQ(image.GetPixelColor(0, 3), MakeRgb(100, 150, 200, 255));

    // An 8-bit palette picture changes its palette entries; contrast −100 turns entry 5 into mid
    // grey.
    CxImage palette = Pattern(4, 4, 8);
    const RgbQuad before = palette.GetPaletteColor(5);
    ASSERT_TRUE(palette.AdjustLight(0, -100));
    EXPECT_EQ(palette.GetPaletteColor(5), MakeRgb(128, 128, 128));
    EXPECT_NE(before, palette.GetPaletteColor(5));
}

// The expected greys are (306 R + 601 G + 117 B) >> 10. Pure red gives 78030 >> 10 = 76, pure
// green 149, pure blue 29, and white 261120 >> 10 = 255.
TEST(ToGrayscale, WeightsAndResultDepth) {
    struct Case {
        RgbQuad colour;
        std::uint8_t grey;
    } cases[] = {{MakeRgb(255, 255, 255), 255},
                 {MakeRgb(255, 0, 0), 76},
                 {MakeRgb(0, 255, 0), 149},
                 {MakeRgb(0, 0, 255), 29},
                 {MakeRgb(0, 0, 0), 0}};
    for (const Case& c : cases) {
        CxImage image = Uniform(2, 2, c.colour);
        ASSERT_TRUE(image.ToGrayscale());
        EXPECT_EQ(image.GetBpp(), 8u);
        EXPECT_TRUE(image.IsGrayScale());
        EXPECT_EQ(image.GetPixelIndex(1, 1), c.grey);
    }
    // A 4-bit palette picture is converted to 8 bits, and each pixel takes the weighted grey of
    // its former colour.
    CxImage four = Pattern(5, 3, 4);
    const RgbQuad c = four.GetPixelColor(2, 1);
    ASSERT_TRUE(four.ToGrayscale());
    EXPECT_EQ(four.GetBpp(), 8u);
    EXPECT_EQ(four.GetPixelIndex(2, 1), (306 * c.red + 601 * c.green + 117 * c.blue) >> 10);
}

TEST(Invert, PixelsPalettesAndGreyIndices) {
    CxImage image = Pattern(6, 4, 24);
    // Invert also flips the background colour, so (10, 20, 30) becomes (245, 235, 225).
    image.SetBkColor(MakeRgb(10, 20, 30));
    CxImage inverted(image);
    ASSERT_TRUE(inverted.Invert());
    const RgbQuad a = image.GetPixelColor(3, 2), b = inverted.GetPixelColor(3, 2);
    EXPECT_EQ(b.red, 255 - a.red);
    EXPECT_EQ(b.blue, 255 - a.blue);
    EXPECT_EQ(inverted.GetBkColor(), MakeRgb(245, 235, 225));
    // Inverting twice gives back the original pixels.
    ASSERT_TRUE(inverted.Invert());
    EXPECT_TRUE(SamePixels(image, inverted));

    // On a palette picture the palette entry is what gets inverted.
    CxImage palette = Pattern(6, 4, 8);
    const RgbQuad entry = palette.GetPaletteColor(7);
    ASSERT_TRUE(palette.Invert());
    EXPECT_EQ(palette.GetPaletteColor(7).green, 255 - entry.green);

    CxImage grey = GreyUniform(3, 3, 40);
    // Selects only the bottom row at level 1. The bottom row becomes 255 − 40 = 215, the top row
    // stays 40, and the picture still counts as greyscale.
    grey.AddSelectionRect(ImageRect{0, 1, 3, 0}, 1);
    ASSERT_TRUE(grey.Invert());
    EXPECT_EQ(grey.GetPixelIndex(0, 0), 215);
    EXPECT_EQ(grey.GetPixelIndex(0, 2), 40);
    EXPECT_TRUE(grey.IsGrayScale());
}

TEST(ShiftChannels, ClampsAndHonoursTheSelection) {
    CxImage image = Uniform(3, 3, MakeRgb(250, 5, 100));
    // Only the left column is shifted. 250 + 10 clamps to 255 and 5 − 10 clamps to 0.
    image.AddSelectionRect(ImageRect{0, 3, 1, 0}, 255); // left column
    ASSERT_TRUE(image.ShiftChannels(10, -10, 0));
    EXPECT_EQ(image.GetPixelColor(0, 1), MakeRgb(255, 0, 100, 255));
    EXPECT_EQ(image.GetPixelColor(2, 1), MakeRgb(250, 5, 100, 255));
    CxImage palette = Pattern(3, 3, 4);
    const RgbQuad entry = palette.GetPaletteColor(2);
    // Shifting a palette picture changes its entries: red −255 clamps to 0 and blue +255 clamps to
    // 255.
    ASSERT_TRUE(palette.ShiftChannels(-255, 0, 255));
    EXPECT_EQ(palette.GetPaletteColor(2), MakeRgb(0, entry.green, 255));
}

TEST(CropTo, InsidePartOnlyAndEmptyRectanglesFail) {
    CxImage image = Pattern(10, 8, 24);
    image.AlphaCreate();
    // The picture is 8 rows high and y = 7 is its top row, so this sets the alpha at top-down (1,
    // 0).
    image.AlphaSet(1, 7, 33); // top-down (1, 0)
    CxImage cropped(image);
    // Top-down rectangle clipped to the picture: x 0 … 4 and y 0 … 5, giving a 4 × 5 result.
    ASSERT_TRUE(cropped.CropTo(-5, -3, 4, 5));
    ASSERT_EQ(cropped.Width(), 4u);
    ASSERT_EQ(cropped.Height(), 5u);
    // Top-down (x, y) of the result is top-down (x, y) of the source.
    for (std::uint32_t y = 0; y < 5; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(cropped.GetPixelColor(x, 4 - y), image.GetPixelColor(x, 7 - y));
        }
    }
    // The alpha plane is cropped with the pixels; top-down (1, 0) of the result is (1, 4) in its
    // bottom-up coordinates.
    EXPECT_EQ(cropped.AlphaGet(1, 4), 33);

    CxImage swapped(image);
    // Swapped corners are put in order as x 3 … 9 and y 2 … 6, giving width 6 and height 4. The
    // result's top-left is top-down (3, 2) of the source.
    ASSERT_TRUE(swapped.CropTo(9, 6, 3, 2));
    EXPECT_EQ(swapped.Width(), 6u);
    EXPECT_EQ(swapped.GetPixelColor(0, 3), image.GetPixelColor(3, 7 - 2));

    // A rectangle of zero width, one of zero height, and one wholly right of the 10-wide picture
    // must each fail and leave pixels, alpha and size unchanged.
    for (auto r : {ImageRect{3, 1, 3, 5}, ImageRect{1, 4, 6, 4}, ImageRect{12, 0, 20, 8}}) {
        CxImage unchanged(image);
        EXPECT_FALSE(unchanged.CropTo(r.left, r.top, r.right, r.bottom));
        EXPECT_TRUE(SamePixels(image, unchanged, true));
        EXPECT_EQ(unchanged.Width(), 10u);
    }
    // In a 1-bit picture 13 wide, the crop starts at x = 3, inside a byte. The result's
    // bottom-left is the source's bottom-up (3, 1).
    CxImage bits = Pattern(13, 5, 1);
    ASSERT_TRUE(bits.CropTo(3, 1, 12, 4));
    EXPECT_EQ(bits.GetPixelIndex(0, 0), Pattern(13, 5, 1).GetPixelIndex(3, 1));
}

TEST(Rotate, QuarterTurnsMoveCornersAndPlanes) {
    for (std::uint32_t bpp : {1u, 4u, 8u, 24u}) {
        SCOPED_TRACE(bpp);
        // Runs at depths 1, 4, 8 and 24, with an alpha plane; alpha at (4, 2) is the top-right
        // corner of the 5 × 3 picture.
        CxImage image = Pattern(5, 3, bpp);
        image.AlphaCreate();
        image.AlphaSet(4, 2, 7); // top-right corner
        CxImage left(image);
        ASSERT_TRUE(left.RotateLeft90());
        ASSERT_EQ(left.Width(), 3u);
        ASSERT_EQ(left.Height(), 5u);
        // Counter-clockwise: the top-right corner becomes the top-left.
        EXPECT_EQ(left.GetPixelColor(0, 4), image.GetPixelColor(4, 2));
        // The source's top-left ends up at the bottom-left of the left-turned picture.
        EXPECT_EQ(left.GetPixelColor(0, 0), image.GetPixelColor(0, 2));
        EXPECT_EQ(left.AlphaGet(0, 4), 7);
        CxImage right(image);
        ASSERT_TRUE(right.RotateRight90());
        // Clockwise: the top-left corner becomes the top-right.
        EXPECT_EQ(right.GetPixelColor(2, 4), image.GetPixelColor(0, 2));
        // A right turn followed by a left turn must restore the pixels, checked with SamePixels'
        // third argument set to true.
        ASSERT_TRUE(right.RotateLeft90());
        EXPECT_TRUE(SamePixels(image, right, true));
    }
    // Pictures over several tiles of the whole-byte path, every pixel.
    for (std::uint32_t bpp : {8u, 24u}) {
        SCOPED_TRACE(bpp);
        const CxImage image = Pattern(150, 70, bpp);
        CxImage left(image);
        CxImage right(image);
        ASSERT_TRUE(left.RotateLeft90());
        ASSERT_TRUE(right.RotateRight90());
        int wrong = 0;
        for (std::uint32_t y = 0; y < 70; ++y) {
            for (std::uint32_t x = 0; x < 150; ++x) {
                // For a left turn source (x, y) moves to (69 − y, x); for a right turn it moves to
                // (y, 149 − x). Every pixel of both results is checked.
                wrong += !(left.GetPixelColor(69 - y, x) == image.GetPixelColor(x, y));
                wrong += !(right.GetPixelColor(y, 149 - x) == image.GetPixelColor(x, y));
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(RemoveRedEye, StrongestAtTheCentreAndNeedsABox) {
    // The selection covers the whole 11 × 11 picture, so it is the box the correction is measured
    // in.
    CxImage image = Uniform(11, 11, MakeRgb(200, 40, 60));
    image.AddSelectionRect(ImageRect{0, 11, 11, 0}, 255);
    ASSERT_TRUE(image.RemoveRedEye());
    // Centre (5.5, 5.5) of the box; pixel (5, 5) is at distance² 0.5 of an
    // area of 121: a = 1 - 2.5 / 121.
    const double a = 1 - 5 * 0.5 / 121;
    EXPECT_EQ(image.GetPixelColor(5, 5).red, static_cast<int>(a * 40 + (1 - a) * 200));
    // The corner is at distance² 2 × 5.5² = 60.5, so a = 1 − 5 × 60.5 / 121 = −1.5. That clamps to
    // 0, leaving red at 200.
    EXPECT_EQ(image.GetPixelColor(0, 0).red, 200); // a clamped to 0
    EXPECT_EQ(image.GetPixelColor(5, 5).green, 40);

    CxImage empty = Uniform(4, 4, MakeRgb(200, 40, 60));
    empty.AddSelectionRect(ImageRect{0, 4, 4, 0}, 255);
    // Selection level 0 leaves no selected box, so the call fails and red stays 200.
    empty.SetSelectionLevel(0);
    EXPECT_FALSE(empty.RemoveRedEye());
    EXPECT_EQ(empty.GetPixelColor(2, 2).red, 200);
}

TEST(ResampleTo, AreaAveragingCubicAndAlpha) {
    // Red is 0, 60, 120, 180 across x and the same in both rows.
    CxImage image(4, 2, 24);
    for (std::uint32_t x = 0; x < 4; ++x) {
        for (std::uint32_t y = 0; y < 2; ++y) {
            image.SetPixelColor(x, y, MakeRgb(static_cast<std::uint8_t>(x * 60), 0, 0));
        }
    }
    CxImage half(image);
    ASSERT_TRUE(half.ResampleTo(2, 1));
    EXPECT_EQ(half.GetPixelColor(0, 0).red, 30);  // (0 + 60) / 2
    EXPECT_EQ(half.GetPixelColor(1, 0).red, 150); // (120 + 180) / 2
    CxImage third(image);
    ASSERT_TRUE(third.ResampleTo(3, 2));          // partial coverage: 4/3 per target
    EXPECT_EQ(third.GetPixelColor(0, 0).red, 15); // (0 × 1 + 60 × 1/3) / (4/3)

    // A flat picture stays flat at every target size, whether enlarged, reduced, or enlarged in
    // one direction and reduced in the other.
    for (auto [w, h] : {std::pair{17u, 9u}, std::pair{3u, 2u}, std::pair{40u, 1u}}) {
        CxImage flat = Uniform(6, 4, MakeRgb(33, 66, 99));
        ASSERT_TRUE(flat.ResampleTo(w, h));
        EXPECT_TRUE(SamePixels(flat, Uniform(w, h, MakeRgb(33, 66, 99))));
    }
    // Enlarging a two-pixel ramp with the cubic kernel is symmetric.
    CxImage ramp(2, 1, 24);
    ramp.SetPixelColor(1, 0, MakeRgb(255, 255, 255));
    ASSERT_TRUE(ramp.ResampleTo(4, 1));
    EXPECT_EQ(ramp.GetPixelColor(0, 0).red, 0);
    EXPECT_EQ(ramp.GetPixelColor(0, 0).red + ramp.GetPixelColor(3, 0).red, 255);
    EXPECT_EQ(ramp.GetPixelColor(1, 0).red + ramp.GetPixelColor(2, 0).red, 255);
    EXPECT_LT(ramp.GetPixelColor(1, 0).red, ramp.GetPixelColor(2, 0).red);

    CxImage alpha = Pattern(4, 4, 24);
    alpha.AlphaCreate();
    alpha.AlphaSet(2, 2, 9);
    ASSERT_TRUE(alpha.ResampleTo(2, 2));
    // Alpha is picked, not averaged: target (1, 1) takes source (2, 2) at scale 2.
    EXPECT_EQ(alpha.AlphaGet(1, 1), 9); // source (trunc(1 × 2), trunc(1 × 2))

    CxImage same = Pattern(5, 5, 24);
    // Resampling to the same size keeps every pixel, and a zero width fails.
    ASSERT_TRUE(same.ResampleTo(5, 5));
    EXPECT_TRUE(SamePixels(same, Pattern(5, 5, 24)));
    EXPECT_FALSE(same.ResampleTo(0, 5));
}

TEST(FitOnCanvas, ScalesCentresAndLeavesTheSourceAlone) {
    CxImage wide = Uniform(400, 100, MakeRgb(10, 200, 30));
    CxImage target;
    // The fitted picture is written into target, and wide keeps its 400 × 100 size.
    ASSERT_TRUE(wide.FitOnCanvas(200, 200, MakeRgb(255, 255, 255), target));
    ASSERT_EQ(target.Width(), 200u);
    ASSERT_EQ(target.Height(), 200u);
    EXPECT_EQ(wide.Width(), 400u);
    // 200 × 50 picture, 75 rows of canvas above and below.
    EXPECT_EQ(target.GetPixelColor(100, 199 - 74), MakeRgb(255, 255, 255, 255));
    EXPECT_EQ(target.GetPixelColor(100, 199 - 75), MakeRgb(10, 200, 30, 255));
    EXPECT_EQ(target.GetPixelColor(0, 199 - 124), MakeRgb(10, 200, 30, 255));
    EXPECT_EQ(target.GetPixelColor(100, 199 - 125), MakeRgb(255, 255, 255, 255));

    // A small palette picture is only centred: margins (10 - 3) / 2 = 3.
    CxImage small = Pattern(3, 2, 8);
    ASSERT_TRUE(small.FitOnCanvas(10, 6, MakeRgb(0, 0, 0), target));
    // Top-down row 2 of the canvas holds the small picture's top row, which is small's y = 1.
    EXPECT_EQ(target.GetPixelColor(3, 5 - 2), small.GetPixelColor(0, 1));
    EXPECT_EQ(target.GetPixelColor(2, 5 - 2), MakeRgb(0, 0, 0, 255));
    // Tall picture: f = H / height.
    CxImage tall = Uniform(50, 300, MakeRgb(1, 2, 3));
    // The scale is 100 / 300, so the width 50 / 3 truncates to 16 and the picture fills columns 42
    // … 57; 41 and 58 are canvas.
    ASSERT_TRUE(tall.FitOnCanvas(100, 100, MakeRgb(9, 9, 9), target));
    // 16 × 100, from column (100 - 16) / 2 = 42.
    EXPECT_EQ(target.GetPixelColor(42, 50), MakeRgb(1, 2, 3, 255));
    EXPECT_EQ(target.GetPixelColor(57, 50), MakeRgb(1, 2, 3, 255));
    EXPECT_EQ(target.GetPixelColor(41, 50), MakeRgb(9, 9, 9, 255));
    EXPECT_EQ(target.GetPixelColor(58, 50), MakeRgb(9, 9, 9, 255));
}

TEST(FlattenedOnWhite, BlendsAlphaAndTheTransparentColourAway) {
    CxImage alpha(3, 1, 24);
    // A 3 × 1 picture with alpha 0, 128 and 255 at the three pixels, all the same colour.
    ASSERT_TRUE(alpha.AlphaCreate());
    const std::uint8_t levels[] = {0, 128, 255};
    for (std::uint32_t x = 0; x < 3; ++x) {
        alpha.SetPixelColor(x, 0, MakeRgb(0, 100, 200));
        alpha.AlphaSet(x, 0, levels[x]);
    }
    const CxImage flat = alpha.FlattenedOnWhite();
    EXPECT_EQ(flat.GetBpp(), 24u);
    EXPECT_FALSE(flat.AlphaIsValid());
    EXPECT_EQ(flat.GetPixelColor(0, 0), MakeRgb(255, 255, 255, 255)) << "clear is white";
    // (c × a + 255 × (255 − a) + 127) / 255: 0 → 127, 100 → 177, 200 → 227.
    EXPECT_EQ(flat.GetPixelColor(1, 0), MakeRgb(127, 177, 227, 255));
    EXPECT_EQ(flat.GetPixelColor(2, 0), MakeRgb(0, 100, 200, 255)) << "opaque stays";

    CxImage palette = Pattern(4, 2, 8);
    // The pixel whose index is the transparent index becomes white, and the result is 24-bit.
    palette.SetTransIndex(palette.GetPixelIndex(1, 0));
    const CxImage keyed = palette.FlattenedOnWhite();
    EXPECT_EQ(keyed.GetBpp(), 24u);
    EXPECT_EQ(keyed.GetPixelColor(1, 0), MakeRgb(255, 255, 255, 255));

    const CxImage plain = Pattern(4, 2, 8);
    // Without alpha or a transparent index, the result keeps the 8-bit depth and the pixels.
    const CxImage same = plain.FlattenedOnWhite();
    EXPECT_EQ(same.GetBpp(), 8u) << "nothing to blend: the picture as it is";
    EXPECT_TRUE(SamePixels(same, plain));
}

TEST(ToDeviceBitmap, TwentyFourBitRowsOfThePicture) {
    CxImage image = Pattern(5, 3, 4);
    auto bitmap = image.ToDeviceBitmap();
    ASSERT_NE(bitmap, nullptr);
    // 5 pixels × 3 bytes = 15, padded to a stride of 16. Pixel x = 4 starts at byte 12, with blue
    // first and red at +2. Bitmap row 2 is the picture's y = 2.
    EXPECT_EQ(bitmap->width, 5);
    EXPECT_EQ(bitmap->stride, 16u);
    const RgbQuad c = image.GetPixelColor(4, 2);
    EXPECT_EQ(bitmap->bits[2 * 16 + 12], c.blue);
    EXPECT_EQ(bitmap->bits[2 * 16 + 14], c.red);
    // An empty picture gives no bitmap.
    EXPECT_EQ(CxImage().ToDeviceBitmap(), nullptr);
}

TEST(ImageOps, EscapeStopsEveryLongOperationWithoutChange) {
    // Every long operation runs twice: once with the escape flag set, where it must fail, and once
    // with it cleared, where it must succeed.
    const std::vector<std::pair<const char*, std::function<bool(CxImage&)>>> ops = {
        {"blur", [](CxImage& i) { return i.GaussianBlur(3); }},
        {"convolve", [](CxImage& i) { return i.Convolve(kSharpen, 3, 7, 0); }},
        {"light", [](CxImage& i) { return i.AdjustLight(30, 20); }},
        {"shift", [](CxImage& i) { return i.ShiftChannels(5, 5, 5); }},
        {"invert", [](CxImage& i) { return i.Invert(); }},
        {"grey", [](CxImage& i) { return i.ToGrayscale(); }},
        {"left", [](CxImage& i) { return i.RotateLeft90(); }},
        {"right", [](CxImage& i) { return i.RotateRight90(); }},
        {"crop", [](CxImage& i) { return i.CropTo(1, 1, 5, 5); }},
        {"redeye", [](CxImage& i) { return i.RemoveRedEye(); }},
        {"resample", [](CxImage& i) { return i.ResampleTo(3, 3); }},
        {"fit",
         [](CxImage& i) {
             // The canvas goes into a local target; only the return value is checked.
             CxImage t;
             return i.FitOnCanvas(4, 4, RgbQuad{}, t);
         }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        CxImage image = Pattern(12, 10, 24);
        image.SetEscape(true);
        // A stopped operation must leave the pixels as a fresh Pattern and the depth at 24, so a
        // depth change such as greyscale's 8 bits must not happen before it stops.
        EXPECT_FALSE(op(image));
        EXPECT_TRUE(SamePixels(image, Pattern(12, 10, 24)));
        EXPECT_EQ(image.GetBpp(), 24u);
        image.SetEscape(false);
        EXPECT_TRUE(op(image));
    }
    // Every operation must also fail on a picture with no pixels.
    for (auto& [name, op] : ops) {
        CxImage empty;
        EXPECT_FALSE(op(empty)) << name;
    }
}
