/*
 * Checks how image metadata items become display text, and how metadata is read, copied and
 * written across JPEG, PNG, TIFF and camera raw files. Small helpers build little-endian item
 * bytes for direct ItemText cases. Other tests pass real and made-up files through ImageMetadata
 * (ReadFile or ReadBytes, SetItem, WriteFile) and read the results back through
 * CImageProperties::PropertyText. A second set of helpers works out the expected text again from
 * the exiv2 -pv listings stored beside the sample JPEGs, repeating the formatting rules
 * independently, so every camera file is checked item by item. The PNG tests build text chunks by
 * hand, with their CRC, to check how titles are read.
 */
#include "files/properties/ImageProperties.h"

#include "SampleFiles.h"
#include "TestEnv.h"
#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Writes each value low byte first, as TIFF-style little-endian data stores it. For example,
// Le16({0x1234}) gives {0x34, 0x12}, and two values give four bytes in order.
std::vector<std::uint8_t> Le16(std::initializer_list<std::uint16_t> values) {
    std::vector<std::uint8_t> out;
    for (auto v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

// Writes each value as four bytes, low byte first. A rational item is two such values, numerator
// then denominator, so Le32({1, 250}) is the eight bytes of 1/250.
std::vector<std::uint8_t> Le32(std::initializer_list<std::uint32_t> values) {
    std::vector<std::uint8_t> out;
    for (auto v : values) {
        for (int shift = 0; shift < 32; shift += 8) {
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    return out;
}

// Builds an item from tag, type code and raw value bytes, in that field order. The byte vector is
// moved in.
PropertyItem Item(std::uint32_t tag, std::uint16_t type, std::vector<std::uint8_t> value) {
    return PropertyItem{tag, type, std::move(value)};
}

// Copies the string's bytes as they are. Callers that need embedded NUL bytes build the
// std::string with an explicit length, because the NUL would otherwise end the literal.
std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// One ItemText case: a label printed when the check fails, the input item and the exact text
// expected.
struct TextCase {
    const char* what;
    PropertyItem item;
    std::string expected;
};

TEST(ImageProperties, ItemTextFollowsTheRules) {
    // A 500-byte undefined item whose first byte differs, so the case shows that the whole value
    // comes out as text, with no byte count and no cut.
    std::vector<std::uint8_t> makerNote(500, 'n');
    makerNote[0] = 'N';
    // Worked examples: 0xFFFFFFFD read as a signed numerator is -3, so -3/3 prints as -1.0. Flash
    // 0x19 keeps its low two bits (1), which is the first flash text, while 0x10 gives 0 and so no
    // text. Orientation 9, orientation 0 and light source 255 fall outside their tables and print
    // nothing. A Short printed with "%#04llx" gives 0xc8 for 200 and 0000 for 0. Undefined items
    // of two to four bytes print as text when every byte is at least 32, and as hex otherwise.
    const TextCase cases[] = {
        {"exposure time", Item(33434, kPropertyRational, Le32({1, 250})), "0.004 (1/250)"},
        {"f number", Item(33437, kPropertyRational, Le32({28, 10})), "2.8 (28/10)"},
        {"whole quotient", Item(37386, kPropertyRational, Le32({4, 1})), "4.0 (4/1)"},
        {"1/200", Item(33434, kPropertyRational, Le32({1, 200})), "0.005 (1/200)"},
        {"zero denominator", Item(33434, kPropertyRational, Le32({1, 0})), ""},
        {"negative bias", Item(37380, kPropertySRational, Le32({0xFFFFFFFDu, 3})), "-1.0 (-3/3)"},
        {"signed zero denominator", Item(37380, kPropertySRational, Le32({5, 0})), ""},
        {"orientation 6", Item(274, kPropertyShort, Le16({6})), "Ccw 90°"},
        {"orientation 8", Item(274, kPropertyShort, Le16({8})), "Cw\t90°"},
        {"orientation 9", Item(274, kPropertyShort, Le16({9})), ""},
        {"orientation 0", Item(274, kPropertyShort, Le16({0})), ""},
        {"light source 255", Item(37384, kPropertyShort, Le16({255})), ""},
        {"light source 24", Item(37384, kPropertyShort, Le16({24})), "ISO studio tungsten"},
        {"flash low bits", Item(37385, kPropertyShort, Le16({0x19})), "Flash fired"},
        {"flash not fired", Item(37385, kPropertyShort, Le16({0x10})), ""},
        {"thumbnail compression", Item(20515, kPropertyShort, Le16({6})), "Jpeg"},
        {"focal plane unit", Item(41488, kPropertyShort, Le16({3})), "Centimeter"},
        {"metering", Item(37383, kPropertyShort, Le16({5})), "Pattern"},
        {"program", Item(34850, kPropertyShort, Le16({3})), "Aperture priority"},
        {"ascii", Item(271, kPropertyAscii, Bytes(std::string("NIKON\0junk", 10))), "NIKON"},
        {"latin-1 ascii", Item(315, kPropertyAscii, Bytes("Photographer\xEDs")),
         "Photographer\xC3\xADs"},
        {"maker note as text", Item(37500, kPropertyUndefined, makerNote),
         "N" + std::string(499, 'n')},
        {"user comment", Item(37510, kPropertyUndefined, Bytes(std::string("ASCII\0\0\0Hi", 10))),
         "ASCIIHi"},
        {"iso short", Item(34855, kPropertyShort, Le16({200})), "200 (= 0xc8)"},
        {"zero short", Item(34855, kPropertyShort, Le16({0})), "0 (= 0000)"},
        {"long", Item(40962, kPropertyLong, Le32({3008})), "3008 (= 0x000bc0)"},
        {"signed long", Item(40000, kPropertySLong, Le32({0xFFFFFFFFu})), "-1 (= 0xffffffff)"},
        {"one byte", Item(40001, kPropertyByte, {5}), "5 (= 0x5)"},
        {"printable version", Item(36864, kPropertyUndefined, Bytes("0220")), "0220"},
        {"unprintable four", Item(37121, kPropertyUndefined, {1, 2, 3, 0}), "0x1 0x2 0x3 00 "},
        {"no bytes", Item(40002, kPropertyUndefined, {}), ""},
        {"five bytes", Item(40003, kPropertyUndefined, {1, 2, 3, 4, 5}), "(5 bytes)"},
        {"shorts", Item(258, kPropertyShort, Le16({8, 8, 8})), "(3 shorts)"},
        {"rationals", Item(318, kPropertyRational, Le32({1, 2, 3, 4})), "(2 rationals)"},
        {"signed longs", Item(40004, kPropertySLong, Le32({1, 2})), "(2 signed longs)"},
        {"signed rationals", Item(40005, kPropertySRational, Le32({1, 2, 3, 4})),
         "(2 signed rationals)"},
    };
    // The label is streamed into the failure message, so a failing case names itself instead of
    // only its position in the array.
    for (const TextCase& c : cases) {
        EXPECT_EQ(CImageProperties::ItemText(c.item), c.expected) << c.what;
    }
}

// The quotient text keeps at most six decimals and trims trailing zeros, but always keeps one
// digit after the point. So 4.0 stays "4.0" and does not become "4.".
TEST(ImageProperties, DecimalTextTrimsZeros) {
    EXPECT_EQ(CImageProperties::DecimalText(0.004), "0.004");
    EXPECT_EQ(CImageProperties::DecimalText(4.0), "4.0");
    EXPECT_EQ(CImageProperties::DecimalText(0.0), "0.0");
    EXPECT_EQ(CImageProperties::DecimalText(1.0 / 3), "0.333333");
    EXPECT_EQ(CImageProperties::DecimalText(-2.5), "-2.5");
}

// Three kinds of input yield no items: a path that does not exist, which also sets the error flag;
// a file of plain text named .jpg; and a real camera JPEG cut short.
TEST(ImageProperties, MissingPropertyAndUnreadableFileReadEmpty) {
    testsupport::ScopedTestHome home;
    ImageMetadata missing;
    EXPECT_FALSE(missing.ReadFile(home.Temp() + "/none.jpg"));
    EXPECT_TRUE(missing.HasError());
    ASSERT_TRUE(testsupport::WriteFile(home.Temp() + "/text.jpg", "not a picture at all"));
    ImageMetadata text;
    EXPECT_FALSE(text.ReadFile(home.Temp() + "/text.jpg"));
    EXPECT_TRUE(text.Items().empty());
    // Asking for a tag that was never read gives an empty string, not an error.
    EXPECT_EQ(CImageProperties(text).PropertyText(271), "");
    ImageMetadata truncated;
    const std::string camera =
        testsupport::ReadFile(testsupport::SharedTestData("exif/exiv2-nikon-d70.jpg"));
    // Keeps only the first 600 bytes of a real camera file, so reading starts normally and then
    // runs out of data.
    const std::string head = camera.substr(0, 600);
    truncated.ReadBytes({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()});
    // The maker note cannot be read from the cut-off bytes, so its text is empty.
    EXPECT_EQ(CImageProperties(truncated).PropertyText(37500), "");
}

// Only the containers whose metadata we read go to the library, by our own
// look at the bytes: an animated cursor named .ico (RIFF data, whose
// truncated frame list kept the library's RIFF reader going for ever) gets
// no metadata; a TIFF-based camera raw still does.
TEST(ImageProperties, OnlyTheContainersWeReadReachTheLibrary) {
    testsupport::ScopedTestHome home;
    // The cursor bytes are written under an .ico name, so the name alone would send the file to
    // the metadata library.
    const std::vector<std::uint8_t> cursor = imagingtest::MakeTruncatedAnimatedCursor();
    const std::string path = home.Temp() + "/truncated_animated_cursor.ico";
    const std::string bytes(cursor.begin(), cursor.end());
    ASSERT_TRUE(testsupport::WriteFile(path, bytes));
    ImageMetadata fromFile;
    EXPECT_FALSE(fromFile.ReadFile(path));
    EXPECT_TRUE(fromFile.HasError());
    EXPECT_TRUE(fromFile.Items().empty());
    // Writing empty metadata to the cursor path is refused, and the next check shows the file's
    // bytes are left unchanged.
    EXPECT_FALSE(ImageMetadata().WriteFile(path)) << "nor is it written to";
    EXPECT_EQ(testsupport::ReadFile(path), bytes);

    ImageMetadata raw;
    // A made-up DNG is TIFF-based, so it still reaches the library. Its pixel width comes back as
    // the side length it was built with.
    ASSERT_TRUE(raw.ReadBytes(imagingtest::MakeTestDng()));
    EXPECT_EQ(raw.PixelWidth(), imagingtest::kTestDngSide);
}

// Broken PNG files (huge and truncated chunks, bad CRCs, zero sizes) read
// without crashing; the suite's text-chunk files (all but ct0n0g04, which
// has none) give their title from tEXt or uncompressed iTXt chunks.
TEST(ImageProperties, PngTitlesAndBrokenPngFiles) {
    // The crasher files are only read; nothing is checked. The loop passes if no read or title
    // lookup crashes.
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::SharedTestData("png/crashers"))) {
        ImageMetadata metadata;
        metadata.ReadFile(entry.path().string());
        CImageProperties(metadata).PropertyText(propertytag::kImageTitle);
    }
    int titled = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(testsupport::SharedTestData("png/pngsuite"))) {
        const std::string name = entry.path().filename().string();
        // The rfind-at-position-0 idiom is a starts-with test. Files named ct... carry text
        // chunks, except those starting ct0.
        const bool textChunk = name.rfind("ct", 0) == 0 && name.rfind("ct0", 0) != 0;
        ImageMetadata metadata;
        metadata.ReadFile(entry.path().string());
        EXPECT_EQ(CImageProperties(metadata).PropertyText(propertytag::kImageTitle),
                  textChunk ? "PngSuite" : "")
            << name;
        titled += textChunk;
    }
    // A lower bound on titled files, so the loop cannot pass by finding no suite files at all.
    EXPECT_GE(titled, 5);
}

// --- The camera files against their `exiv2 -pv` listings. ---

struct ListedItem {
    // Parsed as hexadecimal from the listing's first field.
    std::uint32_t tag = 0;
    std::string group;
    std::string type;
    // The element count printed in the listing. ExpectedText uses it to choose between
    // single-value text and the "(n kind)" summary.
    std::size_t count = 0;
    // Everything after the count field, minus its first two characters, with continuation lines
    // added on after a newline.
    std::string value;
};

// Reads one item per listing line: hex tag, group, name, type, count, then the printed value. A
// missing file gives an empty list.
std::vector<ListedItem> ReadListing(const std::string& path) {
    std::vector<ListedItem> items;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ListedItem item;
        std::string tag;
        std::string name;
        // A line that cannot be split into these five fields, or whose first field does not start
        // with 0x, is taken as more of the previous value's text.
        if (!(fields >> tag >> item.group >> name >> item.type >> item.count) ||
            tag.rfind("0x", 0) != 0) {
            // A text value with line breaks goes on over several lines.
            if (!items.empty()) {
                items.back().value += "\n" + line;
            }
            continue;
        }
        // Base 16 lets std::stoul accept the leading 0x itself.
        item.tag = static_cast<std::uint32_t>(std::stoul(tag, nullptr, 16));
        std::string rest;
        std::getline(fields, rest);
        // Drops the first two characters that follow the count field before the value. A shorter
        // rest gives an empty value.
        item.value = rest.size() >= 2 ? rest.substr(2) : std::string();
        items.push_back(item);
    }
    return items;
}

