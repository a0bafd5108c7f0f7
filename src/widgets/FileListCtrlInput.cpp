// The grid's mouse, keys and wheel, paced to the display's frames, and
// renaming in place.

#include "widgets/FileListCtrl.h"

#include "files/objects/FileObjectRegistry.h"
#include "files/operations/FileOperations.h"
#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"
#include "widgets/FileListGeometry.h"
#include "widgets/FileListKeys.h"
#include "widgets/FileListModel.h"
#include "widgets/FileListRename.h"
#include "widgets/FileNameText.h"
#include "widgets/RichToolTip.h"
#include "widgets/Strings.h"
#include "widgets/ThemeColorsQt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

namespace {

// Qt key codes to the list's keys; every unlisted key becomes Other, and KeyActionFor decides what
// that does.
widgets::ListKey ListKeyOf(int key) {
    using widgets::ListKey;
    switch (key) {
    case Qt::Key_Home:
        return ListKey::Home;
    case Qt::Key_End:
        return ListKey::End;
    case Qt::Key_Up:
        return ListKey::Up;
    case Qt::Key_Down:
        return ListKey::Down;
    case Qt::Key_PageUp:
        return ListKey::PageUp;
    case Qt::Key_PageDown:
        return ListKey::PageDown;
    case Qt::Key_Left:
        return ListKey::Left;
    case Qt::Key_Right:
        return ListKey::Right;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ListKey::Enter;
    case Qt::Key_Delete:
        return ListKey::Delete;
    case Qt::Key_Plus:
        return ListKey::Plus;
    case Qt::Key_Minus:
        return ListKey::Minus;
    default:
        return ListKey::Other;
    }
}

// Any key other than the seven listed comes out as Right.
widgets::FileListCursor::Key CursorKeyOf(widgets::ListKey key) {
    using widgets::ListKey;
    using Key = widgets::FileListCursor::Key;
    switch (key) {
    case ListKey::Home:
        return Key::Home;
    case ListKey::End:
        return Key::End;
    case ListKey::Up:
        return Key::Up;
    case ListKey::Down:
        return Key::Down;
    case ListKey::PageUp:
        return Key::PageUp;
    case ListKey::PageDown:
        return Key::PageDown;
    case ListKey::Left:
        return Key::Left;
    default:
        return Key::Right;
    }
}

} // namespace

// ---- Mouse ----

