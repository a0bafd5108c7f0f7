/*
 * Exposes the AlbumTreeModel as a one-column Qt tree model. Each index carries an AlbumNode
 * pointer as its internal pointer. The root node maps to the invalid index, and a row is the
 * node's position in its parent's children vector. data serves the album name, one of three icons
 * chosen by AlbumImageIndex, the description as a tooltip and the album id under UserRole. Reload
 * wraps AlbumTreeModel::Load in a model reset, so every index held from before it is stale.
 */
#include "ui/AlbumItemModel.h"

#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"

namespace ui {

AlbumItemModel::AlbumItemModel(AlbumTreeModel& albums) : m_albums(albums) {
    // Loads the three icons in the order of kAlbumImages; the icon lookup in data uses
    // AlbumImageIndex as the index into this array.
    for (int i = 0; i < 3; ++i) {
        m_icons[i] = widgets::ProgramIcon(QString::fromLatin1(ctl::kAlbumImages[i]));
    }
}

void AlbumItemModel::Reload(CCatalog& catalog) {
    beginResetModel();
    m_albums.Load(catalog);
    endResetModel();
}

AlbumNode* AlbumItemModel::Node(const QModelIndex& index) const {
    return index.isValid() ? static_cast<AlbumNode*>(index.internalPointer()) : nullptr;
}

QModelIndex AlbumItemModel::IndexOf(const AlbumNode* node) const {
    // A null node and the root (the only node without a parent) both give the invalid index, which
    // Qt treats as the top-level parent.
    if (node == nullptr || node->parent == nullptr) {
        return {};
    }
    return createIndex(node->Row(), 0, const_cast<AlbumNode*>(node));
}

void AlbumItemModel::Changed(const AlbumNode* node) {
    const QModelIndex index = IndexOf(node);
    if (index.isValid()) {
        emit dataChanged(index, index);
    }
}

QModelIndex AlbumItemModel::index(int row, int column, const QModelIndex& parent) const {
    const AlbumNode* node = parent.isValid() ? Node(parent) : &m_albums.Root();
    // Any column but 0 and any row outside the parent's children give an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) {
        return {};
    }
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex AlbumItemModel::parent(const QModelIndex& child) const {
    const AlbumNode* node = Node(child);
    return node == nullptr ? QModelIndex() : IndexOf(node->parent);
}

int AlbumItemModel::rowCount(const QModelIndex& parent) const {
    const AlbumNode* node = parent.isValid() ? Node(parent) : &m_albums.Root();
    return static_cast<int>(node->children.size());
}

QVariant AlbumItemModel::data(const QModelIndex& index, int role) const {
    const AlbumNode* node = Node(index);
    if (node == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(node->album.name);
    case Qt::DecorationRole:
        return m_icons[AlbumImageIndex(node->album)];
    case Qt::ToolTipRole:
        // An album with an empty description gets no tooltip.
        return node->album.description.empty()
                   ? QVariant()
                   : QVariant(QString::fromStdString(node->album.description));
    case Qt::UserRole:
        return node->album.id;
    default:
        return {};
    }
}

Qt::ItemFlags AlbumItemModel::flags(const QModelIndex& index) const {
    // Valid items can be selected but not edited, dragged or dropped.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace ui
