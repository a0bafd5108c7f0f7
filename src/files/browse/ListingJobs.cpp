#include "files/browse/ListingJobs.h"

#include "catalogue/Catalog.h"
#include "files/browse/FileSystemEntry.h"
#include "files/browse/JobCatalog.h"
#include "files/objects/FileObjectRegistry.h"
#include "imaging/Image.h"
#include "imaging/PictureExtensions.h"
#include "platform/Messages.h"
#include "platform/Volumes.h"

#include <algorithm>
#include <optional>

namespace {

// Adds to the listing unless the job was told to quit. The flag is read
// under the listing lock, which every start holds while it quits and clears:
// a job that lost the table never writes into its successor's listing.
// `fill` writes the object's fields first, under the same lock: a job told
// to quit and its successor list the same files, and must not write one
// object at once, nor while the other compares it in its table.
bool AddToListing(CBrowseManager& manager, const CBrowseManager::Token& token,
                  const CFileObjectPtr& object, const std::function<void(CFileObject&)>& fill) {
    std::lock_guard lock(manager.ListingLock());
    if (token->ShouldQuit()) {
        return false;
    }
    fill(*object);
    CFileObjectRefTable& table = manager.ListingTable();
    if (static_cast<std::size_t>(table.GetCount()) == table.Capacity()) {
        table.Reserve(2 * table.Capacity()); // a folder of thousands: no copy per 64 entries
    }
    table.Add(object);
    return true;
}

// The entries of a folder listed a run at a time: their objects come from
// what the catalogue knows about the folder, and the new ones are recorded
// together on the job's connection (CFileObjectRegistry::GetFileObjects).
class FolderEntries {
public:
    FolderEntries(CBrowseManager& manager, const CBrowseManager::Token& token, CCatalog& catalog,
                  std::string folder)
        : m_manager(manager), m_token(token), m_catalog(catalog), m_folder(std::move(folder)) {}

    // Before the first entry: the folder's id (its row is made when missing).
    void SetFolderId(std::int32_t folderId) {
        m_folderId = folderId;
        m_catalog.ReadFolderAssets(folderId, m_known);
    }
    bool HasFolderId() const { return m_folderId.has_value(); }

    void Add(const std::string& name) {
        std::string path = ChildPath(m_folder, name);
        FileSystemFacts facts;
        if (!ReadFileSystemFacts(path, facts)) {
            return; // deleted while the folder was read
        }
        m_paths.push_back(std::move(path));
        m_pending.push_back({name, facts});
        if (m_pending.size() == kRun) {
            Flush();
        }
    }

    // Lists what is pending (Add does it every run of entries), unless the
    // job was told to quit.
    void Flush() {
        if (m_pending.empty()) {
            return;
        }
        std::vector<CFileObjectPtr> objects =
            m_manager.Registry().GetFileObjects(m_paths, *m_folderId, m_known, m_catalog);
        for (size_t i = 0; i < objects.size(); ++i) {
            const Pending& pending = m_pending[i];
            if (!AddToListing(m_manager, m_token, objects[i], [&](CFileObject& entry) {
                    ApplyFileSystemFacts(entry, pending.name, pending.facts);
                })) {
                break;
            }
        }
        m_paths.clear();
        m_pending.clear();
    }

private:
    // Enough to make one write group of a first visit worth it, few enough
    // that the listing lock and the catalogue's write lock are held briefly.
    static constexpr size_t kRun = 256;
    struct Pending {
        std::string name;
        FileSystemFacts facts;
    };

    CBrowseManager& m_manager;
    const CBrowseManager::Token& m_token;
    CCatalog& m_catalog;
    std::string m_folder;
    std::optional<std::int32_t> m_folderId;
    FolderAssets m_known;
    std::vector<std::string> m_paths;
    std::vector<Pending> m_pending;
};

// Walks a folder's entries, checking the quit flag before each. False when
// the job was told to quit.
bool ListFolder(const CBrowseManager::Token& token, const std::string& folder,
                const std::function<void(const std::string&)>& list) {
    bool quit = false;
    EnumerateFolder(folder, [&](const std::string& name) {
        if (token->ShouldQuit()) {
            quit = true;
            return false;
        }
        list(name);
        return true;
    });
    return !quit;
}

// False when the job was told to quit before it began: a job that starts
// late must not clear the listing its successor is filling.
bool ClearListing(CBrowseManager& manager, const CBrowseManager::Token& token) {
    std::lock_guard lock(manager.ListingLock());
    if (token->ShouldQuit()) {
        return false;
    }
    manager.ListingTable().Clear();
    return true;
}

} // namespace