void CFileListCtrl::mousePressEvent(QMouseEvent* event) {
    // Every press hides the tooltip and takes the keyboard focus for the grid.
    HideTip();
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const int row = RowAt(at);
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    // The press and deferred-select state is cleared on every press, so a right, middle or shift
    // press leaves no drag pending.
    m_pressPending = false;
    m_deferredSelect = false;
    if (event->button() == Qt::RightButton) {
        // The menu acts on the item under the mouse: an unselected one is
        // selected alone first.
        if (row < 0 || !m_cursor.IsSelected(row)) {
            // A right press on empty space or on an unselected cell selects it alone; on a
            // selected cell the selection stays for the menu.
            m_cursor.Click(row, false, false);
            CursorChanged();
            ShowChange(false);
        }
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Shift extends or sets the range and returns before m_pressRow is set, so a shift press never
    // starts a drag.
    if (mods & Qt::ShiftModifier) {
        // The range from the anchor; the click goes no further.
        if (m_cursor.Click(row, ctrl, true)) {
            CursorChanged();
            ShowChange(false);
        }
        return;
    }
    // In check mode a press inside the cell's check box toggles the check and then goes on to
    // select as any press does.
    if (row >= 0 && m_model.IsCheckMode()) {
        const QRect slot = visualRect(m_model.index(row));
        const widgets::Box check =
            widgets::CellInSlot({slot.x(), slot.y(), slot.width(), slot.height()}, m_thumbSize)
                .check;
        if (QRect(check.x, check.y, check.width, check.height).contains(at)) {
            m_model.ToggleCheck(row);
        }
    }
    bool changed;
    // With three entries selected, a plain press on one of them only focuses it; the release
    // selects it alone unless a drag began in between.
    if (!ctrl && row >= 0 && m_cursor.IsSelected(row) && m_cursor.SelectedCount() > 1) {
        // The several selected items may be dragged together: they stay
        // selected unless the button comes up without a drag.
        changed = m_cursor.Focus(row);
        m_deferredSelect = true;
    } else {
        changed = m_cursor.Click(row, ctrl, false);
    }
    if (changed) {
        CursorChanged();
        ShowChange(false);
    }
    // Kept for the drag image and its hot spot.
    m_pressRow = row;
    m_pressAt = at;
    // A drag can start only from a press on a cell that is selected after the press.
    m_pressPending = row >= 0 && m_cursor.IsSelected(row);
}

void CFileListCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Dragging is not a rubber-band selection here; the view's own handling
    // would move its current index behind the cursor's back.
    event->accept();
    const QPoint at = event->position().toPoint();
    // A tip up for another row is hidden as soon as the mouse moves off that row.
    if (m_tip->isVisible() && RowAt(at) != m_tipIndex) {
        HideTip();
    }
    if (!(event->buttons() & Qt::LeftButton) || !m_pressPending) {
        return;
    }
    // The drag starts only after the mouse has moved the desktop's drag distance, measured as a
    // Manhattan length.
    if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    // Cleared first, so the release after the drag neither starts another drag nor applies the
    // deferred single select.
    m_pressPending = false;
    m_deferredSelect = false;
    StartDragFromSelection();
}

void CFileListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The deferred plain click: the pressed entry becomes the only selection.
    if (m_deferredSelect && event->button() == Qt::LeftButton && m_pressRow >= 0) {
        if (m_cursor.Click(m_pressRow, false, false)) {
            CursorChanged();
            ShowChange(false);
        }
    }
    m_deferredSelect = false;
    m_pressPending = false;
}

void CFileListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = RowAt(event->position().toPoint());
    // A left double click on a cell opens it, except with Shift held.
    if (event->button() == Qt::LeftButton && row >= 0 &&
        !(event->modifiers() & Qt::ShiftModifier)) {
        m_model.Activate(row);
        return;
    }
    event->accept();
}

// ---- Keys ----

void CFileListCtrl::keyPressEvent(QKeyEvent* event) {
    // Keys the list does not handle are ignored, so they travel on to the parent.
    if (!HandleListKey(event)) {
        event->ignore();
    }
}

bool CFileListCtrl::HandleListKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl, Shift, Alt and keypad in the order KeyModifiers takes them.
    const widgets::KeyModifiers keyMods{
        (mods & Qt::ControlModifier) != 0, (mods & Qt::ShiftModifier) != 0,
        (mods & Qt::AltModifier) != 0, (mods & Qt::KeypadModifier) != 0};
    const widgets::ListKey key = ListKeyOf(event->key());
    using Action = widgets::ListKeyAction;
    // The same key can mean different things by location kind and by whether the model is
    // read-only.
    const Action action =
        widgets::KeyActionFor(key, keyMods, m_model.Location().kind, m_model.IsReadOnly());
    // Every key the list handles or swallows hides the tooltip.
    if (action != Action::PassOn) {
        HideTip();
    }
    switch (action) {
    case Action::PassOn:
        return false;
    case Action::Ignore:
        return true;
    case Action::Navigate:
        // Navigation passes the grid's columns and rows in view, for Page Up/Down and Up/Down; the
        // frame then scrolls the new current entry into view.
        if (m_cursor.Navigate(CursorKeyOf(key), keyMods.ctrl, keyMods.shift, Columns(),
                              RowsInView())) {
            CursorChanged();
            ShowChange(true);
        }
        return true;
    case Action::Activate:
        if (m_cursor.Current() >= 0) {
            m_model.Activate(m_cursor.Current());
        }
        return true;
    case Action::AskDelete:
        m_model.AskDeleteSelected();
        return true;
    case Action::AskRemoveFromAllAlbums:
        m_model.AskRemoveSelectedFromAllAlbums();
        return true;
    case Action::AskRemoveFromAlbum:
        m_model.AskRemoveSelectedFromAlbum();
        return true;
    case Action::AskRemoveFromBasket:
        m_model.AskRemoveSelectedFromBasket();
        return true;
    case Action::ZoomIn:
        ZoomIn();
        return true;
    case Action::ZoomOut:
        ZoomOut();
        return true;
    }
    // Reached only for an action value outside the listed cases.
    return false;
}

