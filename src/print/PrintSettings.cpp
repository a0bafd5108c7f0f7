/*
 * Reads and writes the print dialog's remembered values as integers and strings under fixed keys
 * in the LocalPrint section of the settings store. Flags are written as 0 or 1, and ReadFlag
 * treats any non-zero value as true. Each load passes a default for a missing key. The last
 * selected format is limited to the known format range on load.
 */
#include "print/PrintSettings.h"

#include "print/PrintFormat.h"

#include "platform/Settings.h"

namespace print {

namespace {

constexpr char kLastSelectedFormat[] = "LastSelectedFormat";
constexpr char kLastUsedPrinter[] = "LastUsedPrinter";
constexpr char kWindowMaximized[] = "WindowMaximized";
constexpr char kLeft[] = "Left";
constexpr char kTop[] = "Top";
constexpr char kWidth[] = "Width";
constexpr char kHeight[] = "Height";
constexpr char kShowPrinterMargin[] = "ShowPrinterMargin";
constexpr char kIsCroppedToFit[] = "IsCroppedToFit";
constexpr char kIsRotateToFit[] = "IsRotateToFit";

// The fallback is passed as the store's default, so a missing key reads as the fallback.
bool ReadFlag(const platform::SettingsStore& settings, const char* name, bool fallback) {
    return settings.GetInt(kLocalPrintSection, name, fallback ? 1 : 0) != 0;
}

} // namespace

PrintPlacement LoadPlacement(const platform::SettingsStore& settings, int screenWidth,
                             int screenHeight) {
    PrintPlacement p;
    // Only exactly 1 means maximized, unlike ReadFlag's non-zero test.
    p.maximized = settings.GetInt(kLocalPrintSection, kWindowMaximized, 0) == 1;
    // By default the window is two thirds of the screen and centred. Example: a 1920 × 1080 screen
    // gives left 320, top 180 and size 1280 × 720.
    p.left = settings.GetInt(kLocalPrintSection, kLeft, screenWidth / 6);
    p.top = settings.GetInt(kLocalPrintSection, kTop, screenHeight / 6);
    p.width = settings.GetInt(kLocalPrintSection, kWidth, screenWidth * 2 / 3);
    p.height = settings.GetInt(kLocalPrintSection, kHeight, screenHeight * 2 / 3);
    return p;
}

void SavePlacement(platform::SettingsStore& settings, const PrintPlacement& placement) {
    settings.WriteInt(kLocalPrintSection, kWindowMaximized, placement.maximized ? 1 : 0);
    settings.WriteInt(kLocalPrintSection, kLeft, placement.left);
    settings.WriteInt(kLocalPrintSection, kTop, placement.top);
    settings.WriteInt(kLocalPrintSection, kWidth, placement.width);
    settings.WriteInt(kLocalPrintSection, kHeight, placement.height);
}

PrintOptions LoadOptions(const platform::SettingsStore& settings) {
    PrintOptions o;
    o.showPrinterMargin = ReadFlag(settings, kShowPrinterMargin, false);
    // Cropping and rotating default to on, while the printer-margin display defaults to off.
    o.croppedToFit = ReadFlag(settings, kIsCroppedToFit, true);
    o.rotateToFit = ReadFlag(settings, kIsRotateToFit, true);
    return o;
}

void SaveShowPrinterMargin(platform::SettingsStore& settings, bool on) {
    settings.WriteInt(kLocalPrintSection, kShowPrinterMargin, on ? 1 : 0);
}

void SaveCroppedToFit(platform::SettingsStore& settings, bool on) {
    settings.WriteInt(kLocalPrintSection, kIsCroppedToFit, on ? 1 : 0);
}

void SaveRotateToFit(platform::SettingsStore& settings, bool on) {
    settings.WriteInt(kLocalPrintSection, kIsRotateToFit, on ? 1 : 0);
}

int LoadLastSelectedFormat(const platform::SettingsStore& settings) {
    const int format = settings.GetInt(kLocalPrintSection, kLastSelectedFormat, 0);
    // Any stored value outside 0 to kFormatCount - 1 reads as format 0.
    return format >= 0 && format < kFormatCount ? format : 0;
}

void SaveLastSelectedFormat(platform::SettingsStore& settings, int format) {
    // Written unchecked; the range is enforced only when the value is loaded.
    settings.WriteInt(kLocalPrintSection, kLastSelectedFormat, format);
}

std::string LoadLastUsedPrinter(const platform::SettingsStore& settings) {
    // Returns an empty string when no printer has been saved.
    return settings.GetString(kLocalPrintSection, kLastUsedPrinter, "");
}

void SaveLastUsedPrinter(platform::SettingsStore& settings, const std::string& printer) {
    settings.WriteString(kLocalPrintSection, kLastUsedPrinter, printer);
}

} // namespace print
