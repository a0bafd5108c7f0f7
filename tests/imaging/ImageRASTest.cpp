// Sun raster: 1-, 8- and 24-bit files, raw and RLE, decode like
// ImageMagick; the RLE escape is read right; broken copies fail cleanly.

#include "FormatTestUtil.h"
#include "ImageTestUtil.h"

#include "TestEnv.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

namespace {

// Writes the most significant byte first, since Sun raster headers are big-endian: 6 becomes 00 00
// 00 06.
void PutBE32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (24 - 8 * i)));
    }
}

TEST(ImageRAS, DecodesLikeImageMagick) {
    imagingtest::MagickFolder folder;
    const std::string& color = folder.Color();
    const imagingtest::MagickCase cases[] = {
        {"24.ras", color, {}},
        {"24rle.ras", color, {"-compress", "RLE"}},
        {"8.ras", color, {"-colors", "20", "-type", "palette"}},
        {"8rle.ras", color, {"-colors", "20", "-type", "palette", "-compress", "RLE"}},
        {"1.ras", folder.Bilevel(), {"-type", "bilevel"}},
    };
    // Each case is converted by ImageMagick from the shared colour or bilevel source, compared
    // with ImageMagick's own decoding, then checked through broken copies of the same bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.PathOf(c.name);
        ASSERT_TRUE(imagingtest::ConvertTo(c.source, c.options, path));
        imagingtest::ExpectLikeMagick(path, imaging::kFormatRas);
        imagingtest::ExpectBrokenCopiesFail(imagingtest::ReadBytes(path), imaging::kFormatRas, 32,
                                            false);
    }
}

TEST(ImageRAS, RunLengthEscapes) {
    // 6 × 1 grey: 0x80 0x00 is one 0x80, 0x80 0x02 0x11 three 0x11.
    std::vector<std::uint8_t> bytes;
    // Header words: magic, width 6, height 1, depth 8, image length 0, type 2 (byte-encoded) and
    // no colour map.
    for (std::uint32_t v : {0x59a66a95u, 6u, 1u, 8u, 0u, 2u, 0u, 0u}) {
        PutBE32(bytes, v);
    }
    // These seven coded bytes must expand to exactly the six pixels the header asks for, with the
    // literals 0x05 and 0x07 around the two escapes.
    bytes.insert(bytes.end(), {0x05, 0x80, 0x00, 0x80, 0x02, 0x11, 0x07});
    CxImage image;
    ASSERT_TRUE(image.Decode(bytes, imaging::kFormatRas)) << image.GetLastError();
    const std::uint8_t expected[] = {0x05, 0x80, 0x11, 0x11, 0x11, 0x07};
    for (std::uint32_t x = 0; x < 6; ++x) {
        // With no colour map an 8-bit picture is grey, so red equals the decoded byte.
        EXPECT_EQ(image.GetPixelColor(x, 0).red, expected[x]) << x;
    }
}

} // namespace
