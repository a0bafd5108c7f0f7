/*
 * Runs the file browser's background work. Each listing, album, search, thumbnail or copy job gets
 * its own thread through StartJob, a quit token registered in the store for its kind, and a count
 * in m_running. Starting a job first asks conflicting stores to quit and clears the target table
 * under m_listingLock; a job leaves through EndJob or StopJob, which unregister its token and drop
 * the count. Navigation runs on the UI thread and keeps a back and forward history that
 * StepHistory and Refresh browse again through Rebrowse.
 */
#include "files/browse/BrowseManager.h"

#include "files/browse/IndexingJobs.h"
#include "files/browse/ListingJobs.h"
#include "files/objects/FileObjectRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/TextCase.h"
#include "platform/ThreadChecks.h"

#include <algorithm>

CBrowseManager::CBrowseManager(CFileObjectRegistry& registry, platform::WindowHandle defaultWindow,
                               std::string thumbnailDir)
    : m_registry(registry), m_listing(std::make_unique<CFileObjectRefTable>()),
      m_copies(std::make_unique<CFileObjectRefTable>()), m_defaultWindow(defaultWindow),
      m_desktopName(kDesktopName), m_desktopPath(platform::DesktopDirectory()),
      m_driveListName(kDriveListName), m_thumbnailDir(std::move(thumbnailDir)) {
    ORVANTA_ASSERT_UI_THREAD();
}

CBrowseManager::~CBrowseManager() {
    // Album, search and copy jobs are not told to quit: they run to their end.
    m_stores[kListingStore].QuitAll();
    m_stores[kThumbnailStore].QuitAll();
    // The count covers every kind of job, so this wait also lasts until any untold album, search
    // or copy job ends on its own.
    m_running.IsZeroEvent().Wait();
    // Every job has counted itself out; let their threads finish their last steps.
    std::vector<JobThread> threads;
    {
        std::lock_guard lock(m_threadsMutex);
        // The threads are taken out under the lock and joined without holding it.
        threads.swap(m_threads);
    }
    for (JobThread& job : threads) {
        job.thread.join();
    }
    std::lock_guard lock(m_listingLock);
    m_listing.reset();
    m_copies.reset();
}

// ---- the start, end and stop protocols ----

void CBrowseManager::QuitStores(unsigned quitStores) {
    for (StoreId id : {kThumbnailStore, kListingStore, kAlbumStore, kSearchStore, kCopyStore}) {
        // quitStores is a bit mask with bit n for store id n; for example, 1u << kCopyStore
        // selects the copy store alone.
        if (quitStores & (1u << id)) {
            m_stores[id].QuitAll();
        }
    }
}

void CBrowseManager::ReapFinishedThreads() {
    std::lock_guard lock(m_threadsMutex);
    // stable_partition moves the threads whose job has returned to the end and keeps the running
    // ones in order. Those finished threads are joined and erased, so m_threads does not grow with
    // every job started.
    auto finished = std::stable_partition(m_threads.begin(), m_threads.end(),
                                          [](const JobThread& job) { return !job.done->load(); });
    for (auto it = finished; it != m_threads.end(); ++it) {
        it->thread.join();
    }
    m_threads.erase(finished, m_threads.end());
}

void CBrowseManager::StartJob(StoreId store, unsigned quitStores, CFileObjectRefTable* tableToClear,
                              std::function<void(const Token&)> job) {
    ReapFinishedThreads();
    std::lock_guard lock(m_listingLock);
    QuitStores(quitStores);
    if (tableToClear != nullptr) {
        tableToClear->Clear();
    }
    Token token(new CThreadStore::CQuitThread);
    // Counted before the thread exists, so the destructor's wait includes a job that has not yet
    // begun.
    m_running.Increment();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // A listing job's first step takes the listing lock, which this start
    // holds until the token is registered: no job gets ahead of its registration.
    std::thread thread([job = std::move(job), token, done] {
        job(token);
        // Set after the job returns, which includes its EndJob or StopJob; ReapFinishedThreads
        // relies on this flag.
        done->store(true);
    });
    m_stores[store].Register(thread.get_id(), token);
    // m_threadsMutex is taken while m_listingLock is still held; ReapFinishedThreads takes it
    // alone, before the listing lock.
    std::lock_guard threadsLock(m_threadsMutex);
    m_threads.push_back(JobThread{std::move(thread), std::move(done)});
}

