/*
 * GlobalColorsModel holds the colour dialog's state without its widgets. Open takes the colour
 * table and the stored mode, Choose switches presets, SetPicker edits colours, and Accept writes
 * ColorMode to the settings and the colours into the global g_themeColors. The CGlobalColors tests
 * drive the real dialog: cancel leaves settings and table as they were, and OK in custom mode
 * applies a colour picked from the popup. g_themeColors is shared by every test, so each test ends
 * with SetBlackPreset.
 */
#include "widgets/GlobalColors.h"
#include "widgets/ColorPicker.h"
#include "widgets/GlobalColorsModel.h"

#include "platform/Settings.h"

#include "TestEnv.h"
#include "WidgetTestSupport.h"

#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each fixture has its own test home and a settings store inside it, so no run sees settings
// written by another.
struct ColourFixture {
    testsupport::ScopedTestHome home;
    platform::SettingsStore settings{home.ConfigHome() + "/Orvanta/Orvanta.conf"};
};

} // namespace

// The dialog's rules as a table: stored mode, clicks, whether the pickers
// are open, and what OK leaves in the table and the settings.
TEST(GlobalColorsModel, PresetsLockThePickersAndOkAppliesTheChoice) {
    struct Case {
        const char* name;
        int storedMode;
        std::vector<GlobalColorsModel::Choice> clicks;
        bool pickersEnabled;
        int modeAfterOk;
        ColorRef listAfterOk;
    } cases[] = {
        {"fresh account", 0, {}, false, 0, 0x1E1E1E},
        {"grey stays grey", 1, {}, false, 1, 0x969696},
        {"an unknown mode counts as custom", 5, {}, true, 2, 0x010203},
        {"custom to grey", 2, {GlobalColorsModel::kGrey}, false, 1, 0x969696},
        {"grey to custom keeps the table's colours",
         1,
         {GlobalColorsModel::kCustom},
         true,
         2,
         0x010203},
        {"custom, black, custom",
         2,
         {GlobalColorsModel::kBlack, GlobalColorsModel::kCustom},
         true,
         2,
         0x010203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourFixture fx;
        SetBlackPreset();
        // Every case starts from the black preset with only LIST changed. After OK, 0x010203 is
        // left only in custom mode, while a preset overwrites it.
        g_themeColors[LIST] = 0x010203; // what the pickers open with
        GlobalColorsModel model;
        model.Open(g_themeColors, c.storedMode);
        for (GlobalColorsModel::Choice click : c.clicks) {
            model.Choose(click);
        }
        EXPECT_EQ(model.PickersEnabled(), c.pickersEnabled);
        model.Accept(fx.settings);
        // The default of -1 shows a ColorMode that was never written.
        EXPECT_EQ(fx.settings.GetInt("", "ColorMode", -1), c.modeAfterOk);
        EXPECT_EQ(g_themeColors[LIST], c.listAfterOk);
    }
    SetBlackPreset();
}

TEST(GlobalColorsModel, PickedColoursReachTheTableOnlyInCustomMode) {
    ColourFixture fx;
    SetBlackPreset();
    GlobalColorsModel model;
    model.Open(g_themeColors, 2);
    // SetPicker drops the high byte, keeping 0x102030. An index past the table is ignored, and
    // Picker on an invalid index returns 0.
    model.SetPicker(BASE, 0xFF102030); // the high byte is no colour
    model.SetPicker(kThemeColorCount, 0x123456);
    EXPECT_EQ(model.Picker(BASE), 0x102030u);
    EXPECT_EQ(model.Picker(-1), 0u);
    model.Choose(GlobalColorsModel::kBlack);
    model.Choose(GlobalColorsModel::kCustom);
    EXPECT_EQ(model.Picker(BASE), 0x102030u) << "switching presets keeps the picked colours";
    model.Accept(fx.settings);
    // In custom mode Accept copies the pickers into the table. Entries left alone keep the black
    // preset's values, such as white for MAINTEXT.
    EXPECT_EQ(g_themeColors[BASE], 0x102030u);
    EXPECT_EQ(g_themeColors[MAINTEXT], 0xFFFFFFu);
    SetBlackPreset();
}

TEST(GlobalColors, DialogOpensFromTheSettingsAndCancelChangesNothing) {
    TestApplication();
    ColourFixture fx;
    SetGreyPreset();
    // The dialog opens from ColorMode 1: the grey button is checked, and the pickers are disabled
    // but show the grey preset's colours.
    fx.settings.WriteInt("", "ColorMode", 1);
    {
        CGlobalColors dialog(fx.settings, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dialog"));
        EXPECT_TRUE(dialog.PresetButton(GlobalColorsModel::kGrey)->isChecked());
        EXPECT_FALSE(dialog.Picker(LIST)->isEnabled());
        EXPECT_EQ(dialog.Picker(LIST)->GetColor(), QColor(0x96, 0x96, 0x96));
        dialog.show();
        QTest::mouseClick(dialog.PresetButton(GlobalColorsModel::kCustom), Qt::LeftButton);
        EXPECT_TRUE(dialog.Picker(LIST)->isEnabled());
        // The dialog is rejected and destroyed inside the block, so the checks after it also cover
        // destruction changing nothing.
        dialog.reject();
    }
    EXPECT_EQ(fx.settings.GetInt("", "ColorMode", -1), 1);
    EXPECT_EQ(g_themeColors[LIST], 0x969696u);
    SetBlackPreset();
}

TEST(GlobalColors, OkWithCustomTakesThePickedColour) {
    TestApplication();
    ColourFixture fx;
    SetBlackPreset();
    CGlobalColors dialog(fx.settings, nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.PresetButton(GlobalColorsModel::kBlack)->isChecked());
    QTest::mouseClick(dialog.PresetButton(GlobalColorsModel::kCustom), Qt::LeftButton);
    // A click opens the popup; its first swatch is a named colour.
    QTest::mouseClick(dialog.Picker(LIST), Qt::LeftButton);
    // Clicking a picker opens its swatches as the application's active popup.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    const auto& named = CXColorPickerXP::NamedColors();
    ASSERT_EQ(named.size(), 56u);
    const QList<QWidget*> swatches = popup->findChildren<QWidget*>();
    QWidget* lightBlue = nullptr;
    for (QWidget* w : swatches) {
        if (w->toolTip() == QStringLiteral("Light Blue")) {
            lightBlue = w;
        }
    }
    ASSERT_NE(lightBlue, nullptr);
    QTest::mouseClick(lightBlue, Qt::LeftButton);
    dialog.accept();
    // The expected value is built from the picker's own colour after OK. It only has to differ
    // from the black preset's LIST value.
    const QColor chosen = dialog.Picker(LIST)->GetColor();
    EXPECT_EQ(g_themeColors[LIST], MakeColorRef(static_cast<std::uint8_t>(chosen.red()),
                                                static_cast<std::uint8_t>(chosen.green()),
                                                static_cast<std::uint8_t>(chosen.blue())));
    EXPECT_NE(g_themeColors[LIST], 0x1E1E1Eu);
    EXPECT_EQ(fx.settings.GetInt("", "ColorMode", -1), 2);
    SetBlackPreset();
}
