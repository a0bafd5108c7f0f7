#include "files/browse/IndexingJobs.h"

#include "catalogue/Catalog.h"
#include "files/browse/FileSystemEntry.h"
#include "files/browse/FolderIndexer.h"
#include "files/browse/JobCatalog.h"
#include "files/browse/ScanExclusions.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Volumes.h"

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kIndexedTableCap = 500;

// Adds to a capped table (cleared when it holds more than 500 entries) and
// posts item-ready with the new index, unless the job was told to quit.
bool AddIndexed(CBrowseManager& manager, const CBrowseManager::Token& token,
                CFileObjectRefTable& table, const CFileObjectPtr& object,
                platform::WindowHandle window) {
    std::lock_guard lock(manager.ListingLock());
    if (token->ShouldQuit()) {
        return false;
    }
    if (table.GetCount() > kIndexedTableCap) {
        table.Clear();
    }
    table.Add(object);
    platform::PostMessage(window, platform::kMsgItemReady,
                          static_cast<std::uintptr_t>(table.GetCount() - 1), 0);
    return true;
}

std::vector<std::string> FixedDriveRoots() {
    std::vector<std::string> roots;
    for (const platform::Volume& volume : platform::ListVolumes()) {
        if (volume.IsFixed()) {
            roots.push_back(volume.mountPoint);
        }
    }
    return roots;
}

} // namespace

namespace {

// The pictures of a listing loaded on several threads and handed back one by
// one: loaders take the next index, read the file's write time and make or
// read its thumbnail; the job saves and reports each one. The rows the grid
// shows go first (CBrowseManager::VisibleRows, asked again at every step, so
// a jump in the grid is followed), the others in listing order.
class OrderedThumbnailLoader {
public:
    OrderedThumbnailLoader(CBrowseManager& manager, const CBrowseManager::Token& token, int count)
        : m_manager(manager), m_token(token), m_slots(static_cast<size_t>(count)) {
        const unsigned loaders = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < loaders; ++i) {
            m_loaders.emplace_back([this] { Load(); });
        }
    }
    ~OrderedThumbnailLoader() {
        for (std::thread& loader : m_loaders) {
            loader.join();
        }
    }

    // Waits for the next entry to report: a loaded one among the visible
    // rows, else the first in listing order not taken yet once it is loaded.
    // Its index, or -1 after the last; the entry is null when it is not one
    // to report.
    std::pair<int, CFileObjectPtr> TakeNext() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto [first, last] = VisibleRange();
            for (int index = first; index <= last; ++index) {
                Slot& slot = m_slots[static_cast<size_t>(index)];
                if (slot.state == Slot::kLoaded) {
                    return Take(index);
                }
            }
            while (m_firstUntaken < static_cast<int>(m_slots.size()) &&
                   m_slots[static_cast<size_t>(m_firstUntaken)].state == Slot::kTaken) {
                ++m_firstUntaken;
            }
            if (m_firstUntaken == static_cast<int>(m_slots.size())) {
                return {-1, CFileObjectPtr()};
            }
            if (m_slots[static_cast<size_t>(m_firstUntaken)].state == Slot::kLoaded) {
                return Take(m_firstUntaken);
            }
            m_readyChanged.wait(lock);
        }
    }

