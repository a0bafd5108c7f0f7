/*
 * Runs the thumbnail strip as a small state machine: it is resting, expanded and growing, or
 * shrinking. While expanded it holds the mouse grab, so that moves outside the strip still arrive;
 * a move outside starts the shrink around the box nearest the pointer. Three QBasicTimers drive
 * it, and all come to timerEvent: m_grow raises m_size step by step, m_shrink lowers it until
 * Reset, and m_scroll steps the model. Layout, hit tests and scrolling come from StripModel, and
 * clicks go to the viewer's ShowStripIndex.
 */
#include "viewer/ViewerNav.h"

#include "files/draw/ThumbnailManager.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "platform/ThreadChecks.h"
#include "viewer/Strings.h"
#include "viewer/ViewerWnd.h"
#include "widgets/ThemeColorsQt.h"

#include <QCursor>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace viewer {
namespace {

// The painted band is as tall as the resting strip, so the expanded strip paints only its bottom
// band.
constexpr int kBandHeight = StripModel::kRestHeight;
constexpr int kSheenHeight = 9;
const QColor kHighlight(16, 126, 169, 100);

} // namespace

CViewerNav::CViewerNav(QWidget* parent) : QWidget(parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(kNavWndName));
    setAccessibleName(QString::fromUtf8(kNavWndName));
    setMouseTracking(true);
    // The keys stay with the picture area, which steps with them too.
    setFocusPolicy(Qt::NoFocus);
}

void CViewerNav::SetList(const std::vector<CFileObjectPtr>& listing,
                         const CFileObjectPtr& current) {
    // The model gets the current width before the list, so its layout matches the widget.
    m_model.SetWidth(width());
    m_model.SetList(listing, current);
    update();
}

void CViewerNav::SetRestGeometry(const QRect& rect) {
    m_rest = rect;
    if (m_expanded) {
        Reset();
        return;
    }
    setGeometry(rect);
}

void CViewerNav::FileChanged(const CFileObjectPtr& file) {
    // Only the thumbnails in view matter (thousands of these arrive for a
    // large folder, so the whole list is not searched).
    for (int i = m_model.First(); i < m_model.First() + m_model.VisibleCount(); ++i) {
        if (m_model.At(i) == file) {
            update();
            return;
        }
    }
}

std::vector<StripBox> CViewerNav::Boxes() const {
    // While shrinking, the strip shrinks around the box the pointer left by; while growing, it
    // grows around the box under the pointer.
    const int around = m_shrinking ? m_released : m_hovered;
    if (!m_expanded || around < 0) {
        return m_model.RestLayout(height());
    }
    return m_model.MagnifiedLayout(height(), around, m_pointerX, m_size);
}

// ---- magnification ----

void CViewerNav::mouseMoveEvent(QMouseEvent* event) {
    // Moves are ignored while the main window is inactive, so the strip does not expand or grab
    // the mouse then.
    if (window() == nullptr || !window()->isActiveWindow()) {
        return;
    }
    if (!m_expanded || m_shrinking) {
        Expand();
    }
    // With the mouse grabbed, moves also arrive from outside the strip; they are mapped from the
    // global position and checked against rect() to detect the pointer leaving.
    const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
    if (!rect().contains(at)) {
        StartShrinking(at);
        return;
    }
    Hover(at);
}

void CViewerNav::Expand() {
    m_shrink.stop();
    m_shrinking = false;
    if (!m_expanded) {
        m_expanded = true;
        const QRect rest = m_rest.isValid() ? m_rest : geometry();
        // Grows upward from the resting rectangle's bottom edge: a rest at y 500 that is 60 high
        // ends at 559, so the expanded strip ends there as well.
        setGeometry(rest.left(), rest.bottom() + 1 - StripModel::kExpandedHeight, rest.width(),
                    StripModel::kExpandedHeight);
        raise();
    }
    if (!m_grabbed) {
        // m_grabbed keeps grabMouse and releaseMouse paired, so the grab is taken only once.
        grabMouse();
        m_grabbed = true;
    }
    m_grow.start(kTickMs, this);
}

void CViewerNav::Hover(const QPoint& at) {
    m_pointerX = at.x();
    m_hovered = m_model.HitTest(at.x());
    const int direction = m_hovered >= 0 ? m_model.AutoScrollDirection(m_hovered, at.x()) : 0;
    // The scroll timer is restarted only when the direction changes, so the moves that keep coming
    // do not keep delaying the first scroll step.
    if (direction != m_autoScroll) {
        m_autoScroll = direction;
        if (direction != 0) {
            m_scroll.start(kAutoScrollFirstMs, this);
        } else {
            m_scroll.stop();
        }
    }
    update();
}

void CViewerNav::ReleaseGrab() {
    if (m_grabbed) {
        m_grabbed = false;
        releaseMouse();
    }
}

void CViewerNav::StartShrinking(const QPoint& at) {
    ReleaseGrab();
    m_grow.stop();
    m_scroll.stop();
    m_autoScroll = 0;
    m_shrinking = true;
    m_pointerX = at.x();
    // Whatever side the pointer left by, the box at its x is the one the strip shrinks around.
    m_released = m_model.NearestBox(at.x());
    m_hovered = -1;
    m_shrink.start(kTickMs, this);
    update();
}

void CViewerNav::Reset() {
    ReleaseGrab();
    m_grow.stop();
    m_shrink.stop();
    m_scroll.stop();
    m_expanded = false;
    m_shrinking = false;
    m_size = StripModel::kBox;
    m_hovered = -1;
    m_released = -1;
    m_autoScroll = 0;
    if (m_rest.isValid()) {
        setGeometry(m_rest);
    }
    update();
    if (m_viewer != nullptr) {
        // The viewer repaints because the area above the band, where the picture showed through,
        // is now outside the strip.
        m_viewer->update();
    }
}

