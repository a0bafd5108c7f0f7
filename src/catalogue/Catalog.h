#pragma once

// The catalogue object: one per thread that uses the catalogue, never
// shared. It holds two connections to the catalogue file: the search
// connection (opened by the constructor, quick-search statements, no
// synchronous flushes) and the main connection (opened by OpenMain, every
// other operation). Each operation catches the layer's exception itself,
// stops at the failing statement and returns its failure value.

#include "catalogue/AlbumInfo.h"
#include "catalogue/AssetRecord.h"
#include "catalogue/CppSQLite3.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace catalogue {

// The path every catalogue object opens unless told otherwise; start-up
// sets it once before any other thread exists.
void SetCatalogPath(const std::string& path);
std::string GetCatalogPath();

// True when the file opens and has the catalogue's tables; otherwise false
// with the database's error text.
bool CheckCatalogueFile(const std::string& path, std::string& error);

} // namespace catalogue

// The asset rows of one folder read at once (CCatalog::ReadFolderAssets).
struct FolderAssets {
    // Keyed by file name; where two rows share a name the lower id counts,
    // as for LookupAsset.
    std::unordered_map<std::string, AssetRecord> byName;
    // The reading connection's data version at the moment of reading (-1:
    // unknown). While it has not changed, no other connection wrote, so a
    // name missing here is missing from the catalogue.
    long long dataVersion = -1;
};

// An asset row as the listings by id read it (CCatalog::ReadListedAssets):
// its stamps as stored (whoever applies them parses them) and, for an image
// whose image row exists, that row and its keyword ids in `image`.
struct ListedAssetRow {
    std::int32_t id = -1;
    std::int32_t folderId = -1;
    std::string fileName;
    std::string timesynced;
    std::string timescanned;
    bool isimage = false;
    bool isfolder = false;
    bool imageRead = false;
    AssetRecord image;
};

class CCatalog {
public:
    CCatalog();
    // A catalogue object made, used and destroyed on one thread (a job's) can
    // say so: its connections then skip SQLite's locking of every call.
    explicit CCatalog(const std::string& path, ConnectionUse use = ConnectionUse::AnyThread);
    CCatalog(const CCatalog&) = delete;
    CCatalog& operator=(const CCatalog&) = delete;
    ~CCatalog();

    bool OpenMain();
    // From now on a commit on the main connection does not wait for the disk:
    // the write-ahead log keeps the catalogue sound if the process dies, and
    // only a power cut could lose the last writes (which the next listing or
    // indexing run records again). Every statement still commits on its own.
    // Only a catalogue in WAL mode is relaxed; false for any other (its
    // commits keep flushing) and on error.
    bool RelaxCommitFlushes();

    // Groups the main connection's statements into one transaction until
    // Commit (or its end): for a run of inserts that would otherwise commit
    // (and write the log) one by one. Every statement stays as it is; a
    // process that dies meanwhile loses only the group. Hold it briefly and
    // use no other connection to the catalogue meanwhile (that one would
    // wait for this one's write lock).
    class WriteGroup {
    public:
        explicit WriteGroup(CCatalog& catalog);
        // Commits what is still open.
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;

        // Whether statements now still join the group: false when it could
        // not begin (each statement commits by itself) and after SQLite gave
        // it up on an error (a full disk): what it held is gone.
        bool Open() const { return m_open && m_db.InTransaction(); }
        // False when the group's statements did not reach the catalogue:
        // the rows they inserted are not there (their ids mean nothing).
        bool Commit();

    private:
        CppSQLite3DB& m_db;
        bool m_open = false;
    };

    // Brings a catalogue at schema version 0 or 1 to version 2. True when the
    // version row was written. A failing step is shown in a message box.
    bool UpgradeSchema();

    // ---- Assets, folders and image metadata (CatalogAssets.cpp) ----
    // "object" is the file object's catalogue record; a null object makes
    // every operation return its failure value without a statement, and so
    // does a record without an asset id (-1) for every operation that would
    // write rows under that id.

    // Finds the asset by (folder id, file name) and reads its row, its image
    // row and keyword ids. False when the folder id is -1, no row matches, or
    // on error.
    bool LookupAsset(AssetRecord* object);
    // Inserts the asset (and the image row of an image); sets the asset id.
    bool InsertAsset(AssetRecord* object);
    // False when any part of it failed: the asset row, or for an image its
    // image row or keyword links.
    bool SaveAsset(AssetRecord* object);
    // The registry's save when the last holder lets go of a changed object.
    bool SaveAssetOnRelease(AssetRecord* object);
    // True when the image row exists and, unless existsOnly, was read.
    bool ReadImage(AssetRecord* object, bool existsOnly);
    bool InsertImage(AssetRecord* object);
    // The insert's result when the image row was missing; true after an
    // update. Either way false when the keyword links could not be written.
    bool SaveImage(AssetRecord* object);
    bool ReadKeywordIds(AssetRecord* object);
    // What LookupAsset reads for every file of a folder (the asset row and,
    // for images, the image row and keyword ids), with one statement for the
    // rows and one for the keyword links instead of three per file: what a
    // folder listing of thousands of known files uses. False, with nothing
    // read, on error.
    bool ReadFolderAssets(std::int32_t folderId, FolderAssets& assets);
    // The rows of the asset ids (ascending; at most a few hundred), with the
    // image rows and keyword ids ReadImage would read: one statement for the
    // rows and one for the links. Ids without a row are left out. False on
    // error.
    bool ReadListedAssets(std::span<const std::int32_t> sortedIds,
                          std::vector<ListedAssetRow>& rows);
    // SQLite's data version of the main connection: it changes whenever
    // another connection (of this process or another) committed a change.
    // -1 on error.
    long long DataVersion();
    void WriteKeywordLinks(AssetRecord* object);
    // Removes the asset, its album and keyword links and its image row; the
    // folder and the keywords stay. False when a statement failed.
    bool DeleteAsset(AssetRecord* object);

