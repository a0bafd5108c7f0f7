// PCX: files of every depth ImageMagick writes (1-bit, 16 and 256 colours,
// 24-bit, RLE) decode to ImageMagick's pixels; broken copies fail cleanly.

#include "FormatTestUtil.h"
#include "ImageTestUtil.h"

#include "TestEnv.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

namespace {

TEST(ImagePCX, DecodesEveryDepthLikeImageMagick) {
    imagingtest::MagickFolder folder;
    const imagingtest::MagickCase cases[] = {
        {"24.pcx", folder.Color(), {}},
        {"256.pcx", folder.Color(), {"-colors", "40", "-type", "palette"}},
        {"16.pcx", folder.Color(), {"-colors", "9", "-type", "palette"}},
        {"bw.pcx", folder.Bilevel(), {"-type", "bilevel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.PathOf(c.name);
        ASSERT_TRUE(imagingtest::ConvertTo(c.source, c.options, path));
        imagingtest::ExpectLikeMagick(path, imaging::kFormatPcx);
        imagingtest::ExpectBrokenCopiesFail(imagingtest::ReadBytes(path), imaging::kFormatPcx, 128,
                                            false);
    }
}

// A hand-made 4 × 2 picture of two 1-bit planes (four EGA colours); bytes
// of 0xc0 and above have to be coded as runs of one.
TEST(ImagePCX, PlanarEgaPictures) {
    std::vector<std::uint8_t> bytes(128, 0);
    bytes[0] = 0x0a;
    bytes[1] = 5;
    bytes[2] = 1;
    bytes[3] = 1;
    bytes[8] = 3;  // x max
    bytes[10] = 1; // y max
    const std::uint8_t ega[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) {
            bytes[16 + i * 3 + c] = ega[i][c];
        }
    }
    bytes[65] = 2; // planes
    bytes[66] = 2; // bytes per line
    // Row 0: plane 0 = 1010…, plane 1 = 1100…; row 1: both planes 1111….
    const std::uint8_t data[] = {0xa0, 0x00, 0xc1, 0xc0, 0x00, 0xc1, 0xf0, 0x00, 0xc1, 0xf0, 0x00};
    bytes.insert(bytes.end(), std::begin(data), std::end(data));
    CxImage image;
    ASSERT_TRUE(image.Decode(bytes, imaging::kFormatPcx)) << image.GetLastError();
    ASSERT_EQ(image.Width(), 4u);
    ASSERT_EQ(image.Height(), 2u);
    const std::uint8_t top[] = {3, 2, 1, 0}; // plane 0 is the low bit
    for (std::uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(image.GetPixelIndex(x, 1), top[x]) << x;
        EXPECT_EQ(image.GetPixelIndex(x, 0), 3) << x;
    }
    EXPECT_EQ(image.GetPixelColor(1, 1).green, 255);
    EXPECT_EQ(image.GetPixelColor(1, 1).red, 0);
}

// A 9 × 5 bilevel picture (uncompressed, 2 bytes per line) whose header
// claims 8 bits per pixel in one plane: its bytes per line fit 1 bit per
// pixel, and that is what the lines hold, as the same file with an honest
// header shows. A line length that fits no depth at all is refused, with
// an error that says what failed in the file that still names itself PCX.
TEST(ImagePCX, HeaderClaimingEightBitsOverOneBitLines) {
    std::vector<std::uint8_t> bytes(128, 0);
    bytes[0] = 0x0a;
    bytes[1] = 5;
    bytes[2] = 0; // no compression
    bytes[3] = 1;
    bytes[8] = 8;  // x max
    bytes[10] = 4; // y max
    bytes[65] = 1; // planes
    bytes[66] = 2; // bytes per line
    for (int row = 0; row < 5; ++row) {
        // White with one black pixel at x = 2 × row.
        std::uint16_t bits = 0xffff & ~(0x8000 >> (2 * row));
        bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
        bytes.push_back(static_cast<std::uint8_t>(bits));
    }
    CxImage truth;
    ASSERT_TRUE(truth.Decode(bytes, imaging::kFormatPcx)) << truth.GetLastError();
    ASSERT_EQ(truth.GetPixelColor(4, 4 - 2).red, 0);
    ASSERT_EQ(truth.GetPixelColor(5, 4 - 2).red, 255);

    testsupport::ScopedTestHome home;
    bytes[3] = 8;
    const std::string claimsEight = home.Temp() + "/claims_8_bits_holds_1.pcx";
    ASSERT_TRUE(imagingtest::WriteBytes(claimsEight, bytes));
    CxImage image;
    ASSERT_TRUE(image.LoadFile(claimsEight)) << image.GetLastError();
    EXPECT_EQ(image.GetType(), imaging::kFormatPcx);
    EXPECT_EQ(image.GetBpp(), 1u);
    EXPECT_TRUE(imagingtest::SamePixels(image, truth));

    bytes[66] = 1; // 8 bits per line for 9 pixels
    const std::string shortLines = home.Temp() + "/lines_shorter_than_one_bit.pcx";
    ASSERT_TRUE(imagingtest::WriteBytes(shortLines, bytes));
    CxImage refused;
    EXPECT_FALSE(refused.LoadFile(shortLines));
    EXPECT_EQ(refused.GetLastError(), "PCX: line length too short for the width");
}

} // namespace
