#pragma once

// The print dialog's list of layouts (control 1012): one 100-pixel item per
// layout the printer offers, with the layout's icon (images/print_layout_ID,
// drawn by the artwork generator from the layout's cells) at the left and
// its label and minimum-paper text beside it. User-interface thread.

#include <QListWidget>

#include <vector>

namespace print {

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
