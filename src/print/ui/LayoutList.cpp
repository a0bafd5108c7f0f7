#include "print/ui/LayoutList.h"

#include "print/PrintFormat.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>

namespace print {

namespace {

constexpr int kFormatRole = Qt::UserRole + 1;
constexpr int kTextAboveCentre = 10;
constexpr int kTextRightMargin = 6;

// A small photograph for a cell: sky, a low sun and two hills, so that the
// icon reads as photos on paper at a glance.
void DrawMiniPhoto(QPainter& p, const QRectF& r) {
    p.save();
    p.setClipRect(r);
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x5B, 0x9B, 0xD5));
    sky.setColorAt(1, QColor(0xC9, 0xE2, 0xF5));
    p.fillRect(r, sky);
    const double d = std::min(r.width(), r.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xD5, 0x4F));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.3), d * 0.1,
                  d * 0.1);
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top() + r.height() * 0.62);
    back.quadTo(r.left() + r.width() * 0.35, r.top() + r.height() * 0.42,
                r.left() + r.width() * 0.7, r.top() + r.height() * 0.66);
    back.lineTo(r.right(), r.top() + r.height() * 0.6);
    back.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(0x6A, 0xA8, 0x4F));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(r.left(), r.bottom());
    front.lineTo(r.left(), r.top() + r.height() * 0.8);
    front.quadTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.66, r.right(),
                 r.top() + r.height() * 0.78);
    front.lineTo(r.right(), r.bottom());
    p.setBrush(QColor(0x3F, 0x7D, 0x3A));
    p.drawPath(front);
    p.restore();
    p.setPen(QPen(QColor(0, 0, 0, 60), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

class LayoutItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), CLayoutListCtrl::kItemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int formatIndex = index.data(kFormatRole).toInt();
        const CPrintFormat& format = PrintFormats()[static_cast<std::size_t>(formatIndex)];
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(r, selected ? palette.color(QPalette::Highlight)
                                      : palette.color(QPalette::Base));
        const QPixmap icon = LayoutIcon(format, painter->device()->devicePixelRatioF());
        const int iconTop = r.top() + (r.height() - CLayoutListCtrl::kIconHeight) / 2;
        painter->drawPixmap(r.left(), iconTop, icon);

        const QString text =
            QString::fromStdString(format.label) + "\n" + QString::fromStdString(format.minPaper);
        const QRect textArea(r.left() + CLayoutListCtrl::kTextLeft, r.top(),
                             r.width() - CLayoutListCtrl::kTextLeft - kTextRightMargin, r.height());
        const int flags = Qt::AlignLeft | Qt::TextWordWrap;
        const QRect needed = painter->fontMetrics().boundingRect(textArea, flags, text);
        QRect textRect = textArea;
        textRect.setTop(r.top() + (r.height() - needed.height()) / 2 - kTextAboveCentre);
        textRect.setHeight(needed.height());
        painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                                 : palette.color(QPalette::Text));
        painter->drawText(textRect, flags, text);
        painter->restore();
    }
};

} // namespace

QPixmap LayoutIcon(const CPrintFormat& format, qreal devicePixelRatio) {
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap icon(QSize(CLayoutListCtrl::kIconWidth, CLayoutListCtrl::kIconHeight) * ratio);
    icon.setDevicePixelRatio(ratio);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);

    // A Letter sheet standing in the icon, with a soft shadow.
    const double sheetHeight = CLayoutListCtrl::kIconHeight - 8;
    const double sheetWidth = sheetHeight * 8.5 / 11;
    const QRectF sheet((CLayoutListCtrl::kIconWidth - sheetWidth) / 2 - 1, 3, sheetWidth,
                       sheetHeight);
    p.fillRect(sheet.translated(2, 2), QColor(0, 0, 0, 40));
    p.fillRect(sheet, Qt::white);
    p.setPen(QPen(QColor(0x9A, 0x9A, 0x9A), 1));
    p.drawRect(sheet);

    if (format.IsWholeSheet()) {
        DrawMiniPhoto(p, sheet.adjusted(2, 2, -2, -2));
        return icon;
    }
    const double sx = sheet.width() / format.paperWidth;
    const double sy = sheet.height() / format.paperHeight;
    for (const PrintCell& cell : format.cells) {
        DrawMiniPhoto(p, QRectF(sheet.left() + cell.x * sx, sheet.top() + cell.y * sy,
                                cell.width * sx, cell.height * sy));
    }
    return icon;
}

CLayoutListCtrl::CLayoutListCtrl(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new LayoutItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void CLayoutListCtrl::SetLayouts(const std::vector<int>& formats) {
    const QSignalBlocker quiet(this);
    clear();
    for (int format : formats) {
        auto* item = new QListWidgetItem(this);
        const CPrintFormat& f = PrintFormats()[static_cast<std::size_t>(format)];
        item->setData(kFormatRole, format);
        item->setData(Qt::AccessibleTextRole, QString::fromStdString(f.label));
        item->setSizeHint(QSize(0, kItemHeight));
    }
}

} // namespace print
