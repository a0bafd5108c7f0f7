#pragma once

// The folder tree's items as Qt's view reads them: one node per shown
// folder (the desktop at the top, Home, Pictures and Computer below it,
// the volumes below Computer, child folders below any folder), each with
// its listing state. A folder's children are filled in when their listing
// arrives; a new listing of a folder keeps the nodes of the children still
// there, with everything open below them. User-interface thread.

#include "ui/FolderListing.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ui {

struct FolderNode {
    enum class State { Unlisted, Listing, Listed };

    FolderEntry entry;
    FolderNode* parent = nullptr;
    std::vector<std::unique_ptr<FolderNode>> children;
    State state = State::Unlisted;
    int error = 0;                              // errno of the last listing, 0 when it was read
    std::uint64_t key = 0;                      // names the node to the worker's listing
    std::shared_ptr<FolderEnumerator::Job> job; // the listing running for it

    int Row() const;
};

class FolderItemModel : public QAbstractItemModel {
public:
    FolderItemModel();
    ~FolderItemModel() override;

    // Starts again with only the desktop (not yet listed).
    void Reset(const FolderEntry& desktop);
    FolderNode* Desktop() const;
    FolderNode* Node(const QModelIndex& index) const;
    QModelIndex IndexOf(const FolderNode* node) const;
    FolderNode* FindKey(std::uint64_t key) const;
    // The shown node of a path (the first met, top down), or null.
    FolderNode* FindPath(const std::string& path) const;
    // Every node, top down (the desktop first).
    std::vector<FolderNode*> AllNodes() const;

    // The children become `entries` (in that order). Nodes of entries
    // still there stay (with what is below them); the jobs of nodes that
    // go are handed back so they can be told to quit.
    void SetChildren(FolderNode* node, const std::vector<FolderEntry>& entries,
                     std::vector<std::shared_ptr<FolderEnumerator::Job>>* orphaned);
    void Changed(const FolderNode* node);

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex&) const override { return 1; }
    bool hasChildren(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void Forget(FolderNode* node, std::vector<std::shared_ptr<FolderEnumerator::Job>>* orphaned);
    void Remember(FolderNode* node);
    QIcon IconFor(FolderKind kind) const;

    std::unique_ptr<FolderNode> m_root; // invisible; its one child is the desktop
    std::unordered_map<std::uint64_t, FolderNode*> m_byKey;
    std::uint64_t m_nextKey = 1;
    std::vector<QIcon> m_icons; // by FolderKind
};

} // namespace ui
