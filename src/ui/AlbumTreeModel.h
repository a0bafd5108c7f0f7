#pragma once

// The albums of the album tree as read from the catalogue: one node per
// album with its record, nested as the albums are, and the rules that the
// tree's commands and drops follow (which album may be dragged, which takes
// files or another album, which offers the album commands). Plain C++,
// used on the user-interface thread with that thread's catalogue.

#include "catalogue/AlbumInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCatalog;

namespace ui {

struct AlbumNode {
    AlbumInfo album;
    AlbumNode* parent = nullptr; // null for the top level's root
    std::vector<std::unique_ptr<AlbumNode>> children;

    // The node's place among its parent's children (0 for the root).
    int Row() const;
    int Depth() const; // 0 for a top-level album
};

// What the album dialog edits.
struct AlbumProperties {
    std::string name;
    std::string description;
    bool published = false;
    std::int32_t privacy = 0; // serverprivacy, 0..4
    friend bool operator==(const AlbumProperties&, const AlbumProperties&) = default;
};

inline constexpr int kAlbumNameMax = 32;         // characters
inline constexpr int kAlbumDescriptionMax = 255; // characters
inline constexpr int kAlbumPrivacyLevels = 5;

// An album name as it may be stored: control characters become spaces,
// spaces at either end go, at most 32 characters. Empty means no name.
std::string CleanAlbumName(const std::string& name);
// A description: control characters other than line breaks and tabs
// become spaces, at most 255 characters.
std::string CleanAlbumDescription(const std::string& description);
// Both, and a privacy level outside 0..4 as 0.
AlbumProperties CleanAlbumProperties(const AlbumProperties& properties);

// The image of an album: 0 not published, 2 published with changes (the
// album was edited or holds changed photos), 1 published.
enum AlbumImage { kAlbumUnpublished = 0, kAlbumPublished = 1, kAlbumPublishedWithChanges = 2 };
int AlbumImageIndex(const AlbumInfo& album);

class AlbumTreeModel {
public:
    AlbumTreeModel();

    // Reads the whole tree from the top level (parent 0) down, children in
    // the catalogue's row order. An album met twice (a catalogue whose
    // parent links loop) is read once, so loading always ends. A failing
    // statement leaves the albums read so far.
    void Load(CCatalog& catalog);

    // The invisible root whose children are the top-level albums.
    AlbumNode& Root() { return *m_root; }
    const AlbumNode& Root() const { return *m_root; }
    AlbumNode* Find(std::int32_t albumId) const;
    int Count() const;

    // The first album in tree order that is not a system album (the one the
    // first-album tip points at), and the first such album that is
    // published with changes (the time-to-sync tip's).
    AlbumNode* FirstAlbum() const { return m_firstAlbum; }
    AlbumNode* FirstPublishedWithChanges() const { return m_firstChanged; }
    void SetPublishedWithChanges(AlbumNode* node) { m_firstChanged = node; }

    // ---- Rules ----
    // Insert, Edit, Delete and Publish act on an album that is not a system album.
    static bool OffersAlbumCommands(const AlbumNode* current);
    // The parent of an album made with "Insert Album": the current album, or
    // the top level for a system album or none.
    static std::int32_t ParentForNewAlbum(const AlbumNode* current);
    static bool CanDrag(const AlbumNode* node);
    // Files are linked to an album that is neither a system album nor an
    // automatic one (those list what their search finds).
    static bool AcceptsFiles(const AlbumNode* target);
    // An album may go into an album that accepts files, or to the top level
    // (target null), but never into itself or one of its own descendants.
    static bool AcceptsAlbum(const AlbumNode* dragged, const AlbumNode* target);
    static bool IsSelfOrDescendant(const AlbumNode* node, const AlbumNode* ancestor);

    // Moves an album under `targetId` (0: the top level) after checking the
    // rules against the catalogue as it is now, not against a tree that may
    // have been read before someone else changed it. False when refused.
    static bool MoveAlbumChecked(CCatalog& catalog, std::int32_t albumId, std::int32_t targetId);

private:
    std::unique_ptr<AlbumNode> m_root;
    AlbumNode* m_firstAlbum = nullptr;
    AlbumNode* m_firstChanged = nullptr;
};

} // namespace ui
