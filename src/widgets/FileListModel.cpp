#include "widgets/FileListModel.h"

#include "platform/ThreadChecks.h"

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
    default:
        return {};
    }
}

Qt::ItemFlags CFileListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
