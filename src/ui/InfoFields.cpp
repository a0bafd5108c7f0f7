/*
 * Holds the field table and the per-field text rules. kSpecs gives each field index its label,
 * kind and limit. TextOf maps a field to a metadata string member, and both FieldText overloads
 * share it. FieldValue handles the specially rendered fields first and falls back to that member.
 * MergeValues and MergeRatings fold several objects' values into one, and the remaining helpers
 * format sizes, flatten control characters, summarise maker notes and count UTF-8 characters.
 */
#include "ui/InfoFields.h"

#include "platform/TextCase.h"
#include "platform/Utf8.h"
#include "ui/Strings.h"

#include <cstdio>

namespace ui {
namespace {

// Label, typed, limit: in the order of the fields. "F Number" has no colon.
const InfoFieldSpec kSpecs[kInfoFieldCount] = {
    {"Filename:", true, 255},
    {"Tags:", true, 0},
    {"Title:", true, 32},
    {"Description:", true, 255},
    {"Comments:", true, 255},
    {"Rating:", false, 0},
    {"Artist:", true, 64},
    {"Copyright:", true, 200},
    {"Width:", false, 0},
    {"Height:", false, 0},
    {"File Size:", false, 0},
    {"Equipment Maker:", false, 0},
    {"Equipment Model:", false, 0},
    {"Orientation:", false, 0},
    {"Date Taken:", false, 0},
    {"Exposure Time:", false, 0},
    {"F Number", false, 0},
    {"Exposure Program:", false, 0},
    {"ISO:", false, 0},
    {"Shutter Speed:", false, 0},
    {"Aperture:", false, 0},
    {"Brightness:", false, 0},
    {"Exposure Bias:", false, 0},
    {"Max Aperture:", false, 0},
    {"Metering Mode:", false, 0},
    {"Light Source:", false, 0},
    {"Flash:", false, 0},
    {"Focal Length:", false, 0},
    {"Maker Notes:", false, 0},
};

// The return type follows the constness of Object, so one switch serves both FieldText overloads;
// file name, tags, rating, width, height, file size and maker notes fall to the default and give
// null.
template <class Object> auto TextOf(Object& o, int field) -> decltype(&o.title) {
    switch (field) {
    case kFieldTitle:
        return &o.title;
    case kFieldDescription:
        return &o.description;
    case kFieldComments:
        return &o.usercomment;
    case kFieldArtist:
        return &o.artist;
    case kFieldCopyright:
        return &o.copyright;
    case kFieldEquipMake:
        return &o.equipmake;
    case kFieldEquipModel:
        return &o.equipmodel;
    case kFieldOrientation:
        return &o.orientation;
    case kFieldDateTaken:
        return &o.datetaken;
    case kFieldExposureTime:
        return &o.exposuretime;
    case kFieldFNumber:
        return &o.fnumber;
    case kFieldExposureProgram:
        return &o.exposureprog;
    case kFieldIso:
        return &o.isospeed;
    case kFieldShutterSpeed:
        return &o.shutterspeed;
    case kFieldAperture:
        return &o.aperture;
    case kFieldBrightness:
        return &o.brightness;
    case kFieldExposureBias:
        return &o.exposurebios;
    case kFieldMaxAperture:
        return &o.maxaperture;
    case kFieldMeteringMode:
        return &o.meteringmode;
    case kFieldLightSource:
        return &o.lightsource;
    case kFieldFlash:
        return &o.flash;
    case kFieldFocalLength:
        return &o.focallength;
    default:
        return nullptr;
    }
}

std::string Dimension(std::int32_t pixels) {
    // A negative count means unknown and yields an empty string, which also keeps these read-only
    // fields off the layout.
    return pixels < 0 ? std::string() : std::to_string(pixels);
}

// The length of the character at text[pos]: its UTF-8 sequence, or one byte.
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
    const std::size_t length = platform::Utf8SequenceLength(text, pos);
    // Returning at least 1 keeps the loops of CharacterCount and FirstCharacters advancing past a
    // byte that starts no sequence.
    return length == 0 ? 1 : length;
}

bool IsNameCharacter(char c) {
    // ASCII letters, digits, space, '-', '_' and '.' only: the characters of a maker name prefix.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_' || c == '.';
}

bool HasControlCharacter(std::string_view text) {
    // OneLine changes exactly the C0, DEL and C1 characters, so any difference from the input
    // means one was present.
    return OneLine(text) != text;
}

} // namespace

const InfoFieldSpec& FieldSpec(int field) {
    return kSpecs[field];
}

std::string FieldValue(const CFileObject& object, int field) {
    switch (field) {
    case kFieldFileName:
        return object.GetFileName();
    case kFieldTags:
        return object.KeywordsText();
    case kFieldRating:
        return {};
    case kFieldWidth:
        return Dimension(object.width);
    case kFieldHeight:
        return Dimension(object.height);
    case kFieldFileSize:
        return FormatByteSize(object.GetSize());
    case kFieldMakerNotes:
        return MakerNoteText(object.makernote);
    default:
        break;
    }
    // The remaining fields read their metadata string directly; a field with no member shows
    // empty.
    const std::string* text = FieldText(object, field);
    return text == nullptr ? std::string() : *text;
}

