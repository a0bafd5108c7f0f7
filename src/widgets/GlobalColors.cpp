/*
 * Builds the theme colour dialog on GlobalColorsModel: three preset radio buttons and one labelled
 * picker per theme colour slot. The model is opened from the global table and the stored
 * "ColorMode" before any widget is made, so the pickers start with the current colours. A picker
 * change goes only into the model; the table and the settings change only in accept(), so Cancel
 * leaves both untouched.
 */
#include "widgets/GlobalColors.h"

#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "widgets/ColorPicker.h"
#include "widgets/ControlIds.h"
#include "widgets/Strings.h"
#include "widgets/ThemeColorsQt.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Indexed by slot: the grid row, the picker's object name and its accessible name all come from
// the same slot number.
constexpr const char* kLabels[kThemeColorCount] = {
    "Base:",
    "Text:",
    "Navigation Background:",
    "Navigation Text:",
    "Borders:",
    "File List Background:",
    "File List Text:",
    "Infopane Text:",
    "Infopane Labels:",
    "Viewer Background:",
    "Disabled Text:",
};

} // namespace

CGlobalColors::CGlobalColors(platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    ORVANTA_ASSERT_UI_THREAD();
    setWindowTitle(QString::fromUtf8(widgets::kColorDialogTitle));
    setObjectName(QStringLiteral("GlobalColors"));
    // With no stored mode the dialog opens on the Black preset.
    m_model.Open(g_themeColors, settings.GetInt("", "ColorMode", kColorModeBlack));

    auto* layout = new QVBoxLayout(this);
    auto* presets = new QHBoxLayout;
    // The order of names and ids must match the Choice enum (Black, Grey, Custom), because the
    // loop index is cast to Choice and also indexes m_presets.
    const char* const presetNames[3] = {"Black", "Grey", "Custom"};
    const int presetIds[3] = {ctl::kColorBlack, ctl::kColorGrey, ctl::kColorCustom};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(presetNames[i]), this);
        button->setObjectName(QStringLiteral("preset%1").arg(presetIds[i]));
        const auto choice = static_cast<GlobalColorsModel::Choice>(i);
        connect(button, &QRadioButton::clicked, this, [this, choice] { Choose(choice); });
        presets->addWidget(button);
        m_presets[static_cast<std::size_t>(i)] = button;
    }
    presets->addStretch(1);
    layout->addLayout(presets);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    for (int slot = 0; slot < kThemeColorCount; ++slot) {
        auto* label = new QLabel(QString::fromUtf8(kLabels[slot]), group);
        auto* picker = new CXColorPickerXP(group);
        // Object names come from control ids; slot 2, for example, becomes "picker" followed by
        // kColorPickerFirst + 2.
        picker->setObjectName(QStringLiteral("picker%1").arg(ctl::kColorPickerFirst + slot));
        picker->setAccessibleName(label->text());
        label->setBuddy(picker);
        picker->SetColor(ToQColor(m_model.Picker(slot)));
        picker->SetOnChanged(
            [this, slot](const QColor& color) { m_model.SetPicker(slot, ToColorRef(color)); });
        grid->addWidget(label, slot, 0);
        grid->addWidget(picker, slot, 1);
        m_pickers[static_cast<std::size_t>(slot)] = picker;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(group, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // setChecked does not emit clicked, so Choose is called explicitly to set the pickers' enabled
    // state for the stored mode.
    m_presets[static_cast<std::size_t>(m_model.GetChoice())]->setChecked(true);
    Choose(m_model.GetChoice());
    // 316 × 267 dialog units in the message font.
    resize(474, 434);
}

// Only the enabled state follows the choice; the pickers keep their colours, so switching back to
// Custom shows the colours that were there.
void CGlobalColors::Choose(GlobalColorsModel::Choice choice) {
    ORVANTA_ASSERT_UI_THREAD();
    m_model.Choose(choice);
    for (CXColorPickerXP* picker : m_pickers) {
        picker->setEnabled(m_model.PickersEnabled());
        picker->update();
    }
}

CXColorPickerXP* CGlobalColors::Picker(int slot) const {
    // Slots outside 0 to kThemeColorCount − 1 give null instead of reading past the array.
    if (slot < 0 || slot >= kThemeColorCount) {
        return nullptr;
    }
    return m_pickers[static_cast<std::size_t>(slot)];
}

QRadioButton* CGlobalColors::PresetButton(GlobalColorsModel::Choice choice) const {
    return m_presets[static_cast<std::size_t>(choice)];
}

// The model writes the table and "ColorMode" before the dialog closes; the caller repaints
// afterwards.
void CGlobalColors::accept() {
    m_model.Accept(m_settings);
    QDialog::accept();
}