// The rules once more, from the listing's printed values.
std::string Latin1Fallback(const std::vector<std::uint8_t>& bytes) {
    // Turns bytes into UTF-8. Bytes that already form a well-formed lead-plus-continuation
    // sequence are copied. Any other byte is taken as Latin-1 and encoded as two bytes.
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t b = bytes[i];
        // The lead byte decides the expected length: below 0x80 is one byte, 0xC2–0xDF two,
        // 0xE0–0xEF three, 0xF0–0xF4 four. Any other byte gets 0, which marks it for the Latin-1
        // path.
        std::size_t len = b < 0x80                   ? 1
                          : (b >= 0xC2 && b <= 0xDF) ? 2
                          : (b >= 0xE0 && b <= 0xEF) ? 3
                          : (b >= 0xF0 && b <= 0xF4) ? 4
                                                     : 0;
        // Each continuation byte must exist and match 10xxxxxx; otherwise the lead byte falls back
        // to the Latin-1 path alone.
        for (std::size_t k = 1; len > 1 && k < len; ++k) {
            if (i + k >= bytes.size() || (bytes[i + k] & 0xC0) != 0x80) {
                len = 0;
            }
        }
        if (len == 0) {
            // Two-byte UTF-8 for a code point below 256. For 0xE9: 0xC0 | 3 = 0xC3, then 0x80 |
            // 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
            ++i;
        } else {
            out.append(reinterpret_cast<const char*>(&bytes[i]), len);
            i += len;
        }
    }
    return out;
}

