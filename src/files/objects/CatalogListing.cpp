#include "files/objects/CatalogListing.h"

#include "files/objects/FileObjectRegistry.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr size_t kBatch = 500;

// Whether listed files are still on disk. A folder holding many of the
// hits is read once (its names, from the directory); in the others each file
// is asked from a descriptor of its folder, one path component instead of
// the whole path. Names the directory gives as links (or without a type) are
// asked too, as a broken link is no file.
class FilesOnDisk {
public:
    FilesOnDisk() = default;
    FilesOnDisk(const FilesOnDisk&) = delete;
    FilesOnDisk& operator=(const FilesOnDisk&) = delete;
    ~FilesOnDisk() { CloseAll(); }

    // Before asking: one more hit expected in the folder.
    void Expect(std::int32_t folderId) { ++m_expected[folderId]; }

    bool Exists(std::int32_t folderId, const std::string& folder, const std::string& name) {
        struct stat st;
        Folder* open = Open(folderId, folder);
        if (open == nullptr) {
            return ::stat((folder + name).c_str(), &st) == 0;
        }
        if (open->read) {
            auto found = open->names.find(name);
            if (found == open->names.end()) {
                return false;
            }
            if (found->second) {
                return true; // a file or a folder, not a link
            }
        }
        return ::fstatat(open->fd, name.c_str(), &st, 0) == 0;
    }

private:
    static constexpr std::size_t kOpenFolders = 16;
    // A folder is read once it is expected to hold this many hits, and they
    // make up an eighth of its names or more.
    static constexpr std::size_t kReadFrom = 32;

    struct Folder {
        int fd = -1;
        bool read = false;
        // Name -> true when the directory says it is no link.
        std::unordered_map<std::string, bool> names;
    };

    Folder* Open(std::int32_t folderId, const std::string& folder) {
        if (folder.empty()) {
            return nullptr; // a relative name: as the path is given
        }
        if (auto found = m_open.find(folderId); found != m_open.end()) {
            return &found->second;
        }
        if (m_open.size() == kOpenFolders) {
            CloseAll();
        }
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        Folder& open = m_open[folderId];
        open.fd = fd;
        const std::size_t hits = m_expected[folderId];
        struct stat st;
        // A directory's size in bytes gives the number of its names within
        // a factor of about two (a few dozen bytes each).
        if (hits >= kReadFrom && ::fstat(fd, &st) == 0 &&
            hits * 8 >= static_cast<std::size_t>(st.st_size) / 32) {
            ReadNames(open);
        }
        return &open;
    }

    static void ReadNames(Folder& open) {
        const int fd = ::dup(open.fd);
        DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
        if (dir == nullptr) {
            if (fd >= 0) {
                ::close(fd);
            }
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const bool plain = entry->d_type == DT_REG || entry->d_type == DT_DIR;
            open.names.emplace(entry->d_name, plain);
        }
        ::closedir(dir);
        open.read = true;
    }

    void CloseAll() {
        for (auto& [id, open] : m_open) {
            ::close(open.fd);
        }
        m_open.clear();
    }

    std::unordered_map<std::int32_t, std::size_t> m_expected;
    std::unordered_map<std::int32_t, Folder> m_open;
};

} // namespace

void CCatalogListing::ListAssets(const std::vector<std::int32_t>& sortedIds,
                                 CFileObjectTable& table) {
    table.Reserve(static_cast<std::size_t>(table.GetCount()) + sortedIds.size());
    FilesOnDisk disk;
    std::int32_t folderId = -1;
    std::string folder;
    for (size_t first = 0; first < sortedIds.size(); first += kBatch) {
        const std::span<const std::int32_t> batch(sortedIds.data() + first,
                                                  std::min(kBatch, sortedIds.size() - first));
        std::vector<ListedAssetRow> rows;
        if (!m_catalog.ReadListedAssets(batch, rows)) {
            return; // the listing ends with the objects added so far
        }
        for (const ListedAssetRow& row : rows) {
            disk.Expect(row.folderId);
        }
        std::vector<CFileObjectPtr> listed;
        std::vector<CFileObjectPtr> gone;
        for (ListedAssetRow& row : rows) {
            // Ids in order keep a folder's files together.
            if (row.folderId != folderId) {
                folderId = row.folderId;
                folder = m_registry.FolderPathForId(folderId);
            }
            CFileObjectPtr object =
                m_registry.GetFileObject(folder + row.fileName, row.folderId, true);
            object->assetId = row.id;
            object->isfolder = row.isfolder;
            if (!disk.Exists(row.folderId, folder, row.fileName)) {
                gone.push_back(std::move(object));
                continue;
            }
            object->timesynced.ParseDateTime(row.timesynced);
            object->timescanned.ParseDateTime(row.timescanned);
            object->isimage = row.isimage;
            if (row.imageRead) {
                object->TakeImageRow(std::move(row.image));
            }
            listed.push_back(std::move(object));
        }
        if (!gone.empty()) {
            // Files gone from disk leave the catalogue and every album, the
            // batch's together (the registry is not called meanwhile).
            CCatalog::WriteGroup removals(m_catalog);
            for (const CFileObjectPtr& object : gone) {
                if (!m_catalog.DeleteAsset(object.get())) {
                    return;
                }
            }
        }
        for (const CFileObjectPtr& object : listed) {
            table.Add(object);
        }
    }
}

void CCatalogListing::ListSearchResults(CFileObjectTable& table) {
    // In id order, which keeps a folder's files together and lets a batch
    // of dense ids be read as one range.
    std::vector<std::int32_t> ids;
    ids.reserve(m_catalog.SearchResults().size());
    for (const auto& [id, ignored] : m_catalog.SearchResults()) {
        ids.push_back(static_cast<std::int32_t>(id));
    }
    std::sort(ids.begin(), ids.end());
    ListAssets(ids, table);
}

void CCatalogListing::QuickSearch(const std::string& text, CFileObjectTable& table) {
    m_catalog.RunSearchTerms(text);
    ListSearchResults(table);
}

void CCatalogListing::RunIdQuery(const std::string& statement, CFileObjectTable& table) {
    m_catalog.RunIdStatement(statement);
    ListSearchResults(table);
}

void CCatalogListing::ListAlbumAssets(std::int32_t albumId, CFileObjectTable& table) {
    std::vector<std::int32_t> ids;
    try {
        CppSQLite3Query query = m_catalog.MainDb().Query(FormatSql(
            "SELECT assets.folderid, assets.filename,assets.id,assets.timesynced,"
            "assets.timescanned,assets.isimage,assets.isfolder FROM assets,assettoalbum WHERE "
            "(assettoalbum.assetid = assets.id) AND (assettoalbum.albumid = %d)",
            albumId));
        for (; !query.IsEnd(); query.Next()) {
            ids.push_back(query.ColumnInt(2));
        }
    } catch (const CppSQLite3Exception&) {
        return;
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ListAssets(ids, table);
}
