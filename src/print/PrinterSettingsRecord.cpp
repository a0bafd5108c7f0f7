/*
 * Converts a printer's settings record to and from a fixed-size little-endian block of 1184 bytes
 * (160 base plus 1024 private), and stores or reloads those bytes under a per-printer settings
 * section. SerializeRecord zero-fills the block and then writes each field through Put16, Put32,
 * PutText and PutOptions, so unwritten bytes, text terminators and the empty name that closes the
 * options are all zero. ParseRecord reverses this with Get16, Get32, GetText and GetOptions. It
 * refuses any block whose header, text terminators, enum values, ranges or option list do not
 * check out. SaveRecord and LoadSavedRecord only move the raw bytes; neither of them parses.
 */
#include "print/PrinterSettingsRecord.h"

#include "platform/Settings.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace print {

namespace {

// Layout of the base part (little-endian):
//   0 magic "OVPS", 4 u16 version, 6 u16 base size, 8 u16 private size,
//   10 u16 orientation, 12 form name[64], 76 page size key[64],
//   140 i32 paper width, 144 i32 paper height (1/1000 pt), 148 u16 colour,
//   150 u16 duplex, 152 i32 resolution, 156 u32 reserved.
// The private part holds the job options as "name\0value\0" pairs ending
// with an empty name; the rest is zero.
constexpr std::array<std::uint8_t, 4> kMagic{'O', 'V', 'P', 'S'};
// ParseRecord refuses any block whose stored version differs from this value, so changing it makes
// blocks saved with the old value unreadable.
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kOffVersion = 4;
constexpr std::size_t kOffBaseSize = 6;
constexpr std::size_t kOffExtraSize = 8;
constexpr std::size_t kOffOrientation = 10;
constexpr std::size_t kOffFormName = 12;
// Each offset follows from the width of the field before it: 12 + 64 = 76 for the page key, 76 +
// 64 = 140 for the width, then 144, 148, 150 and 152.
constexpr std::size_t kOffPageKey = kOffFormName + kRecordTextSize;
constexpr std::size_t kOffPaperWidth = kOffPageKey + kRecordTextSize;
constexpr std::size_t kOffPaperHeight = kOffPaperWidth + 4;
constexpr std::size_t kOffColor = kOffPaperHeight + 4;
constexpr std::size_t kOffDuplex = kOffColor + 2;
constexpr std::size_t kOffResolution = kOffDuplex + 2;
// Resolution (4 bytes) and the reserved word (4 bytes) end the base part: 152 + 8 = 160. Moving or
// resizing any field therefore fails compilation instead of shifting the layout unnoticed.
static_assert(kOffResolution + 8 == kRecordBaseSize);

// Key names inside the printer's section; SaveRecord writes both and LoadSavedRecord reads both.
constexpr char kSizeOfDevMode[] = "SizeOfDevMode";
constexpr char kDevMode[] = "DevMode";
constexpr std::int32_t kLargestPaper = 100000 * 1000; // 1/1000 pt: about 35 m
// Upper bound ParseRecord accepts for dots per inch; 0 is accepted too.
constexpr std::int32_t kLargestResolution = 9600;

// Low byte first: Put16(out, 4, 1) writes 01 00 at bytes 4 and 5. at + 1 must lie inside out.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Byte i takes bits 8i to 8i+7, so 0x01020304 lands as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Inverse of Put16: bytes 01 00 read back as 1.
std::uint16_t Get16(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint32_t v = 0;
    // Walks from the highest byte down, shifting each lower byte in, so bytes 04 03 02 01 rebuild
    // 0x01020304.
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | in[at + static_cast<std::size_t>(i)];
    }
    return v;
}

// At most `limit` bytes of `text`, not ending inside a UTF-8 sequence.
std::string CutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // text[end] is the first byte that would be dropped. While it is a continuation byte
    // (10xxxxxx), the cut would split a character, so end moves back to that character's lead
    // byte. Example: with limit 63 and a two-byte character at 62–63, text[63] is a continuation
    // byte, end becomes 62 and 62 bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

