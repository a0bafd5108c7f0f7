#pragma once

// CFileListModel: the rows of the file list. Owns the shown table (a copy
// of the listing the browse manager finished, in grid order) and turns it
// into rows for the view; "listing ready" resets it, "item ready" changes
// one row. It reads no catalogue and no file. User-interface thread.

#include "files/objects/FileObject.h"
#include "platform/MessageLoop.h"

#include <QAbstractListModel>

#include <functional>
#include <unordered_set>
#include <vector>

class CFileListModel : public QAbstractListModel {
public:
    // What activating an entry does is decided by the window that owns the
    // list (the main frame, or a wizard page).
    struct Owner {
        std::function<void(const std::string& folder)> browseFolder;
        // True when the picture was shown (in the viewer).
        std::function<bool(const CFileObjectPtr& picture)> openPicture;
        // Any other file, with the desktop's program for it.
        std::function<void(const std::string& path)> openFile;
    };

    explicit CFileListModel(QObject* parent = nullptr);

    void SetOwner(Owner owner) { m_owner = std::move(owner); }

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

    // Read-only lists ignore activation (and, later, keys and drops).
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }

    // A folder is browsed, a picture opens in the viewer (or, while there
    // is none, like any other file), any other file with its program.
    void Activate(int row);

    // One row changed (its thumbnail arrived).
    void RowChanged(int row);

    // ---- Check mode (the acquire wizard's picker) ----
    // Each cell shows a check mark; a toggle by the user posts 1455 (wParam
    // and lParam the row) to `report`. The checked files are kept in the
    // order they were checked, also those no longer listed.
    void SetCheckMode(platform::WindowHandle report);
    bool IsCheckMode() const { return m_checkMode; }
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // What a click on the check mark or the space bar does: toggles and reports.
    void ToggleChecked(int row);
    // Every listed file.
    void SetAllChecked(bool checked);
    // Every listed file whose folder is `folder`.
    void SetFolderChecked(const std::string& folder, bool checked);
    // The checked files in the order they were checked.
    const std::vector<CFileObjectPtr>& Checked() const { return m_checked; }
    void ClearChecked();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Owner m_owner;
    CFileObjectRefTable m_shown;
    bool m_loading = false;
    bool m_readOnly = false;
    bool m_checkMode = false;
    platform::WindowHandle m_checkReport = 0;
    std::vector<CFileObjectPtr> m_checked;
    std::unordered_set<const CFileObject*> m_checkedSet;
};
