// Loading and saving: round trips through every encoder, detection from
// content, error texts, and broken files of every format.

#include "ImageTestUtil.h"

#include "TestEnv.h"
#include "imaging/Image.h"
#include "imaging/ImageJPG.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

using imagingtest::Pattern;
using imagingtest::SamePixels;

namespace {

// Failure is reported with EXPECT, so the test goes on with whatever bytes Encode left, and a
// later decode of them fails in turn.
std::vector<std::uint8_t> EncodeOrDie(CxImage image, int type) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(image.Encode(bytes, type)) << image.GetLastError();
    return bytes;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    // The standard reflected CRC-32 that PNG uses: start at all ones, process each byte low bit
    // first with the polynomial 0xedb88320, and invert at the end. 0u - (crc & 1) is all ones when
    // the low bit is set and zero otherwise, so the polynomial is applied without a branch.
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// Writes v most significant byte first into b[at..at+3]; there is no bounds check, so the caller
// must keep at + 4 within the vector.
void PutBE32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    }
}

// Least significant byte first, the byte order of BMP headers; the same bounds rule as PutBE32
// applies.
void PutLE32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// A file of each format whose header claims 100000 × 100000 pixels.
std::vector<std::uint8_t> HugeBmp() {
    // In the BMP info header the width lies at offset 18 and the height at offset 22, both
    // little-endian.
    auto b = EncodeOrDie(Pattern(4, 4, 24), imaging::kFormatBmp);
    PutLE32(b, 18, 100000);
    PutLE32(b, 22, 100000);
    return b;
}

std::vector<std::uint8_t> HugePng() {
    auto b = EncodeOrDie(Pattern(4, 4, 24), imaging::kFormatPng);
    // IHDR follows the 8-byte PNG signature: length at 8, type at 12, width at 16, height at 20,
    // and CRC at 29, covering the 4 type bytes and 13 data bytes. Recomputing the CRC keeps the
    // chunk valid, so a decoder reaches its size check instead of failing on the checksum.
    PutBE32(b, 16, 100000);
    PutBE32(b, 20, 100000);
    PutBE32(b, 29, Crc32(b.data() + 12, 17)); // IHDR type and data
    return b;
}

std::vector<std::uint8_t> HugeJpeg() {
    auto b = EncodeOrDie(Pattern(4, 4, 24), imaging::kFormatJpg);
    // Scans for the first start-of-frame marker. A two-byte length and one precision byte follow
    // the marker, so the height starts at i + 5 and the width at i + 7. The bound i + 8 < size
    // keeps every write inside the buffer; if no marker is found, the bytes are returned
    // unchanged.
    for (std::size_t i = 2; i + 8 < b.size(); ++i) {
        if (b[i] == 0xff && b[i + 1] == 0xc0) { // start of frame: height, width
            b[i + 5] = 0x86;
            b[i + 6] = 0xa0;
            b[i + 7] = 0x86;
            b[i + 8] = 0xa0;
            break;
        }
    }
    return b;
}

std::vector<std::uint8_t> HugeGif() {
    // Screen 65535 × 65535 (the format's largest) and a frame just as big.
    std::vector<std::uint8_t> b = {
        'G', 'I',  'F', '8', '9', 'a', 0xff, 0xff, 0xff, 0xff, 0x80, 0, 0, 0,    0,    0, 0,
        0,   0x2c, 0,   0,   0,   0,   0xff, 0xff, 0xff, 0xff, 0,    2, 2, 0x4c, 0x01, 0, 0x3b};
    return b;
}

std::vector<std::uint8_t> HugeTiff() {
    // Little-endian, one IFD of 6 entries: width, length, bits, photometric,
    // strip offsets, samples.
    std::vector<std::uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 6, 0};
    // Each 12-byte entry holds a 16-bit tag and type, a count of 1 and a 32-bit value, all
    // little-endian; the type's high byte is always 0 here.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        b.push_back(static_cast<std::uint8_t>(tag));
        b.push_back(static_cast<std::uint8_t>(tag >> 8));
        b.push_back(static_cast<std::uint8_t>(type));
        b.push_back(0);
        b.insert(b.end(), {1, 0, 0, 0});
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    entry(256, 4, 100000);
    entry(257, 4, 100000);
    entry(258, 3, 8);
    entry(262, 3, 2);
    entry(273, 4, 8);
    entry(277, 3, 3);
    // Four zero bytes end the directory chain: there is no next directory.
    b.insert(b.end(), {0, 0, 0, 0});
    return b;
}

} // namespace

