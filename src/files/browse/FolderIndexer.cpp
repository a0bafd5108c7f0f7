/*
 * Walks a folder tree depth-first within one device and gets a file object for each entry. Each
 * file that has a catalogue asset goes to a pool of picture loaders. Loaded thumbnails are saved
 * to the catalogue in the order they were submitted and reported through the `recorded` event.
 * Walk keeps the loaders at most 2 * kThreadsMax files ahead of what Finish has saved, and
 * IndexFolder drains what is left. Hidden folders, symbolic links, folders on another device and
 * excluded paths are never entered. CountFiles follows the same rule to count the files a walk
 * would meet.
 */
#include "files/browse/FolderIndexer.h"

#include "catalogue/Catalog.h"
#include "files/browse/FileSystemEntry.h"
#include "files/browse/PictureLoads.h"
#include "files/browse/ScanExclusions.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "imaging/PictureExtensions.h"

#include <algorithm>
#include <sys/stat.h>
#include <thread>

namespace {

bool IsSymbolicLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

unsigned long DeviceOf(const std::string& path) {
    struct stat st;
    // Gives 0 when lstat fails, so a folder that vanished only matches a device that also read as
    // 0.
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_dev) : 0;
}

} // namespace

// True whenever the object is named as a picture; the outcome of the thumbnail load itself is
// ignored.
bool LoadPictureThumbnail(CFileObject& object) {
    if (!NamedAsPicture(object)) {
        return false;
    }
    LoadThumbnail(object, files::GetThumbnailDir());
    return true;
}

ThumbnailOutcome MakeThumbnailAndSave(CFileObject& object, CCatalog& catalog) {
    if (!NamedAsPicture(object)) {
        return ThumbnailOutcome::NotAPicture;
    }
    const ThumbnailLoad load = LoadThumbnail(object, files::GetThumbnailDir());
    const ThumbnailOutcome outcome = SaveThumbnailChanges(object, catalog);
    // An over-limit load is reported as OverLimit whatever the save returned, even Failed.
    return load == ThumbnailLoad::OverLimit ? ThumbnailOutcome::OverLimit : outcome;
}

ThumbnailOutcome SaveThumbnailChanges(CFileObject& object, CCatalog& catalog) {
    // Only an object whose metadata changed is written to the catalogue. Both modified flags are
    // then cleared, so a second call writes nothing.
    const bool made = object.metaModified;
    if (made) {
        catalog.SaveAsset(&object);
        object.metaModified = false;
        object.fileModified = false;
    }
    // A file that is not an image gives Failed even after its asset was saved.
    if (!object.isimage) {
        return ThumbnailOutcome::Failed;
    }
    return made ? ThumbnailOutcome::Made : ThumbnailOutcome::FromCache;
}

CFolderIndexer::CFolderIndexer(CFileObjectRegistry& registry, CCatalog& catalog,
                               std::vector<std::string> exclusions, IndexEvents events)
    : m_registry(registry), m_catalog(catalog), m_exclusions(std::move(exclusions)),
      m_events(std::move(events)),
      m_loads(std::make_unique<PictureLoads>(PictureLoads::DefaultThreads())) {}

CFolderIndexer::~CFolderIndexer() = default;

bool CFolderIndexer::Enters(const std::string& path, bool isHidden, unsigned long device) const {
    // lstat's device is used, so a mount point below the root is not entered. A link is refused
    // here even though ReadFileSystemFacts followed it to a folder.
    return !isHidden && !IsSymbolicLink(path) && DeviceOf(path) == device &&
           !IsExcludedFromScan(m_exclusions, path);
}

bool CFolderIndexer::IndexFolder(const std::string& root) {
    // Set once per IndexFolder; every level of Walk's recursion compares its subfolders with it.
    m_device = DeviceOf(root);
    const bool walked = Walk(root, m_registry.FolderIdForPath(root));
    // What is still loading is saved; reported only while the walk goes on.
    const bool reported = walked && Finish(0);
    while (m_loads->Count() > 0) {
        PictureLoads::Loaded loaded = m_loads->TakeOldest();
        if (loaded.picture) {
            SaveThumbnailChanges(*loaded.object, m_catalog);
        }
    }
    return reported;
}

bool CFolderIndexer::Finish(std::size_t ahead) {
    while (m_loads->Count() > ahead) {
        PictureLoads::Loaded loaded = m_loads->TakeOldest();
        ThumbnailOutcome outcome = ThumbnailOutcome::NotAPicture;
        if (loaded.picture) {
            outcome = SaveThumbnailChanges(*loaded.object, m_catalog);
            if (loaded.load == ThumbnailLoad::OverLimit) {
                outcome = ThumbnailOutcome::OverLimit;
            }
        }
        // With no `recorded` handler, loads are only saved. A false return stops draining at once
        // and leaves the rest to IndexFolder's loop.
        if (m_events.recorded && !m_events.recorded(loaded.object, outcome)) {
            return false;
        }
    }
    return true;
}

bool CFolderIndexer::Walk(const std::string& folder, std::int32_t folderId) {
    bool ended = false;
    EnumerateFolder(folder, [&](const std::string& name) {
        // Checked before each entry at every depth, so a stop takes effect between entries.
        if (m_events.shouldStop && m_events.shouldStop()) {
            ended = true;
            return false;
        }
        const std::string path = ChildPath(folder, name);
        FileSystemFacts facts;
        if (!ReadFileSystemFacts(path, facts)) {
            return true; // gone meanwhile
        }
        CFileObjectPtr object = m_registry.GetFileObject(path, folderId);
        // The facts are applied even to folders and to objects without an asset.
        ApplyFileSystemFacts(*object, name, facts);
        if (facts.isFolder) {
            if (Enters(path, facts.isHidden, m_device)) {
                if (m_events.enteringFolder) {
                    m_events.enteringFolder(path);
                }
                // Each subfolder gets its own folder id. A stop deep inside returns false through
                // every level above it.
                if (!Walk(path, m_registry.FolderIdForPath(path))) {
                    ended = true;
                    return false;
                }
            }
            return true;
        }
        // An object with asset id -1 has no catalogue record, so it is neither loaded nor
        // reported.
        if (object->assetId == -1) {
            return true;
        }
        // A few files ahead of what is saved keep every loader busy.
        m_loads->Submit(std::move(object));
        // If kThreadsMax were 4, a ninth pending load would make Finish save and report the
        // oldest, leaving 8 in flight.
        if (!Finish(2 * PictureLoads::kThreadsMax)) {
            ended = true;
            return false;
        }
        return true;
    });
    return !ended;
}

std::size_t CFolderIndexer::CountFiles(const std::string& root) const {
    std::size_t count = 0;
    const unsigned long device = DeviceOf(root);
    // An explicit stack replaces Walk's recursion; the visiting order differs, but the same
    // folders are entered. `shouldStop` is never consulted here.
    std::vector<std::string> pending{root};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        EnumerateFolder(folder, [&](const std::string& name) {
            const std::string path = ChildPath(folder, name);
            FileSystemFacts facts;
            if (!ReadFileSystemFacts(path, facts)) {
                return true;
            }
            if (!facts.isFolder) {
                // Every non-folder entry is counted, including system entries and files that Walk
                // skips for lacking an asset.
                ++count;
            } else if (Enters(path, facts.isHidden, device)) {
                pending.push_back(path);
            }
            return true;
        });
    }
    return count;
}
