// The file list's rows, activation and the check marks of check mode.

#include "widgets/FileListModel.h"

#include "files/objects/FileObjectRegistry.h"
#include "platform/Messages.h"
#include "platform/ThreadChecks.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileNameText.h"

CFileListModel::CFileListModel(CFileObjectRegistry* registry, QObject* parent)
    : QAbstractListModel(parent), m_registry(registry) {}

CFileListModel::~CFileListModel() = default;

FileListLocation CFileListModel::Location() const {
    // Without a location callback the default location is returned.
    return m_owner.location ? m_owner.location() : FileListLocation{};
}

void CFileListModel::ShowTable(const CFileObjectRefTable& table) {
    ORVANTA_ASSERT_UI_THREAD();
    beginResetModel();
    // The reset around the swap makes views reread every row; the drop highlight is cleared
    // because it indexed the old table.
    m_shown = table;
    m_dropHighlight = -1;
    endResetModel();
}

std::vector<int> CFileListModel::RowsOfAsset(std::int32_t assetId) const {
    std::vector<int> rows;
    // A negative id matches nothing, so the result is empty.
    if (assetId < 0) {
        return rows;
    }
    // The same asset can appear in several rows, so the scan collects every match rather than
    // stopping at the first.
    for (int row = 0; row < m_shown.GetCount(); ++row) {
        const CFileObjectPtr entry = m_shown.GetAt(row);
        if (entry && entry->assetId == assetId) {
            rows.push_back(row);
        }
    }
    return rows;
}

int CFileListModel::RowOfPath(const std::string& path) const {
    // Returns the first row whose full path equals path, or -1 when there is none.
    for (int row = 0; row < m_shown.GetCount(); ++row) {
        const CFileObjectPtr entry = m_shown.GetAt(row);
        if (entry && entry->GetFullPath() == path) {
            return row;
        }
    }
    return -1;
}

void CFileListModel::SetLoading(bool loading) {
    ORVANTA_ASSERT_UI_THREAD();
    m_loading = loading;
}

void CFileListModel::Activate(int row) {
    ORVANTA_ASSERT_UI_THREAD();
    const CFileObjectPtr entry = m_shown.GetAt(row);
    // In a read-only list, or on a row with no entry, activation does nothing.
    if (m_readOnly || !entry) {
        return;
    }
    // Folders and drives are browsed into rather than opened.
    if (entry->isfolder || entry->IsDrive()) {
        if (m_owner.browseFolder) {
            m_owner.browseFolder(entry->GetFullPath());
        }
        return;
    }
    // A picture goes to openPicture first; when that callback is missing or returns false, it
    // falls through to openFile with the full path.
    if (entry->CountsAsPicture() && m_owner.openPicture && m_owner.openPicture(entry)) {
        return;
    }
    if (m_owner.openFile) {
        m_owner.openFile(entry->GetFullPath());
    }
}

void CFileListModel::RowChanged(int row) {
    // Rows outside the shown table are ignored.
    if (row < 0 || row >= m_shown.GetCount()) {
        return;
    }
    if (m_control != nullptr) {
        // Only the cell is painted again; the layout stays as it is.
        m_control->RedrawItem(row);
    }
}

void CFileListModel::SetCheckMode(bool on, platform::WindowHandle page) {
    ORVANTA_ASSERT_UI_THREAD();
    m_checkMode = on;
    m_checkPage = page;
    // Check marks are drawn over every visible cell, so the whole viewport is painted again.
    if (m_control != nullptr) {
        m_control->viewport()->update();
    }
}

void CFileListModel::SetChecked(int row, bool on) {
    ORVANTA_ASSERT_UI_THREAD();
    const CFileObjectPtr entry = m_shown.GetAt(row);
    // Returns early when the row already has the wanted state, so m_checked never gets a duplicate
    // Add or a Remove of an entry it lacks.
    if (!entry || IsChecked(row) == on) {
        return;
    }
    if (on) {
        m_checked.Add(entry);
    } else {
        m_checked.Remove(entry);
    }
}

void CFileListModel::SetAllChecked(bool on) {
    ORVANTA_ASSERT_UI_THREAD();
    // SetChecked does not repaint, so a single viewport update after the loop covers all the rows.
    for (int row = 0; row < m_shown.GetCount(); ++row) {
        SetChecked(row, on);
    }
    if (m_control != nullptr) {
        m_control->viewport()->update();
    }
}

void CFileListModel::SetFolderChecked(const std::string& folder, bool on) {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_registry == nullptr) {
        return;
    }
    // Rows are matched by the folder id from the registry, not by comparing path strings; without
    // a registry nothing happens.
    const std::int32_t folderId = m_registry->FolderIdForPath(folder);
    for (int row = 0; row < m_shown.GetCount(); ++row) {
        const CFileObjectPtr entry = m_shown.GetAt(row);
        if (entry && entry->folderId == folderId) {
            SetChecked(row, on);
            if (m_control != nullptr) {
                m_control->RedrawItem(row);
            }
        }
    }
}

bool CFileListModel::IsChecked(int row) const {
    const CFileObjectPtr entry = m_shown.GetAt(row);
    return entry && m_checked.Find(entry);
}

void CFileListModel::ToggleCheck(int row) {
    SetChecked(row, !IsChecked(row));
    if (m_control != nullptr) {
        m_control->RedrawItem(row);
    }
    // The page given to SetCheckMode is told of the toggle, with the row as both message
    // parameters.
    platform::PostMessage(m_checkPage, platform::kMsgCheckToggled, static_cast<std::uintptr_t>(row),
                          row);
}

int CFileListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : m_shown.GetCount();
}

QVariant CFileListModel::data(const QModelIndex& index, int role) const {
    const CFileObjectPtr entry = m_shown.GetAt(index.row());
    if (!index.isValid() || !entry) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Drives are shown by their full path and other entries by their file name; the accessible
        // description is always the full path.
        return widgets::NameForDisplay(entry->IsDrive() ? entry->GetFullPath()
                                                        : entry->GetFileName());
    case Qt::AccessibleDescriptionRole:
        return widgets::NameForDisplay(entry->GetFullPath());
    default:
        return {};
    }
}

Qt::ItemFlags CFileListModel::flags(const QModelIndex& index) const {
    // An invalid index gets no flags; every real row is enabled and selectable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