void PutText(std::vector<std::uint8_t>& out, std::size_t at, const std::string& text) {
    // Cutting to 63 bytes leaves the field's last byte at its zero fill, so GetText finds a
    // terminator in every field written here.
    const std::string cut = CutAtCharacter(text, kRecordTextSize - 1);
    std::memcpy(out.data() + at, cut.data(), cut.size());
}

// A NUL-terminated text field; nothing when the field has no terminator.
std::optional<std::string> GetText(std::span<const std::uint8_t> in, std::size_t at) {
    const auto field = in.subspan(at, kRecordTextSize);
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    if (end == field.end()) {
        return std::nullopt;
    }
    return std::string(field.begin(), end);
}

bool IsOptionName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    // Only printable ASCII other than space and '=' passes, so a name can never contain the NUL
    // separator.
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c > ' ' && c < 0x7F && c != '='; });
}

void PutOptions(std::vector<std::uint8_t>& out, const PrinterSettingsRecord& record) {
    std::size_t at = kRecordBaseSize;
    // end is the last byte of the private part. Keeping at + need ≤ end leaves that byte, and
    // every byte from at onward, zero, which forms the empty name that closes the list.
    const std::size_t end = kRecordBaseSize + kRecordDriverExtra - 1; // room for the last NUL
    for (const auto& [name, value] : record.options) {
        // A name failing IsOptionName or a value holding a NUL would break the name/value pairing
        // on read, so that option is skipped.
        if (!IsOptionName(name) || value.find('\0') != std::string::npos) {
            continue;
        }
        const std::size_t need = name.size() + 1 + value.size() + 1;
        // continue rather than break: an option too long for the remaining room is dropped, but
        // later shorter ones may still fit. With 10 bytes left, "a"="12345678901" needs 14 and is
        // skipped, while "b"="c" needs 4 and is written.
        if (at + need > end) {
            continue;
        }
        std::memcpy(out.data() + at, name.data(), name.size());
        // The + 1 steps over the terminator, which is already zero from the fill.
        at += name.size() + 1;
        std::memcpy(out.data() + at, value.data(), value.size());
        at += value.size() + 1;
    }
}

// Reads one NUL-terminated string from `extra` at `at`.
std::optional<std::string> NextString(std::span<const std::uint8_t> extra, std::size_t& at) {
    // at may equal extra.size(); the empty rest then has no terminator and the result is nothing.
    // On success, at moves just past the NUL.
    const auto rest = extra.subspan(at);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    if (end == rest.end()) {
        return std::nullopt;
    }
    std::string text(rest.begin(), end);
    at += text.size() + 1;
    return text;
}

// Returns false when a string runs to the end without a NUL, when a value is missing, or when a
// name fails IsOptionName; returns true at the first empty name. Options appended before a failure
// stay in record.
bool GetOptions(std::span<const std::uint8_t> extra, PrinterSettingsRecord& record) {
    std::size_t at = 0;
    while (true) {
        auto name = NextString(extra, at);
        if (!name) {
            return false;
        }
        if (name->empty()) {
            return true;
        }
        auto value = NextString(extra, at);
        if (!value || !IsOptionName(*name)) {
            return false;
        }
        record.options.emplace_back(std::move(*name), std::move(*value));
    }
}

bool InRange(std::int32_t v, std::int32_t low, std::int32_t high) {
    return v >= low && v <= high;
}

} // namespace

// Signed fields are written as their raw bit patterns, so a negative width or height is stored
// as-is and later fails ParseRecord's range check. Bytes after the option list stay zero.
std::vector<std::uint8_t> SerializeRecord(const PrinterSettingsRecord& record) {
    std::vector<std::uint8_t> out(kRecordSize, 0);
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    Put16(out, kOffVersion, kVersion);
    Put16(out, kOffBaseSize, static_cast<std::uint16_t>(kRecordBaseSize));
    Put16(out, kOffExtraSize, static_cast<std::uint16_t>(kRecordDriverExtra));
    Put16(out, kOffOrientation, static_cast<std::uint16_t>(record.orientation));
    PutText(out, kOffFormName, record.formName);
    PutText(out, kOffPageKey, record.pageSizeKey);
    Put32(out, kOffPaperWidth, static_cast<std::uint32_t>(record.paperWidth));
    Put32(out, kOffPaperHeight, static_cast<std::uint32_t>(record.paperHeight));
    Put16(out, kOffColor, static_cast<std::uint16_t>(record.color));
    Put16(out, kOffDuplex, static_cast<std::uint16_t>(record.duplex));
    Put32(out, kOffResolution, static_cast<std::uint32_t>(record.resolution));
    PutOptions(out, record);
    return out;
}

