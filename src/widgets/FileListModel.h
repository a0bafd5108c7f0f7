#pragma once

// CFileListModel: the file list's model. Owns the shown table (a copy of
// the listing the browse manager finished, in grid order) and turns it into
// rows for the view; "listing ready" resets it, "item ready" redraws one
// row. It also does the work the list's keys, menu and drops ask for:
// activating an entry, deleting, removing from albums and the basket, the
// clipboard, dropping files, the tooltip's text and links, and the check
// marks of the acquire wizard's picker. The row side reads no catalogue and
// no file; the operations go through the file operations and the
// registry's catalogue. User-interface thread.

#include "files/objects/FileObject.h"
#include "platform/MessageLoop.h"
#include "widgets/FileListDrop.h"

#include <QAbstractListModel>

#include <functional>
#include <string>
#include <vector>

class CFileListCtrl;
class CFileObjectRegistry;
class QMimeData;
struct AlbumInfo;

// Where the list's owner is: kind 0 folder (its path), 1 album, 2 the
// mini-basket, 3 a search; -1 nothing shown yet.
struct FileListLocation {
    int kind = -1;
    std::int32_t albumId = -1;
    std::string folder;
};

class CFileListModel : public QAbstractListModel {
public:
    // What the list's work leads to is decided by the window that owns the
    // list (the main frame, or a wizard page). Every member may be empty.
    struct Owner {
        std::function<void(const std::string& folder)> browseFolder;
        // True when the picture was shown (in the viewer).
        std::function<bool(const CFileObjectPtr& picture)> openPicture;
        // Any other file, with the desktop's program for it.
        std::function<void(const std::string& path)> openFile;
        std::function<FileListLocation()> location;
        // The shown location listed again (after a drop, a removal from albums).
        std::function<void()> refresh;
        std::function<void(const AlbumInfo& album)> browseAlbum;
        // The mini-basket, once there is one.
        std::function<void(const CFileObjectTable& entries)> addToBasket;
        std::function<void(const CFileObjectTable& entries)> removeFromBasket;
    };

    explicit CFileListModel(CFileObjectRegistry* registry = nullptr, QObject* parent = nullptr);
    ~CFileListModel() override;

    void SetOwner(Owner owner) { m_owner = std::move(owner); }
    const Owner& GetOwner() const { return m_owner; }
    void SetRegistry(CFileObjectRegistry* registry) { m_registry = registry; }
    CFileObjectRegistry* Registry() const { return m_registry; }
    // The control calls this when it is made.
    void SetControl(CFileListCtrl* control) { m_control = control; }
    FileListLocation Location() const;

    // ---- Rows ----
    // Replaces the shown table with a copy of `table` and resets the rows.
    void ShowTable(const CFileObjectRefTable& table);
    const CFileObjectRefTable& ShownTable() const { return m_shown; }
    CFileObjectPtr EntryAt(int row) const { return m_shown.GetAt(row); }
    // The rows whose file has this asset id.
    std::vector<int> RowsOfAsset(std::int32_t assetId) const;
    // The row of a full path, or -1.
    int RowOfPath(const std::string& path) const;

    // A listing is under way: an empty list says "Loading.  Please wait...".
    void SetLoading(bool loading);
    bool IsLoading() const { return m_loading; }

    // Keys, the context menu, activation and dropping are ignored.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    // One row changed (its thumbnail arrived).
    void RowChanged(int row);

    // ---- The operations the frame, the keys and the menu call ----
    // A folder is browsed, a picture opens in the viewer (or, while there
    // is none, like any other file), any other file with its program.
    void Activate(int row);
    void BeginRename();
    void DeleteSelected();
    void RemoveSelectedFromAlbum();
    void RemoveSelectedFromAllAlbums();
    void AddSelectedToBasket();
    void RemoveSelectedFromBasket();
    void CopySelected();
    void Paste();
    void ZoomIn();
    void ZoomOut();
    void SelectAsset(const CFileObject& object);
    CFileObjectRefTable Selection() const;
    // The selection's full paths, for the clipboard and drags.
    std::vector<std::string> SelectedPaths() const;
    CFileObjectPtr Focused() const;

    // The same after the question of the Delete key and its Ctrl forms
    // (strings 157, 155, 156, 158). Nothing is asked of an empty selection.
    void AskDeleteSelected();
    void AskRemoveSelectedFromAllAlbums();
    void AskRemoveSelectedFromAlbum();
    void AskRemoveSelectedFromBasket();

    // ---- Drag and drop, clipboard ----
    // The selection's paths under "HarbinorFile", text/uri-list and the
    // desktop's copied-files form.
    static QMimeData* MakeFileListData(const std::vector<std::string>& paths);
    // The paths of the data: "HarbinorFile" first, else the URI list.
    static std::vector<std::string> PathsOf(const QMimeData& data);
    static bool HoldsFiles(const QMimeData& data);
    bool ClipboardHoldsFiles() const;
    // The drop's destination: the folder entry at `row`, else the shown folder.
    std::string DropDestination(int row) const;
    bool AcceptsDrops() const;
    // Moves or copies the paths into the destination, then lists the
    // location again. Reports what was left.
    void DropPaths(const std::vector<std::string>& paths, int row, bool move);
    // The drag that started in this list, for the dead zone.
    widgets::DragDeadZone& DeadZone() { return m_deadZone; }
    int DropHighlight() const { return m_dropHighlight; }
    void SetDropHighlight(int row);

    // ---- Tooltip ----
    // The tooltip's markup for an image entry; "" for anything else.
    std::string TipTextFor(int row) const;
    // A clicked link of the tooltip (message 1922).
    void OnTipLink(const std::string& message);

    // ---- Check mode (the acquire wizard's picker) ----
    // After a check toggles, 1455 (wParam and lParam the index) goes to `page`.
    void SetCheckMode(bool on, platform::WindowHandle page = 0);
    bool IsCheckMode() const { return m_checkMode; }
    void SetChecked(int row, bool on);
    void SetAllChecked(bool on);
    // Every entry whose folder id is the path's.
    void SetFolderChecked(const std::string& folder, bool on);
    bool IsChecked(int row) const;
    // A click in the check square: toggles, redraws, then posts 1455.
    void ToggleCheck(int row);
    const CFileObjectRefTable& CheckedTable() const { return m_checked; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool Ask(const char* question) const;

    CFileObjectRegistry* m_registry = nullptr;
    Owner m_owner;
    CFileListCtrl* m_control = nullptr;
    CFileObjectRefTable m_shown;
    CFileObjectRefTable m_checked;
    bool m_loading = false;
    widgets::DragDeadZone m_deadZone;
    bool m_checkMode = false;
    platform::WindowHandle m_checkPage = 0;
    bool m_readOnly = false;
    int m_dropHighlight = -1;
};