TEST(ImageFile, RoundTripsThroughEveryEncoder) {
    struct Case {
        int type;
        std::uint32_t bpp;
    } cases[] = {
        {imaging::kFormatBmp, 1},  {imaging::kFormatBmp, 4},  {imaging::kFormatBmp, 8},
        {imaging::kFormatBmp, 24}, {imaging::kFormatPng, 1},  {imaging::kFormatPng, 4},
        {imaging::kFormatPng, 8},  {imaging::kFormatPng, 24}, {imaging::kFormatTif, 1},
        {imaging::kFormatTif, 4},  {imaging::kFormatTif, 8},  {imaging::kFormatTif, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " bpp " << c.bpp);
        // Width 37 fills no row exactly at any of these depths (37 bits, 148 bits, 37 bytes, 111
        // bytes), so every row ends in padding that encoders and decoders must handle.
        CxImage source = Pattern(37, 23, c.bpp);
        source.SetXDPI(300);
        const auto bytes = EncodeOrDie(source, c.type);
        CxImage back;
        // Decoded without a type, so the format must be found from the bytes; GetType then
        // confirms it matches the encoder used.
        ASSERT_TRUE(back.Decode(bytes)) << back.GetLastError();
        EXPECT_EQ(back.GetType(), c.type);
        EXPECT_EQ(back.GetBpp(), c.bpp);
        EXPECT_EQ(back.GetXDPI(), 300);
        EXPECT_TRUE(SamePixels(source, back));
    }
}

TEST(ImageFile, PngKeepsAlphaAndTheTransparentIndex) {
    CxImage rgba = Pattern(16, 9, 24);
    rgba.AlphaCreate();
    for (std::uint32_t x = 0; x < 16; ++x) {
        // Row 3 gets alpha 0, 16, …, 240 across its 16 pixels, while the other rows keep the alpha
        // that AlphaCreate set.
        rgba.AlphaSet(x, 3, static_cast<std::uint8_t>(x * 16));
    }
    CxImage back;
    ASSERT_TRUE(back.Decode(EncodeOrDie(rgba, imaging::kFormatPng)));
    EXPECT_TRUE(SamePixels(rgba, back, true));

    CxImage indexed = Pattern(16, 9, 8);
    // Index 5 is marked transparent and must come back as the same index after the round trip.
    indexed.SetTransIndex(5);
    ASSERT_TRUE(back.Decode(EncodeOrDie(indexed, imaging::kFormatPng)));
    EXPECT_EQ(back.GetTransIndex(), 5);
    EXPECT_TRUE(SamePixels(indexed, back));
}

TEST(ImageFile, JpegRoundTripIsCloseAndHonoursQuality) {
    CxImage source(64, 48, 24);
    for (std::uint32_t y = 0; y < 48; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            source.SetPixelColor(
                x, y,
                MakeRgb(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), 128));
        }
    }
    const auto high = EncodeOrDie(source, imaging::kFormatJpg);
    // The first encode uses whatever quality the image starts with; quality 20 must then give a
    // smaller file.
    source.SetJpegQuality(20);
    const auto low = EncodeOrDie(source, imaging::kFormatJpg);
    EXPECT_LT(low.size(), high.size());
    CxImage back;
    ASSERT_TRUE(back.Decode(high));
    EXPECT_EQ(back.GetType(), imaging::kFormatJpg);
    // Only the higher-quality encode is compared, allowing at most 8 levels of difference in any
    // channel.
    EXPECT_LE(imagingtest::MaxDifference(imagingtest::ToRgba(back), imagingtest::ToRgba(source)),
              8);

    CxImage grey = Pattern(20, 10, 24);
    // Greyscale input must come back as an 8-bit greyscale JPEG rather than as 24-bit colour.
    ASSERT_TRUE(grey.ToGrayscale());
    ASSERT_TRUE(back.Decode(EncodeOrDie(grey, imaging::kFormatJpg)));
    EXPECT_EQ(back.GetBpp(), 8u);
    EXPECT_TRUE(back.IsGrayScale());
}

