#pragma once

// The theme colour table's slots as Qt colours, for painting code.

#include "widgets/ThemeColors.h"

#include <QColor>
#include <QString>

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

// Scroll bars of the program's panes in the theme's colours rather than the
// desktop's: a slim rounded handle on the pane's own background.
inline QString ScrollBarStyleSheet(const QColor& background, const QColor& handle) {
    return QStringLiteral("QScrollBar{background:%1;border:none;width:12px;height:12px;}"
                          "QScrollBar::handle{background:%2;border-radius:4px;margin:2px;"
                          "min-height:24px;min-width:24px;}"
                          "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
                          "QScrollBar::add-page,QScrollBar::sub-page{background:none;}")
        .arg(background.name(), handle.name());
}

// Menus and suggestion lists that drop from the dark bars, in the theme's
// colours (the list's background and text, the border, the program's
// selection blue).
inline QString PopupStyleSheet() {
    const QString list = ThemeQColor(LIST).name();
    const QString text = ThemeQColor(LISTTEXT).name();
    const QString border = ThemeQColor(BORDER).name();
    const QString disabled = ThemeQColor(DISABLEDTEXT).name();
    return QStringLiteral("QMenu{background:%1;color:%2;border:1px solid %3;padding:3px;}"
                          "QMenu::item{padding:4px 22px 4px 18px;}"
                          "QMenu::item:selected{background:#0e4969;color:#ffffff;}"
                          "QMenu::item:disabled{color:%4;}"
                          "QMenu::separator{height:1px;background:%3;margin:3px 6px;}"
                          "QListView{background:%1;color:%2;border:1px solid %3;}"
                          "QListView::item:selected{background:#0e4969;color:#ffffff;}")
        .arg(list, text, border, disabled);
}
