/*
 * Supplies the folder tree to a Qt view. Each FolderNode owns its children, has a key in m_byKey
 * from Remember, and is the internal pointer of its index. Reset starts over with the desktop as
 * the one top-level row. SetChildren brings a node's children in line with a fresh listing by
 * removing, moving and inserting rows with the matching model signals. Forget drops the keys of a
 * removed subtree and hands its nodes' jobs to the caller.
 */
#include "ui/FolderItemModel.h"

#include "ui/TreeRow.h"
#include "widgets/ProgramImages.h"

#include <cstring>
#include <unordered_set>

namespace ui {
namespace {

// An entry's identity: its kind and its path (Computer has no path).
std::string Identity(const FolderEntry& entry) {
    // The kind and path are joined by a separator byte into one string, so kind and path together
    // can be held in a hash set.
    return std::to_string(static_cast<int>(entry.kind)) + '\x01' + entry.path;
}

bool Same(const FolderEntry& a, const FolderEntry& b) {
    return a.kind == b.kind && a.path == b.path;
}

// The desktop's icon theme names where one is installed, our pictures otherwise.
struct KindIcon {
    FolderKind kind;
    const char* theme;
    const char* image;
};
// Each row's kind value indexes m_icons, which is sized to this table's length, so the table holds
// one row per kind.
constexpr KindIcon kKindIcons[] = {
    {FolderKind::Desktop, "user-desktop", "nav_desktop.png"},
    {FolderKind::Home, "user-home", "nav_home.png"},
    {FolderKind::Pictures, "folder-pictures", "nav_pictures.png"},
    {FolderKind::Computer, "computer", "nav_computer.png"},
    {FolderKind::Volume, "drive-harddisk", "nav_drive.png"},
    {FolderKind::RemovableVolume, "drive-removable-media", "nav_drive_removable.png"},
    {FolderKind::Folder, "folder", "nav_folder.png"},
};

} // namespace

int FolderNode::Row() const {
    return RowAmongSiblings(*this);
}

FolderItemModel::FolderItemModel() : m_root(std::make_unique<FolderNode>()) {
    m_icons.resize(std::size(kKindIcons));
    for (const KindIcon& kind : kKindIcons) {
        // QIcon::fromTheme returns the program's picture when the desktop's theme has no icon of
        // that name.
        m_icons[static_cast<std::size_t>(kind.kind)] = QIcon::fromTheme(
            QString::fromLatin1(kind.theme), widgets::ProgramIcon(QString::fromLatin1(kind.image)));
    }
    // The invisible root counts as listed, so hasChildren on it depends only on its children.
    m_root->state = FolderNode::State::Listed;
}

FolderItemModel::~FolderItemModel() = default;

void FolderItemModel::Reset(const FolderEntry& desktop) {
    // m_nextKey is not reset, so keys handed out by an earlier tree are never reused, and FindKey
    // with one of them returns null.
    beginResetModel();
    m_root = std::make_unique<FolderNode>();
    m_root->state = FolderNode::State::Listed;
    m_byKey.clear();
    auto node = std::make_unique<FolderNode>();
    node->entry = desktop;
    node->parent = m_root.get();
    Remember(node.get());
    m_root->children.push_back(std::move(node));
    endResetModel();
}

FolderNode* FolderItemModel::Desktop() const {
    // Null before the first Reset.
    return m_root->children.empty() ? nullptr : m_root->children.front().get();
}

FolderNode* FolderItemModel::Node(const QModelIndex& index) const {
    // The internal pointer of every index this model creates is its FolderNode.
    return index.isValid() ? static_cast<FolderNode*>(index.internalPointer()) : nullptr;
}

QModelIndex FolderItemModel::IndexOf(const FolderNode* node) const {
    // The root (and null) maps to the invalid index, which Qt takes as the root.
    if (node == nullptr || node->parent == nullptr) {
        return {};
    }
    return createIndex(node->Row(), 0, const_cast<FolderNode*>(node));
}

FolderNode* FolderItemModel::FindKey(std::uint64_t key) const {
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? nullptr : found->second;
}

std::vector<FolderNode*> FolderItemModel::AllNodes() const {
    std::vector<FolderNode*> nodes;
    std::vector<FolderNode*> walk;
    // Pre-order, without the root, with children in their row order, so the result lists nodes as
    // the expanded tree shows them.
    for (auto it = m_root->children.rbegin(); it != m_root->children.rend(); ++it) {
        walk.push_back(it->get());
    }
    while (!walk.empty()) {
        FolderNode* node = walk.back();
        walk.pop_back();
        nodes.push_back(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            walk.push_back(it->get());
        }
    }
    return nodes;
}

FolderNode* FolderItemModel::FindPath(const std::string& path) const {
    // A linear scan; the first node in tree order with the tidied path wins. Nodes with no path,
    // such as Computer, never match.
    const std::string tidy = TidyFolderPath(path);
    for (FolderNode* node : AllNodes()) {
        if (!node->entry.path.empty() && node->entry.path == tidy) {
            return node;
        }
    }
    return nullptr;
}

void FolderItemModel::Remember(FolderNode* node) {
    // Keys only grow, so no two nodes of this model share one.
    node->key = m_nextKey++;
    m_byKey[node->key] = node;
}

// Only the keys are dropped here; the caller deletes the nodes. A node's job goes to `orphaned`
// only when the caller asks for it, so the job can be dealt with after the node is gone.
void FolderItemModel::Forget(FolderNode* node,
                             std::vector<std::shared_ptr<FolderEnumerator::Job>>* orphaned) {
    std::vector<FolderNode*> walk{node};
    while (!walk.empty()) {
        FolderNode* at = walk.back();
        walk.pop_back();
        m_byKey.erase(at->key);
        if (at->job && orphaned != nullptr) {
            orphaned->push_back(at->job);
        }
        for (const auto& child : at->children) {
            walk.push_back(child.get());
        }
    }
}

void FolderItemModel::SetChildren(FolderNode* node, const std::vector<FolderEntry>& entries,
                                  std::vector<std::shared_ptr<FolderEnumerator::Job>>* orphaned) {
    const QModelIndex parent = IndexOf(node);
    std::unordered_set<std::string> wanted;
    for (const FolderEntry& entry : entries) {
        wanted.insert(Identity(entry));
    }
    // Children that went, in runs from the end.
    for (int row = static_cast<int>(node->children.size()) - 1; row >= 0;) {
        if (wanted.count(Identity(node->children[static_cast<std::size_t>(row)]->entry)) != 0) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && wanted.count(Identity(
                                node->children[static_cast<std::size_t>(first - 1)]->entry)) == 0) {
            --first;
        }
        beginRemoveRows(parent, first, row);
        for (int i = first; i <= row; ++i) {
            Forget(node->children[static_cast<std::size_t>(i)].get(), orphaned);
        }
        node->children.erase(node->children.begin() + first, node->children.begin() + row + 1);
        endRemoveRows();
        row = first - 1;
    }
    // Then the new ones in place, in runs; a kept child out of place moves.
    std::unordered_set<std::string> present;
    for (const auto& child : node->children) {
        present.insert(Identity(child->entry));
    }
    std::size_t position = 0;
    for (std::size_t i = 0; i < entries.size();) {
        // A child already in place keeps its node and key; only its name is refreshed.
        if (position < node->children.size() && Same(node->children[position]->entry, entries[i])) {
            node->children[position]->entry.name = entries[i].name;
            ++position;
            ++i;
            continue;
        }
        std::size_t later = position;
        while (later < node->children.size() && !Same(node->children[later]->entry, entries[i])) {
            ++later;
        }
        if (later < node->children.size()) {
            // The kept child is moved up to `position`, since the source row is later than the
            // destination. The loop then goes round again on the same entry, which now matches.
            beginMoveRows(parent, static_cast<int>(later), static_cast<int>(later), parent,
                          static_cast<int>(position));
            auto moved = std::move(node->children[later]);
            node->children.erase(node->children.begin() + static_cast<std::ptrdiff_t>(later));
            node->children.insert(node->children.begin() + static_cast<std::ptrdiff_t>(position),
                                  std::move(moved));
            endMoveRows();
            continue;
        }
        // A run of entries that have no node yet.
        std::size_t end = i + 1;
        // The run of new entries stops at the next entry that already has a node. For example,
        // children A C and entries A B C: A matches, then B is inserted alone at row 1, then C
        // matches.
        while (end < entries.size() && present.count(Identity(entries[end])) == 0) {
            ++end;
        }
        beginInsertRows(parent, static_cast<int>(position),
                        static_cast<int>(position + end - i - 1));
        std::vector<std::unique_ptr<FolderNode>> added;
        for (std::size_t k = i; k < end; ++k) {
            auto child = std::make_unique<FolderNode>();
            child->entry = entries[k];
            child->parent = node;
            Remember(child.get());
            added.push_back(std::move(child));
        }
        node->children.insert(node->children.begin() + static_cast<std::ptrdiff_t>(position),
                              std::make_move_iterator(added.begin()),
                              std::make_move_iterator(added.end()));
        endInsertRows();
        // The inserted rows count as in place, so matching goes on after them.
        position += end - i;
        i = end;
    }
}

