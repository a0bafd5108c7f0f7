#pragma once

// CFileListModel: the rows of the file list. Owns the shown table (a copy
// of the listing the browse manager finished, in grid order) and turns it
// into rows for the view; "listing ready" resets it, "item ready" changes
// one row. It reads no catalogue and no file. User-interface thread.

#include "files/objects/FileObject.h"

#include <QAbstractListModel>

#include <functional>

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

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Owner m_owner;
    CFileObjectRefTable m_shown;
    bool m_loading = false;
    bool m_readOnly = false;
};