std::optional<PrinterSettingsRecord> ParseRecord(std::span<const std::uint8_t> bytes) {
    // The exact size, the magic and the three version/size words must all match before any field
    // is read, so a block of another layout is refused as a whole.
    if (bytes.size() != kRecordSize || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin()) ||
        Get16(bytes, kOffVersion) != kVersion || Get16(bytes, kOffBaseSize) != kRecordBaseSize ||
        Get16(bytes, kOffExtraSize) != kRecordDriverExtra) {
        return std::nullopt;
    }
    PrinterSettingsRecord record;
    record.orientation = Get16(bytes, kOffOrientation);
    auto formName = GetText(bytes, kOffFormName);
    auto pageKey = GetText(bytes, kOffPageKey);
    // Stored unsigned and read back as signed: 0xFFFFFFFF becomes −1 and fails the range check
    // below.
    record.paperWidth = static_cast<std::int32_t>(Get32(bytes, kOffPaperWidth));
    record.paperHeight = static_cast<std::int32_t>(Get32(bytes, kOffPaperHeight));
    const std::uint16_t color = Get16(bytes, kOffColor);
    const std::uint16_t duplex = Get16(bytes, kOffDuplex);
    record.resolution = static_cast<std::int32_t>(Get32(bytes, kOffResolution));
    // All checks run on raw values before anything is moved into the record, so color and duplex
    // are cast to the enums only once they are known to be 0–1 and 0–2.
    if (!formName || !pageKey ||
        (record.orientation != kOrientationPortrait &&
         record.orientation != kOrientationLandscape) ||
        !InRange(record.paperWidth, 0, kLargestPaper) ||
        !InRange(record.paperHeight, 0, kLargestPaper) || color > 1 || duplex > 2 ||
        !InRange(record.resolution, 0, kLargestResolution)) {
        return std::nullopt;
    }
    record.formName = std::move(*formName);
    record.pageSizeKey = std::move(*pageKey);
    record.color = static_cast<RecordColor>(color);
    record.duplex = static_cast<RecordDuplex>(duplex);
    // The private part starts right after the base part. A record is returned only if its option
    // list ends with an empty name inside that part.
    if (!GetOptions(bytes.subspan(kRecordBaseSize), record)) {
        return std::nullopt;
    }
    return record;
}

std::string PrinterSection(const std::string& printerName) {
    // A backslash separates the fixed prefix from the printer name, e.g. "LocalPrint\Office" for a
    // printer named "Office".
    return "LocalPrint\\" + printerName;
}

bool SaveRecord(platform::SettingsStore& settings, const std::string& printerName,
                const std::vector<std::uint8_t>& bytes) {
    const std::string section = PrinterSection(printerName);
    // && stops after a failed size write, so the binary value is written only once its size is
    // recorded. A failed binary write still leaves the new size behind.
    return settings.WriteInt(section, kSizeOfDevMode, static_cast<int>(bytes.size())) &&
           settings.WriteBinary(section, kDevMode, bytes);
}

std::optional<std::vector<std::uint8_t>> LoadSavedRecord(const platform::SettingsStore& settings,
                                                         const std::string& printerName,
                                                         std::size_t driverRecordSize) {
    const std::string section = PrinterSection(printerName);
    const int size = settings.GetInt(section, kSizeOfDevMode, 0);
    // A missing size defaults to 0 and fails the ≤ 0 test. A size that differs from the driver's
    // current record size means the bytes belong to another layout, so they are not returned.
    if (size <= 0 || static_cast<std::size_t>(size) != driverRecordSize) {
        return std::nullopt;
    }
    auto bytes = settings.GetBinary(section, kDevMode);
    // The stored block must also hold exactly the recorded number of bytes; otherwise nothing is
    // returned.
    if (!bytes || bytes->size() != static_cast<std::size_t>(size)) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace print
