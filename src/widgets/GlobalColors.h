#pragma once

// CGlobalColors: the theme colour dialog (template 327). Three presets
// ("Black", "Grey", "Custom") and eleven colour pickers in the table's
// order; OK applies the choice to the theme colour table and writes
// "ColorMode". The caller repaints the windows. User-interface thread.

#include "widgets/GlobalColorsModel.h"

#include <QDialog>

#include <array>

class CXColorPickerXP;
class QRadioButton;

namespace platform {
class SettingsStore;
}

class CGlobalColors : public QDialog {
public:
    CGlobalColors(platform::SettingsStore& settings, QWidget* parent);

    CXColorPickerXP* Picker(int slot) const;
    QRadioButton* PresetButton(GlobalColorsModel::Choice choice) const;
    const GlobalColorsModel& Model() const { return m_model; }

    void accept() override;

private:
    void Choose(GlobalColorsModel::Choice choice);

    platform::SettingsStore& m_settings;
    GlobalColorsModel m_model;
    std::array<CXColorPickerXP*, kThemeColorCount> m_pickers{};
    std::array<QRadioButton*, 3> m_presets{};
};