// Collects whitespace-separated integers and stops at the first token that is not a number.
std::vector<long long> Numbers(const std::string& text) {
    std::vector<long long> out;
    std::istringstream in(text);
    for (long long v; in >> v;) {
        out.push_back(v);
    }
    return out;
}

// Display texts for the enumerated tags, indexed by value minus one. Values 0 and values past the
// end of a table have no text.
const std::map<std::uint32_t, std::vector<std::string>>& EnumTexts() {
    static const std::map<std::uint32_t, std::vector<std::string>> texts = {
        {274,
         {"Normal", "Unknown (2)", "180°", "Unknown (4)", "Unknown (5)", "Ccw 90°", "Unknown (7)",
          "Cw\t90°"}},
        {34850,
         {"Manual", "Normal", "Aperture priority", "Shutter priority", "Creative", "Action",
          "Portrait", "Landscape"}},
        {37383, {"Average", "Center weighted", "Spot", "Multi Spot", "Pattern", "Partial"}},
        {37384,
         {"Daylight",
          "Fluorescent",
          "Tungsten",
          "Flash",
          "Unknown (5)",
          "Unknown (6)",
          "Unknown (7)",
          "Unknown (8)",
          "Fine weather",
          "Cloudy weather",
          "Shade",
          "Daylight fluorescent",
          "Day white fluorescent",
          "Cool white fluorescent",
          "White fluorescent",
          "Unknown (16)",
          "Standard light A",
          "Standard light B",
          "Standard light C",
          "D55",
          "D65",
          "D75",
          "D50",
          "ISO studio tungsten"}},
        {37385,
         {"Flash fired", "Unknown (2)", "Unknown (3)", "Unknown (4)",
          "Flash fired, but no strobe return light was detected"}},
    };
    return texts;
}

