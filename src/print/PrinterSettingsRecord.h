#pragma once

// The printer settings record: our own serialisation of one printer's
// settings (paper, orientation, colour, duplex, resolution and the driver's
// job options), stored per printer and reapplied only when its size is the
// size the driver uses. Like the records it stands in for, it has a fixed
// base part that says its own size, then a private part of the driver's.
// Plain data; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace print {

inline constexpr int kOrientationPortrait = 1;
inline constexpr int kOrientationLandscape = 2;

enum class RecordColor : std::uint16_t { Grayscale = 0, Color = 1 };
enum class RecordDuplex : std::uint16_t { None = 0, LongSide = 1, ShortSide = 2 };

struct PrinterSettingsRecord {
    int orientation = kOrientationPortrait;
    std::string formName;        // what the paper is called ("Letter", "A4")
    std::string pageSizeKey;     // the driver's key for it
    std::int32_t paperWidth = 0; // 1/1000 point
    std::int32_t paperHeight = 0;
    RecordColor color = RecordColor::Color;
    RecordDuplex duplex = RecordDuplex::None;
    std::int32_t resolution = 0; // dots per inch, 0 for the driver's default
    // Job options the driver's dialog chose (name, value), e.g. number-up.
    std::vector<std::pair<std::string, std::string>> options;

    friend bool operator==(const PrinterSettingsRecord&, const PrinterSettingsRecord&) = default;
};

// Sizes of the two parts. Text fields hold at most kRecordTextSize − 1 bytes.
inline constexpr std::size_t kRecordBaseSize = 160;
inline constexpr std::size_t kRecordDriverExtra = 1024;
inline constexpr std::size_t kRecordTextSize = 64;
// The size a record made by this program's driver layer has.
inline constexpr std::size_t kRecordSize = kRecordBaseSize + kRecordDriverExtra;

// Texts that are too long are cut at a character boundary; options that do
// not fit the private part are left out.
std::vector<std::uint8_t> SerializeRecord(const PrinterSettingsRecord& record);

// The record in `bytes`, or nothing when they are not a whole, well-formed
// record (wrong size, foreign or damaged data, values out of range).
std::optional<PrinterSettingsRecord> ParseRecord(std::span<const std::uint8_t> bytes);

// The section of a printer's saved record: "LocalPrint\<name>".
std::string PrinterSection(const std::string& printerName);

// Writes "SizeOfDevMode" and "DevMode" in the printer's section.
bool SaveRecord(platform::SettingsStore& settings, const std::string& printerName,
                const std::vector<std::uint8_t>& bytes);

// The saved bytes when "SizeOfDevMode" is non-zero, "DevMode" can be read,
// holds that many bytes and the driver's record size equals it; otherwise
// nothing (the printer keeps its current settings).
std::optional<std::vector<std::uint8_t>> LoadSavedRecord(const platform::SettingsStore& settings,
                                                         const std::string& printerName,
                                                         std::size_t driverRecordSize);

} // namespace print