bool IsPictureFile(const std::string& path) {
    if (!imaging::IsPictureExtension(path)) {
        return false;
    }
    CxImage image;
    return image.LoadFileReduced(path, 1, 1);
}

void RunDriveListJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                     platform::WindowHandle window) {
    if (!ClearListing(manager, token)) {
        manager.StopJob(token);
        return;
    }
    for (const platform::Volume& volume : platform::ListVolumes()) {
        if (token->ShouldQuit()) {
            manager.StopJob(token);
            return;
        }
        CFileObjectPtr drive = manager.Registry().GetFileObject(volume.mountPoint, 0);
        AddToListing(manager, token, drive, [&](CFileObject& entry) {
            entry.fileName = volume.mountPoint;
            entry.SetDrive(true);
            entry.isfolder = true;
            entry.SetHidden(false);
            entry.SetSystem(false);
            entry.SetReadOnly(false);
            entry.SetSize(0);
        });
    }
    manager.EndJob(token, &manager.ListingTable(), window, platform::kMsgListingReady);
}

void RunFolderJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                  platform::WindowHandle window, const std::string& folder, std::int32_t folderId) {
    if (!ClearListing(manager, token)) {
        manager.StopJob(token);
        return;
    }
    JobCatalog job(manager.Registry());
    FolderEntries entries(manager, token, job.catalog, folder);
    entries.SetFolderId(folderId);
    if (!ListFolder(token, folder, [&](const std::string& name) { entries.Add(name); })) {
        manager.StopJob(token);
        return;
    }
    entries.Flush();
    manager.EndJob(token, &manager.ListingTable(), window, platform::kMsgListingReady);
}

void RunSeveralFoldersJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                          platform::WindowHandle window, const std::vector<std::string>& folders,
                          bool imagesOnly) {
    if (!ClearListing(manager, token)) {
        manager.StopJob(token);
        return;
    }
    JobCatalog job(manager.Registry());
    // A folder given twice is listed once.
    std::vector<std::string> listed;
    for (const std::string& folder : folders) {
        if (std::find(listed.begin(), listed.end(), folder) != listed.end()) {
            continue;
        }
        listed.push_back(folder);
        FolderEntries entries(manager, token, job.catalog, folder);
        const bool completed = ListFolder(token, folder, [&](const std::string& name) {
            if (imagesOnly && !IsPictureFile(ChildPath(folder, name))) {
                return;
            }
            // The folder gets its catalogue row with its first listed entry.
            if (!entries.HasFolderId()) {
                entries.SetFolderId(manager.Registry().FolderIdForPath(folder));
            }
            entries.Add(name);
        });
        if (!completed) {
            manager.StopJob(token);
            return;
        }
        entries.Flush();
    }
    manager.EndJob(token, &manager.ListingTable(), window, platform::kMsgListingReady);
}

void RunAlbumJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                 platform::WindowHandle window, const AlbumInfo& album) {
    if (!ClearListing(manager, token)) {
        manager.StopJob(token);
        return;
    }
    JobCatalog job(manager.Registry());
    {
        std::lock_guard lock(manager.ListingLock());
        if (token->ShouldQuit()) {
            // Replaced before it began: the table is the successor's.
        } else if (album.system != 0) {
            job.listing.RunIdQuery(album.search, manager.ListingTable());
        } else if (album.automatic != 0) {
            job.listing.QuickSearch(album.search, manager.ListingTable());
        } else {
            job.listing.ListAlbumAssets(album.id, manager.ListingTable());
        }
    }
    manager.EndJob(token, &manager.ListingTable(), window, platform::kMsgListingReady);
}

void RunSearchJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                  platform::WindowHandle window, const std::string& query) {
    if (!ClearListing(manager, token)) {
        manager.StopJob(token);
        return;
    }
    JobCatalog job(manager.Registry());
    {
        std::lock_guard lock(manager.ListingLock());
        if (!token->ShouldQuit()) {
            job.listing.QuickSearch(query, manager.ListingTable());
        }
    }
    manager.EndJob(token, &manager.ListingTable(), window, platform::kMsgListingReady);
}
