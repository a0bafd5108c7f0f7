/*
 * Derives the help pages' colours from a theme table and writes them out as CSS custom properties.
 * HelpPaletteFor takes the page background from the list colour. It then moves each foreground
 * (text, muted text, accent, link, band text) with EnsureContrast until it meets its contrast
 * ratio against its own background. Surfaces and borders are plain mixes of page and text.
 * HelpThemeCss formats the finished palette with Hex.
 */
#include "ui/HelpTheme.h"

#include <cmath>
#include <cstdio>

namespace ui {
namespace {

constexpr ColorRef kWhite = MakeColorRef(0xFF, 0xFF, 0xFF);
constexpr ColorRef kBlack = MakeColorRef(0, 0, 0);
// The orange of the tips' outline and the blue of the program's selections.
constexpr ColorRef kTipOrange = MakeColorRef(0xFD, 0xA3, 0x05);
constexpr ColorRef kSelectionBlue = MakeColorRef(0x10, 0x7E, 0xA9);

constexpr double kBodyContrast = 7.0; // body text
constexpr double kTextContrast = 4.5; // links, secondary text
constexpr double kMarkContrast = 3.0; // large marks and highlights

// Shifts 0, 8 and 16 pick the three byte channels, which Hex prints in that order and Luminance
// weights by 0.2126, 0.7152 and 0.0722.
int Channel(ColorRef color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

// Undoes the sRGB transfer curve, as the WCAG luminance formula expects: channel 0 gives 0.0 and
// channel 255 gives 1.0.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(ColorRef color) {
    return 0.2126 * Linear(Channel(color, 0)) + 0.7152 * Linear(Channel(color, 8)) +
           0.0722 * Linear(Channel(color, 16));
}

// `t` of the way from a to b.
ColorRef Mix(ColorRef a, ColorRef b, double t) {
    // Each channel is rounded to the nearest byte: mixing 128 with 255 at t = 0.6 gives 51.2 + 153
    // = 204.2, so 204.
    auto channel = [&](int shift) {
        const double value = Channel(a, shift) * (1 - t) + Channel(b, shift) * t;
        return static_cast<std::uint8_t>(std::lround(value));
    };
    return MakeColorRef(channel(0), channel(8), channel(16));
}

// The colour moved towards white or black (whichever the background is
// not) until it stands out from the background by the ratio.
ColorRef EnsureContrast(ColorRef color, ColorRef background, double ratio) {
    if (ContrastRatio(color, background) >= ratio) {
        return color;
    }
    const ColorRef away =
        ContrastRatio(kWhite, background) >= ContrastRatio(kBlack, background) ? kWhite : kBlack;
    // Twenty steps of 5 percent each. Step 20 is `away` itself, so the final return is reached
    // only when even pure white or black misses the ratio.
    for (int step = 1; step <= 20; ++step) {
        const ColorRef moved = Mix(color, away, step / 20.0);
        if (ContrastRatio(moved, background) >= ratio) {
            return moved;
        }
    }
    return away;
}

std::string Hex(ColorRef color) {
    // Seven characters for "#rrggbb" and one for the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Channel(color, 0), Channel(color, 8),
                  Channel(color, 16));
    return text;
}

} // namespace

double ContrastRatio(ColorRef a, ColorRef b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter luminance over the darker, each plus 0.05: white against black gives 1.05 / 0.05
    // = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

HelpPalette HelpPaletteFor(const ColorRef* colors) {
    HelpPalette palette;
    const ColorRef list = colors[LIST];
    // A list colour that contrasts more with white than with black counts as dark.
    palette.dark = ContrastRatio(list, kWhite) >= ContrastRatio(list, kBlack);
    // A light theme's list colour is a mid grey; the page is a lighter
    // shade of it, for long reading.
    palette.page = palette.dark ? list : Mix(list, kWhite, 0.6);
    palette.text = EnsureContrast(colors[LISTTEXT], palette.page, kBodyContrast);
    // Surface, raised and border lie 5, 10 and 18 percent of the way from page to text, so they
    // work on a dark page as well as a light one.
    palette.surface = Mix(palette.page, palette.text, 0.05);
    palette.raised = Mix(palette.page, palette.text, 0.10);
    palette.border = Mix(palette.page, palette.text, 0.18);
    palette.muted =
        EnsureContrast(Mix(palette.text, palette.page, 0.3), palette.page, kTextContrast);
    palette.accent = EnsureContrast(kTipOrange, palette.page, kMarkContrast);
    palette.link = EnsureContrast(kSelectionBlue, palette.page, kTextContrast);
    palette.band = colors[BASE];
    palette.bandText = EnsureContrast(colors[MAINTEXT], palette.band, kTextContrast);
    // Black or white, whichever stands out more from the accent that found words are highlighted
    // with.
    palette.markText =
        ContrastRatio(kBlack, palette.accent) >= ContrastRatio(kWhite, palette.accent) ? kBlack
                                                                                       : kWhite;
    return palette;
}

std::string HelpThemeCss(const HelpPalette& palette) {
    return std::string(":root{color-scheme:") + (palette.dark ? "dark" : "light") +
           ";--page:" + Hex(palette.page) + ";--surface:" + Hex(palette.surface) +
           ";--raised:" + Hex(palette.raised) + ";--text:" + Hex(palette.text) +
           ";--muted:" + Hex(palette.muted) + ";--border:" + Hex(palette.border) +
           ";--accent:" + Hex(palette.accent) + ";--link:" + Hex(palette.link) +
           ";--band:" + Hex(palette.band) + ";--band-text:" + Hex(palette.bandText) +
           ";--mark-text:" + Hex(palette.markText) + ";}";
}

} // namespace ui