TEST(ImageFile, DetectionFromContentAndErrorTexts) {
    testsupport::ScopedTestHome home;
    // A JPEG named .png loads as JPEG, with or without asking for PNG.
    const std::string named = home.Temp() + "/png_named_jpeg.png";
    ASSERT_TRUE(
        imagingtest::WriteBytes(named, EncodeOrDie(Pattern(8, 8, 24), imaging::kFormatJpg)));
    CxImage image;
    ASSERT_TRUE(image.LoadFile(named));
    EXPECT_EQ(image.GetType(), imaging::kFormatJpg);
    // Asking for PNG does not stop the loader from taking the content's real format.
    ASSERT_TRUE(image.LoadFile(named, imaging::kFormatPng));
    EXPECT_EQ(image.GetType(), imaging::kFormatJpg);

    const std::string junk = home.Temp() + "/junk.bin";
    // One hundred bytes of 0x42 match no format's signature.
    ASSERT_TRUE(imagingtest::WriteBytes(junk, std::vector<std::uint8_t>(100, 0x42)));
    EXPECT_FALSE(image.LoadFile(junk));
    EXPECT_EQ(image.GetLastError(), "Decode: Unknown or wrong format");
    // A failed typed attempt followed by failed detection keeps the first text.
    EXPECT_FALSE(image.LoadFile(junk, imaging::kFormatPng));
    EXPECT_EQ(image.GetLastError(), "PNG: not a PNG file");
    EXPECT_TRUE(image.IsValid()); // the JPEG loaded before is still there

    // A missing file, a folder and an empty file each fail with their own text.
    EXPECT_FALSE(image.LoadFile(home.Temp() + "/missing.jpg"));
    EXPECT_NE(image.GetLastError().find("cannot open"), std::string::npos);
    EXPECT_FALSE(image.LoadFile(home.Temp()));
    EXPECT_NE(image.GetLastError().find("not a file"), std::string::npos);
    const std::string empty = home.Temp() + "/empty.jpg";
    ASSERT_TRUE(imagingtest::WriteBytes(empty, {}));
    EXPECT_FALSE(image.LoadFile(empty));
    EXPECT_EQ(image.GetLastError(), "Decode: Unknown or wrong format");
}

// A file whose first bytes name its format but which no decoder reads
// fails with that format's own error, never as an unknown format.
TEST(ImageFile, RecognisedButUndecodableFilesNameTheirFormat) {
    const auto with = [](std::string_view head, std::size_t tail) {
        std::vector<std::uint8_t> bytes(head.begin(), head.end());
        // The head is copied byte by byte and then padded with `tail` bytes of 0x01.
        bytes.resize(bytes.size() + tail, 0x01);
        return bytes;
    };
    // The TIFF and JP2 heads contain zero bytes, so they are passed as string_view with an
    // explicit length; built from a plain literal, the view would stop at the first zero.
    const struct {
        const char* trap;
        std::vector<std::uint8_t> bytes;
        const char* prefix;
    } cases[] = {
        {"jpeg_marker_then_junk", with("\xff\xd8\xff\xe0", 60), "JPEG: "},
        {"png_signature_only", with("\x89PNG\r\n\x1a\n", 0), "PNG: "},
        {"gif_header_only", with("GIF89a", 4), "GIF: "},
        {"tiff_header_pointing_nowhere", with(std::string_view("II*\0\xff\xff\0\0", 8), 8),
         "TIFF: "},
        {"jp2_signature_box_only", with(std::string_view("\0\0\0\x0cjP  \r\n\x87\n", 12), 0),
         "JP2: "},
        {"bmp_magic_then_junk", with("BM", 60), "BMP: "},
        {"pcx_header_cut_short", with("\x0a\x05\x01\x08", 20), "PCX: "},
    };
    for (const auto& c : cases) {
        CxImage image;
        EXPECT_FALSE(image.Decode(c.bytes)) << c.trap;
        // rfind(prefix, 0) == 0 is true only when the error text starts with the prefix.
        EXPECT_EQ(image.GetLastError().rfind(c.prefix, 0), 0u)
            << c.trap << ": " << image.GetLastError();
    }
}

