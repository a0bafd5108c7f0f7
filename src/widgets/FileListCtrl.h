#pragma once

// CFileListCtrl: the thumbnail grid. A list view in icon mode over a
// CFileListModel: uniform slots of (s + 5) × (s + 30), every cell painted
// by one delegate (thumbnail or icon through CThumbnailManager, caption,
// selection and drop outline, check mark), the empty and loading texts,
// zoom, the click and key rules of FileListCursor and FileListKeys, rename
// in place, dragging the selection out and files in, the rich tooltip, and
// the context menu's request. Wheel and key-repeat floods are shown at most
// once per display frame. It raises a "selection changed" flag that its
// owner reads when idle. User-interface thread.

#include "files/objects/FileObject.h"
#include "platform/MessageLoop.h"
#include "widgets/FileListCursor.h"
#include "widgets/FileListDrop.h"
#include "widgets/FileListKeptView.h"
#include "widgets/FramePacer.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QListView>

#include <functional>
#include <string>
#include <vector>

class CFileListModel;
class CRichToolTip;
class CThumbnailManager;
class QLineEdit;

namespace platform {
class SettingsStore;
}

class CFileListCtrl : public QListView {
public:
    // Reads "thumbsize" (default 150) from the settings; writes it back when destroyed.
    CFileListCtrl(CFileListModel& model, const CThumbnailManager* thumbnails,
                  platform::SettingsStore& settings, QWidget* parent = nullptr);
    ~CFileListCtrl() override;

    CFileListModel& Model() const { return m_model; }
    widgets::FileListCursor& Cursor() { return m_cursor; }
    const widgets::FileListCursor& Cursor() const { return m_cursor; }
    platform::WindowHandle Handle() const { return m_handle; }

    int ThumbSize() const { return m_thumbSize; }
    void SetThumbSize(int s);
    void ZoomIn();
    void ZoomOut();
    // Ctrl + wheel zooms only while allowed.
    void SetZoomAllowed(bool allowed) { m_zoomAllowed = allowed; }

    // After the model took a new table: no selection, flag raised, redraw.
    void OnTableShown();
    // One cell again (its thumbnail arrived).
    void RedrawItem(int row);
    // The grid background (the theme's LIST colour) and a full repaint.
    void ApplyThemeColors();

    // Selects and focuses the given rows and brings the first into view.
    void SelectRows(const std::vector<int>& rows);
    // Every entry with the object's asset id, selected and focused (SelectAsset).
    void SelectAsset(const CFileObject& object);
    // The selected entries in index order, as a fresh table the caller keeps.
    CFileObjectRefTable Selection() const;
    // The focused entry, or an empty handle.
    CFileObjectPtr Focused() const;

    // What a new listing of the same place keeps.
    widgets::FileListKeptView KeepView() const;
    // After OnTableShown with the new listing: selects and focuses the kept
    // entries that are still there, scrolls back and raises the flag.
    void RestoreView(const widgets::FileListKeptView& kept);

    // Read and cleared by the owner once per idle pass.
    bool TakeSelectionChanged();

    // Geometry the key rules need.
    int Columns() const;
    int RowsInView() const;
    // The first and last row with a cell in view (-1, -1 when none).
    std::pair<int, int> VisibleRows() const;
    // Told the rows in view whenever the grid paints (a thumbnail budget
    // loads those first).
    void SetVisibleRowsHandler(std::function<void(int first, int last)> handler) {
        m_onVisibleRows = std::move(handler);
    }

    // ---- Rename in place ----
    // Opens the editor on the focused entry (not on a read-only file).
    void BeginRename();
    bool IsRenaming() const { return m_editor != nullptr && m_editorOpen; }
    QLineEdit* RenameEditor() const { return m_editor; }

    // The context menu at a global point (the main frame builds menu 130).
    void SetContextMenuHandler(std::function<void(const QPoint& global)> handler) {
        m_onContextMenu = std::move(handler);
    }

    CRichToolTip* ToolTip() const { return m_tip; }
    // The tooltip for the entry at `row`, at a global point (what resting
    // the mouse there does).
    void ShowTipFor(int row, const QPoint& global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- FileListCtrl.cpp ----
    void CursorChanged();
    void ApplyGrid();
    void PaintEmpty();
    int RowAt(const QPoint& viewportPoint) const;

    // ---- FileListCtrlInput.cpp ----
    bool HandleListKey(QKeyEvent* event);
    void ShowChange(bool scrollToCurrent);
    void ApplyPendingFrame();
    double NowMs() const;
    void OpenEditor(int row, const QString& text);
    void CloseEditor();
    void CommitRename();
    void ReopenRename(const QString& text);

    // ---- FileListCtrlDrag.cpp ----
    void StartDragFromSelection();
    bool DropAllowed(const QMimeData* data) const;
    widgets::DropEffect DropEffectAt(const QDropEvent& event);
    void HideTip();

    CFileListModel& m_model;
    platform::SettingsStore& m_settings;
    platform::WindowHandle m_handle = 0;
    widgets::FileListCursor m_cursor;
    int m_thumbSize;
    bool m_zoomAllowed = true;
    bool m_selectionChanged = false;

    // A press that may begin a drag; a plain press on a selected item of a
    // several-item selection selects it alone only when no drag follows.
    QPoint m_pressAt;
    int m_pressRow = -1;
    bool m_pressPending = false;
    bool m_deferredSelect = false;
    bool m_dragEntering = false;

    // Wheel and key floods: what waits for the next frame.
    widgets::FramePacer m_pacer;
    QElapsedTimer m_clock;
    QBasicTimer m_frameTimer;
    int m_pendingScroll = 0;
    bool m_pendingScrollTo = false;
    bool m_pendingUpdate = false;
    bool m_pendingCurrent = false;

    // Rename: the editor, the entry it edits and timer 233 that reopens it.
    QLineEdit* m_editor = nullptr;
    bool m_editorOpen = false;
    bool m_committing = false;
    CFileObjectPtr m_renaming;
    QString m_reopenText;
    QBasicTimer m_renameTimer; // id 233 of the design: 1 ms

    CRichToolTip* m_tip = nullptr;
    int m_tipIndex = -1; // the entry whose tooltip text is current

    std::function<void(int, int)> m_onVisibleRows;
    std::function<void(const QPoint&)> m_onContextMenu;
};
