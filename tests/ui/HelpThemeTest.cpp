/*
 * Checks that the palette ui::HelpPaletteFor derives from a theme colour table keeps its dark flag
 * right and keeps text, links and marks above fixed contrast ratios. It does this for two presets
 * and for two degenerate tables, one all black and one all pale. Table copies the global colour
 * table after a preset has run and then sets the black preset again, so the cases can be built in
 * any order.
 */
#include "ui/HelpTheme.h"

#include <gtest/gtest.h>

#include <array>

using ui::ContrastRatio;
using ui::HelpPalette;

namespace {

// Runs the preset to fill the shared g_themeColors and copies the result. It then sets the black
// preset again, so the global table is left in the same state after every call, whichever preset
// was asked for.
std::array<ColorRef, kThemeColorCount> Table(void (*preset)()) {
    preset();
    std::array<ColorRef, kThemeColorCount> table{};
    std::copy(std::begin(g_themeColors), std::end(g_themeColors), table.begin());
    SetBlackPreset();
    return table;
}

} // namespace

TEST(HelpTheme, ThePagesFollowTheThemeAndStayReadable) {
    std::array<ColorRef, kThemeColorCount> allBlack{}; // "Custom" before any colour was picked
    std::array<ColorRef, kThemeColorCount> pale{};
    pale.fill(MakeColorRef(0xF0, 0xF0, 0xF0)); // light text on a light list
    struct Case {
        const char* name;
        std::array<ColorRef, kThemeColorCount> colors;
        bool dark;
    };
    const Case cases[] = {
        {"black preset", Table(SetBlackPreset), true},
        {"grey preset", Table(SetGreyPreset), false},
        {"all black", allBlack, true},
        {"all pale", pale, false},
    };
    for (const Case& c : cases) {
        const HelpPalette p = ui::HelpPaletteFor(c.colors.data());
        EXPECT_EQ(p.dark, c.dark) << c.name;
        // The body text needs 7.0 against the page and other text needs 4.5. The all-black and
        // all-pale tables show that these ratios hold even when the theme's own colours have no
        // contrast at all.
        EXPECT_GE(ContrastRatio(p.text, p.page), 7.0) << c.name;
        EXPECT_GE(ContrastRatio(p.text, p.surface), 4.5) << c.name;
        EXPECT_GE(ContrastRatio(p.muted, p.page), 4.5) << c.name;
        EXPECT_GE(ContrastRatio(p.link, p.page), 4.5) << c.name;
        // The accent only has to reach 3.0, but the mark text drawn on it must still reach 4.5.
        EXPECT_GE(ContrastRatio(p.accent, p.page), 3.0) << c.name;
        EXPECT_GE(ContrastRatio(p.bandText, p.band), 4.5) << c.name;
        EXPECT_GE(ContrastRatio(p.markText, p.accent), 4.5) << c.name;
    }
    // The black preset's own colours come through unchanged.
    const auto black = Table(SetBlackPreset);
    const HelpPalette p = ui::HelpPaletteFor(black.data());
    EXPECT_EQ(p.page, black[LIST]);
    EXPECT_EQ(p.text, black[LISTTEXT]);
    EXPECT_EQ(p.band, black[BASE]);
    EXPECT_EQ(p.bandText, black[MAINTEXT]);
    // rfind from position 0 can only match at the start, so comparing its result with 0 is a
    // starts-with test. On failure the message prints the whole CSS.
    EXPECT_EQ(ui::HelpThemeCss(p).rfind(":root{color-scheme:dark;--page:#1e1e1e;--surface:", 0), 0u)
        << ui::HelpThemeCss(p);
}
