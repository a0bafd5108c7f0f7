#pragma once

// The theme colour table's slots as Qt colours, for painting code.

#include "widgets/ThemeColors.h"

#include <QColor>

inline QColor ToQColor(ColorRef color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

inline QColor ThemeQColor(int slot) {
    return slot >= 0 && slot < kThemeColorCount ? ToQColor(g_themeColors[slot]) : QColor();
}

inline ColorRef ToColorRef(const QColor& color) {
    return MakeColorRef(static_cast<std::uint8_t>(color.red()),
                        static_cast<std::uint8_t>(color.green()),
                        static_cast<std::uint8_t>(color.blue()));
}
