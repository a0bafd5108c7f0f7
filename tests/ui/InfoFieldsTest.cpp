// The info bar's rules apart from its window: field texts, merging over
// several photos, file sizes, one-line values, tag lists and the layout.
// No QApplication.

#include "ui/InfoFields.h"
#include "ui/InfoLayout.h"
#include "ui/TagList.h"

#include "InfoBarTestSupport.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

using Texts = std::vector<std::string>;

// Each field has a label, a flag for whether it opens a typed editor, and a character limit; a
// limit of 0 goes with tags and with each read-only field listed.
TEST(InfoFields, LabelsLimitsAndWhatIsTyped) {
    struct Case {
        int field;
        const char* label;
        bool typed;
        std::size_t limit;
    } const cases[] = {
        {kFieldFileName, "Filename:", true, 255},
        {kFieldTags, "Tags:", true, 0},
        {kFieldTitle, "Title:", true, 32},
        {kFieldDescription, "Description:", true, 255},
        {kFieldComments, "Comments:", true, 255},
        {kFieldRating, "Rating:", false, 0},
        {kFieldArtist, "Artist:", true, 64},
        {kFieldCopyright, "Copyright:", true, 200},
        {kFieldWidth, "Width:", false, 0},
        {kFieldFileSize, "File Size:", false, 0},
        {kFieldFNumber, "F Number", false, 0},
        {kFieldIso, "ISO:", false, 0},
        {kFieldMakerNotes, "Maker Notes:", false, 0},
    };
    // Each property is checked separately and the label is streamed, so a failure names the field.
    for (const Case& c : cases) {
        EXPECT_STREQ(FieldSpec(c.field).label, c.label);
        EXPECT_EQ(FieldSpec(c.field).typed, c.typed) << c.label;
        EXPECT_EQ(FieldSpec(c.field).limit, c.limit) << c.label;
    }
}

TEST(InfoFields, EachFieldShowsItsValueOfOnePhoto) {
    InfoPhotos photos;
    CFileObjectPtr photo = photos.Photo("IMG_0001.JPG", "Dunes");
    photo->width = 4000;
    photo->height = 0;
    // 1340 bytes shows as 1.30 KB: 1340 / 1024 = 1.308…, cut to three significant digits.
    photo->SetSize(1340);
    photo->equipmake = "Canon";
    photo->datetaken = "2008:05:08 09:54:28";
    photo->fnumber = "2.8 (28/10)";
    // The note is shown as its leading text followed by its length in bytes, here 8.
    photo->makernote = std::string("Nikon\x01\x0b\x02", 8);
    // Each keyword is followed by "; ", so two keywords give a trailing separator.
    photo->keywordIds = {photos.registry->KeywordIdForName("sea"),
                         photos.registry->KeywordIdForName("sky")};
    const struct Case {
        int field;
        const char* value;
    } cases[] = {
        {kFieldFileName, "IMG_0001.JPG"},
        {kFieldTags, "sea; sky; "},
        {kFieldTitle, "Dunes"},
        {kFieldRating, ""},
        {kFieldWidth, "4000"},
        {kFieldHeight, "0"},
        {kFieldFileSize, "1.30 KB"},
        {kFieldEquipMake, "Canon"},
        {kFieldDateTaken, "2008:05:08 09:54:28"},
        {kFieldFNumber, "2.8 (28/10)"},
        {kFieldMakerNotes, "Nikon (8 bytes)"},
        {kFieldFlash, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldValue(*photo, c.field), c.value) << FieldSpec(c.field).label;
    }
    photo->width = -1; // not read yet: nothing rather than "-1"
    EXPECT_EQ(FieldValue(*photo, kFieldWidth), "");
    // With no keywords the tags value is empty, not a lone separator.
    photo->keywordIds.clear();
    EXPECT_EQ(FieldValue(*photo, kFieldTags), "");
}

