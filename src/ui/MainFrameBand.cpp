// The main frame's own window parts: the title band and its buttons, the
// hit test, moving and resizing the borderless window, full screen, the
// pane layout and the tips that point at panes.

#include "ui/MainFrame.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "ui/AlbumNavTree.h"
#include "ui/BarEdit.h"
#include "ui/InfoBar.h"
#include "ui/MainToolBar.h"
#include "ui/MiniBasket.h"
#include "ui/NavPane.h"
#include "ui/SimpleSplitter.h"
#include "viewer/ViewerNav.h"
#include "viewer/ViewerToolBar.h"
#include "viewer/ViewerWnd.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace ui {
namespace {

// Seven base names. LoadBandImages loads each one plain and with "_over", which makes 14 map
// entries. ButtonSizes looks up the plain names for the layout.
constexpr const char* kBandImages[] = {"close", "max", "min", "left", "right", "refresh", "sync"};

// Copies a layout rectangle into a QRect field by field; both take a top-left corner plus width
// and height.
QRect ToQRect(const LayoutRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

// Gives the base image name of a band button: Back uses "left", Forward uses "right". Any other
// hit gives an empty name, but PaintFrame only passes the seven buttons.
const char* ImageOf(BandHit hit) {
    switch (hit) {
    case BandHit::Close:
        return "close";
    case BandHit::Max:
        return "max";
    case BandHit::Min:
        return "min";
    case BandHit::Back:
        return "left";
    case BandHit::Forward:
        return "right";
    case BandHit::Refresh:
        return "refresh";
    case BandHit::Sync:
        return "sync";
    default:
        return "";
    }
}

// Turns the layout's edge bitmask into Qt::Edges, which startSystemResize takes.
Qt::Edges QtEdges(unsigned edges) {
    Qt::Edges out;
    if (edges & kEdgeLeft) {
        out |= Qt::LeftEdge;
    }
    if (edges & kEdgeTop) {
        out |= Qt::TopEdge;
    }
    if (edges & kEdgeRight) {
        out |= Qt::RightEdge;
    }
    if (edges & kEdgeBottom) {
        out |= Qt::BottomEdge;
    }
    return out;
}

// Corners pick a diagonal cursor. Left+top or right+bottom gives the falling one (SizeFDiag);
// left+bottom or right+top gives SizeBDiag. A single left or right edge gives SizeHor, otherwise
// SizeVer. Callers only pass a non-zero mask.
Qt::CursorShape EdgeCursor(unsigned edges) {
    const bool horizontal = edges & (kEdgeLeft | kEdgeRight);
    const bool vertical = edges & (kEdgeTop | kEdgeBottom);
    if (horizontal && vertical) {
        const bool falling = ((edges & kEdgeLeft) && (edges & kEdgeTop)) ||
                             ((edges & kEdgeRight) && (edges & kEdgeBottom));
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

void CMainFrame::LoadBandImages() {
    // The 14 pictures of the band, at the screen's ratio, once.
    for (const char* name : kBandImages) {
        for (const char* suffix : {"", "_over"}) {
            const std::string key = std::string(name) + suffix;
            m_bandImages[key] = widgets::ProgramImage(QString::fromStdString(key + ".png"));
        }
    }
}

// Sizes are device-independent, so the layout works in logical pixels whatever the screen ratio.
// An image missing from m_bandImages gives a default (invalid) QSize.
BandButtonSizes CMainFrame::ButtonSizes() const {
    const auto size = [this](const char* name) {
        const auto it = m_bandImages.find(name);
        const QSize s =
            it == m_bandImages.end() ? QSize() : it->second.deviceIndependentSize().toSize();
        return LayoutSize{s.width(), s.height()};
    };
    return BandButtonSizes{size("close"), size("max"),     size("min"), size("left"),
                           size("right"), size("refresh"), size("sync")};
}

// Rebuilds m_layout from the frame's size, mode, full-screen flag and button sizes, then places
// the child panes.
void CMainFrame::Relayout() {
    ORVANTA_ASSERT_UI_THREAD();
    FrameLayoutInput input;
    input.width = width();
    input.height = height();
    input.mode = m_mode;
    input.fullScreen = m_fullScreen;
    input.buttons = ButtonSizes();
    m_layout = ComputeFrameLayout(input);
    // Before the panes exist, only m_layout is updated. When the address bar exists, the other
    // panes used below must exist too.
    if (m_addressBar == nullptr) {
        return;
    }
    const bool browser = m_mode == FrameMode::Browser;
    m_addressBar->setGeometry(ToQRect(m_layout.addressBar));
    m_searchBox->setGeometry(ToQRect(m_layout.searchBox));
    m_mainToolBar->setGeometry(ToQRect(m_layout.mainToolBar));
    m_thumbToolBar->setGeometry(ToQRect(m_layout.thumbToolBar));
    m_splitter->setGeometry(ToQRect(m_layout.splitter));
    m_infoBar->setGeometry(ToQRect(m_layout.infoBar));
    for (QWidget* pane : std::initializer_list<QWidget*>{m_addressBar, m_searchBox, m_mainToolBar,
                                                         m_thumbToolBar, m_splitter, m_infoBar}) {
        // Browser panes show only in browser mode and never in full screen.
        pane->setVisible(browser && !m_fullScreen);
    }
    // The viewer panes get their rectangles in either mode. The viewer itself stays visible in
    // full screen, while its toolbar and film strip hide.
    m_viewer->setGeometry(ToQRect(m_layout.viewer));
    m_viewerToolBar->setGeometry(ToQRect(m_layout.viewerToolBar));
    m_filmStrip->SetRestGeometry(ToQRect(m_layout.filmStrip));
    m_viewer->setVisible(!browser);
    m_viewerToolBar->setVisible(!browser && !m_fullScreen);
    m_filmStrip->setVisible(!browser && !m_fullScreen);
    // The band is painted by the frame itself, so it must be repainted after a layout change.
    update();
}

void CMainFrame::resizeEvent(QResizeEvent*) {
    Relayout();
}

void CMainFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintFrame(painter);
}

// The whole frame gets the base colour. Outside full screen it then gets a glass gradient across
// the band's full width, the window title, and the buttons.
void CMainFrame::PaintFrame(QPainter& painter) {
    const QColor base = ThemeQColor(BASE);
    painter.fillRect(rect(), base);
    if (m_fullScreen) {
        return;
    }
    imaging::FillGlassGradient(painter, base, nullptr, QRect(0, 0, width(), m_layout.bandHeight));
    imaging::DrawText(ThemeQColor(MAINTEXT), 0, painter, windowTitle(), 10.5, Qt::AlignLeft,
                      Qt::AlignTop, ToQRect(m_layout.title));
    const std::pair<const LayoutRect*, BandHit> buttons[] = {
        {&m_layout.close, BandHit::Close},     {&m_layout.max, BandHit::Max},
        {&m_layout.min, BandHit::Min},         {&m_layout.back, BandHit::Back},
        {&m_layout.forward, BandHit::Forward}, {&m_layout.refresh, BandHit::Refresh},
        {&m_layout.sync, BandHit::Sync},
    };
    for (const auto& [rect, hit] : buttons) {
        // A button with an empty rectangle is not drawn. Sync is left out while its command is
        // unavailable, the same rule UpdateHover and TipRectFor apply.
        if (rect->IsEmpty() || (hit == BandHit::Sync && !IsCommandAvailable(cmd::kSync))) {
            continue;
        }
        // The hovered button uses its "_over" picture; hovering Back, for example, paints
        // "left_over.png".
        const std::string name = std::string(ImageOf(hit)) + (m_hovered == hit ? "_over" : "");
        // The ratio of the device painted on (tests render at 2 as well).
        const QPixmap picture = widgets::ProgramImage(QString::fromStdString(name + ".png"),
                                                      painter.device()->devicePixelRatioF());
        painter.drawPixmap(QPoint(rect->x, rect->y), picture);
    }
}

// ---- the band's buttons ----

void CMainFrame::UpdateHover(const QPoint& point) {
    // Any hit that is not a hover button becomes Client, and so does Sync while its command is
    // unavailable. Close, Max and Min are exceptions and keep their own hit. So the caption and an
    // unavailable Sync never light.
    BandHit hit = HitTestBand(m_layout, m_mode, point.x(), point.y());
    if (!IsHoverButton(hit) || (hit == BandHit::Sync && !IsCommandAvailable(cmd::kSync))) {
        hit = hit == BandHit::Close || hit == BandHit::Max || hit == BandHit::Min ? hit
                                                                                  : BandHit::Client;
    }
    if (hit != m_hovered) {
        m_hovered = hit;
        // Only the band is repainted, and only when the lit button changes.
        update(0, 0, width(), m_layout.bandHeight);
    }
    // While a button is lit, look again every 100 ms so the light goes
    // out when the mouse leaves by way of a child window.
    if (m_hovered != BandHit::Client) {
        // Starting the timer only when it is idle keeps it from being reset by every mouse move.
        if (!m_hoverTimer.isActive()) {
            m_hoverTimer.start(100, this);
        }
    } else {
        m_hoverTimer.stop();
    }
}

void CMainFrame::mouseMoveEvent(QMouseEvent* event) {
    if (m_movingByHand) {
        // m_moveOffset keeps the grabbed point under the cursor. Pressed at global (500,300) with
        // the frame at (400,280), the offset is (100,20); the cursor at (600,350) then puts the
        // frame at (500,330).
        move(event->globalPosition().toPoint() - m_moveOffset);
        return;
    }
    if (m_resizeEdges != 0) {
        ResizeFromEdge(event->globalPosition().toPoint());
        return;
    }
    UpdateHover(event->position().toPoint());
}

void CMainFrame::leaveEvent(QEvent*) {
    // A point off the window is tested, so the hover state is worked out again as the mouse
    // leaves.
    UpdateHover(QPoint(-1, -1));
}

// Close, Max and Min act on the press. Back, Forward, Refresh and Sync act on the release instead
// (mouseReleaseEvent).
void CMainFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    switch (HitTestBand(m_layout, m_mode, point.x(), point.y())) {
    case BandHit::Close:
        close();
        return;
    case BandHit::Max:
        isMaximized() ? showNormal() : showMaximized();
        return;
    case BandHit::Min:
        showMinimized();
        return;
    case BandHit::Caption:
        // Full screen never moves. startSystemMove returns false where the platform cannot move
        // the window, and then the frame follows the mouse itself.
        if (m_fullScreen || (windowHandle() != nullptr && windowHandle()->startSystemMove())) {
            return;
        }
        // No window manager to move us: follow the mouse ourselves.
        m_movingByHand = true;
        m_moveOffset = event->globalPosition().toPoint() - pos();
        return;
    default:
        return;
    }
}

void CMainFrame::mouseReleaseEvent(QMouseEvent* event) {
    // A release of any button ends a move or resize done by hand.
    m_movingByHand = false;
    m_resizeEdges = 0;
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    const BandHit hit = HitTestBand(m_layout, m_mode, point.x(), point.y());
    if (IsHoverButton(hit)) {
        OnBandRelease(hit);
    }
}

// A double click on the caption toggles maximised, except in full screen.
void CMainFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton &&
        HitTestBand(m_layout, m_mode, point.x(), point.y()) == BandHit::Caption && !m_fullScreen) {
        isMaximized() ? showNormal() : showMaximized();
    }
}