// Formats up to two integers with a printf format. The buffer is 96 bytes, so any longer result is
// cut off by snprintf.
std::string Printf(const char* format, long long a, long long b = 0) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// Same rule as DecimalText, plus the fraction: 28/10 gives "2.800000", which is trimmed to "2.8"
// and becomes "2.8 (28/10)".
std::string Quotient(long long num, long long den, bool isSigned) {
    char number[64];
    std::snprintf(number, sizeof number, "%f", static_cast<double>(num) / den);
    std::string q = number;
    // "%f" always prints a decimal point, so trimming zeros stops at the point at the latest. For
    // example, "4.000000" becomes "4.", and "0.000000" becomes "0.".
    q.erase(q.find_last_not_of('0') + 1);
    // Puts one zero back after a bare point, so "4." becomes "4.0".
    if (q.back() == '.') {
        q += '0';
    }
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, isSigned ? "%s (%lld/%lld)" : "%s (%llu/%llu)", q.c_str(),
                  num, den);
    return buffer;
}

// nullopt when the listing does not show the value in a form we can check.
std::optional<std::string> ExpectedText(const ListedItem& item) {
    // Enumerated tags take their text from the table using the first number in the listing, not
    // from the listing's own wording.
    if (EnumTexts().count(item.tag)) {
        auto values = Numbers(item.value);
        if (values.empty()) {
            return std::nullopt;
        }
        // Only the low byte is looked up, so light source 255 stays 255, falls past the 24-entry
        // table and gives an empty string.
        unsigned v = static_cast<unsigned>(values[0]) & 0xFF;
        // For flash, only the low two bits are kept. For example, 0x19 & 3 = 1 gives "Flash
        // fired", and 0x10 & 3 = 0 gives no text.
        if (item.tag == 37385) {
            v &= 3;
        }
        const auto& texts = EnumTexts().at(item.tag);
        return v == 0 || v > texts.size() ? std::string() : texts[v - 1];
    }
    // Ascii values are compared after the same Latin-1 fallback that the property code applies.
    if (item.type == "Ascii") {
        return Latin1Fallback({item.value.begin(), item.value.end()});
    }
    const bool bytes = item.type == "Undefined" || item.type == "Byte";
    const auto numbers = [&] {
        std::string text = item.value;
        std::replace(text.begin(), text.end(), '/', ' ');
        return Numbers(text);
    }();
    // The listing prints the maker note as byte values. Zero bytes are dropped before the rest are
    // turned into text, to match the expected maker-note text.
    if (bytes && item.tag == 37500) {
        std::vector<std::uint8_t> raw;
        for (long long v : numbers) {
            if (v != 0) {
                raw.push_back(static_cast<std::uint8_t>(v));
            }
        }
        return Latin1Fallback(raw);
    }
    if (item.count == 1) {
        if (numbers.empty()) {
            return std::nullopt;
        }
        if (item.type == "Short") {
            // The "#" flag adds 0x only to nonzero values, and the width includes it. So 200 gives
            // "0xc8", and 0 gives "0000".
            return Printf("%llu (= %#04llx)", numbers[0], numbers[0]);
        }
        if (item.type == "Long") {
            // Width 8 with the 0x prefix leaves six hex digits. For example, 3008 gives
            // "0x000bc0".
            return Printf("%llu (= %#08llx)", numbers[0], numbers[0]);
        }
        if ((item.type == "Rational" || item.type == "SRational") && numbers.size() == 2) {
            // A zero denominator gives empty text, whether or not the type is signed.
            if (numbers[1] == 0) {
                return std::string();
            }
            return Quotient(numbers[0], numbers[1], item.type == "SRational");
        }
        if (bytes) {
            // A single byte has no zero padding to add. For example, 5 gives "0x5".
            return Printf("%llu (= %#02llx)", numbers[0], numbers[0]);
        }
        return std::nullopt;
    }
    // Two to four bytes come out as text only when every byte is at least 32. Otherwise each byte
    // is written in hex followed by a space, with zero as "00".
    if (bytes && item.count >= 2 && item.count <= 4) {
        std::string text;
        bool printable = true;
        std::vector<std::uint8_t> raw;
        for (long long v : numbers) {
            text += Printf("%#02llx ", v);
            printable = printable && v >= 32;
            raw.push_back(static_cast<std::uint8_t>(v));
        }
        return printable ? Latin1Fallback(raw) : text;
    }
    // Larger values are only summarised, as "(count kind)". Types that are not listed here cannot
    // be checked.
    static const std::map<std::string, std::string> names = {
        {"Byte", "bytes"},         {"Undefined", "bytes"},
        {"Ascii", "characters"},   {"Short", "shorts"},
        {"Long", "longs"},         {"Rational", "rationals"},
        {"SLong", "signed longs"}, {"SRational", "signed rationals"}};
    if (!names.count(item.type)) {
        return std::nullopt;
    }
    return "(" + std::to_string(item.count) + " " + names.at(item.type) + ")";
}

