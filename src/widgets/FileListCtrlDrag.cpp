// The grid's drags out and drops in, its tooltip and its context menu.

#include "widgets/FileListCtrl.h"

#include "platform/ThreadChecks.h"
#include "widgets/FileListModel.h"
#include "widgets/RichToolTip.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>

// ---- Dragging the selection out ----

void CFileListCtrl::startDrag(Qt::DropActions) {
    // A drag that the view's own machinery starts goes the same way as one started from
    // mouseMoveEvent, so every drag out carries the model's file list and the dead zone.
    StartDragFromSelection();
}

// Nothing is dragged when no entry is selected. exec blocks until the drop lands or the drag is
// cancelled, so the dead zone started before it covers exactly this drag and is ended straight
// after.
void CFileListCtrl::StartDragFromSelection() {
    ORVANTA_ASSERT_UI_THREAD();
    const std::vector<std::string> paths = m_model.SelectedPaths();
    if (paths.empty()) {
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(CFileListModel::MakeFileListData(paths));
    // The pressed cell, half size and see-through, under the cursor.
    const QRect cell = visualRect(m_model.index(std::max(0, m_pressRow)));
    if (cell.isValid()) {
        const QPixmap grabbed = viewport()->grab(cell);
        QPixmap faded(grabbed.size());
        faded.setDevicePixelRatio(grabbed.devicePixelRatio());
        faded.fill(Qt::transparent);
        {
            QPainter painter(&faded);
            painter.setOpacity(0.7);
            painter.drawPixmap(0, 0, grabbed);
        }
        drag->setPixmap(
            faded.scaled(faded.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The hot spot is halved with the image: a press 40,20 from the cell's top-left corner
        // puts the cursor at 20,10 of the half-size image.
        drag->setHotSpot((m_pressAt - cell.topLeft()) / 2);
    }
    const QPoint start = QCursor::pos();
    // Started with the screen position, because DropEffectAt checks it against QCursor::pos when
    // the drag comes back over this same list.
    m_model.DeadZone().Start(start.x(), start.y());
    // Copy is the default action when the target does not pick one.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    m_model.DeadZone().End();
    // A drag that ends over this list or is cancelled can leave a folder highlighted from
    // dragMoveEvent.
    m_model.SetDropHighlight(-1);
}

// ---- Dropping files in ----

bool CFileListCtrl::DropAllowed(const QMimeData* data) const {
    // A drop is taken only where the model accepts drops and the data holds files.
    return data != nullptr && m_model.AcceptsDrops() && CFileListModel::HoldsFiles(*data);
}

widgets::DropEffect CFileListCtrl::DropEffectAt(const QDropEvent& event) {
    // DropEffectFor turns these four facts into None, Move or another effect; this method only
    // gathers them.
    widgets::DropState state;
    state.locationIsFolder = m_model.AcceptsDrops();
    state.hasFiles = event.mimeData() != nullptr && CFileListModel::HoldsFiles(*event.mimeData());
    // The dead zone goes by the cursor on the screen, as the drag started there.
    state.insideDeadZone = m_model.DeadZone().Active() &&
                           !m_model.DeadZone().Passed(QCursor::pos().x(), QCursor::pos().y());
    // Ctrl held during the drag goes into the choice of effect.
    state.ctrl = event.modifiers() & Qt::ControlModifier;
    return widgets::DropEffectFor(state);
}

void CFileListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    HideTip();
    if (!DropAllowed(event->mimeData())) {
        event->ignore();
        return;
    }
    // Taken, so the moves come, but no effect at the moment of entering.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void CFileListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint at = event->position().toPoint();
    const int row = RowAt(at);
    const CFileObjectPtr entry = m_model.EntryAt(row);
    // Only a folder that is not a drive is highlighted as a target; any other entry, or empty
    // space (row -1), clears the highlight.
    m_model.SetDropHighlight(entry && entry->isfolder && !entry->IsDrive() ? row : -1);
    const widgets::DropEffect effect = DropEffectAt(*event);
    if (effect == widgets::DropEffect::None) {
        event->ignore();
        return;
    }
    // When the source does not offer the wanted action, Copy is used if offered, else Move:
    // wanting Move from a Copy|Link source gives Copy.
    Qt::DropAction action = effect == widgets::DropEffect::Move ? Qt::MoveAction : Qt::CopyAction;
    if (!(event->possibleActions() & action)) {
        action = (event->possibleActions() & Qt::CopyAction) ? Qt::CopyAction : Qt::MoveAction;
    }
    event->setDropAction(action);
    event->accept();
}

void CFileListCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    m_model.SetDropHighlight(-1);
    event->accept();
}

void CFileListCtrl::dropEvent(QDropEvent* event) {
    m_model.SetDropHighlight(-1);
    const widgets::DropEffect effect = DropEffectAt(*event);
    if (effect == widgets::DropEffect::None) {
        event->ignore();
        return;
    }
    // A Move is carried out only when the source offers it; otherwise the drop copies.
    const bool move =
        effect == widgets::DropEffect::Move && (event->possibleActions() & Qt::MoveAction);
    event->setDropAction(move ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
    // The row is -1 over empty space; DropPaths gets that row together with the paths and the move
    // flag.
    const std::vector<std::string> paths = CFileListModel::PathsOf(*event->mimeData());
    const int row = RowAt(event->position().toPoint());
    m_model.DropPaths(paths, row, move);
}

// ---- The tooltip ----

bool CFileListCtrl::viewportEvent(QEvent* event) {
    // Drags are the list's own business: the view's handling would take
    // them for moving its items about and answer in their place.
    switch (event->type()) {
    case QEvent::DragEnter:
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        dropEvent(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::ToolTip:
        break;
    default:
        return QListView::viewportEvent(event);
    }
    // Only ToolTip events reach here; every other type returned inside the switch.
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = RowAt(help->pos());
    // No tooltip over empty space or while the rename editor is open.
    if (row < 0 || IsRenaming()) {
        HideTip();
        return true;
    }
    // Resting on the same cell with the tip already up keeps it as it is, without fetching its
    // text again.
    if (row != m_tipIndex || !m_tip->isVisible()) {
        ShowTipFor(row, help->globalPos());
    }
    return true;
}

void CFileListCtrl::ShowTipFor(int row, const QPoint& global) {
    ORVANTA_ASSERT_UI_THREAD();
    const std::string text = m_model.TipTextFor(row);
    // An entry without tooltip text hides any tip still showing.
    if (text.empty()) {
        HideTip();
        return;
    }
    // m_tipIndex changes only when a tip is shown; mouseMoveEvent hides the tip once the mouse
    // leaves this row.
    m_tipIndex = row;
    m_tip->ShowAt(text, global);
}

void CFileListCtrl::HideTip() {
    // m_tip is checked for null here before use.
    if (m_tip != nullptr && m_tip->isVisible()) {
        m_tip->HideTip();
    }
}

void CFileListCtrl::leaveEvent(QEvent* event) {
    // Onto the tooltip itself it stays, so its links can be clicked.
    if (!m_tip->geometry().contains(QCursor::pos())) {
        HideTip();
    }
    QListView::leaveEvent(event);
}

// ---- The context menu ----

void CFileListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // The event is accepted even when no menu follows, so it does not travel on to the parent.
    if (m_model.IsReadOnly() || !m_onContextMenu) {
        return;
    }
    HideTip();
    QPoint global = event->globalPos();
    // From the keyboard with a focused entry the menu opens at that cell's centre; otherwise at
    // the mouse.
    if (event->reason() == QContextMenuEvent::Keyboard && m_cursor.Current() >= 0) {
        // From the keyboard: at the focused item.
        const QRect cell = visualRect(m_model.index(m_cursor.Current()));
        global = viewport()->mapToGlobal(cell.center());
    }
    m_onContextMenu(global);
}
