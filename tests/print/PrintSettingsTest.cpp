/*
 * Covers loading and saving the print dialog's placement, options, last layout and last printer.
 * Each value is stored in the settings store under the LocalPrint group, and defaults apply when a
 * value is missing.
 */
#include "print/PrintSettings.h"

#include "platform/Settings.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

TEST(PrintSettings, DefaultsComeFromTheScreen) {
    testsupport::ScopedTestHome home;
    platform::SettingsStore settings(home.ConfigHome() + "/Orvanta/Orvanta.conf");
    // The defaults are sized to the 1600 × 1000 screen: a sixth for the offsets and two thirds for
    // the size, truncated, so 1600 × 2 / 3 gives 1066.
    const print::PrintPlacement p = print::LoadPlacement(settings, 1600, 1000);
    EXPECT_FALSE(p.maximized);
    EXPECT_EQ(p.left, 266);
    EXPECT_EQ(p.top, 166);
    EXPECT_EQ(p.width, 1066);
    EXPECT_EQ(p.height, 666);
    const print::PrintOptions o = print::LoadOptions(settings);
    EXPECT_FALSE(o.showPrinterMargin);
    EXPECT_TRUE(o.croppedToFit);
    EXPECT_TRUE(o.rotateToFit);
    EXPECT_EQ(print::LoadLastSelectedFormat(settings), 0);
    EXPECT_EQ(print::LoadLastUsedPrinter(settings), "");
}

TEST(PrintSettings, ValuesAreStoredUnderLocalPrint) {
    testsupport::ScopedTestHome home;
    platform::SettingsStore settings(home.ConfigHome() + "/Orvanta/Orvanta.conf");
    // Placement is given as maximized, left, top, width and height.
    print::SavePlacement(settings, {true, 10, 20, 900, 700});
    print::SaveCroppedToFit(settings, false);
    print::SaveShowPrinterMargin(settings, true);
    print::SaveLastSelectedFormat(settings, 3);
    print::SaveLastUsedPrinter(settings, "Photo_Printer");
    // Booleans are stored as the integers 0 and 1.
    EXPECT_EQ(settings.GetInt("LocalPrint", "WindowMaximized", -1), 1);
    EXPECT_EQ(settings.GetInt("LocalPrint", "Height", -1), 700);
    EXPECT_EQ(settings.GetInt("LocalPrint", "IsCroppedToFit", -1), 0);
    EXPECT_EQ(settings.GetInt("LocalPrint", "ShowPrinterMargin", -1), 1);
    EXPECT_EQ(settings.GetString("LocalPrint", "LastUsedPrinter"), "Photo_Printer");
    const print::PrintPlacement p = print::LoadPlacement(settings, 1600, 1000);
    EXPECT_TRUE(p.maximized);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(print::LoadLastSelectedFormat(settings), 3);
    EXPECT_FALSE(print::LoadOptions(settings).croppedToFit);

    settings.WriteInt("LocalPrint", "LastSelectedFormat", 9);
    // There are only seven layouts, so 9 is out of range and reads as 0.
    EXPECT_EQ(print::LoadLastSelectedFormat(settings), 0) << "out of range reads as the first";
    settings.WriteInt("LocalPrint", "WindowMaximized", 2);
    // Only a stored 1 counts as maximised, so 2 reads as not maximised.
    EXPECT_FALSE(print::LoadPlacement(settings, 1600, 1000).maximized) << "only 1 maximises";
}