// The tags the thumbnail loader stores, except the user comment, which the
// listing prints decoded from its character-set prefix.
constexpr std::uint32_t kStoredTags[] = {270,   315,   33432, 271,   272,   274,   306,
                                         33434, 33437, 34850, 34855, 37377, 37378, 37379,
                                         37380, 37381, 37383, 37384, 37385, 37386, 37500};

// Runs every sample JPEG against the listing file of the same name, comparing only the stored
// Image and Photo tags whose text can be worked out.
TEST(ImageProperties, CameraFilesMatchTheirListings) {
    const std::filesystem::path dir = testsupport::SharedTestData("exif");
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".jpg") {
            continue;
        }
        std::filesystem::path listing = entry.path();
        // For example, x.jpg is paired with x.exiv2-pv.txt in the same directory.
        listing.replace_extension(".exiv2-pv.txt");
        ImageMetadata metadata;
        metadata.ReadFile(entry.path());
        const CImageProperties properties(metadata);
        std::map<std::uint32_t, bool> seen;
        for (const ListedItem& item : ReadListing(listing)) {
            // Only the first entry for a tag in the Image or Photo groups is checked. Later
            // entries with the same tag are skipped, because PropertyText gives one text per tag.
            if ((item.group != "Image" && item.group != "Photo") || seen[item.tag]) {
                continue;
            }
            seen[item.tag] = true;
            // Tags outside the stored list are skipped, so the loop only checks texts the
            // thumbnail loader would keep.
            if (std::find(std::begin(kStoredTags), std::end(kStoredTags), item.tag) ==
                std::end(kStoredTags)) {
                continue;
            }
            const auto expected = ExpectedText(item);
            if (!expected) {
                continue;
            }
            EXPECT_EQ(properties.PropertyText(item.tag), *expected)
                << entry.path().filename() << " tag " << item.tag;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300); // the listings hold several hundred such items
}