void CViewerNav::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_grow.timerId()) {
        m_size = std::min(StripModel::kMaxSize, m_size + StripModel::kSizeStep);
        if (m_size >= StripModel::kMaxSize) {
            m_grow.stop();
        }
        update();
        return;
    }
    if (event->timerId() == m_shrink.timerId()) {
        m_size -= StripModel::kSizeStep;
        if (m_size <= StripModel::kBox) {
            Reset();
            return;
        }
        update();
        return;
    }
    if (event->timerId() == m_scroll.timerId()) {
        m_model.ScrollBy(m_autoScroll);
        // Restarting with kAutoScrollMs means only the first step waits kAutoScrollFirstMs.
        m_scroll.start(kAutoScrollMs, this);
        update();
        return;
    }
    QWidget::timerEvent(event);
}

void CViewerNav::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
    if (event->button() != Qt::LeftButton || !rect().contains(at) || m_viewer == nullptr) {
        return;
    }
    // HitTest gives a box position, which IndexOfBox turns into a listing index; a negative index
    // means no file was hit.
    const int index = m_model.IndexOfBox(m_model.HitTest(at.x()));
    if (index < 0) {
        return;
    }
    // A save prompt may come up: it needs the mouse.
    const bool grabbed = m_grabbed;
    ReleaseGrab();
    m_viewer->ShowStripIndex(index);
    // Takes the grab back only if the strip held it before and is still expanded, not shrinking,
    // and in the active window.
    if (grabbed && m_expanded && !m_shrinking && window()->isActiveWindow()) {
        grabMouse();
        m_grabbed = true;
    }
    update();
}

bool CViewerNav::event(QEvent* event) {
    // Another window took the mouse, or the main window lost the focus.
    if ((event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate) &&
        m_expanded && !m_shrinking) {
        // The flag is cleared first because the grab is already gone, so ReleaseGrab inside
        // StartShrinking does not call releaseMouse.
        m_grabbed = false;
        StartShrinking(mapFromGlobal(QCursor::pos()));
    }
    return QWidget::event(event);
}

void CViewerNav::showEvent(QShowEvent* event) {
    // A strip shown again always starts at rest.
    if (m_expanded) {
        Reset();
    }
    QWidget::showEvent(event);
}

void CViewerNav::resizeEvent(QResizeEvent*) {
    m_model.SetWidth(width());
}

// ---- painting ----

void CViewerNav::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Above the band the strip is not painted: the picture shows through.
    const QRect band(0, height() - kBandHeight, width(), kBandHeight);
    const QColor base = ThemeQColor(BASE);
    painter.fillRect(band, base);
    // A white sheen at alpha 75 fades into the base colour over the band's top kSheenHeight
    // pixels.
    QLinearGradient sheen(0, band.top(), 0, band.top() + kSheenHeight);
    sheen.setColorAt(0, QColor(255, 255, 255, 75));
    sheen.setColorAt(1, base);
    painter.fillRect(QRect(band.left(), band.top(), band.width(), kSheenHeight), sheen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const std::vector<StripBox> boxes = Boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Boxes are laid out from the model's first visible entry, so box i is listing entry
        // First() + i.
        PaintBox(painter, boxes[i], m_model.First() + static_cast<int>(i));
    }
}

void CViewerNav::PaintBox(QPainter& painter, const StripBox& box, int index) {
    const CFileObjectPtr file = m_model.At(index);
    if (!file) {
        return;
    }
    QImage thumbnail;
    {
        // The thumbnail is copied into a QImage while the file's lock is held, and drawn after the
        // lock is released.
        std::lock_guard lock(file->Lock());
        if (const ThumbnailDib* dib = file->GetThumbnail(); dib != nullptr && dib->IsValid()) {
            thumbnail = CThumbnailManager::ToImage(*dib);
        }
    }
    // Fitted into the box, never enlarged, centred; a picture still without
    // its thumbnail shows as a frame of its shape.
    const int w = thumbnail.isNull() ? (file->width > 0 ? file->width : 4) : thumbnail.width();
    const int h = thumbnail.isNull() ? (file->height > 0 ? file->height : 3) : thumbnail.height();
    // Example: box 100 and thumbnail 160 × 120 give min(0.625, 0.83, 1) = 0.625, so 100 × 75. The
    // cap of 1.0 keeps real thumbnails from being enlarged, while 1e9 lets a frame fill the box.
    const double scale =
        std::min({static_cast<double>(box.size) / w, static_cast<double>(box.size) / h,
                  thumbnail.isNull() ? 1e9 : 1.0});
    // Each side is at least one pixel.
    const int dw = std::max(1, static_cast<int>(w * scale + 0.5));
    const int dh = std::max(1, static_cast<int>(h * scale + 0.5));
    const QRect at(box.left + (box.size - dw) / 2, box.top + (box.size - dh) / 2, dw, dh);
    if (index == m_model.Current() && !m_model.IsCurrentMissing()) {
        painter.fillRect(
            QRect(QPoint(at.left() - 4, at.top() - 5), QPoint(at.right() + 6, at.bottom() + 5)),
            kHighlight);
    }
    if (thumbnail.isNull()) {
        painter.fillRect(at, QColor(0, 0, 0, 90));
    } else {
        painter.drawImage(at, thumbnail);
    }
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel offsets put the 1-pixel pen on pixel centres, so the outline is crisp.
    painter.drawRect(QRectF(at).adjusted(-0.5, -0.5, 0.5, 0.5));
}

} // namespace viewer
