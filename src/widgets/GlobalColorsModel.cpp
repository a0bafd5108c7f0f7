/*
 * Holds the dialog's state as plain values: the chosen preset and a copy of the theme colours. The
 * copy is filled from the table on Open, and only Accept writes anything back.
 */
#include "widgets/GlobalColorsModel.h"

#include "platform/Settings.h"

void GlobalColorsModel::Open(const ColorRef (&table)[kThemeColorCount], int colorMode) {
    for (int slot = 0; slot < kThemeColorCount; ++slot) {
        m_pickers[static_cast<std::size_t>(slot)] = table[slot];
    }
    // Example: a stored 2 or 7 both open as Custom.
    m_choice = colorMode == kColorModeBlack  ? kBlack
               : colorMode == kColorModeGrey ? kGrey
                                             : kCustom;
}

ColorRef GlobalColorsModel::Picker(int slot) const {
    if (slot < 0 || slot >= kThemeColorCount) {
        return 0;
    }
    return m_pickers[static_cast<std::size_t>(slot)];
}

void GlobalColorsModel::SetPicker(int slot, ColorRef color) {
    if (slot < 0 || slot >= kThemeColorCount) {
        return;
    }
    // Keeps the low 24 bits, so 0xFF112233 is stored as 0x112233.
    m_pickers[static_cast<std::size_t>(slot)] = color & 0xFFFFFFu;
}

void GlobalColorsModel::Accept(platform::SettingsStore& settings) const {
    switch (m_choice) {
    // The presets set the table themselves; the picker colours are ignored.
    case kBlack:
        SetBlackPreset();
        settings.WriteInt("", "ColorMode", kColorModeBlack);
        return;
    case kGrey:
        SetGreyPreset();
        settings.WriteInt("", "ColorMode", kColorModeGrey);
        return;
    case kCustom:
        settings.WriteInt("", "ColorMode", kColorModeCustom);
        for (int slot = 0; slot < kThemeColorCount; ++slot) {
            g_themeColors[slot] = m_pickers[static_cast<std::size_t>(slot)];
        }
        return;
    }
}