    // Empty when unknown or on error.
    std::string LookupFolderPath(std::int32_t folderId);
    // The folder's id, inserting a row for an unknown path; -1 on error.
    std::int32_t LookupFolderId(const std::string& path);
    // The new folder's id; -1 on error.
    std::int32_t InsertFolder(const std::string& path);
    void UpdateFolderPath(std::int32_t folderId, const std::string& path);
    // After a folder moved: every folder row below it (paths starting with
    // oldPrefix, which ends in '/') gets newPrefix in its place.
    void RepathFoldersBelow(const std::string& oldPrefix, const std::string& newPrefix);

    // ---- Albums (CatalogAlbums.cpp) ----

    // Appends one record per child of the parent (0: the top level), in row order.
    void ListChildAlbums(std::int32_t parentId, std::vector<std::unique_ptr<AlbumInfo>>& albums);
    // Fills the record from the album's row; hasPhotoChanges keeps its value.
    // True when the row was found and read.
    bool ReadAlbum(std::int32_t albumId, AlbumInfo& album);
    void InsertAlbum(const std::string& title, const std::string& displayName,
                     const std::string& description, std::int32_t published, std::int32_t privacy,
                     std::int32_t parentId);
    // Every edit marks the album modified.
    void EditAlbum(std::int32_t albumId, const std::string& title, const std::string& displayName,
                   const std::string& description, std::int32_t published, std::int32_t privacy);
    // Publishing flags every member photo; unpublishing flags none.
    void SetAlbumPublished(std::int32_t albumId, bool publish);
    void MoveAlbum(std::int32_t albumId, std::int32_t newParentId);
    // Removes the album, every descendant (system albums excepted) and their
    // memberships; the photos stay.
    void DeleteAlbum(std::int32_t albumId);
    // Only images are linked; anything else is ignored.
    void AddToAlbum(std::int32_t albumId, AssetRecord* object);
    void RemoveFromAlbum(AssetRecord* object, std::int32_t albumId);
    void RemoveFromAllAlbums(AssetRecord* object);
    // Appends the asset's albums whose publication state is `published`.
    void ListAlbumsOfAsset(AssetRecord* object, bool published, std::vector<AlbumRef>& albums);

    // ---- Keywords (CatalogKeywords.cpp) ----

    // The id of the keyword spelt exactly so (letter case counts), inserting
    // it when new; -1 on error.
    std::int32_t LookupKeywordId(const std::string& keyword);
    // Empty when unknown or on error.
    std::string LookupKeywordText(std::int32_t keywordId);
    // The new keyword's id; -1 on error.
    std::int32_t InsertKeyword(const std::string& keyword);

    // ---- Quick search (CatalogSearch.cpp) ----
    // The term statements run on the search connection and add the ids they
    // find to the result set; a failing statement adds nothing.

    void TagSearch(const std::string& term);
    void FileNameSearch(const std::string& term);
    void MetadataSearch(const std::string& term);
    void RatingSearch(int stars, char op);
    void FreeTextSearch(const std::string& term);
    // Empties the result set and runs every term of the search text.
    void RunSearchTerms(const std::string& text);
    // Empties the result set and adds column 0 of every row of the statement.
    void RunIdStatement(const std::string& statement);
    const std::unordered_map<std::uint32_t, std::uint32_t>& SearchResults() const {
        return m_searchResults;
    }

    // The listings of these results and of albums into file objects are
    // CCatalogListing's, in the files library.

    // ---- Read-only look-ups (CatalogQueries.cpp) ----

    // The folder's id, or -1 when it has no row (nothing is inserted).
    std::int32_t FindFolderId(const std::string& path);
    // The asset's two synchronisation marks; false when it has no row.
    bool ReadAssetMarks(std::int32_t assetId, bool& metaModified, bool& fileModified);
    // Members by the album's kind (statement, search text or links); -1 on error.
    int CountAlbumMembers(const AlbumInfo& album);
    // The highest version row (0 with none), -1 when the table cannot be read.
    int SchemaVersion();
    // The highest asset id (0 when empty), -1 on error.
    std::int32_t MaxAssetId();

    const std::string& Path() const { return m_path; }
    CppSQLite3DB& MainDb() { return m_mainDb; }
    CppSQLite3DB& SearchDb() { return m_searchDb; }

private:
    void UpdateImageRow(const AssetRecord& object);
    void UpdateAssetRow(const AssetRecord& object);
    // The links of an image; false when a statement failed (it stops there).
    bool WriteKeywordRows(const AssetRecord& object);
    void MarkMetaModified(std::int32_t assetId);
    void MarkSavedImage(const AssetRecord& object);
    void DeleteAssetRows(std::int32_t assetId);
    void AddSearchResults(const std::string& statement);

    std::string m_path;
    ConnectionUse m_use;
    CppSQLite3DB m_searchDb;
    std::unordered_map<std::uint32_t, std::uint32_t> m_searchResults;
    std::vector<std::string> m_searchPrefixes;
    CppSQLite3DB m_mainDb;
};