// ---- Wheel, and what waits for the next frame ----

void CFileListCtrl::wheelEvent(QWheelEvent* event) {
    event->accept();
    HideTip();
    const int delta = event->angleDelta().y();
    if (event->modifiers() & Qt::ControlModifier) {
        // Away from the user zooms in, toward zooms out, while allowed and
        // inside the range.
        const bool inRange =
            m_thumbSize >= widgets::kMinThumbSize && m_thumbSize <= widgets::kMaxThumbSize;
        // Zooming by wheel needs a non-zero vertical delta and a size inside the range.
        if (m_zoomAllowed && inRange && delta != 0) {
            delta > 0 ? ZoomIn() : ZoomOut();
        }
        return;
    }
    // A pixel delta is used as it stands; otherwise angle units are turned into pixels.
    int pixels = event->pixelDelta().y();
    if (pixels == 0) {
        // Whole notches of 120 as the desktop's lines; parts of one as a share.
        pixels = delta * QApplication::wheelScrollLines() * verticalScrollBar()->singleStep() / 120;
    }
    if (pixels == 0) {
        return;
    }
    // Subtracted, so turning away from the user scrolls up; events add up here until the next
    // frame applies them.
    m_pendingScroll -= pixels;
    ShowChange(false);
}

double CFileListCtrl::NowMs() const {
    // Nanoseconds as fractional milliseconds, the unit the pacer works in.
    return static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
}

// When the pacer allows a frame now, everything pending is applied at once; otherwise one timer
// waits for the pacer's due time and later calls only add to the pending flags.
void CFileListCtrl::ShowChange(bool scrollToCurrent) {
    m_pendingUpdate = true;
    m_pendingScrollTo = m_pendingScrollTo || scrollToCurrent;
    const double now = NowMs();
    if (m_pacer.Request(now)) {
        ApplyPendingFrame();
        return;
    }
    if (!m_frameTimer.isActive()) {
        const double wait = std::max(0.0, m_pacer.DueAt() - now);
        // The wait is rounded up to whole milliseconds: 4.2 ms waits 5 ms, so the timer never
        // fires before the due time.
        m_frameTimer.start(static_cast<int>(wait + 0.999), Qt::PreciseTimer, this);
    }
}

void CFileListCtrl::ApplyPendingFrame() {
    // Stopped here too, as a frame applied directly from ShowChange must not be followed by a
    // second one from the timer.
    m_frameTimer.stop();
    if (m_pendingScroll != 0) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + m_pendingScroll);
        m_pendingScroll = 0;
    }
    if (m_pendingCurrent && m_cursor.Current() >= 0) {
        // NoUpdate moves the view's current index without touching the view's selection, which the
        // cursor keeps.
        selectionModel()->setCurrentIndex(m_model.index(m_cursor.Current()),
                                          QItemSelectionModel::NoUpdate);
    }
    m_pendingCurrent = false;
    // Scrolling to the current entry comes after the wheel scroll, so it wins when both wait.
    if (m_pendingScrollTo && m_cursor.Current() >= 0) {
        scrollTo(m_model.index(m_cursor.Current()));
    }
    if (m_pendingUpdate) {
        viewport()->update();
    }
    m_pendingScrollTo = false;
    m_pendingUpdate = false;
    // The pacer learns when this frame was shown, and times the next one from it.
    m_pacer.Shown(NowMs());
}