TEST(InfoFields, SeveralValuesMergeIntoOneOrMultipleValues) {
    const struct Case {
        const char* name;
        Texts values;
        const char* shown;
    } cases[] = {
        {"no photo", {}, ""},
        {"one photo", {"Dunes"}, "Dunes"},
        {"all equal", {"Dunes", "Dunes", "Dunes"}, "Dunes"},
        {"letter case only: the first", {"Dunes", "DUNES", "dunes"}, "Dunes"},
        {"one differs", {"Dunes", "Dunes", "Sea"}, "Multiple Values"},
        {"one empty", {"Dunes", ""}, "Multiple Values"},
        {"all empty", {"", ""}, ""},
        {"quotes and percent", {"50% 'off'", "50% 'OFF'"}, "50% 'off'"},
        {"a trailing space differs", {"Dunes", "Dunes "}, "Multiple Values"},
    };
    // Values are compared regardless of letter case, and the first photo's spelling is kept; any
    // other difference, such as a trailing space or an empty value beside a filled one, gives
    // "Multiple Values".
    for (const Case& c : cases) {
        EXPECT_EQ(MergeValues(c.values), c.shown) << c.name;
    }
    // MergeRatings gives -1 when there are no photos or when the ratings disagree, -1 against 0
    // included; equal ratings, 0 included, pass through.
    const struct Rating {
        std::vector<int> ratings;
        int shown;
    } ratings[] = {{{}, -1}, {{3}, 3}, {{3, 3}, 3}, {{3, 4}, -1}, {{0, 0}, 0}, {{-1, 0}, -1}};
    for (const Rating& r : ratings) {
        EXPECT_EQ(MergeRatings(r.ratings), r.shown);
    }
}