// Copies a camera file's items into a fresh PNG and a fresh TIFF, writes them, then checks that
// the camera model and the image size survive a fresh read and that the file still decodes.
TEST(ImageProperties, PngAndTiffFilesCarryTheirItems) {
    testsupport::ScopedTestHome home;
    ImageMetadata source;
    ASSERT_TRUE(source.ReadFile(testsupport::SharedTestData("exif/exiv2-canon-eos-20d.jpg")));
    for (const auto& [name, type] :
         {std::pair{"copy.png", imaging::kFormatPng}, std::pair{"copy.tif", imaging::kFormatTif}}) {
        // A blank 32 × 24 picture at 24 bits per pixel. Its pixel width is checked again after the
        // metadata write.
        CxImage picture(32, 24, 24);
        const std::string path = home.Temp() + "/" + name;
        ASSERT_TRUE(picture.SaveFile(path, type));
        ImageMetadata target;
        ASSERT_TRUE(target.ReadFile(path)) << name;
        CImageProperties(target).CopyPropertiesFrom(source);
        ASSERT_TRUE(target.WriteFile(path)) << name;
        ImageMetadata reread;
        ASSERT_TRUE(reread.ReadFile(path)) << name;
        EXPECT_EQ(CImageProperties(reread).PropertyText(propertytag::kEquipModel),
                  CImageProperties(source).PropertyText(propertytag::kEquipModel))
            << name;
        EXPECT_EQ(reread.PixelWidth(), 32u) << name;
        CxImage back;
        ASSERT_TRUE(back.LoadFile(path)) << name << ": the pixels survive";
        EXPECT_EQ(back.Width(), 32u);
    }
}

// CRC-32 as PNG chunks use it: the reflected polynomial 0xEDB88320, starting value all ones,
// result inverted. It is worked out over chunk type plus data.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise. This applies
            // the polynomial without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A PNG of ours with one text chunk put in after its header chunk.
std::string PngWithTextChunk(const std::string& type, const std::string& data) {
    // Encodes a real 8 × 8 PNG in memory, so that everything around the added chunk is valid.
    CxImage picture(8, 8, 24);
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(picture.Encode(png, imaging::kFormatPng));
    std::string bytes(png.begin(), png.end());
    // PNG chunk lengths and CRCs are stored big-endian, the reverse of the TIFF helpers above.
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    const std::string body = type + data;
    const std::string chunk =
        be32(static_cast<std::uint32_t>(data.size())) + body + be32(Crc32(body));
    // 8 bytes of PNG signature plus 25 bytes of IHDR chunk (4 length, 4 type, 13 data, 4 CRC) puts
    // the new chunk right after the header chunk.
    return bytes.insert(8 + 25, chunk);
}