void CMainFrame::OnBandRelease(BandHit hit) {
    switch (hit) {
    case BandHit::Back:
        GoBack();
        return;
    case BandHit::Forward:
        GoForward();
        return;
    case BandHit::Refresh:
        // Refresh and Sync go through OnCommand, so they take the same path as their menu items
        // and keys.
        OnCommand(cmd::kRefresh);
        return;
    case BandHit::Sync:
        OnCommand(cmd::kSync);
        return;
    default:
        return;
    }
}

void CMainFrame::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_hoverTimer.timerId()) {
        // The hover poll reads the cursor itself, since no move event reaches the frame while the
        // cursor is over a child.
        UpdateHover(mapFromGlobal(QCursor::pos()));
        return;
    }
    if (event->timerId() == m_tipBlink.timerId()) {
        TipTick();
        return;
    }
    if (event->timerId() == m_tipEnd.timerId()) {
        EndTip();
        return;
    }
    QWidget::timerEvent(event);
}

void CMainFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The band shows the title and depends on the window state, so it is repainted on either
    // change.
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::WindowTitleChange) {
        update(0, 0, width(), m_layout.bandHeight);
    }
}

// ---- the window's edges ----

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Mouse events of the frame's QWindow are checked for resize edges first. A resize that starts
    // consumes the event.
    if (watched == windowHandle() && HandleWindowEdges(event)) {
        return true;
    }
    // Ctrl+Delete and Ctrl+Shift+Delete in the file list are consumed only when OnListRemoveKey
    // handles them.
    if (watched == m_fileList && event->type() == QEvent::KeyPress &&
        OnListRemoveKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The window sees every mouse event before its children do, so the edges
// resize the window whatever pane lies under them.
bool CMainFrame::HandleWindowEdges(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) {
        return false;
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // While a move or resize by hand is running, or when any button besides the left one is held,
    // the event passes through untouched.
    if (m_resizeEdges != 0 || m_movingByHand || mouse->buttons() & ~Qt::LeftButton) {
        return false;
    }
    const QPoint point = mapFromGlobal(mouse->globalPosition().toPoint());
    // A maximised or full-screen window has no resize edges, so it gets neither an edge cursor nor
    // a resize.
    const bool resizable = !isMaximized() && !m_fullScreen;
    const unsigned edges = resizable ? ResizeEdgesAt(width(), height(), point.x(), point.y()) : 0;
    if (type == QEvent::MouseMove && !(mouse->buttons() & Qt::LeftButton)) {
        // Exactly one override cursor is pushed on entering the edge zone and popped on leaving
        // it; moving along the edge only changes it. This keeps Qt's override stack balanced.
        // Returning false lets children still see the moves.
        if ((edges != 0) != m_edgeCursor) {
            m_edgeCursor = edges != 0;
            m_edgeCursor ? QGuiApplication::setOverrideCursor(EdgeCursor(edges))
                         : QGuiApplication::restoreOverrideCursor();
        } else if (m_edgeCursor) {
            QGuiApplication::changeOverrideCursor(EdgeCursor(edges));
        }
        return false;
    }
    // Only a left press on an edge starts a resize.
    if (type != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton || edges == 0) {
        return false;
    }
    if (windowHandle()->startSystemResize(QtEdges(edges))) {
        return true;
    }
    // No window manager: resize by hand until the button is released.
    m_resizeEdges = edges;
    m_resizeStart = geometry();
    m_resizeFrom = mouse->globalPosition().toPoint();
    grabMouse();
    return true;
}

// Each move is measured from the start of the drag, not from the last move. An edge stops where
// the window would shrink below its minimum size. With left 100, right 899 and a minimum width of
// 300, a +600 drag gives qMin(700, 600) = 600, which leaves a width of 300.
void CMainFrame::ResizeFromEdge(const QPoint& global) {
    const QPoint delta = global - m_resizeFrom;
    QRect r = m_resizeStart;
    const int minW = minimumWidth();
    const int minH = minimumHeight();
    if (m_resizeEdges & kEdgeLeft) {
        r.setLeft(qMin(r.left() + delta.x(), r.right() + 1 - minW));
    }
    if (m_resizeEdges & kEdgeRight) {
        r.setRight(qMax(r.right() + delta.x(), r.left() + minW - 1));
    }
    if (m_resizeEdges & kEdgeTop) {
        r.setTop(qMin(r.top() + delta.y(), r.bottom() + 1 - minH));
    }
    if (m_resizeEdges & kEdgeBottom) {
        r.setBottom(qMax(r.bottom() + delta.y(), r.top() + minH - 1));
    }
    setGeometry(r);
}

// ---- full screen ----

void CMainFrame::ToggleFullScreen() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!m_fullScreen) {
        // The normal rectangle and the maximised state are saved before going full screen, so
        // leaving it can restore them.
        m_normalGeometry = geometry();
        m_wasMaximized = isMaximized();
        m_fullScreen = true;
        // Changing window flags hides a shown widget in Qt, so the show call that follows is
        // needed to bring it back.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        showFullScreen();
    } else {
        m_fullScreen = false;
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (m_wasMaximized) {
            showMaximized();
        } else {
            showNormal();
            // After showNormal, the saved rectangle restores where the window was before full
            // screen.
            setGeometry(m_normalGeometry);
        }
    }
    Relayout(); // the viewer's toolbar and film strip hide in full screen
}