void CBrowseManager::EndJob(const Token& token, CFileObjectRefTable* tableToSort,
                            platform::WindowHandle window, unsigned message) {
    {
        std::lock_guard lock(m_listingLock);
        // Told to quit after its last entry: the successor owns the table now.
        if (token->ShouldQuit()) {
            StopJob(token);
            return;
        }
        // Sorting and posting happen under the listing lock, so no new start can clear the table
        // in the middle of the sort. Message 0 means no message is posted.
        if (tableToSort != nullptr) {
            SortFileObjects(tableToSort->begin(), tableToSort->end());
        }
        if (message != 0) {
            platform::PostMessage(window, message, 1, 0);
        }
    }
    CThreadStore::UnregisterFromOwner(token);
    m_running.Decrement();
}

void CBrowseManager::SetVisibleRows(int first, int last) {
    // Both rows are packed into one relaxed 64-bit value, first in the high half, so a reader
    // never mixes rows from two calls. For example, first 10 and last 25 store 0x0000000A00000019.
    m_visibleRows.store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(first)) << 32 |
                            static_cast<std::uint32_t>(last),
                        std::memory_order_relaxed);
}

std::pair<int, int> CBrowseManager::VisibleRows() const {
    const std::uint64_t rows = m_visibleRows.load(std::memory_order_relaxed);
    return {static_cast<int>(static_cast<std::uint32_t>(rows >> 32)),
            static_cast<int>(static_cast<std::uint32_t>(rows))};
}

// The tail of EndJob without the sort or message, for a job that stops early.
void CBrowseManager::StopJob(const Token& token) {
    CThreadStore::UnregisterFromOwner(token);
    m_running.Decrement();
}

bool CBrowseManager::AnyJobRegistered() const {
    return std::any_of(std::begin(m_stores), std::end(m_stores),
                       [](const CThreadStore& store) { return !store.IsEmpty(); });
}

// ---- navigation ----

bool CBrowseManager::IsThumbnailCache(const std::string& folder) const {
    // The comparison ignores a trailing slash but not case or other spellings of the path. An
    // empty thumbnail folder never matches.
    return !m_thumbnailDir.empty() &&
           platform::WithoutTrailingSlash(folder) == platform::WithoutTrailingSlash(m_thumbnailDir);
}

int CBrowseManager::RefuseThumbnailCache() {
    // After the message, the current location is browsed again. The 0 return is what Rebrowse
    // reads as a refusal.
    platform::ShowMessageBox(kThumbnailCacheMessage, platform::MessageBoxButtons::Ok);
    Refresh();
    return 0;
}

const BrowseLocation* CBrowseManager::CurrentLocation() const {
    ORVANTA_ASSERT_UI_THREAD();
    return m_current;
}

int CBrowseManager::HistoryIndex() const {
    ORVANTA_ASSERT_UI_THREAD();
    return m_historyIndex;
}

int CBrowseManager::HistorySize() const {
    ORVANTA_ASSERT_UI_THREAD();
    return static_cast<int>(m_history.size());
}

const BrowseLocation& CBrowseManager::HistoryAt(int index) const {
    ORVANTA_ASSERT_UI_THREAD();
    ORVANTA_ASSERT_INDEX(index, m_history.size());
    return *m_history[static_cast<size_t>(index)];
}

void CBrowseManager::AddHistory(BrowseLocation location) {
    // Browsing to a new place after stepping back drops the forward entries. With 5 entries at
    // index 2, entries 3 and 4 go and the new one becomes index 3.
    if (m_historyIndex + 1 < static_cast<int>(m_history.size())) {
        m_history.erase(m_history.begin() + (m_historyIndex + 1), m_history.end());
    }
    m_history.push_back(std::make_unique<BrowseLocation>(std::move(location)));
    m_historyIndex = static_cast<int>(m_history.size()) - 1;
    m_current = m_history.back().get();
}