const std::string* FieldText(const CFileObject& object, int field) {
    return TextOf(object, field);
}

std::string* FieldText(CFileObject& object, int field) {
    return TextOf(object, field);
}

std::string MergeValues(const std::vector<std::string>& values) {
    return MergeValues(values.size(), [&](std::size_t i) { return values[i]; });
}

std::string MergeValues(std::size_t count, const std::function<std::string(std::size_t)>& valueAt) {
    if (count == 0) {
        return {};
    }
    std::string first = valueAt(0);
    for (std::size_t i = 1; i < count; ++i) {
        // Case is ignored, so "Canon" and "CANON" merge to the first value, "Canon".
        if (!platform::EqualsIgnoringCase(valueAt(i), first)) {
            return kMultipleValuesText;
        }
    }
    return first;
}

int MergeRatings(const std::vector<int>& ratings) {
    if (ratings.empty()) {
        return -1;
    }
    for (int rating : ratings) {
        // {3, 3} gives 3; {3, 3, 4} gives -1, the same as no rating.
        if (rating != ratings[0]) {
            return -1;
        }
    }
    return ratings[0];
}

std::string FormatByteSize(std::uint64_t bytes) {
    if (bytes < 1024) {
        return std::to_string(bytes) + " bytes";
    }
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // The unit in which the size is below 1000 (so three digits show it).
    int unit = 0;
    // 128-bit arithmetic keeps divisor * 1000 and bytes * 100 from overflowing for sizes near
    // 2^64; the unit stops at index 5 (EB).
    unsigned __int128 divisor = 1024;
    // The unit moves up once the size reaches 1000 of it: 1340 stays KB (1340 < 1024000), and
    // hundredths = 134000 / 1024 = 130 gives "1.30 KB". 1024000 bytes moves to MB and reads "0.97
    // MB".
    while (unit < 5 && bytes >= divisor * 1000) {
        divisor *= 1024;
        ++unit;
    }
    // Hundredths of the unit, truncated; exact in integers.
    const auto hundredths =
        static_cast<std::uint64_t>(bytes * static_cast<unsigned __int128>(100) / divisor);
    char text[48];
    // Three significant digits: two decimals below 10 ("1.30 KB"), one below 100 (20000 bytes,
    // 1953 hundredths, "19.5 KB"), none above (1000000 bytes, 97656 hundredths, "976 KB").
    if (hundredths < 1000) {
        std::snprintf(text, sizeof text, "%llu.%02llu %s",
                      static_cast<unsigned long long>(hundredths / 100),
                      static_cast<unsigned long long>(hundredths % 100), kUnits[unit]);
    } else if (hundredths < 10000) {
        std::snprintf(text, sizeof text, "%llu.%llu %s",
                      static_cast<unsigned long long>(hundredths / 100),
                      static_cast<unsigned long long>(hundredths / 10 % 10), kUnits[unit]);
    } else {
        std::snprintf(text, sizeof text, "%llu %s",
                      static_cast<unsigned long long>(hundredths / 100), kUnits[unit]);
    }
    return text;
}

std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Each C0 byte and DEL is a single byte and becomes one space.
        if (c < 0x20 || c == 0x7F) {
            line += ' ';
            ++i;
            continue;
        }
        // U+0080 .. U+009F, the C1 controls, are C2 80 .. C2 9F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            line += ' ';
            i += 2;
            continue;
        }
        // Every other byte is copied unchanged, so multi-byte UTF-8 characters outside C1 pass
        // through intact.
        line += text[i];
        ++i;
    }
    return line;
}

std::string MakerNoteText(std::string_view note) {
    if (note.empty()) {
        return {};
    }
    // A note free of control characters is shown whole.
    if (!HasControlCharacter(note)) {
        return std::string(note); // a maker that wrote text
    }
    std::size_t name = 0;
    // The name is the leading run of name characters: "Nikon\0\x02..." stops at the zero byte and
    // yields "Nikon".
    while (name < note.size() && IsNameCharacter(note[name])) {
        ++name;
    }
    // Trailing spaces are dropped so "Nikon " and "Nikon" read alike.
    while (name > 0 && note[name - 1] == ' ') {
        --name;
    }
    const std::string size = std::to_string(CharacterCount(note)) + " bytes";
    // A run shorter than three characters is taken as no name, and only the size is shown.
    if (name < 3) {
        return size;
    }
    return std::string(note.substr(0, name)) + " (" + size + ")";
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // Steps one character at a time; a byte that starts no sequence advances by one.
    for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) {
        ++count;
    }
    return count;
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    // Stops after `count` characters or at the end of the text, and never ends inside a valid
    // sequence.
    for (std::size_t n = 0; n < count && end < text.size(); ++n) {
        end += CharacterLength(text, end);
    }
    return std::string(text.substr(0, end));
}

std::string_view Extension(std::string_view fileName) {
    // The last dot decides: "a.tar.gz" gives "gz", ".profile" gives "profile", "name." gives
    // empty.
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1);
}

} // namespace ui