TEST(ImageFile, SaveWritesFilesAndFailsCleanly) {
    testsupport::ScopedTestHome home;
    CxImage image = Pattern(10, 10, 24);
    const std::string path = home.Temp() + "/out.jpg";
    ASSERT_TRUE(image.SaveFile(path, imaging::kFormatJpg)) << image.GetLastError();
    CxImage back;
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.Width(), 10u);

    // TGA has no encoder and gets the generic Encode text; saving as GIF fails as well.
    EXPECT_FALSE(image.SaveFile(home.Temp() + "/out.tga", imaging::kFormatTga));
    EXPECT_EQ(image.GetLastError(), "Encode: format not supported");
    EXPECT_FALSE(image.SaveFile(home.Temp() + "/out.gif", imaging::kFormatGif));
    EXPECT_FALSE(image.SaveFile(home.Temp() + "/no/such/dir/out.png", imaging::kFormatPng));
    EXPECT_NE(image.GetLastError().find("cannot create"), std::string::npos);
    // A failed save leaves the old file as it was.
    CxImage empty;
    EXPECT_FALSE(empty.SaveFile(path, imaging::kFormatJpg));
    ASSERT_TRUE(back.LoadFile(path));
    // No sibling file with a .tmp suffix may remain after the failed save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(ImageFile, BrokenFilesOfEveryFormatFail) {
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> files = {
        {"bmp", EncodeOrDie(Pattern(40, 30, 24), imaging::kFormatBmp)},
        {"png", EncodeOrDie(Pattern(40, 30, 24), imaging::kFormatPng)},
        {"jpeg", EncodeOrDie(Pattern(40, 30, 24), imaging::kFormatJpg)},
        {"tiff", EncodeOrDie(Pattern(40, 30, 24), imaging::kFormatTif)},
        {"gif", imagingtest::ReadBytes(testsupport::SharedTestData("samepicture/video-001.gif"))},
    };
    for (const auto& [name, good] : files) {
        SCOPED_TRACE(name);
        // At least 65 bytes, so the cut at 20 bytes and the 40 corrupted header bytes all stay
        // inside the file.
        ASSERT_GT(good.size(), 64u);
        CxImage image;
        ASSERT_TRUE(image.Decode(good)) << image.GetLastError();
        // Zero length, cut after the header, cut half way, cut two bytes
        // short (a GIF without its trailer byte is still whole).
        for (std::size_t length :
             {std::size_t{0}, std::size_t{20}, good.size() / 2, good.size() - 2}) {
            SCOPED_TRACE(testing::Message() << "truncated to " << length);
            CxImage broken;
            // std::span views the first `length` bytes of `good` without copying, so each cut
            // decodes a prefix of the same buffer.
            EXPECT_FALSE(broken.Decode(std::span(good.data(), length)));
            EXPECT_FALSE(broken.GetLastError().empty());
            EXPECT_FALSE(broken.IsValid());
        }
        // Every byte of the header in turn set to 0xff: a clean verdict
        // either way, never a crash or a read outside the buffer.
        for (std::size_t i = 0; i < 40; ++i) {
            auto corrupt = good;
            corrupt[i] = 0xff;
            CxImage broken;
            // Either verdict is allowed, but a refusal must come with an error text.
            if (!broken.Decode(corrupt)) {
                EXPECT_FALSE(broken.GetLastError().empty());
            }
        }
    }
}

TEST(ImageFile, HeadersClaimingHugeSizesFailBeforeAllocating) {
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> files = {
        {"bmp", HugeBmp()}, {"png", HugePng()},   {"jpeg", HugeJpeg()},
        {"gif", HugeGif()}, {"tiff", HugeTiff()},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        CxImage image;
        // Each file's header claims a size far beyond the decoder's limit; decoding must fail with
        // an error text and leave the image without a picture.
        EXPECT_FALSE(image.Decode(bytes));
        EXPECT_FALSE(image.GetLastError().empty());
        EXPECT_FALSE(image.IsValid());
    }
}

TEST(ImageFile, FilesFoundByFuzzing) {
    // Storage, not pixel bits, must stay under the limit: 8 GB of padded
    // rows for a picture one pixel wide.
    CxImage image;
    // BMP rows are padded to a multiple of four bytes, so even a one-pixel row takes four bytes;
    // two billion such rows make 8 GB of storage.
    EXPECT_FALSE(image.LoadFile(
        testsupport::ProjectTestData("imaging/one_pixel_wide_two_billion_rows.bmp")));
    EXPECT_FALSE(image.GetLastError().empty());
    // A 41-byte GIF with a 63744 × 4097 screen decodes (the screen is within
    // the limit) and is filled with the background, not pixel by pixel.
    ASSERT_TRUE(image.LoadFile(testsupport::ProjectTestData("imaging/tiny_file_huge_screen.gif")))
        << image.GetLastError();
    EXPECT_EQ(image.Width(), 63744u);
    EXPECT_EQ(image.Height(), 4097u);
    // A pixel at the far right of the first row and one in the middle share the same index, as a
    // single background fill gives.
    EXPECT_EQ(image.GetPixelIndex(63743, 0), image.GetPixelIndex(1000, 2000));
}