void CFileListCtrl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_frameTimer.timerId()) {
        ApplyPendingFrame();
        return;
    }
    // The reopen timer fires once; the editor reopens only if the same entry object is still the
    // current one, else the rename is dropped.
    if (event->timerId() == m_renameTimer.timerId()) {
        m_renameTimer.stop();
        const int row = m_cursor.Current();
        if (row >= 0 && m_renaming && m_model.EntryAt(row) == m_renaming) {
            OpenEditor(row, m_reopenText);
        } else {
            m_renaming = CFileObjectPtr();
        }
        return;
    }
    // Any other timer belongs to the view.
    QListView::timerEvent(event);
}

// ---- Rename in place ----

void CFileListCtrl::BeginRename() {
    ORVANTA_ASSERT_UI_THREAD();
    const int row = m_cursor.Current();
    const CFileObjectPtr entry = m_model.EntryAt(row);
    // No rename without a focused entry, in a read-only model, on a read-only file or on a drive.
    if (!entry || m_model.IsReadOnly() || entry->IsReadOnly() || entry->IsDrive()) {
        return;
    }
    m_renaming = entry;
    OpenEditor(row, widgets::NameForEditing(entry->GetFileName()));
}

void CFileListCtrl::OpenEditor(int row, const QString& text) {
    HideTip();
    scrollTo(m_model.index(row));
    // The editor is made once and reused; the event filter gives it Enter, Escape and losing
    // focus.
    if (m_editor == nullptr) {
        m_editor = new QLineEdit(viewport());
        m_editor->setObjectName(QStringLiteral("RenameEditor"));
        m_editor->setFrame(false);
        m_editor->setAlignment(Qt::AlignHCenter);
        m_editor->installEventFilter(this);
    }
    QFont font = this->font();
    // The editor always uses 8 points, whatever the list's font size.
    font.setPointSizeF(8.0);
    m_editor->setFont(font);
    m_editor->setStyleSheet(QStringLiteral("QLineEdit{background:#ffffff;color:#000000;"
                                           "border:1px solid %1;padding:0 2px;"
                                           "selection-background-color:#0e4969;"
                                           "selection-color:#ffffff;}")
                                .arg(ThemeQColor(BORDER).name()));
    m_editor->setText(text);
    // The caption strip, widened for a long name as far as the grid allows.
    const QRect slot = visualRect(m_model.index(row));
    const widgets::Box caption =
        widgets::CellInSlot({slot.x(), slot.y(), slot.width(), slot.height()}, m_thumbSize).caption;
    // With a caption 155 wide and a viewport 600 wide, a 300-pixel name gives 312, a 50-pixel one
    // 155, and a 700-pixel one 596.
    const int wanted = QFontMetrics(font).horizontalAdvance(text) + 12;
    const int width =
        std::clamp(wanted, caption.width, std::max(caption.width, viewport()->width() - 4));
    int x = caption.x + caption.width / 2 - width / 2;
    // Centred on the caption, then kept 2 pixels inside the viewport's edges.
    x = std::clamp(x, 2, std::max(2, viewport()->width() - width - 2));
    m_editor->setGeometry(x, caption.y, width, caption.height);
    // The name before its extension is selected; the extension stays as it is.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    m_editor->setSelection(0, static_cast<int>(dot > 0 ? dot : text.size()));
    m_editorOpen = true;
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
    // The cell is repainted now that the editor covers its caption.
    RedrawItem(row);
}