// ---- tips ----

QRect CMainFrame::TipRectFor(const std::string& name) const {
    // Gives the named target's rectangle in frame coordinates. The file pane counts even when
    // hidden, while the album tree and mini-basket count only when visible. An unknown name gives
    // an empty rectangle.
    if (name == "filepane" && m_fileList != nullptr) {
        return QRect(m_fileList->mapTo(this, QPoint(0, 0)), m_fileList->size());
    }
    if (name == "sync" && IsCommandAvailable(cmd::kSync)) {
        return ToQRect(m_layout.sync);
    }
    const auto paneRect = [this](const QWidget* pane) {
        return pane != nullptr && pane->isVisible()
                   ? QRect(pane->mapTo(this, QPoint(0, 0)), pane->size())
                   : QRect();
    };
    if (name == "albumpane") {
        return paneRect(m_albumTree);
    }
    if (name == "minibasket") {
        return paneRect(m_basket);
    }
    if (name == "addalbum" && m_navPane != nullptr && m_navPane->isVisible()) {
        // The add-album button's rectangle is in the nav pane's coordinates, so its corner is
        // mapped into the frame.
        const QRect button = m_navPane->AddAlbumButtonRect();
        return QRect(m_navPane->mapTo(this, button.topLeft()), button.size());
    }
    return {};
}

