#include "widgets/FileListModel.h"

#include "platform/Messages.h"
#include "platform/ThreadChecks.h"

#include <algorithm>

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

CFileListModel::CFileListModel(QObject* parent) : QAbstractListModel(parent) {}

void CFileListModel::ShowTable(const CFileObjectRefTable& table) {
    ORVANTA_ASSERT_UI_THREAD();
    beginResetModel();
    m_shown = table;
    endResetModel();
}

std::vector<int> CFileListModel::RowsOfAsset(std::int32_t assetId) const {
    std::vector<int> rows;
    if (assetId < 0) {
        return rows;
    }
    for (int row = 0; row < m_shown.GetCount(); ++row) {
        const CFileObjectPtr entry = m_shown.GetAt(row);
        if (entry && entry->assetId == assetId) {
            rows.push_back(row);
        }
    }
    return rows;
}

int CFileListModel::RowOfPath(const std::string& path) const {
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
    if (m_readOnly || !entry) {
        return;
    }
    if (entry->isfolder || entry->IsDrive()) {
        if (m_owner.browseFolder) {
            m_owner.browseFolder(entry->GetFullPath());
        }
        return;
    }
    if (entry->isimage && m_owner.openPicture && m_owner.openPicture(entry)) {
        return;
    }
    if (m_owner.openFile) {
        m_owner.openFile(entry->GetFullPath());
    }
}

void CFileListModel::RowChanged(int row) {
    if (row < 0 || row >= m_shown.GetCount()) {
        return;
    }
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DecorationRole});
}

void CFileListModel::SetCheckMode(platform::WindowHandle report) {
    ORVANTA_ASSERT_UI_THREAD();
    m_checkMode = true;
    m_checkReport = report;
}

bool CFileListModel::IsChecked(int row) const {
    const CFileObjectPtr entry = m_shown.GetAt(row);
    return entry && m_checkedSet.count(entry.get()) > 0;
}

void CFileListModel::SetChecked(int row, bool checked) {
    ORVANTA_ASSERT_UI_THREAD();
    const CFileObjectPtr entry = m_shown.GetAt(row);
    if (!m_checkMode || !entry || entry->isfolder || entry->IsDrive() ||
        IsChecked(row) == checked) {
        return;
    }
    if (checked) {
        m_checkedSet.insert(entry.get());
        m_checked.push_back(entry);
    } else {
        m_checkedSet.erase(entry.get());
        m_checked.erase(std::find(m_checked.begin(), m_checked.end(), entry));
    }
    RowChanged(row);
}

void CFileListModel::ToggleChecked(int row) {
    ORVANTA_ASSERT_UI_THREAD();
    const bool was = IsChecked(row);
    SetChecked(row, !was);
    if (IsChecked(row) == was) {
        return; // no check mode, no such row, or a folder
    }
    platform::MessageLoop::Instance().Post(m_checkReport, platform::kMsgCheckToggled,
                                           static_cast<std::uintptr_t>(row), row);
}

void CFileListModel::SetAllChecked(bool checked) {
    ORVANTA_ASSERT_UI_THREAD();
    SetFolderChecked({}, checked);
}

void CFileListModel::SetFolderChecked(const std::string& folder, bool checked) {
    ORVANTA_ASSERT_UI_THREAD();
    if (!m_checkMode) {
        return;
    }
    // One pass over the list and, for unchecking, one over the checked
    // files: thousands of photos stay quick.
    std::unordered_set<const CFileObject*> unchecked;
    for (int row = 0; row < m_shown.GetCount(); ++row) {
        const CFileObjectPtr entry = m_shown.GetAt(row);
        if (!entry || entry->isfolder || entry->IsDrive() ||
            (!folder.empty() && FolderOf(entry->GetFullPath()) != folder)) {
            continue;
        }
        if (checked && m_checkedSet.insert(entry.get()).second) {
            m_checked.push_back(entry);
        } else if (!checked && m_checkedSet.erase(entry.get()) > 0) {
            unchecked.insert(entry.get());
        }
    }
    std::erase_if(m_checked,
                  [&](const CFileObjectPtr& entry) { return unchecked.count(entry.get()) > 0; });
    if (m_shown.GetCount() > 0) {
        emit dataChanged(index(0), index(m_shown.GetCount() - 1), {Qt::CheckStateRole});
    }
}

void CFileListModel::ClearChecked() {
    ORVANTA_ASSERT_UI_THREAD();
    m_checked.clear();
    m_checkedSet.clear();
    if (m_shown.GetCount() > 0) {
        emit dataChanged(index(0), index(m_shown.GetCount() - 1), {Qt::CheckStateRole});
    }
}

int CFileListModel::rowCount(const QModelIndex& parent) const {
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
        return QString::fromStdString(entry->IsDrive() ? entry->GetFullPath()
                                                       : entry->GetFileName());
    case Qt::AccessibleDescriptionRole:
        return QString::fromStdString(entry->GetFullPath());
    case Qt::CheckStateRole:
        if (!m_checkMode) {
            return {};
        }
        return m_checkedSet.count(entry.get()) > 0 ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags CFileListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