private:
    struct Slot {
        enum State { kWaiting, kLoading, kLoaded, kTaken };
        CFileObjectPtr entry;
        State state = kWaiting;
    };

    // The visible rows within the listing; empty (first > last) for none.
    std::pair<int, int> VisibleRange() const {
        const auto [first, last] = m_manager.VisibleRows();
        const int count = static_cast<int>(m_slots.size());
        if (first < 0 || last < first) {
            return {0, -1};
        }
        return {std::min(first, count), std::min(last, count - 1)};
    }

    std::pair<int, CFileObjectPtr> Take(int index) {
        Slot& slot = m_slots[static_cast<size_t>(index)];
        slot.state = Slot::kTaken;
        return {index, std::move(slot.entry)};
    }

    // The index a loader takes next, -1 when every one is taken. Under m_mutex.
    int Claim() {
        const auto [first, last] = VisibleRange();
        for (int index = first; index <= last; ++index) {
            if (m_slots[static_cast<size_t>(index)].state == Slot::kWaiting) {
                m_slots[static_cast<size_t>(index)].state = Slot::kLoading;
                return index;
            }
        }
        while (m_nextInOrder < static_cast<int>(m_slots.size()) &&
               m_slots[static_cast<size_t>(m_nextInOrder)].state != Slot::kWaiting) {
            ++m_nextInOrder;
        }
        if (m_nextInOrder == static_cast<int>(m_slots.size())) {
            return -1;
        }
        m_slots[static_cast<size_t>(m_nextInOrder)].state = Slot::kLoading;
        return m_nextInOrder++;
    }

    void Load() {
        for (;;) {
            int index;
            {
                std::lock_guard lock(m_mutex);
                index = Claim();
            }
            if (index < 0) {
                return;
            }
            CFileObjectPtr entry;
            {
                std::lock_guard lock(m_manager.ListingLock());
                if (!m_token->ShouldQuit()) {
                    entry = m_manager.ListingTable().GetAt(index);
                }
            }
            if (entry && entry->assetId != -1) {
                ReadWriteTime(*entry);
                LoadPictureThumbnail(*entry);
            } else {
                entry = CFileObjectPtr();
            }
            {
                std::lock_guard lock(m_mutex);
                Slot& slot = m_slots[static_cast<size_t>(index)];
                slot.entry = std::move(entry);
                slot.state = Slot::kLoaded;
            }
            m_readyChanged.notify_all();
        }
    }

    static void ReadWriteTime(CFileObject& entry) {
        int fd = ::open(entry.GetFullPath().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return;
        }
        struct stat st;
        if (::fstat(fd, &st) == 0) {
            entry.SetModified(DateTime::FromTimeT(st.st_mtime));
        }
        ::close(fd);
    }

    CBrowseManager& m_manager;
    const CBrowseManager::Token& m_token;
    std::vector<Slot> m_slots;
    int m_nextInOrder = 0;  // no index before it waits for a loader
    int m_firstUntaken = 0; // every index before it is taken
    std::mutex m_mutex;     // guards m_slots, m_nextInOrder and m_firstUntaken
    std::condition_variable m_readyChanged;
    std::vector<std::thread> m_loaders;
};

} // namespace

void RunThumbnailJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                     platform::WindowHandle window) {
    JobCatalog job(manager.Registry());
    int count;
    {
        std::lock_guard lock(manager.ListingLock());
        count = manager.ListingTable().GetCount();
    }
    {
        OrderedThumbnailLoader loader(manager, token, count);
        while (!token->ShouldQuit()) {
            auto [index, entry] = loader.TakeNext();
            if (index < 0) {
                break;
            }
            if (!entry) {
                continue;
            }
            SaveThumbnailChanges(*entry, job.catalog);
            std::lock_guard lock(manager.ListingLock());
            if (token->ShouldQuit()) {
                break;
            }
            platform::PostMessage(window, platform::kMsgItemReady,
                                  static_cast<std::uintptr_t>(index), 0);
        }
    } // the loaders wind down on the quit flag or the last index
    if (token->ShouldQuit()) {
        manager.StopJob(token);
        return;
    }
    manager.EndJob(token, nullptr, window, 0);
}

void RunComputerScanJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                        platform::WindowHandle window, const std::vector<std::string>& roots) {
    JobCatalog job(manager.Registry());
    IndexEvents events;
    events.shouldStop = [&token] { return token->ShouldQuit(); };
    events.enteringFolder = [window](const std::string& folder) {
        // The receiver owns the path: it goes with the message, and with it when dropped.
        auto announced = std::make_shared<std::string>(folder);
        platform::PostMessage(window, platform::kMsgScanningFolder,
                              reinterpret_cast<std::uintptr_t>(announced.get()), 0, announced);
    };
    events.recorded = [&](const CFileObjectPtr& object, ThumbnailOutcome) {
        return !object->isimage ||
               AddIndexed(manager, token, manager.ListingTable(), object, window);
    };
    CFolderIndexer indexer(manager.Registry(), job.catalog,
                           ScanExclusions(files::GetThumbnailDir()), std::move(events));
    for (const std::string& root : roots.empty() ? FixedDriveRoots() : roots) {
        {
            std::lock_guard lock(manager.ListingLock());
            if (token->ShouldQuit()) {
                break;
            }
            manager.ListingTable().Clear();
        }
        struct stat st;
        if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            continue;
        }
        CFileObjectPtr drive = manager.Registry().GetFileObject(root, 0);
        drive->SetDrive(true);
        drive->isfolder = true;
        if (!indexer.IndexFolder(root)) {
            break;
        }
    }
    if (token->ShouldQuit()) {
        manager.StopJob(token);
        return;
    }
    manager.EndJob(token, nullptr, window, platform::kMsgListingReady);
}