void CMainFrame::ShowTip(const std::string& name) {
    ORVANTA_ASSERT_UI_THREAD();
    // A new tip cancels the one running and hides its outline.
    m_tipBlink.stop();
    m_tipEnd.stop();
    m_tipTarget = TipRectFor(name);
    m_tipPhase = false;
    m_tipOverlay->hide();
    // An empty target, such as a hidden pane, shows no tip at all.
    if (m_tipTarget.isEmpty()) {
        return;
    }
    // The outline blinks every 300 ms until the 4000 ms timer ends it, which is about 13 ticks.
    // The first outline appears at 300 ms.
    m_tipEnd.start(4000, this);
    m_tipBlink.start(300, this);
}

void CMainFrame::TipTick() {
    // Every other tick the outline shows over the target, the next the
    // target shows alone.
    m_tipPhase = !m_tipPhase;
    // The overlay is placed on every tick. The target is fixed when ShowTip runs, and raising the
    // overlay keeps it above the panes.
    m_tipOverlay->setGeometry(m_tipTarget);
    m_tipOverlay->raise();
    m_tipOverlay->setVisible(m_tipPhase);
}

void CMainFrame::EndTip() {
    // Both timers stop and the state is reset, so IsTipOutlineShown and TipTarget report no tip
    // afterwards.
    m_tipBlink.stop();
    m_tipEnd.stop();
    m_tipTarget = QRect();
    m_tipPhase = false;
    m_tipOverlay->hide();
}

} // namespace ui
