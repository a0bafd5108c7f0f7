#pragma once

// The help pages in the program's colours. The page takes its background
// and text from the file list's colours and its top band from the window's
// band, so the help looks like the rest of the program in the dark preset,
// the grey one and the user's own colours. Whatever colours the user chose,
// the text stays readable: a pair that does not contrast enough (custom
// colours may well be black on black) is replaced by one that does. Plain
// C++; the help window turns the palette into the pages' CSS variables.

#include "widgets/ThemeColors.h"

#include <string>

namespace ui {

struct HelpPalette {
    bool dark = true;
    ColorRef page = 0;    // page background
    ColorRef surface = 0; // cards, tables, code
    ColorRef raised = 0;  // hovered cards, table heads
    ColorRef text = 0;
    ColorRef muted = 0; // secondary text
    ColorRef border = 0;
    ColorRef accent = 0; // headings' marks, key caps, the highlight of found words
    ColorRef link = 0;
    ColorRef band = 0; // the band at the top of a page
    ColorRef bandText = 0;
    ColorRef markText = 0; // text on the highlight
};

// WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(ColorRef a, ColorRef b);

// The palette for a theme table (kThemeColorCount colours in slot order).
HelpPalette HelpPaletteFor(const ColorRef* colors);

// ":root{...}" with the palette as CSS variables (--page, --text, ...)
// and the page's colour scheme.
std::string HelpThemeCss(const HelpPalette& palette);

} // namespace ui
