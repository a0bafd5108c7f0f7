#pragma once

// The print dialog's remembered values in the settings section "LocalPrint":
// the last layout and printer, the window placement and the three options.
// Plain data over the settings store; any thread.

#include <string>

namespace platform {
class SettingsStore;
}

namespace print {

inline constexpr char kLocalPrintSection[] = "LocalPrint";

struct PrintPlacement {
    bool maximized = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PrintOptions {
    bool showPrinterMargin = false;
    bool croppedToFit = true;
    bool rotateToFit = true;
};

// Defaults: left and top a sixth of the screen, width and height two thirds.
PrintPlacement LoadPlacement(const platform::SettingsStore& settings, int screenWidth,
                             int screenHeight);
void SavePlacement(platform::SettingsStore& settings, const PrintPlacement& placement);

PrintOptions LoadOptions(const platform::SettingsStore& settings);
void SaveShowPrinterMargin(platform::SettingsStore& settings, bool on);
void SaveCroppedToFit(platform::SettingsStore& settings, bool on);
void SaveRotateToFit(platform::SettingsStore& settings, bool on);

// 0 to 6; a stored value outside that range reads as 0.
int LoadLastSelectedFormat(const platform::SettingsStore& settings);
void SaveLastSelectedFormat(platform::SettingsStore& settings, int format);

std::string LoadLastUsedPrinter(const platform::SettingsStore& settings);
void SaveLastUsedPrinter(platform::SettingsStore& settings, const std::string& printer);

} // namespace print
