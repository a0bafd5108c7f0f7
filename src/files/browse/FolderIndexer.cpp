#include "files/browse/FolderIndexer.h"

#include "catalogue/Catalog.h"
#include "files/browse/FileSystemEntry.h"
#include "files/browse/ScanExclusions.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "imaging/PictureExtensions.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr std::size_t kLoadersMax = 4;

bool IsSymbolicLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool NamedAsPicture(const CFileObject& object) {
    // Only files named as pictures (or known as images) are decoded: a scan
    // must not read every video, archive and document on the disk.
    return object.isimage || imaging::IsPictureExtension(object.fileName);
}

unsigned long DeviceOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_dev) : 0;
}

} // namespace

// Files handed in walk order to loader threads that read their thumbnails,
// and taken back in the same order once loaded.
class PictureLoads {
public:
    struct Loaded {
        CFileObjectPtr object;
        bool picture = false;
        ThumbnailLoad load = ThumbnailLoad::NoPicture;
    };

    explicit PictureLoads(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i) {
            m_loaders.emplace_back([this] { Load(); });
        }
    }
    ~PictureLoads() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& loader : m_loaders) {
            loader.join();
        }
    }
    PictureLoads(const PictureLoads&) = delete;
    PictureLoads& operator=(const PictureLoads&) = delete;

    std::size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_order.size();
    }

    void Submit(CFileObjectPtr object) {
        auto item = std::make_shared<Item>();
        item->loaded.object = std::move(object);
        {
            std::lock_guard lock(m_mutex);
            m_order.push_back(item);
            m_todo.push_back(std::move(item));
        }
        m_changed.notify_all();
    }

    // Waits for the oldest file handed in (there is one).
    Loaded TakeOldest() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_order.front()->done; });
        Loaded loaded = std::move(m_order.front()->loaded);
        m_order.pop_front();
        return loaded;
    }

private:
    struct Item {
        Loaded loaded;
        bool done = false;
    };

    void Load() {
        for (;;) {
            std::shared_ptr<Item> item;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || !m_todo.empty(); });
                if (m_todo.empty()) {
                    return;
                }
                item = std::move(m_todo.front());
                m_todo.pop_front();
            }
            CFileObject& object = *item->loaded.object;
            item->loaded.picture = NamedAsPicture(object);
            if (item->loaded.picture) {
                item->loaded.load = LoadThumbnail(object, files::GetThumbnailDir());
            }
            {
                std::lock_guard lock(m_mutex);
                item->done = true;
            }
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Item>> m_order; // handed in, not yet taken back
    std::deque<std::shared_ptr<Item>> m_todo;  // not yet picked up by a loader
    bool m_stop = false;
    std::vector<std::thread> m_loaders;
};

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
    return load == ThumbnailLoad::OverLimit ? ThumbnailOutcome::OverLimit : outcome;
}

ThumbnailOutcome SaveThumbnailChanges(CFileObject& object, CCatalog& catalog) {
    const bool made = object.metaModified;
    if (made) {
        catalog.SaveAsset(&object);
        object.metaModified = false;
        object.fileModified = false;
    }
    if (!object.isimage) {
        return ThumbnailOutcome::Failed;
    }
    return made ? ThumbnailOutcome::Made : ThumbnailOutcome::FromCache;
}

CFolderIndexer::CFolderIndexer(CFileObjectRegistry& registry, CCatalog& catalog,
                               std::vector<std::string> exclusions, IndexEvents events)
    : m_registry(registry), m_catalog(catalog), m_exclusions(std::move(exclusions)),
      m_events(std::move(events)),
      m_loads(std::make_unique<PictureLoads>(std::clamp(std::thread::hardware_concurrency(), 1u,
                                                        static_cast<unsigned>(kLoadersMax)))) {}

CFolderIndexer::~CFolderIndexer() = default;

bool CFolderIndexer::Enters(const std::string& path, bool isHidden, unsigned long device) const {
    return !isHidden && !IsSymbolicLink(path) && DeviceOf(path) == device &&
           !IsExcludedFromScan(m_exclusions, path);
}

bool CFolderIndexer::IndexFolder(const std::string& root) {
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
        if (m_events.recorded && !m_events.recorded(loaded.object, outcome)) {
            return false;
        }
    }
    return true;
}

bool CFolderIndexer::Walk(const std::string& folder, std::int32_t folderId) {
    bool ended = false;
    EnumerateFolder(folder, [&](const std::string& name) {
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
        ApplyFileSystemFacts(*object, name, facts);
        if (facts.isFolder) {
            if (Enters(path, facts.isHidden, m_device)) {
                if (m_events.enteringFolder) {
                    m_events.enteringFolder(path);
                }
                if (!Walk(path, m_registry.FolderIdForPath(path))) {
                    ended = true;
                    return false;
                }
            }
            return true;
        }
        if (object->assetId == -1) {
            return true;
        }
        // A few files ahead of what is saved keep every loader busy.
        m_loads->Submit(std::move(object));
        if (!Finish(2 * kLoadersMax)) {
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
                ++count;
            } else if (Enters(path, facts.isHidden, device)) {
                pending.push_back(path);
            }
            return true;
        });
    }
    return count;
}
