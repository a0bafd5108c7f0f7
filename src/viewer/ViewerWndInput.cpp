// The viewer's commands, keys, wheel and mouse, and the slideshow.

#include "viewer/ViewerWnd.h"

#include "viewer/ViewerEditTools.h"
#include "viewer/ViewerNav.h"
#include "widgets/CommandAction.h"
#include "widgets/CommandIds.h"
#include "widgets/CommandTexts.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

namespace viewer {
namespace {

// The commands the picture area itself carries out.
constexpr int kOwnCommands[] = {
    cmd::kViewerReturnToBrowser, cmd::kViewerZoomIn,      cmd::kViewerZoomOut,
    cmd::kViewerZoomToFit,       cmd::kViewerFullsize,    cmd::kViewerSlideshow,
    cmd::kViewerScrollLeft,      cmd::kViewerScrollRight, cmd::kViewerScrollUp,
    cmd::kViewerScrollDown,
};

// A linear search through the ten commands of kOwnCommands.
bool IsOwnCommand(int id) {
    return std::find(std::begin(kOwnCommands), std::end(kOwnCommands), id) !=
           std::end(kOwnCommands);
}

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

} // namespace

void CViewerWnd::CreateActions() {
    // The main window's accelerators that reach the viewer: active while
    // the viewer shows, whatever in the window has the focus.
    for (const widgets::CommandText& text : widgets::CommandTexts()) {
        // Only viewer commands that have at least one shortcut get an action.
        if (!cmd::IsViewerCommand(text.id) || *text.shortcuts == '\0') {
            continue;
        }
        QAction* action = widgets::MakeCommandAction(text, this);
        const int id = text.id;
        // Whether the command is handled and enabled is checked when the shortcut fires, because
        // the tools and the zoom state change after the action is created.
        connect(action, &QAction::triggered, this, [this, id] {
            if (HandlesCommand(id) && IsCommandEnabled(id)) {
                OnCommand(id);
            }
        });
    }
}

bool CViewerWnd::HandlesCommand(int id) const {
    // A command claimed by both sides counts as handled either way, but OnCommand gives it to the
    // tools.
    return IsOwnCommand(id) || (m_tools != nullptr && m_tools->HandlesCommand(id));
}

bool CViewerWnd::IsCommandEnabled(int id) const {
    // The tools decide for every command they handle, including the ones the picture area also
    // carries.
    if (m_tools != nullptr && m_tools->HandlesCommand(id)) {
        return m_tools->IsCommandEnabled(id);
    }
    switch (id) {
    case cmd::kViewerZoomIn:
        return m_zoom.HasPicture() && m_zoom.CanZoomIn();
    case cmd::kViewerZoomOut:
        return m_zoom.HasPicture() && m_zoom.CanZoomOut();
    case cmd::kViewerZoomToFit:
        return m_zoom.HasPicture() && m_zoom.Mode() != ZoomMode::Fit;
    case cmd::kViewerFullsize:
        return m_zoom.HasPicture() && m_zoom.Mode() != ZoomMode::Fullsize;
    // Scrolling, returning and the slideshow are enabled whenever they are own commands; unknown
    // ids are disabled.
    default:
        return IsOwnCommand(id);
    }
}

bool CViewerWnd::IsCommandChecked(int id) const {
    if (m_tools != nullptr && m_tools->HandlesCommand(id)) {
        return m_tools->IsCommandChecked(id);
    }
    // Among the own commands, only the slideshow carries a check mark.
    return id == cmd::kViewerSlideshow && m_slideshow;
}

void CViewerWnd::OnCommand(int id) {
    if (m_tools != nullptr && m_tools->HandlesCommand(id)) {
        m_tools->OnCommand(id);
        return;
    }
    switch (id) {
    case cmd::kViewerReturnToBrowser:
        ReturnToBrowser();
        return;
    case cmd::kViewerSlideshow:
        m_slideshow ? StopSlideshow() : StartSlideshow();
        return;
    default:
        // Zoom, fit, full size and scrolling go to ZoomCommand, which ignores any other id.
        ZoomCommand(id);
        return;
    }
}

void CViewerWnd::ZoomCommand(int id) {
    bool moved = false;
    switch (id) {
    case cmd::kViewerZoomIn:
        // Only zooming in and out check HasPicture here; fit, full size and scrolling rely on what
        // ZoomState returns.
        moved = m_zoom.HasPicture() && m_zoom.ZoomIn();
        break;
    case cmd::kViewerZoomOut:
        moved = m_zoom.HasPicture() && m_zoom.ZoomOut();
        break;
    case cmd::kViewerZoomToFit:
        moved = m_zoom.ZoomToFit();
        break;
    case cmd::kViewerFullsize:
        moved = m_zoom.Fullsize();
        break;
    case cmd::kViewerScrollLeft:
        moved = m_zoom.ScrollLeft();
        break;
    case cmd::kViewerScrollRight:
        moved = m_zoom.ScrollRight();
        break;
    case cmd::kViewerScrollUp:
        moved = m_zoom.ScrollUp();
        break;
    case cmd::kViewerScrollDown:
        moved = m_zoom.ScrollDown();
        break;
    default:
        return;
    }
    // Only an actual change moves the tools' rectangle, updates the cursor and repaints.
    if (moved) {
        PictureMoved();
        update();
    }
}

// ---- keys ----

bool CViewerWnd::HandleSlideshowKey(QKeyEvent* event) {
    // A modifier key alone returns false, so pressing Shift or Ctrl does not end the show and goes
    // on to normal handling.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return false;
    default:
        // Any key ends the show (S and Esc among them) and does nothing else.
        StopSlideshow();
        return true;
    }
}