int CBrowseManager::BrowseDriveList() {
    ORVANTA_ASSERT_UI_THREAD();
    StartJob(kListingStore, kQuitListingSide, m_listing.get(),
             [this](const Token& token) { RunDriveListJob(*this, token, m_defaultWindow); });
    return 1;
}

int CBrowseManager::BrowseFolder(const std::string& path, bool addToHistory) {
    ORVANTA_ASSERT_UI_THREAD();
    if (platform::EqualsIgnoringCase(path, m_driveListName)) {
        return BrowseDriveList();
    }
    // The desktop name maps to its folder before the cache test, while the history keeps the name
    // as given.
    std::string folder = platform::EqualsIgnoringCase(path, m_desktopName) ? m_desktopPath : path;
    if (IsThumbnailCache(folder)) {
        return RefuseThumbnailCache();
    }
    if (addToHistory) {
        AddHistory(BrowseLocation{path, BrowseLocation::kFolder, -1, {}});
    }
    // Looked up on the UI thread before the job starts, and captured by value along with the
    // folder.
    const std::int32_t folderId = m_registry.FolderIdForPath(folder);
    StartJob(kListingStore, kQuitListingSide, m_listing.get(),
             [this, folder, folderId](const Token& token) {
                 RunFolderJob(*this, token, m_defaultWindow, folder, folderId);
             });
    return 1;
}

int CBrowseManager::BrowseFolders(const std::vector<std::string>& folders,
                                  platform::WindowHandle window, bool imagesOnly) {
    ORVANTA_ASSERT_UI_THREAD();
    std::vector<std::string> list;
    for (const std::string& folder : folders) {
        // Drive-list entries are skipped. One cache folder refuses the whole request, and no
        // history entry is made.
        if (platform::EqualsIgnoringCase(folder, m_driveListName)) {
            continue;
        }
        list.push_back(platform::EqualsIgnoringCase(folder, m_desktopName) ? m_desktopPath
                                                                           : folder);
        if (IsThumbnailCache(list.back())) {
            return RefuseThumbnailCache();
        }
    }
    StartJob(kListingStore, kQuitListingSide, m_listing.get(),
             [this, list, window, imagesOnly](const Token& token) {
                 RunSeveralFoldersJob(*this, token, window, list, imagesOnly);
             });
    return 1;
}

int CBrowseManager::BrowseAlbum(const AlbumInfo& album) {
    ORVANTA_ASSERT_UI_THREAD();
    AddHistory(BrowseLocation{album.name, BrowseLocation::kAlbum, album.id, album});
    StartAlbumJob(album);
    return 1;
}

void CBrowseManager::StartAlbumJob(const AlbumInfo& album) {
    // Separate from BrowseAlbum so that Rebrowse can restart an album without adding history.
    StartJob(kAlbumStore, kQuitListingSide, m_listing.get(), [this, album](const Token& token) {
        RunAlbumJob(*this, token, m_defaultWindow, album);
    });
}

int CBrowseManager::Search(const std::string& query, bool addToHistory) {
    ORVANTA_ASSERT_UI_THREAD();
    if (addToHistory) {
        AddHistory(BrowseLocation{query, BrowseLocation::kSearch, -1, {}});
    }
    StartJob(kSearchStore, kQuitListingSide, m_listing.get(), [this, query](const Token& token) {
        RunSearchJob(*this, token, m_defaultWindow, query);
    });
    return 1;
}

void CBrowseManager::ShowBasket(const CFileObjectTable& basket, bool addToHistory) {
    ORVANTA_ASSERT_UI_THREAD();
    if (addToHistory) {
        AddHistory(BrowseLocation{kMiniBasketName, BrowseLocation::kBasket, -1, {}});
    }
    // No job is started for the basket. The table is filled directly under the lock once
    // listing-side jobs are told to quit. The copy kept here is what Rebrowse shows when no basket
    // source is set.
    m_lastBasket = basket;
    {
        std::lock_guard lock(m_listingLock);
        QuitStores(kQuitListingSide);
        m_listing->Clear();
        for (const CFileObjectPtr& entry : basket) {
            m_listing->Add(entry);
        }
    }
    platform::PostMessage(m_defaultWindow, platform::kMsgListingReady, 1, 0);
}