TEST(ImageFile, ReducedJpegDecodeUsesTheSmallestScaleThatCovers) {
    struct Case {
        std::uint32_t minWidth, minHeight;
        unsigned scale;
    } cases[] = {{100, 75, 1},  {101, 75, 2},  {200, 150, 2}, {201, 10, 3},
                 {400, 300, 4}, {800, 600, 8}, {2000, 10, 8}};
    // Each scale is a number of eighths: the smallest N from 1 to 8 whose scaled size (800 × N / 8
    // by 600 × N / 8) reaches both minimums. 201 × 10 needs 3, since 2/8 gives only 200; 2000 is
    // out of reach even at 8/8, which is the cap.
    for (const Case& c : cases) {
        EXPECT_EQ(CxImageJPG::ScaleFor(800, 600, c.minWidth, c.minHeight), c.scale)
            << c.minWidth << "x" << c.minHeight;
    }
    // libjpeg rounds scaled sizes up: 801 × 1/8 is 101.
    EXPECT_EQ(CxImageJPG::ScaleFor(801, 601, 101, 76), 1u);

    CxImage source = Pattern(800, 600, 24);
    const auto jpeg = EncodeOrDie(source, imaging::kFormatJpg);
    CxImage thumb;
    // 160 × 120 needs 2/8, so the reduced decode yields 200 × 150 rather than the full 800 × 600.
    ASSERT_TRUE(thumb.DecodeReduced(jpeg, 160, 120));
    EXPECT_EQ(thumb.Width(), 200u);
    EXPECT_EQ(thumb.Height(), 150u);
    EXPECT_EQ(thumb.GetType(), imaging::kFormatJpg);
    // A request larger than the picture gives the full 800 width; the picture is never enlarged.
    ASSERT_TRUE(thumb.DecodeReduced(jpeg, 1000, 1000));
    EXPECT_EQ(thumb.Width(), 800u);
}

TEST(ImageFile, ReducedDecodeOfOtherFormatsResamples) {
    CxImage source = Pattern(300, 200, 24);
    CxImage thumb;
    // Resampled to cover both minimums with the aspect ratio kept: 90/300 is 0.3, larger than
    // 30/200, so 300 × 200 becomes 90 × 60.
    ASSERT_TRUE(thumb.DecodeReduced(EncodeOrDie(source, imaging::kFormatPng), 90, 30));
    EXPECT_EQ(thumb.Width(), 90u);
    EXPECT_EQ(thumb.Height(), 60u);
    EXPECT_EQ(thumb.GetType(), imaging::kFormatPng);
    // Never enlarged.
    ASSERT_TRUE(thumb.DecodeReduced(EncodeOrDie(source, imaging::kFormatBmp), 600, 10));
    EXPECT_EQ(thumb.Width(), 300u);
    // Ten bytes of no known format fail with the same text as an unknown file.
    EXPECT_FALSE(thumb.DecodeReduced(std::vector<std::uint8_t>(10, 1), 90, 30));
    EXPECT_EQ(thumb.GetLastError(), "Decode: Unknown or wrong format");
}

TEST(ImageFile, PngCompressionLevelsKeepThePixels) {
    CxImage image(97, 61, 24);
    for (std::uint32_t y = 0; y < 61; ++y) {
        for (std::uint32_t x = 0; x < 97; ++x) {
            image.SetPixelColor(x, y,
                                MakeRgb(static_cast<std::uint8_t>(x * 7 + y),
                                        static_cast<std::uint8_t>(y * 3),
                                        static_cast<std::uint8_t>((x ^ y) & 0xFF)));
        }
    }
    std::vector<std::uint8_t> fast, best;
    image.SetPngCompression(1);
    // The copy is taken after setting level 1; the original is then set to 9, so the two encodes
    // use different levels.
    CxImage copy(image);
    EXPECT_EQ(copy.GetPngCompression(), 1) << "copies keep the setting";
    ASSERT_TRUE(copy.Encode(fast, imaging::kFormatPng));
    image.SetPngCompression(9);
    ASSERT_TRUE(image.Encode(best, imaging::kFormatPng));
    EXPECT_LE(best.size(), fast.size());
    for (const auto* bytes : {&fast, &best}) {
        CxImage decoded;
        ASSERT_TRUE(decoded.Decode(*bytes, imaging::kFormatPng));
        // Every fifth row and third column of both decodes is compared with the source.
        for (std::uint32_t y = 0; y < 61; y += 5) {
            for (std::uint32_t x = 0; x < 97; x += 3) {
                EXPECT_EQ(decoded.GetPixelColor(x, y), image.GetPixelColor(x, y));
            }
        }
    }
    // An out-of-range level is clamped to 9.
    image.SetPngCompression(42);
    EXPECT_EQ(image.GetPngCompression(), 9);
}
