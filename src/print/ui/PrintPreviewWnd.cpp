/*
 * Paints the print preview: a grey backdrop, the paper sheet with a stepped shadow, each non-empty
 * layout cell in the state the preview cache reports for the current page, an optional dashed
 * frame round the printable area, and a centred pagination notice. The setters only store the
 * layout, the page or the margin flag and schedule a repaint; all drawing happens in paintEvent.
 * Every paint asks the cache for each non-empty cell again, and it records whether the pagination
 * notice was shown.
 */
#include "print/ui/PrintPreviewWnd.h"

#include "print/PrintPreviewCache.h"
#include "print/Strings.h"
#include "print/ui/FittedPictureDraw.h"

#include "platform/ThreadChecks.h"

#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>

namespace print {

namespace {

const QColor kBackdrop(0xE4, 0xE4, 0xE4);
const QColor kPendingCell(0xF1, 0xF1, 0xF1);
const QColor kEmptyCellLine(0xD2, 0xD2, 0xD2);
const QColor kFailedText(0x80, 0x80, 0x80);
constexpr int kShadowDepth = 4;

QRect ToQRect(const PrintRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

CPrintPreviewWnd::CPrintPreviewWnd(PrintPreviewCache& cache, QWidget* parent)
    : QWidget(parent), m_cache(cache) {
    // Marking the widget opaque relies on paintEvent filling the whole rectangle with the backdrop
    // before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 200);
}

void CPrintPreviewWnd::SetLayout(const PreviewLayout& layout) {
    ORVANTA_ASSERT_UI_THREAD();
    m_layout = layout;
    update();
}

void CPrintPreviewWnd::SetPage(int page) {
    ORVANTA_ASSERT_UI_THREAD();
    m_page = page;
    update();
}

void CPrintPreviewWnd::SetShowMargins(bool show) {
    ORVANTA_ASSERT_UI_THREAD();
    m_showMargins = show;
    update();
}

void CPrintPreviewWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackdrop);
    // An empty paper rectangle means no layout has been set yet, so only the backdrop is drawn.
    if (m_layout.paper.IsEmpty()) {
        return;
    }
    const QRect paper = ToQRect(m_layout.paper);
    PaintPaper(painter, paper);

    bool anyFromCache = false;
    bool anySlot = false;
    for (int k = 0; k < static_cast<int>(m_layout.cells.size()); ++k) {
        const PrintRect& c = m_layout.cells[static_cast<std::size_t>(k)];
        if (c.IsEmpty()) {
            continue;
        }
        // Cell rectangles are relative to the paper's top-left corner and are moved into widget
        // coordinates here.
        const QRect cell = ToQRect(c).translated(paper.topLeft());
        anyFromCache |= PaintCell(painter, cell, k);
        anySlot |= m_cache.GetPagination().HasSlot(m_cache.GetPagination().SlotOf(m_page, k));
    }
    if (m_showMargins) {
        painter.setPen(QPen(Qt::red, 1, Qt::DashDotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ToQRect(m_layout.printable).adjusted(0, 0, -1, -1));
    }
    // The notice shows when at least one cell has a pagination slot but no cell was drawn from the
    // cache. For example, three pending cells show it, while one ready or failed cell suppresses
    // it. The result is kept for ShowedPaginationText.
    m_showedPaginationText = anySlot && !anyFromCache;
    if (m_showedPaginationText) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(paper, Qt::AlignCenter | Qt::TextSingleLine,
                         QString::fromUtf8(kPaginationInProgress));
    }
}

void CPrintPreviewWnd::PaintPaper(QPainter& painter, const QRect& paper) {
    // A soft shadow under the sheet, then the white paper with a thin frame
    // in the button-shadow colour.
    for (int i = kShadowDepth; i > 0; --i) {
        painter.fillRect(paper.translated(i, i), QColor(0, 0, 0, 14));
    }
    painter.fillRect(paper, Qt::white);
    painter.setPen(palette().color(QPalette::Dark));
    painter.setBrush(Qt::NoBrush);
    // The one-pixel shrink keeps the outline inside the paper rectangle instead of past its right
    // and bottom edges.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
}

// Returns true for Failed and Ready cells and false for NoSlot and Pending ones; paintEvent uses
// this to decide whether to show the pagination notice.
bool CPrintPreviewWnd::PaintCell(QPainter& painter, const QRect& cell, int k) {
    const CellView view = m_cache.Request(m_page, k);
    switch (view.state) {
    case CellState::NoSlot:
        painter.setPen(QPen(kEmptyCellLine, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        return false;
    case CellState::Pending:
        painter.fillRect(cell, kPendingCell);
        return false;
    case CellState::Failed: {
        painter.setPen(QPen(kEmptyCellLine, 1));
        painter.setBrush(QBrush(kPendingCell, Qt::BDiagPattern));
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.setPen(kFailedText);
        const QString name = QFileInfo(QString::fromStdString(view.path)).fileName();
        const QString text =
            painter.fontMetrics().elidedText(name, Qt::ElideMiddle, cell.width() - 8);
        // A white band 36 pixels tall, centred on the cell, sits behind the two text lines so the
        // hatching does not run through them.
        painter.fillRect(QRect(cell.left() + 2, cell.center().y() - 18, cell.width() - 4, 36),
                         Qt::white);
        painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                         QStringLiteral("Cannot open\n") + text);
        return true;
    }
    case CellState::Ready:
        break;
    }
    // The picture was rendered at the cell's size in device pixels.
    DrawFittedPicture(painter, cell, *view.picture);
    return true;
}

} // namespace print
