// JPEG 2000: JP2 files and bare J2K code streams (colour, grey, with
// alpha) decode to ImageMagick's pixels; broken copies fail cleanly.

#include "FormatTestUtil.h"
#include "ImageTestUtil.h"

#include "TestEnv.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageJAS, DecodesLikeImageMagick) {
    imagingtest::MagickFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int type;
    } cases[] = {
        {"rgb.jp2", {}, imaging::kFormatJp2},
        {"grey.jp2", {"-colorspace", "gray"}, imaging::kFormatJp2},
        {"alpha.jp2",
         {"-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"},
         imaging::kFormatJp2},
        {"rgb.j2k", {}, imaging::kFormatJpc},
        {"grey.j2k", {"-colorspace", "gray"}, imaging::kFormatJpc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.PathOf(c.name);
        ASSERT_TRUE(imagingtest::ConvertTo(folder.Color(), c.options, path));
        imagingtest::ExpectLikeMagick(path, c.type, 1);
        CxImage detected;
        ASSERT_TRUE(detected.LoadFile(path)) << detected.GetLastError();
        EXPECT_EQ(detected.GetType(), c.type);
        imagingtest::ExpectBrokenCopiesFail(imagingtest::ReadBytes(path), c.type, 40, false);
    }
}

// The boxes of a JP2 file: type and whole box bytes, in file order.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>>
Boxes(const std::vector<std::uint8_t>& file) {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> boxes;
    for (std::size_t at = 0; at + 8 <= file.size();) {
        std::size_t length = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                             (std::size_t{file[at + 2]} << 8) | file[at + 3];
        if (length == 0) {
            length = file.size() - at;
        }
        if (length < 8 || length > file.size() - at) {
            break;
        }
        const auto begin = file.begin() + static_cast<std::ptrdiff_t>(at);
        boxes.emplace_back(
            std::string(begin + 4, begin + 8),
            std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(length)));
        at += length;
    }
    return boxes;
}

std::vector<std::uint8_t> Box(const char* type, const std::vector<std::uint8_t>& payload) {
    const std::size_t length = payload.size() + 8;
    std::vector<std::uint8_t> box = {
        static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
        static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    for (int i = 0; i < 4; ++i) {
        box.push_back(static_cast<std::uint8_t>(type[i]));
    }
    box.insert(box.end(), payload.begin(), payload.end());
    return box;
}

// An ICC profile header for RGB with no tags: enough for a colour box.
std::vector<std::uint8_t> MinimalIccProfile() {
    std::vector<std::uint8_t> icc(132, 0);
    icc[3] = 132;
    const auto put = [&](std::size_t at, const char* text) {
        for (std::size_t i = 0; i < 4; ++i) {
            icc[at + i] = static_cast<std::uint8_t>(text[i]);
        }
    };
    put(12, "mntr");
    put(16, "RGB ");
    put(20, "XYZ ");
    put(36, "acsp");
    return icc;
}

// Files of the extended JPEG 2000 family that still hold a plain JP2 code
// stream decode like the plain file: one with a reader-requirements box
// (and the extended brand), one whose colour is given by an ICC profile.
// One whose code stream comes before its header is refused with an error
// that names the format and what failed.
TEST(ImageJAS, ExtendedFamilyBoxes) {
    testsupport::ScopedTestHome home;
    const std::string plainPath = home.Temp() + "/plain.jp2";
    ASSERT_TRUE(imagingtest::Convert({imagingtest::MakeColorSource(home.Temp()), plainPath}));
    const auto boxes = Boxes(imagingtest::ReadBytes(plainPath));
    ASSERT_EQ(boxes.size(), 4u);
    ASSERT_EQ(boxes[1].first, "ftyp");
    ASSERT_EQ(boxes[2].first, "jp2h");
    ASSERT_EQ(boxes[3].first, "jp2c");
    CxImage plain;
    ASSERT_TRUE(plain.LoadFile(plainPath)) << plain.GetLastError();

    const auto& signature = boxes[0].second;
    const auto& header = boxes[2].second;
    const auto& stream = boxes[3].second;
    const auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> file;
        for (const auto& part : parts) {
            file.insert(file.end(), part.begin(), part.end());
        }
        return file;
    };
    const std::vector<std::uint8_t> jpxBrand = {'j', 'p', 'x', ' ', 0,   0,   0,   0,   'j', 'p',
                                                'x', ' ', 'j', 'p', '2', ' ', 'j', 'p', 'x', 'b'};
    // Mask length 1; standard feature 5 (fully compatible with JP2); no vendor features.
    const std::vector<std::uint8_t> requirements = {1, 0x80, 0x80, 0, 1, 0, 5, 0x80, 0, 0};
    // The image header box stays; the colour box becomes method 2 (restricted ICC).
    const auto headerBoxes = Boxes({header.begin() + 8, header.end()});
    ASSERT_FALSE(headerBoxes.empty());
    ASSERT_EQ(headerBoxes[0].first, "ihdr");
    std::vector<std::uint8_t> iccColour = {2, 0, 0};
    const std::vector<std::uint8_t> icc = MinimalIccProfile();
    iccColour.insert(iccColour.end(), icc.begin(), icc.end());
    const std::vector<std::uint8_t> iccHeader =
        Box("jp2h", join({headerBoxes[0].second, Box("colr", iccColour)}));

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } decodable[] = {
        {"reader_requirements.jp2",
         join({signature, Box("ftyp", jpxBrand), Box("rreq", requirements), header, stream})},
        {"icc_colour_specification.jp2", join({signature, boxes[1].second, iccHeader, stream})},
    };
    for (const auto& c : decodable) {
        SCOPED_TRACE(c.name);
        const std::string path = home.Temp() + "/" + c.name;
        ASSERT_TRUE(imagingtest::WriteBytes(path, c.bytes));
        CxImage image;
        ASSERT_TRUE(image.LoadFile(path)) << image.GetLastError();
        EXPECT_EQ(image.GetType(), imaging::kFormatJp2);
        EXPECT_TRUE(imagingtest::SamePixels(image, plain));
    }

    const std::string misplaced = home.Temp() + "/code_stream_before_header.jp2";
    ASSERT_TRUE(
        imagingtest::WriteBytes(misplaced, join({signature, boxes[1].second, stream, header})));
    CxImage refused;
    EXPECT_FALSE(refused.LoadFile(misplaced));
    const std::string error = refused.GetLastError();
    EXPECT_EQ(error.rfind("JP2: ", 0), 0u) << error;
    EXPECT_GT(error.size(), 5u) << "says what failed";
}

} // namespace