void FolderItemModel::Changed(const FolderNode* node) {
    const QModelIndex index = IndexOf(node);
    // Changes to the root or to null are ignored.
    if (index.isValid()) {
        emit dataChanged(index, index);
    }
}

QModelIndex FolderItemModel::index(int row, int column, const QModelIndex& parent) const {
    const FolderNode* node = parent.isValid() ? Node(parent) : m_root.get();
    // One column. An invalid parent means the root, and a row out of range gives an invalid index.
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) {
        return {};
    }
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderItemModel::parent(const QModelIndex& child) const {
    const FolderNode* node = Node(child);
    // A top-level node's parent is the root, shown as the invalid index.
    if (node == nullptr || node->parent == m_root.get()) {
        return {};
    }
    return IndexOf(node->parent);
}

int FolderItemModel::rowCount(const QModelIndex& parent) const {
    const FolderNode* node = parent.isValid() ? Node(parent) : m_root.get();
    return static_cast<int>(node->children.size());
}

bool FolderItemModel::hasChildren(const QModelIndex& parent) const {
    const FolderNode* node = parent.isValid() ? Node(parent) : m_root.get();
    if (!node->children.empty()) {
        return true;
    }
    // Not listed yet: it may have some (the mark of a folder not yet opened).
    return node->state != FolderNode::State::Listed && node->error == 0;
}

QVariant FolderItemModel::data(const QModelIndex& index, int role) const {
    const FolderNode* node = Node(index);
    if (node == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(node->entry.name);
    case Qt::DecorationRole:
        return m_icons[static_cast<std::size_t>(node->entry.kind)];
    case Qt::ToolTipRole:
        // With an error, the tip shows the path and the system's text for the error number on the
        // next line.
        if (node->error != 0) {
            return QString::fromStdString(node->entry.path) + QStringLiteral("\n") +
                   QString::fromLocal8Bit(std::strerror(node->error));
        }
        // Computer, having no path, has no tip.
        return node->entry.path.empty() ? QVariant() : QString::fromStdString(node->entry.path);
    case Qt::UserRole:
        // The entry's path, which is empty for Computer.
        return QString::fromStdString(node->entry.path);
    default:
        return {};
    }
}

Qt::ItemFlags FolderItemModel::flags(const QModelIndex& index) const {
    const FolderNode* node = Node(index);
    if (node == nullptr) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Only plain folders can be renamed in place; every row accepts drops.
    if (node->entry.kind == FolderKind::Folder) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

} // namespace ui
