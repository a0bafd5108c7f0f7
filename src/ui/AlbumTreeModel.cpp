/*
 * Cleans the text of an album's name, description and privacy before it is stored, and builds the
 * album tree from the catalogue. Load reads the albums from the top level down and then records
 * the first ordinary album and the first one published with changes. The static rules let the tree
 * decide which album may be dragged, which takes files or another album, and which offers the
 * album commands. MoveAlbumChecked loads a fresh tree from the catalogue and applies those same
 * rules before it moves anything. Load replaces the whole tree, so any AlbumNode pointer taken
 * from an earlier load no longer points into the tree.
 */
#include "ui/AlbumTreeModel.h"

#include "catalogue/Catalog.h"
#include "platform/Utf8.h"
#include "ui/TreeRow.h"

#include <algorithm>
#include <unordered_set>

namespace ui {
namespace {

// At most `limit` characters (UTF-8 sequences; a stray byte counts as one),
// control characters as spaces unless `keep` says otherwise.
std::string CleanText(const std::string& text, int limit, bool keepLineBreaks) {
    // Each pass of the loop takes one whole UTF-8 sequence and counts it as one character. The
    // loop ends at the end of the text or at `limit`, so a multi-byte character is never split.
    std::string out;
    int characters = 0;
    for (std::size_t pos = 0; pos < text.size() && characters < limit; ++characters) {
        const std::size_t length =
            std::max<std::size_t>(1, platform::Utf8SequenceLength(text, pos));
        // Only the lead byte is tested, and the lead byte of a multi-byte sequence is 0x80 or
        // above. So only single-byte controls (below 0x20, and 0x7F) are replaced. For example,
        // "a\tb" gives "a b" unless line breaks are kept.
        const auto lead = static_cast<unsigned char>(text[pos]);
        const bool lineBreak = lead == '\n' || lead == '\t';
        if ((lead < 0x20 || lead == 0x7F) && !(keepLineBreaks && lineBreak)) {
            out.push_back(' ');
        } else {
            out.append(text, pos, length);
        }
        pos += length;
    }
    return out;
}

// Only the space character is trimmed, not other whitespace. Text that is empty or all spaces
// gives "".
std::string TrimSpaces(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    // The length runs from the first kept character to the last, inclusive. For example, "  ab "
    // gives first 2, last 3, length 2, so "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

// The huge limit on the first pass only turns controls into spaces. The last trim is needed
// because a cut at 32 characters may end on a space, as a 40-character name with a space at its
// 32nd character would.
std::string CleanAlbumName(const std::string& name) {
    // Cut after trimming, so leading spaces do not take the name's room.
    return TrimSpaces(CleanText(TrimSpaces(CleanText(name, 1 << 30, false)), kAlbumNameMax, false));
}

// Unlike a name, a description is not trimmed, and it keeps its newlines and tabs.
std::string CleanAlbumDescription(const std::string& description) {
    return CleanText(description, kAlbumDescriptionMax, true);
}

// `published` is copied as it is. Only the name, the description and the privacy level are
// cleaned.
AlbumProperties CleanAlbumProperties(const AlbumProperties& properties) {
    AlbumProperties clean = properties;
    clean.name = CleanAlbumName(properties.name);
    clean.description = CleanAlbumDescription(properties.description);
    // For example, a privacy of 7 or -1 becomes 0.
    if (clean.privacy < 0 || clean.privacy >= kAlbumPrivacyLevels) {
        clean.privacy = 0;
    }
    return clean;
}

int AlbumNode::Row() const {
    return RowAmongSiblings(*this);
}

int AlbumNode::Depth() const {
    // Counting starts at -1 so the root's own level is not counted. A top-level album (parent is
    // the root, whose parent is null) gets 0, and the root itself gets -1.
    int depth = -1;
    for (const AlbumNode* node = parent; node != nullptr; node = node->parent) {
        ++depth;
    }
    return depth;
}

int AlbumImageIndex(const AlbumInfo& album) {
    // An unpublished album shows as unpublished whatever its edits.
    if (album.published == 0) {
        return kAlbumUnpublished;
    }
    return album.modified != 0 || album.hasPhotoChanges ? kAlbumPublishedWithChanges
                                                        : kAlbumPublished;
}

AlbumTreeModel::AlbumTreeModel() : m_root(std::make_unique<AlbumNode>()) {
    // Id 0 is the parent id the catalogue uses for the top level, so the root stands for it.
    m_root->album.id = 0;
}

void AlbumTreeModel::Load(CCatalog& catalog) {
    m_root = std::make_unique<AlbumNode>();
    m_root->album.id = 0;
    m_firstAlbum = nullptr;
    m_firstChanged = nullptr;
    // Breadth by breadth with a stack of its own: a catalogue may hold
    // chains deeper than the call stack would like.
    std::unordered_set<std::int32_t> seen{0};
    std::vector<AlbumNode*> pending{m_root.get()};
    while (!pending.empty()) {
        AlbumNode* node = pending.back();
        pending.pop_back();
        std::vector<std::unique_ptr<AlbumInfo>> rows;
        // Children are requested by the parent's id, so the root's id 0 fetches the top-level
        // albums.
        catalog.ListChildAlbums(node->album.id, rows);
        for (std::unique_ptr<AlbumInfo>& row : rows) {
            if (!seen.insert(row->id).second) {
                continue;
            }
            auto child = std::make_unique<AlbumNode>();
            child->album = std::move(*row);
            child->parent = node;
            node->children.push_back(std::move(child));
        }
        // Pushing in reverse makes the first child the next one popped, so the first place an
        // album is met follows the catalogue's row order.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            pending.push_back(it->get());
        }
    }
    // The tips' albums, in the order the tree shows them.
    std::vector<AlbumNode*> walk;
    for (auto it = m_root->children.rbegin(); it != m_root->children.rend(); ++it) {
        walk.push_back(it->get());
    }
    // The walk is pre-order, so a node is checked before its children. It stops at the first
    // changed album, by which time the first album has been set too. A system album is skipped,
    // but its children are still walked.
    while (!walk.empty() && m_firstChanged == nullptr) {
        AlbumNode* node = walk.back();
        walk.pop_back();
        if (node->album.system == 0) {
            if (m_firstAlbum == nullptr) {
                m_firstAlbum = node;
            }
            if (AlbumImageIndex(node->album) == kAlbumPublishedWithChanges) {
                m_firstChanged = node;
            }
        }
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            walk.push_back(it->get());
        }
    }
}

AlbumNode* AlbumTreeModel::Find(std::int32_t albumId) const {
    // The root is skipped, so Find(0) returns null rather than the root.
    std::vector<AlbumNode*> walk{m_root.get()};
    while (!walk.empty()) {
        AlbumNode* node = walk.back();
        walk.pop_back();
        if (node != m_root.get() && node->album.id == albumId) {
            return node;
        }
        for (const auto& child : node->children) {
            walk.push_back(child.get());
        }
    }
    return nullptr;
}

int AlbumTreeModel::Count() const {
    int count = 0;
    std::vector<const AlbumNode*> walk{m_root.get()};
    while (!walk.empty()) {
        const AlbumNode* node = walk.back();
        walk.pop_back();
        // Each node adds its children, so the root itself is not counted. An empty tree gives 0.
        count += static_cast<int>(node->children.size());
        for (const auto& child : node->children) {
            walk.push_back(child.get());
        }
    }
    return count;
}

bool AlbumTreeModel::OffersAlbumCommands(const AlbumNode* current) {
    // The `parent` test excludes the invisible root, and null gives false.
    return current != nullptr && current->parent != nullptr && current->album.system == 0;
}

std::int32_t AlbumTreeModel::ParentForNewAlbum(const AlbumNode* current) {
    return OffersAlbumCommands(current) ? current->album.id : 0;
}

bool AlbumTreeModel::CanDrag(const AlbumNode* node) {
    return OffersAlbumCommands(node);
}

bool AlbumTreeModel::AcceptsFiles(const AlbumNode* target) {
    return OffersAlbumCommands(target) && target->album.automatic == 0;
}

bool AlbumTreeModel::IsSelfOrDescendant(const AlbumNode* node, const AlbumNode* ancestor) {
    // The walk starts at `node` itself, so an album counts as its own descendant.
    for (const AlbumNode* at = node; at != nullptr; at = at->parent) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

bool AlbumTreeModel::AcceptsAlbum(const AlbumNode* dragged, const AlbumNode* target) {
    if (!CanDrag(dragged)) {
        return false;
    }
    if (target == nullptr) {
        return true; // empty space: the top level
    }
    // For example, dragging album A onto its child B: B's parent chain reaches A, so the drop is
    // refused. A system album, an automatic album or the root as target is refused through
    // AcceptsFiles.
    return AcceptsFiles(target) && !IsSelfOrDescendant(target, dragged);
}

bool AlbumTreeModel::MoveAlbumChecked(CCatalog& catalog, std::int32_t albumId,
                                      std::int32_t targetId) {
    // A fresh tree, so an album that was moved or deleted elsewhere since the view last loaded is
    // checked as it is now.
    AlbumTreeModel now;
    now.Load(catalog);
    const AlbumNode* dragged = now.Find(albumId);
    const AlbumNode* target = targetId == 0 ? nullptr : now.Find(targetId);
    // A nonzero target that is gone refuses the move rather than sending the album to the top
    // level.
    if (dragged == nullptr || (targetId != 0 && target == nullptr) ||
        !AcceptsAlbum(dragged, target)) {
        return false;
    }
    catalog.MoveAlbum(albumId, targetId);
    return true;
}

} // namespace ui
