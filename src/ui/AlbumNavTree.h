#pragma once

// CAlbumNavTree: the "Albums" section of the navigation pane ("Album Tree
// Control", id 9000). It shows the catalogue's albums nested as they are,
// each with its publishing mark; selecting an album lists it in the main
// window; its context menu (132) creates, edits, deletes and publishes
// albums; photos dragged from the file list onto an album become members;
// an album dragged onto another (or onto empty space) moves there; and it
// shows the first-album and time-to-sync tips once per user. Every album
// change reloads the whole tree. System albums can be listed but offer no
// command and take no drop; automatic albums take no drop.
// User-interface thread, with the registry's catalogue.

#include "ui/AlbumTreeModel.h"
#include "ui/NavTreeView.h"

#include "platform/MessageLoop.h"

#include <QBasicTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CFileObjectRegistry;

namespace platform {
class SettingsStore;
}

namespace ui {

class CAlbumTip;
class AlbumItemModel;

class CAlbumNavTree : public CNavTreeView {
public:
    // Tips shown so far, in the settings value "tips".
    static constexpr unsigned kFirstAlbumTipShown = 1;
    static constexpr unsigned kTimeToSyncTipShown = 4;
    static constexpr int kTipTimerMs = 1000; // timer 2025

    // What the tree asks of the main window.
    struct Owner {
        std::function<void(const AlbumInfo&)> browseAlbum;
        // The menu's commands go through the main window, which hands the
        // album commands back (OnCommand).
        std::function<void(int)> command;
        // Photos were added to the album (its listing may be shown).
        std::function<void(std::int32_t)> filesAdded;
        // No tip while the interactive help is shown.
        std::function<bool()> helpShown;
    };
    using DialogRunner = std::function<bool(QWidget*, AlbumProperties&)>;

    // Loads the albums at once and reads "tips".
    CAlbumNavTree(CFileObjectRegistry& registry, platform::SettingsStore& settings,
                  QWidget* parent);
    // Writes "tips" back.
    ~CAlbumNavTree() override;

    void SetOwner(Owner owner) { m_owner = std::move(owner); }
    // The album dialog (CNewAlbumDlg unless a test scripts it).
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // ---- Albums ----
    // Reads the whole tree again, keeping what was open and selected.
    void Reload();
    // The album commands of menu 132 (32821, 32775, 32779, 32802, 32777).
    bool HandlesCommand(int id) const;
    void OnCommand(int id);
    void NewAlbum(std::int32_t parentId);
    void EditAlbum();
    void DeleteAlbum();
    void TogglePublished();
    // Links the files to an album (non-images and missing files are left
    // out); false when the album takes no files.
    bool AddFilesToAlbum(std::int32_t albumId, const std::vector<std::string>& paths);
    // Moves an album into another (0: the top level) when the rules allow.
    bool MoveAlbumTo(std::int32_t albumId, std::int32_t targetId);

    // ---- Selection and the current album ----
    // The album the commands act on: the selected one, or the one
    // right-clicked last; null for none.
    const AlbumNode* CurrentAlbum() const;
    bool OffersAlbumCommands() const;
    // Nothing selected and no current album (another location is shown).
    void ClearAlbumSelection();
    // Selects an album without listing it (the main window shows it already).
    void SelectAlbumQuietly(std::int32_t albumId);
    QModelIndex IndexOfAlbum(std::int32_t albumId) const;
    const AlbumTreeModel& Albums() const { return m_albums; }

    // ---- Menu ----
    // The album menu under the section's header button: its top-left at
    // the tree's top, 30 pixels left of its right edge.
    void ShowAlbumMenu();
    // The menu as it would open now (tests read its entries).
    QMenu* BuildAlbumMenu();

    // ---- Tips ----
    unsigned TipFlags() const { return m_tipFlags; }
    bool IsTipTimerRunning() const { return m_tipTimer.isActive(); }
    // One tick of the tip timer.
    void TipTick();
    CAlbumTip* Tip() const { return m_tip; }
    platform::WindowHandle Handle() const { return m_handle; }

protected:
    void StartItemDrag(const QModelIndex& index) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AlbumNode* NodeAt(const QModelIndex& index) const;
    void OnSelectionChanged();
    void ShowMenuAt(const QPoint& global);
    void ReloadKeeping(std::int32_t selectId, std::int32_t expandId);
    void RefreshMark(AlbumNode* node);
    // Where a drag over the tree may land, and with which effect.
    Qt::DropAction DropActionAt(const QMimeData* data, const QPoint& point,
                                Qt::DropActions possible, QModelIndex* target);
    void ShowTipAt(const AlbumNode* node, const char* markup);
    void OnTipLink(const std::string& message);

    CFileObjectRegistry& m_registry;
    platform::SettingsStore& m_settings;
    AlbumTreeModel m_albums;
    std::unique_ptr<AlbumItemModel> m_model;
    Owner m_owner;
    DialogRunner m_runDialog;
    platform::WindowHandle m_handle = 0;

    std::int32_t m_currentId = -1; // the album the commands act on
    std::int32_t m_draggedId = -1; // an album of this tree being dragged
    bool m_rebuilding = false;     // selection changes are not browsed
    unsigned m_tipFlags = 0;
    QBasicTimer m_tipTimer;
    CAlbumTip* m_tip = nullptr;
};

} // namespace ui
