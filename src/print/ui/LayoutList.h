#pragma once

// The print dialog's list of layouts (control 1012): one 100-pixel item per
// layout the printer offers, with the layout's icon at the left and its
// label and minimum-paper text beside it. The icons are drawn from the
// layouts' own cells. User-interface thread.

#include <QListWidget>
#include <QPixmap>

#include <vector>

namespace print {

struct CPrintFormat;

// A 75 × 93 picture of the layout: the sheet with a small photo in each cell.
QPixmap LayoutIcon(const CPrintFormat& format, qreal devicePixelRatio);

class CLayoutListCtrl : public QListWidget {
public:
    static constexpr int kItemHeight = 100;
    static constexpr int kIconWidth = 75;
    static constexpr int kIconHeight = 93;
    static constexpr int kTextLeft = 80;

    explicit CLayoutListCtrl(QWidget* parent);

    // Replaces the items by the given layouts (indexes into PrintFormats()),
    // without announcing a selection.
    void SetLayouts(const std::vector<int>& formats);
};

} // namespace print
