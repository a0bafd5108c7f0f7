/*
 * A list of print layouts in which each row shows the layout's icon and its label with the
 * minimum-paper text. A delegate draws each row, since the items carry no display text. Each item
 * stores only an index into PrintFormats(), and the delegate uses that index to look up what to
 * draw.
 */
#include "print/ui/LayoutList.h"

#include "print/PrintFormat.h"

#include "widgets/ProgramImages.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace print {

namespace {

// Holds the item's index into PrintFormats(); SetLayouts and paint must use the same role.
constexpr int kFormatRole = Qt::UserRole + 1;
// Pixels by which the text block is lifted above the row's vertical centre.
constexpr int kTextAboveCentre = 10;
constexpr int kTextRightMargin = 6;

class LayoutItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Width follows the view and height is fixed, matching the per-item size hint set in
        // SetLayouts.
        return QSize(option.rect.width(), CLayoutListCtrl::kItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int formatIndex = index.data(kFormatRole).toInt();
        // The stored index must be a valid position in PrintFormats(); an item with no value in
        // this role reads as 0.
        const CPrintFormat& format = PrintFormats()[static_cast<std::size_t>(formatIndex)];
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(r, selected ? palette.color(QPalette::Highlight)
                                      : palette.color(QPalette::Base));
        const QPixmap icon =
            widgets::ProgramImage(QStringLiteral("print_layout_%1.png").arg(format.iconId),
                                  painter->device()->devicePixelRatioF());
        // Centres the icon vertically with (row height − kIconHeight) / 2, rounded down by integer
        // division.
        const int iconTop = r.top() + (r.height() - CLayoutListCtrl::kIconHeight) / 2;
        painter->drawPixmap(r.left(), iconTop, icon);

        const QString text =
            QString::fromStdString(format.label) + "\n" + QString::fromStdString(format.minPaper);
        const QRect textArea(r.left() + CLayoutListCtrl::kTextLeft, r.top(),
                             r.width() - CLayoutListCtrl::kTextLeft - kTextRightMargin, r.height());
        const int flags = Qt::AlignLeft | Qt::TextWordWrap;
        // Measures the wrapped two-line text at the area's width, so the block can be centred by
        // its real height.
        const QRect needed = painter->fontMetrics().boundingRect(textArea, flags, text);
        QRect textRect = textArea;
        // The block is centred on the row, then raised by kTextAboveCentre.
        textRect.setTop(r.top() + (r.height() - needed.height()) / 2 - kTextAboveCentre);
        textRect.setHeight(needed.height());
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::Text));
        painter->drawText(textRect, flags, text);
        painter->restore();
    }
};

} // namespace

CLayoutListCtrl::CLayoutListCtrl(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LayoutItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void CLayoutListCtrl::SetLayouts(const std::vector<int>& formats) {
    // Blocks the list's signals while it is cleared and refilled, and unblocks them when quiet
    // leaves scope. No item is selected afterwards.
    const QSignalBlocker quiet(this);
    clear();
    for (int format : formats) {
        auto* item = new QListWidgetItem(this);
        const CPrintFormat& f = PrintFormats()[static_cast<std::size_t>(format)];
        item->setData(kFormatRole, format);
        // The delegate draws the text and no display text is set, so the label is given to
        // accessibility tools as accessible text instead.
        item->setData(Qt::AccessibleTextRole, QString::fromStdString(f.label));
        item->setSizeHint(QSize(0, kItemHeight));
    }
}

} // namespace print
