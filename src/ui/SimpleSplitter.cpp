/*
 * Lays out a row of panes with draggable bars between them and uses SplitterShares for every
 * position. PlacePanes turns the shares into spans on each resize or change and sets the panes'
 * geometry; paintEvent draws each bar from the same spans. A drag starts with a left press on a
 * bar. While the mouse moves, only the tracking bar moves, and on release MoveBar writes the new
 * shares, so the panes are placed again once per drag.
 */
#include "ui/SimpleSplitter.h"

#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

QWidget* NewTrackingBar(QWidget* parent) {
    auto* bar = new QWidget(parent);
    // Mouse events pass through the tracking bar to the splitter, so it never takes the drag's own
    // events.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    // Light grey at alpha 170 out of 255, so the panes show through it.
    palette.setColor(QPalette::Window, QColor(190, 190, 190, 170));
    bar->setPalette(palette);
    bar->hide();
    return bar;
}

CSimpleSplitter::CSimpleSplitter(int panes, QWidget* parent)
    : QWidget(parent), m_shares(panes, kMinimumPane, kBar),
      m_panes(static_cast<std::size_t>(panes), nullptr) {
    setObjectName(QString::fromUtf8(ctl::kSplitterName));
    // Moves without a pressed button reach mouseMoveEvent, which sets the split cursor over bars.
    setMouseTracking(true);
    m_tracker = NewTrackingBar(this);
}

void CSimpleSplitter::SetPane(int index, QWidget* pane) {
    ORVANTA_ASSERT_INDEX(index, m_panes.size());
    m_panes[static_cast<std::size_t>(index)] = pane;
    pane->setParent(this);
    pane->show();
    // Without this, the newly shown pane would cover the tracking bar.
    m_tracker->raise();
    PlacePanes();
}

QWidget* CSimpleSplitter::Pane(int index) const {
    // An index out of range gives null, and so does a slot that was never set.
    if (index < 0 || index >= static_cast<int>(m_panes.size())) {
        return nullptr;
    }
    return m_panes[static_cast<std::size_t>(index)];
}

void CSimpleSplitter::SetPaneSizes(const std::vector<int>& sizes) {
    ORVANTA_ASSERT_UI_THREAD();
    m_shares.SetSizes(sizes);
    PlacePanes();
}

std::vector<SplitterShares::Span> CSimpleSplitter::PaneSpans() {
    // Not const, because Layout may store a minimum correction in the shares.
    return m_shares.Layout(width());
}

void CSimpleSplitter::PlacePanes() {
    const std::vector<SplitterShares::Span> spans = m_shares.Layout(width());
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        // Slots that are not yet filled are skipped, but their spans still take up room.
        if (m_panes[i] != nullptr) {
            m_panes[i]->setGeometry(spans[i].start, 0, spans[i].size, height());
        }
    }
    update();
}

int CSimpleSplitter::BarAt(const QPoint& point) {
    const std::vector<SplitterShares::Span> spans = m_shares.Layout(width());
    // Bar i is the kBar pixels just after pane i; with spans {0,296} and {304,296}, x from 296 to
    // 303 is bar 0.
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
        const int left = spans[i].start + spans[i].size;
        if (point.x() >= left && point.x() < left + kBar) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CSimpleSplitter::resizeEvent(QResizeEvent*) {
    PlacePanes();
}

void CSimpleSplitter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const std::vector<SplitterShares::Span> spans = m_shares.Layout(width());
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The grabber image is fetched at the device's pixel ratio and placed by its
    // device-independent size, so it keeps the same logical size on dense screens.
    const QPixmap grabber = widgets::ProgramImage(QStringLiteral("grabber-vert.png"), ratio);
    const QSize grab = grabber.deviceIndependentSize().toSize();
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
        const QRect bar(spans[i].start + spans[i].size, 0, kBar, height());
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, QColor(0x43, 0x43, 0x43));
        // Each bar fades from top to bottom, from dark grey to the theme's base colour, with a
        // one-pixel border line on its left.
        fill.setColorAt(1, ThemeQColor(BASE));
        painter.fillRect(bar, fill);
        painter.fillRect(QRect(bar.left(), 0, 1, height()), ThemeQColor(BORDER));
        // Centred on the bar, one pixel to the left, its top 15 pixels above the middle.
        const QPoint at(bar.left() + kBar / 2 - grab.width() / 2 - 1, height() / 2 - 15);
        painter.drawPixmap(at, grabber);
    }
}

void CSimpleSplitter::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int bar = event->button() == Qt::LeftButton ? BarAt(point) : -1;
    if (bar < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::vector<SplitterShares::Span> spans = m_shares.Layout(width());
    const int left =
        spans[static_cast<std::size_t>(bar)].start + spans[static_cast<std::size_t>(bar)].size;
    m_dragBar = bar;
    // The offset stops the bar jumping to the cursor: pressing at x 300 on a bar whose left edge
    // is 296 gives 4, so moving to 350 puts the left edge at 346.
    m_grabOffset = point.x() - left;
    m_tracker->setGeometry(left, 0, kBar, height());
    m_tracker->show();
    m_tracker->raise();
    // Grabbing the mouse keeps moves and the release coming here even after the cursor leaves the
    // splitter.
    grabMouse(Qt::SplitHCursor);
}

void CSimpleSplitter::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_dragBar < 0) {
        setCursor(BarAt(point) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    // During a drag only the tracker moves, clamped so both neighbours keep the minimum; the
    // shares change on release.
    const int left = m_shares.ClampBar(m_dragBar, point.x() - m_grabOffset, width());
    m_tracker->move(left, 0);
}

void CSimpleSplitter::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing any button ends a drag that is in progress.
    if (m_dragBar < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    releaseMouse();
    m_tracker->hide();
    // MoveBar clamps the release position the same way the tracker was clamped.
    m_shares.MoveBar(m_dragBar, event->position().toPoint().x() - m_grabOffset, width());
    // Reset before the panes are placed again, so later moves count as hovering.
    m_dragBar = -1;
    PlacePanes();
}

} // namespace ui