TEST(ImageProperties, TitleIsReadFromPngTextChunks) {
    testsupport::ScopedTestHome home;
    // Each data string gives its length explicitly because it holds NUL separators. The tEXt data
    // is keyword, NUL, text. The iTXt data is keyword, NUL, compression flag, compression method,
    // language, NUL, translated keyword, NUL, text. Only the Title keyword counts as a title. The
    // iTXt literal is split before "ber" because a \x escape would otherwise take in the hex
    // letters that follow.
    const struct {
        const char* name;
        std::string type, data, expected;
    } cases[] = {
        {"latin1.png", "tEXt", std::string("Title\0Sunset \xE9", 14), "Sunset \xC3\xA9"},
        {"utf8.png", "iTXt",
         std::string("Title\0\0\0de\0Titel\0\xC3\x9C"
                     "ber",
                     22),
         "\xC3\x9C"
         "ber"},
        {"other.png", "tEXt", std::string("Author\0Ann", 11), ""},
    };
    for (const auto& c : cases) {
        const std::string path = home.Temp() + "/" + c.name;
        ASSERT_TRUE(testsupport::WriteFile(path, PngWithTextChunk(c.type, c.data)));
        CxImage check;
        // Decoding the pixels checks that the added chunk and its CRC leave the PNG loadable.
        ASSERT_TRUE(check.LoadFile(path)) << c.name << " is still a good PNG";
        ImageMetadata metadata;
        ASSERT_TRUE(metadata.ReadFile(path)) << c.name;
        EXPECT_EQ(CImageProperties(metadata).PropertyText(propertytag::kImageTitle), c.expected)
            << c.name;
    }
}

// Copies a camera file's properties into a freshly saved JPEG, sets software and title, writes it,
// and reads everything back. It then checks that copying from a failed read changes nothing and
// that writing to a missing path fails.
TEST(ImageProperties, CopiedPropertiesAndSoftwareReachASavedFile) {
    testsupport::ScopedTestHome home;
    ImageMetadata source;
    ASSERT_TRUE(source.ReadFile(testsupport::SharedTestData("exif/exiv2-nikon-d70.jpg")));
    CxImage picture(40, 30, 24);
    const std::string saved = home.Temp() + "/edited.jpg";
    ASSERT_TRUE(picture.SaveFile(saved, imaging::kFormatJpg));

    ImageMetadata target;
    ASSERT_TRUE(target.ReadFile(saved));
    CImageProperties properties(target);
    properties.CopyPropertiesFrom(source);
    properties.SetSoftware("Orvanta");
    // The title value ends with its own NUL, and the read-back text must not contain it.
    target.SetItem({propertytag::kImageTitle, kPropertyAscii, Bytes(std::string("Dunes\0", 6))});
    ASSERT_TRUE(target.WriteFile(saved));

    ImageMetadata reread;
    ASSERT_TRUE(reread.ReadFile(saved));
    const CImageProperties result(reread);
    EXPECT_EQ(result.PropertyText(propertytag::kEquipModel), "NIKON D70");
    EXPECT_EQ(result.PropertyText(propertytag::kSoftware), "Orvanta");
    // The fraction keeps the camera's unreduced 10/2500, which shows that the item's bytes were
    // copied as they were.
    EXPECT_EQ(result.PropertyText(propertytag::kExposureTime), "0.004 (10/2500)");
    EXPECT_EQ(result.PropertyText(propertytag::kImageTitle), "Dunes");
    EXPECT_EQ(reread.PixelWidth(), 40u);
    CxImage back;
    EXPECT_TRUE(back.LoadFile(saved)); // the pixels survive the metadata write

    ImageMetadata broken;
    broken.ReadFile(home.Temp() + "/missing.jpg");
    // A second properties object over the re-read metadata. The copy from the failed read must
    // leave its item count as it was.
    CImageProperties untouched(reread);
    const auto before = reread.Items().size();
    untouched.CopyPropertiesFrom(broken);
    EXPECT_EQ(reread.Items().size(), before);
    EXPECT_FALSE(target.WriteFile(home.Temp() + "/missing.jpg"));
}

} // namespace
