#pragma once

// What the theme colour dialog decides, apart from its widgets: which preset
// is chosen, whether the eleven pickers may be changed, the colours they
// hold, and what OK writes. Plain C++ so the rules are tested without a
// QApplication; user-interface thread.

#include "widgets/ThemeColors.h"

#include <array>

namespace platform {
class SettingsStore;
}

class GlobalColorsModel {
public:
    enum Choice { kBlack, kGrey, kCustom };

    // Opening: every picker takes the table's colour of its slot; the
    // choice follows "ColorMode" (0 black, 1 grey, anything else custom).
    void Open(const ColorRef (&table)[kThemeColorCount], int colorMode);

    Choice GetChoice() const { return m_choice; }
    // Black and Grey lock the pickers (their colours stay as they are).
    void Choose(Choice choice) { m_choice = choice; }
    bool PickersEnabled() const { return m_choice == kCustom; }

    ColorRef Picker(int slot) const;
    void SetPicker(int slot, ColorRef color);

    // OK: the preset or the picker colours go into the table, and
    // "ColorMode" becomes 0, 1 or 2. The custom colours themselves are
    // written when the program ends (SaveCustomColors).
    void Accept(platform::SettingsStore& settings) const;

private:
    Choice m_choice = kBlack;
    std::array<ColorRef, kThemeColorCount> m_pickers{};
};