void CViewerWnd::keyPressEvent(QKeyEvent* event) {
    if (m_slideshow && HandleSlideshowKey(event)) {
        return;
    }
    // An active tracker sees keys before navigation, so the arrows can belong to it.
    if (m_tools != nullptr && m_tools->HasTracker() && m_tools->KeyPress(event)) {
        return;
    }
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Shift does not count against plain. So Shift+Left still steps back, while Ctrl+Left or
    // Alt+Left falls through to the base class.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        if (plain) {
            ShowPrevious();
            return;
        }
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        if (plain) {
            ShowNext();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // These keys return to the browser whatever modifiers are held.
    case Qt::Key_Escape:
        ReturnToBrowser();
        return;
    case Qt::Key_F:
        if (plain && m_host.toggleFullScreen) {
            m_host.toggleFullScreen();
            update();
            return;
        }
        break;
    case Qt::Key_S:
        if (plain) {
            StartSlideshow();
            return;
        }
        break;
    case Qt::Key_Plus:
    // Ctrl with = zooms in as well as Ctrl with +, so the unshifted key works.
    case Qt::Key_Equal:
        if (ctrl) {
            OnCommand(cmd::kViewerZoomIn);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl) {
            OnCommand(cmd::kViewerZoomOut);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not used here go to QWidget, which ignores them, so Qt passes them on to the parent.
    QWidget::keyPressEvent(event);
}

// ---- mouse ----

void CViewerWnd::wheelEvent(QWheelEvent* event) {
    // Notches add up, so a touchpad's small steps move one picture per notch.
    m_wheelSteps += event->angleDelta().y();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The remainder carries over between events. Example: three touchpad events of 40 reach 120 on
    // the third and step back once. One event of -360 steps forward three times. Ctrl is read once
    // for the whole event.
    while (std::abs(m_wheelSteps) >= kWheelNotch) {
        const bool up = m_wheelSteps > 0;
        m_wheelSteps += up ? -kWheelNotch : kWheelNotch;
        if (ctrl) {
            OnCommand(up ? cmd::kViewerZoomIn : cmd::kViewerZoomOut);
        } else if (up) {
            ShowPrevious();
        } else {
            ShowNext();
        }
    }
    event->accept();
}

void CViewerWnd::mousePressEvent(QMouseEvent* event) {
    // Taking the focus on a click lets the following keys reach keyPressEvent.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::BackButton) {
        ReturnToBrowser();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The tools get the left press first; panning starts only when they did not take it.
    if (m_tools != nullptr && m_tools->MousePress(event)) {
        return;
    }
    // Panning is possible only when the picture extends past the area and no tracker is active;
    // the same test gives the open-hand cursor.
    if (m_zoom.ExtendsPastArea() && !(m_tools != nullptr && m_tools->HasTracker())) {
        m_panning = true;
        m_lastPan = event->position().toPoint();
        UpdateCursor();
    }
}

void CViewerWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_tools != nullptr && m_tools->HasTracker() && m_tools->MouseMove(event)) {
        return;
    }
    if (!m_panning) {
        return;
    }
    const QPoint at = event->position().toPoint();
    // The offset is the last position minus the new one. Example: moving 10 pixels right gives
    // Pan(-10, 0).
    const QPoint delta = m_lastPan - at;
    m_lastPan = at;
    // Only a pan that Pan reports as a change moves the tools' rectangle and repaints.
    if (m_zoom.Pan(delta.x(), delta.y())) {
        PictureMoved();
        update();
    }
}

void CViewerWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tools != nullptr && m_tools->HasTracker() && m_tools->MouseRelease(event)) {
        return;
    }
    // Panning ends only on the left button's release.
    if (event->button() == Qt::LeftButton && m_panning) {
        m_panning = false;
        UpdateCursor();
    }
}

void CViewerWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (m_tools != nullptr && m_tools->HasTracker()) {
        m_tools->MouseDoubleClick(event);
        return;
    }
    // The press of a double click may have started panning, so it is cleared before returning.
    m_panning = false;
    ReturnToBrowser();
}

void CViewerWnd::UpdateCursor() {
    // The checks run in order: blank during the slideshow, then the closed hand while dragging,
    // then the open hand, else the default.
    if (m_slideshow) {
        setCursor(Qt::BlankCursor);
    } else if (m_panning) {
        setCursor(Qt::ClosedHandCursor);
    } else if (m_zoom.ExtendsPastArea() && !(m_tools != nullptr && m_tools->HasTracker())) {
        setCursor(Qt::OpenHandCursor); // the picture can be dragged
    } else {
        unsetCursor();
    }
}

// ---- timers and the slideshow ----

void CViewerWnd::timerEvent(QTimerEvent* event) {
    // Both timers deliver here and are told apart by their ids; any other timer goes to QWidget.
    if (event->timerId() == m_delayedLoad.timerId()) {
        StartLoad();
        return;
    }
    if (event->timerId() == m_slideshowTimer.timerId()) {
        AdvanceSlideshow();
        return;
    }
    QWidget::timerEvent(event);
}

void CViewerWnd::StartSlideshow() {
    if (m_slideshow) {
        return;
    }
    m_slideshow = true;
    // Remembers whether the host was already full screen, so StopSlideshow undoes only what
    // StartSlideshow changed. Example: a window that was already full screen stays full screen
    // after the show.
    m_fullScreenBeforeSlideshow = m_host.isFullScreen && m_host.isFullScreen();
    if (!m_fullScreenBeforeSlideshow && m_host.toggleFullScreen) {
        m_host.toggleFullScreen();
    }
    // QBasicTimer repeats, so AdvanceSlideshow runs every kSlideshowMs until StopSlideshow stops
    // it.
    m_slideshowTimer.start(kSlideshowMs, this);
    UpdateCursor();
    update();
}

void CViewerWnd::StopSlideshow() {
    if (!m_slideshow) {
        return;
    }
    m_slideshowTimer.stop();
    m_slideshow = false;
    if (!m_fullScreenBeforeSlideshow && m_host.isFullScreen && m_host.isFullScreen() &&
        m_host.toggleFullScreen) {
        m_host.toggleFullScreen();
    }
    UpdateCursor();
    update();
}

void CViewerWnd::AdvanceSlideshow() {
    // A NextIndex below 0 means the show has reached the last picture.
    if (m_strip == nullptr || m_strip->Model().NextIndex() < 0) {
        StopSlideshow();
        return;
    }
    // A slow decode is waited for; a file that gave no picture is shown
    // as such and passed, so one broken file does not end the show.
    if (m_slots.IsSettled(PictureSlots::kNext)) {
        ShowNext();
    }
}

} // namespace viewer