// Below 1024 the size is in bytes; above that it is divided by 1024 for each unit and cut, not
// rounded, to three significant digits, for example 1535 / 1024 = 1.499 gives 1.49.
TEST(InfoFields, FileSizesHaveThreeSignificantDigitsTruncated) {
    const struct Case {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.00 KB"},
        {1340, "1.30 KB"},
        {1535, "1.49 KB"},
        {10239, "9.99 KB"},
        {10240, "10.0 KB"},
        {102399, "99.9 KB"},
        {102400, "100 KB"},
        {1023999, "999 KB"},
        {1024000, "0.97 MB"},
        {1048576, "1.00 MB"},
        {1363149, "1.30 MB"},
        {5ull * 1024 * 1024 * 1024, "5.00 GB"},
        {1099511627776ull, "1.00 TB"},
        {~0ull, "15.9 EB"},
    };
    // 1024000 bytes is exactly 1000 KB, which would need four digits, so it moves up to MB: 1000 /
    // 1024 = 0.976, giving 0.97; the largest 64-bit value is one byte short of 16 EB and is cut to
    // 15.9.
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(InfoFields, ValuesStayOnOneLineAndCountCharacters) {
    const struct Case {
        std::string in;
        std::string line;
    } cases[] = {
        {"plain", "plain"},
        {"tab\there", "tab here"},
        {"two\r\nlines", "two  lines"},
        {std::string("nul\0byte", 8), "nul byte"},
        {"del\x7f", "del "},
        {"c1 \xC2\x85 next line", "c1   next line"},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x8C\x85", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8C\x85"},
        {"broken \xC3", "broken \xC3"},
    };
    // Each control byte becomes one space, so CR LF gives two spaces, while the two-byte sequence
    // in the c1 case becomes one space; valid multi-byte text and a cut-off sequence at the end
    // pass unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(OneLine(c.in), c.line) << c.in;
    }
    // Characters are counted, not bytes: this five-byte string counts as 3.
    EXPECT_EQ(CharacterCount("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(FirstCharacters("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
    EXPECT_EQ(FirstCharacters("\xF0\x9F\x8C\x85\xF0\x9F\x8C\x85", 1), "\xF0\x9F\x8C\x85")
        << "never half a character";
    // Invalid bytes count one character each rather than being dropped.
    EXPECT_EQ(CharacterCount("\xFF\xFE"), 2u) << "a stray byte is one character";
}

TEST(InfoFields, MakerNotesReadAsTheirNameAndSize) {
    const struct Case {
        std::string note;
        const char* shown;
    } cases[] = {
        {"", ""},
        {std::string("Nikon\x01\x0b\x02\x02", 9), "Nikon (9 bytes)"},
        {std::string("SONY DSC \x00\x00\x00", 12), "SONY DSC (12 bytes)"},
        {std::string("\x10\x01\x07\x04", 4), "4 bytes"},
        {std::string("OL\x01", 3), "3 bytes"},
        {"A maker that wrote text", "A maker that wrote text"},
    };
    for (const Case& c : cases) {
        // Leading text followed by other bytes shows as that text, trimmed, and the total size; a
        // note that is text throughout shows as is; a note with no text at its start, or only two
        // letters, shows just the size.
        EXPECT_EQ(MakerNoteText(c.note), c.shown);
    }
}

TEST(TagList, TypedTextBecomesTags) {
    // Forty characters is over the 32 limit, so this tag is cut and flagged.
    const std::string forty(40, 'x');
    const struct Case {
        const char* name;
        std::string typed;
        Texts tags;
        std::vector<bool> truncated;
    } cases[] = {
        {"as the bar shows them", "beach; sea; ", {"beach", "sea"}, {false, false}},
        {"no spaces", "beach;sea", {"beach", "sea"}, {false, false}},
        {"two separators are one", "beach;;sea", {"beach", "sea"}, {false, false}},
        {"a part of spaces ends the list", "beach; ;sea", {"beach"}, {false}},
        {"leading and trailing spaces go", "  beach  ;   sea", {"beach", "sea"}, {false, false}},
        {"a comma is part of a tag", "Smith, John; sea", {"Smith, John", "sea"}, {false, false}},
        {"quotes and percent",
         "it's; \"big\"; 100%",
         {"it's", "\"big\"", "100%"},
         {false, false, false}},
        {"unicode",
         "\xC3\xA9t\xC3\xA9; \xE6\xB5\xB7",
         {"\xC3\xA9t\xC3\xA9", "\xE6\xB5\xB7"},
         {false, false}},
        {"empty", "", {}, {}},
        {"only a separator", ";", {}, {}},
        {"leading separator", ";beach", {"beach"}, {false}},
        {"a long tag is cut to 32", forty + "; sea", {std::string(32, 'x'), "sea"}, {true, false}},
        {"a cut never ends in a space",
         std::string(31, 'y') + "  zzzzzzzz",
         {std::string(31, 'y')},
         {true}},
        {"32 unicode characters are not too long",
         [] {
             // The same 64-byte string is built twice, once as the input and once as the expected
             // tag, so the limit is shown to count characters, not bytes.
             std::string s;
             for (int i = 0; i < 32; ++i) {
                 s += "\xC3\xA9";
             }
             return s;
         }(),
         {[] {
             std::string s;
             for (int i = 0; i < 32; ++i) {
                 s += "\xC3\xA9";
             }
             return s;
         }()},
         {false}},
    };
    // Texts and truncation flags are collected separately, so a mismatch in either one is reported
    // with the case name.
    for (const Case& c : cases) {
        const std::vector<TagToken> tokens = ParseTags(c.typed);
        Texts tags;
        std::vector<bool> truncated;
        for (const TagToken& t : tokens) {
            tags.push_back(t.text);
            truncated.push_back(t.truncated);
        }
        EXPECT_EQ(tags, c.tags) << c.name;
        EXPECT_EQ(truncated, c.truncated) << c.name;
    }
    // Exact repeats are dropped and first order kept, but the comparison is case-sensitive, so
    // "Sea" stays.
    EXPECT_EQ(DistinctTags(ParseTags("sea; beach; sea; Sea")), (Texts{"sea", "beach", "Sea"}))
        << "a repeated tag is linked once; letter case makes another keyword";
}

// A field given twice keeps the last text, since each assignment overwrites the earlier one.
InfoValues Values(std::initializer_list<std::pair<int, const char*>> set) {
    InfoValues values;
    for (const auto& [field, text] : set) {
        values[field] = text;
    }
    return values;
}

// Rows are 15 high and start 17 apart (15, 32, 49, 66, 83), so five fit in 120; columns start 252
// apart (130, 382, 634); read-only fields with no value are hidden and take no row, which moves
// Width up to the fourth row of column two.
TEST(InfoLayout, FieldsFillColumnsOfFiveRowsInABarOf120) {
    // Width, file size and flash have values; the other read-only fields are empty.
    const InfoLayout layout = LayoutInfoFields(
        Values({{kFieldWidth, "4000"}, {kFieldFileSize, "1.30 KB"}, {kFieldFlash, "Flash fired"}}),
        120, 14, 14);
    const struct Case {
        int field;
        bool visible;
        LayoutRect label;
        LayoutRect value;
    } cases[] = {
        {kFieldFileName, true, {130, 15, 100, 15}, {230, 15, 150, 15}},
        {kFieldComments, true, {130, 83, 100, 15}, {230, 83, 150, 15}},
        {kFieldRating, true, {382, 15, 100, 15}, {482, 15, 90, 15}},
        {kFieldArtist, true, {382, 32, 100, 15}, {482, 32, 150, 15}},
        {kFieldCopyright, true, {382, 49, 100, 15}, {482, 49, 150, 15}},
        {kFieldWidth, true, {382, 66, 100, 15}, {482, 66, 150, 15}},
        {kFieldHeight, false, {}, {}},
        {kFieldFileSize, true, {382, 83, 100, 15}, {482, 83, 150, 15}},
        {kFieldEquipMake, false, {}, {}},
        {kFieldFlash, true, {634, 15, 100, 15}, {734, 15, 150, 15}},
    };
    for (const Case& c : cases) {
        const InfoFieldPlace& place = layout.fields[c.field];
        EXPECT_EQ(place.visible, c.visible) << FieldSpec(c.field).label;
        if (c.visible) {
            EXPECT_EQ(place.label, c.label) << FieldSpec(c.field).label;
            EXPECT_EQ(place.value, c.value) << FieldSpec(c.field).label;
        }
    }
    // Stars sit side by side from the rating value's left edge, each 14 wide: 482 + 4 × 14 = 538.
    EXPECT_EQ(layout.stars[0], (LayoutRect{482, 15, 14, 14}));
    EXPECT_EQ(layout.stars[4], (LayoutRect{538, 15, 14, 14}));
}

TEST(InfoLayout, TheMouseFindsEditableFieldsAndStars) {
    const InfoLayout layout = LayoutInfoFields(Values({{kFieldIso, "100"}}), 120, 14, 14);
    const struct Case {
        const char* name;
        int x, y, images;
        int field, star;
    } cases[] = {
        {"file name, one image", 300, 20, 1, kFieldFileName, 0},
        {"file name, two images", 300, 20, 2, -1, 0},
        {"its label", 150, 20, 1, -1, 0},
        {"title", 231, 49, 2, kFieldTitle, 0},
        {"between two rows", 300, 31, 1, -1, 0},
        {"first star", 482, 20, 1, kFieldRating, 1},
        {"third star", 510, 20, 3, kFieldRating, 3},
        {"last star's right edge", 551, 28, 1, kFieldRating, 5},
        {"after the stars", 560, 20, 1, kFieldRating, 0},
        {"below the stars, in the row", 500, 29, 1, kFieldRating, 0},
        {"a read-only field (ISO)", 500, 70, 1, -1, 0},
    };
    for (const Case& c : cases) {
        // FieldAt gives the editable field under the point, or -1 over labels, gaps between rows
        // and read-only fields, and for the file name when more than one image is selected.
        const int field = FieldAt(layout, c.x, c.y, c.images);
        EXPECT_EQ(field, c.field) << c.name;
        // StarAt is asked only over the rating: stars count from 1, and the space after the last
        // star or below the 14-high stars but still in the row gives 0.
        EXPECT_EQ(field == kFieldRating ? StarAt(layout, c.x, c.y) : 0, c.star) << c.name;
    }
}

TEST(InfoLayout, ALowBarStartsANewColumnForEveryRow) {
    const InfoLayout layout = LayoutInfoFields(InfoValues{}, 40, 14, 14);
    EXPECT_EQ(layout.fields[kFieldTags].label, (LayoutRect{382, 15, 100, 15}));
    EXPECT_EQ(layout.fields[kFieldCopyright].label, (LayoutRect{130 + 7 * 252, 15, 100, 15}));
}

} // namespace