void CBrowseManager::StartThumbnails(platform::WindowHandle window) {
    ORVANTA_ASSERT_UI_THREAD();
    // A handle that is no longer a window falls back to the default window.
    const platform::WindowHandle report =
        platform::MessageLoop::Instance().IsWindow(window) ? window : m_defaultWindow;
    // Only earlier thumbnail jobs are told to quit, and no table is cleared.
    StartJob(kThumbnailStore, 1u << kThumbnailStore, nullptr,
             [this, report](const Token& token) { RunThumbnailJob(*this, token, report); });
}

void CBrowseManager::ScanComputer(platform::WindowHandle window,
                                  const std::vector<std::string>& roots) {
    ORVANTA_ASSERT_UI_THREAD();
    StartJob(kListingStore, kQuitListingSide, m_listing.get(),
             [this, window, roots](const Token& token) {
                 RunComputerScanJob(*this, token, window, roots);
             });
}

void CBrowseManager::CopyIntoFolder(platform::WindowHandle window, const std::string& destination,
                                    const CFileObjectTable& sources, bool move) {
    ORVANTA_ASSERT_UI_THREAD();
    std::lock_guard lock(m_listingLock);
    // The report is reset and its total set before the copy thread exists. Listing-side jobs and
    // any earlier copy are told to quit, and m_copies, not m_listing, is cleared.
    m_copyReport = CopyReport{};
    m_copyReport.total = sources.GetCount();
    StartJob(kCopyStore, kQuitListingSide | (1u << kCopyStore), m_copies.get(),
             [this, window, destination, sources, move](const Token& token) {
                 RunCopyJob(*this, token, window, destination, sources, move);
             });
}

void CBrowseManager::SetBasketSource(std::function<CFileObjectTable()> source) {
    ORVANTA_ASSERT_UI_THREAD();
    m_basketSource = std::move(source);
}

void CBrowseManager::StopCopying() {
    std::lock_guard lock(m_listingLock);
    QuitStores(1u << kCopyStore);
}

void CBrowseManager::StopListing() {
    std::lock_guard lock(m_listingLock);
    QuitStores(kQuitListingSide);
}

void CBrowseManager::Rebrowse(const BrowseLocation& location, bool& refused) {
    refused = false;
    // Only a folder can be refused. An album restarts through StartAlbumJob, and the other kinds
    // pass false, so no branch adds history.
    switch (location.kind) {
    case BrowseLocation::kFolder:
        refused = BrowseFolder(location.text, false) == 0;
        break;
    case BrowseLocation::kAlbum:
        StartAlbumJob(location.album);
        break;
    case BrowseLocation::kBasket:
        ShowBasket(m_basketSource ? m_basketSource() : m_lastBasket, false);
        break;
    case BrowseLocation::kSearch:
        Search(location.text, false);
        break;
    }
}

std::string CBrowseManager::StepHistory(int delta) {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_history.empty()) {
        return {};
    }
    // Clamped to the ends: stepping back at index 0 stays at 0 and browses the current place
    // again. The return is empty when the history is empty or the folder was refused.
    m_historyIndex = std::clamp(m_historyIndex + delta, 0, static_cast<int>(m_history.size()) - 1);
    m_current = m_history[static_cast<size_t>(m_historyIndex)].get();
    const BrowseLocation location = *m_current;
    bool refused;
    Rebrowse(location, refused);
    return refused ? std::string() : location.text;
}

void CBrowseManager::Refresh() {
    ORVANTA_ASSERT_UI_THREAD();
    // Does nothing before the first history entry exists.
    if (m_current == nullptr) {
        return;
    }
    const BrowseLocation location = *m_current;
    bool refused;
    Rebrowse(location, refused);
}