void CFileListCtrl::CloseEditor() {
    if (m_editor == nullptr || !m_editorOpen) {
        return;
    }
    m_editorOpen = false;
    // Focus goes back to the list only if the editor had it, so focus moved elsewhere is not taken
    // back.
    const bool hadFocus = m_editor->hasFocus();
    m_editor->hide();
    if (hadFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    viewport()->update();
}

void CFileListCtrl::ReopenRename(const QString& text) {
    m_reopenText = text;
    // The reopen waits for the timer; timerEvent then checks that the entry is still current.
    m_renameTimer.start(1, this);
}

void CFileListCtrl::CommitRename() {
    // m_committing stops a second commit, such as the one a focus change queues while the message
    // box is up, from running during this one.
    if (!m_editorOpen || m_committing || !m_renaming) {
        return;
    }
    m_committing = true;
    const CFileObjectPtr entry = m_renaming;
    const QString typed = m_editor->text();
    const std::string oldName = entry->GetFileName();
    const std::string newName = widgets::NameFromEditing(typed);
    // The editor is closed before any question or warning appears.
    CloseEditor();
    const auto finish = [this] { m_committing = false; };
    // NextRenameStep decides from the old and new names: reopen with the old name, ask about a
    // changed extension, or rename.
    switch (widgets::NextRenameStep(oldName, newName)) {
    case widgets::RenameStep::Reopen:
        ReopenRename(widgets::NameForEditing(oldName));
        return finish();
    case widgets::RenameStep::AskExtension: {
        platform::MessageBoxRequest question{
            widgets::kAskChangeExtension, "Orvanta", platform::MessageBoxButtons::YesNo,
            platform::MessageBoxIcon::Warning, platform::MessageBoxAnswer::No};
        // The question defaults to No; any answer but Yes reopens the editor with what was typed.
        if (platform::ShowMessageBox(question) != platform::MessageBoxAnswer::Yes) {
            ReopenRename(typed);
            return finish();
        }
        break;
    }
    case widgets::RenameStep::Rename:
        break;
    }
    // The file is renamed only when CheckRename finds no problem, the model has a registry and
    // RenameFile returns non-zero.
    const widgets::RenameProblem problem = widgets::CheckRename(entry->GetFullPath(), newName);
    const bool renamed = problem == widgets::RenameProblem::None && m_model.Registry() != nullptr &&
                         RenameFile(*m_model.Registry(), entry, newName) != 0;
    if (!renamed) {
        platform::ShowMessageBox(widgets::RenameProblemText(problem, newName, oldName),
                                 platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        // When the file has gone the rename is dropped; any other failure reopens the editor with
        // what was typed.
        if (problem == widgets::RenameProblem::SourceGone) {
            m_renaming = CFileObjectPtr();
        } else {
            ReopenRename(typed);
        }
        return finish();
    }
    m_renaming = CFileObjectPtr();
    m_selectionChanged = true; // the info bar shows the new name
    const int row = m_cursor.Current();
    // The renamed cell is repainted with its new caption.
    RedrawItem(row);
    setFocus(Qt::OtherFocusReason);
    finish();
}

bool CFileListCtrl::eventFilter(QObject* watched, QEvent* event) {
    // Events of any other watched object pass on to the view unchanged.
    if (watched != m_editor || m_editor == nullptr) {
        return QListView::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CommitRename();
            return true;
        }
        // Escape drops the rename without renaming anything.
        if (key->key() == Qt::Key_Escape) {
            m_renaming = CFileObjectPtr();
            CloseEditor();
            return true;
        }
    }
    // A commit runs here only while the editor is open and no commit is already running.
    if (event->type() == QEvent::FocusOut && m_editorOpen && !m_committing) {
        // Clicking elsewhere keeps what was typed, as Enter does; after
        // the focus change is over.
        QTimer::singleShot(0, this, [this] { CommitRename(); });
    }
    return QListView::eventFilter(watched, event);
}

void CFileListCtrl::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    RedrawItem(m_cursor.Current()); // the dashed focus outline
}

void CFileListCtrl::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    // The focus outline is repainted away when the list loses focus.
    RedrawItem(m_cursor.Current());
}
