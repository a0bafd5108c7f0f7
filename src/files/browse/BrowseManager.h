#pragma once

// Runs the listing jobs behind every navigation and keeps what the main
// window shows: the listing table, the current location and the history.
// Each kind of job has its own thread store; starting a listing quits the
// jobs it replaces without waiting for them, and shutdown waits until no
// job runs. Operations are called on the user-interface thread (debug
// builds check it); the jobs (ListingJobs.h, IndexingJobs.h) fill the
// tables under the listing lock, end through the manager's end and stop
// protocols, and report by posted messages.
//
// Lock order: the listing lock may be held when the registry lock is taken
// (releasing handles, getting file objects), never the reverse.

#include "catalogue/AlbumInfo.h"
#include "files/browse/CopyReport.h"
#include "files/browse/ThreadStore.h"
#include "files/browse/WhenZero.h"
#include "files/objects/FileObject.h"
#include "platform/MessageLoop.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CFileObjectRegistry;

// Where the view is: kind 0 folder (text: its path), 1 album (text: its
// name), 2 mini-basket (text: "Mini Basket"), 3 search (text: the query).
struct BrowseLocation {
    enum Kind : std::int32_t { kFolder = 0, kAlbum = 1, kBasket = 2, kSearch = 3 };

    std::string text;
    std::int32_t kind = kFolder;
    std::int32_t albumId = -1;
    // A copy of the album record, so a location outlives the pane's tree.
    AlbumInfo album;
};

inline constexpr char kMiniBasketName[] = "Mini Basket"; // string 131
inline constexpr char kDriveListName[] = "Computer";
inline constexpr char kDesktopName[] = "Desktop";
inline constexpr char kThumbnailCacheMessage[] =
    "You are attempting to browse the thumbnail cache.\nThis is not supported.";

class CBrowseManager {
public:
    using Token = CThreadStore::Token;

    CBrowseManager(CFileObjectRegistry& registry, platform::WindowHandle defaultWindow,
                   std::string thumbnailDir);
    CBrowseManager(const CBrowseManager&) = delete;
    CBrowseManager& operator=(const CBrowseManager&) = delete;
    // Quits the listing and thumbnail jobs and waits until no job runs.
    ~CBrowseManager();

    // ---- Navigation. The browse operations return 0 when they start nothing. ----
    int BrowseDriveList();
    int BrowseFolder(const std::string& path, bool addToHistory = true);
    // Images only, reported to `window` (a page of the acquire wizard).
    int BrowseFolders(const std::vector<std::string>& folders, platform::WindowHandle window,
                      bool imagesOnly = true);
    int BrowseAlbum(const AlbumInfo& album);
    int Search(const std::string& query, bool addToHistory = true);
    void ShowBasket(const CFileObjectTable& basket, bool addToHistory = true);
    // Thumbnails for the current listing, reported to `window` while it is
    // a window, else to the default window.
    void StartThumbnails(platform::WindowHandle window = 0);
    // Records every file on the fixed drives (or below `roots`) with its
    // thumbnail and metadata, reported to `window` (the first-run dialog).
    void ScanComputer(platform::WindowHandle window, const std::vector<std::string>& roots = {});
    // Copies (or moves) the files into the folder, never overwriting: a file
    // whose name is taken by a different file gets the "- Copy" name, one
    // found there with the same content stays as it is. Each file placed goes
    // to the copy table and is reported to `window` with 1125 (wParam its
    // index in the table, lParam the number of files done with so far);
    // 1124 follows the last. What failed is in CopyResults().
    void CopyIntoFolder(platform::WindowHandle window, const std::string& destination,
                        const CFileObjectTable& sources, bool move);
    // Tells a running copy job to stop after the file it is copying.
    void StopCopying();
    // Tells the listing jobs (a folder listing, the computer scan) and the
    // thumbnail job to stop; none of them reports again.
    void StopListing();
    // Where Back, Forward and Refresh find the basket's current content.
    void SetBasketSource(std::function<CFileObjectTable()> source);

    // Re-browse the previous or next history entry; its text, or "" when a
    // folder browse was refused.
    std::string Back() { return StepHistory(-1); }
    std::string Forward() { return StepHistory(+1); }
    void Refresh();

    // ---- What the window and the jobs read. Take ListingLock() around the tables. ----
    std::recursive_mutex& ListingLock() { return m_listingLock; }
    CFileObjectRefTable& ListingTable() { return *m_listing; }
    CFileObjectRefTable& CopyTable() { return *m_copies; }
    CopyReport& CopyResults() { return m_copyReport; }
    // The location and the history belong to the user-interface thread.
    const BrowseLocation* CurrentLocation() const;
    int HistoryIndex() const;
    int HistorySize() const;
    // index in [0, HistorySize()).
    const BrowseLocation& HistoryAt(int index) const;
    CWhenZero<unsigned char>& RunningCounter() { return m_running; }
    platform::WindowHandle DefaultWindow() const { return m_defaultWindow; }
    CFileObjectRegistry& Registry() { return m_registry; }

    const std::string& DesktopName() const { return m_desktopName; }
    const std::string& DesktopPath() const { return m_desktopPath; }
    const std::string& DriveListName() const { return m_driveListName; }

    // The listing's rows the grid shows now (first and last; -1 for none):
    // the thumbnail job makes and reports theirs first. Any thread.
    void SetVisibleRows(int first, int last);
    std::pair<int, int> VisibleRows() const;

    // Every store at once, for tests and the first-run dialog.
    bool AnyJobRegistered() const;

private:
    // ---- The machinery of the jobs: the start, end and stop protocols. ----
    friend void RunDriveListJob(CBrowseManager&, const Token&, platform::WindowHandle);
    friend void RunFolderJob(CBrowseManager&, const Token&, platform::WindowHandle,
                             const std::string&, std::int32_t);
    friend void RunSeveralFoldersJob(CBrowseManager&, const Token&, platform::WindowHandle,
                                     const std::vector<std::string>&, bool);
    friend void RunAlbumJob(CBrowseManager&, const Token&, platform::WindowHandle,
                            const AlbumInfo&);
    friend void RunSearchJob(CBrowseManager&, const Token&, platform::WindowHandle,
                             const std::string&);
    friend void RunThumbnailJob(CBrowseManager&, const Token&, platform::WindowHandle);
    friend void RunComputerScanJob(CBrowseManager&, const Token&, platform::WindowHandle,
                                   const std::vector<std::string>&);
    friend void RunCopyJob(CBrowseManager&, const Token&, platform::WindowHandle,
                           const std::string&, const CFileObjectTable&, bool);

    enum StoreId {
        kListingStore,
        kAlbumStore,
        kThumbnailStore,
        kSearchStore,
        kCopyStore,
        kStoreCount
    };
    // Bits of the stores a start quits: 1 << StoreId.
    static constexpr unsigned kQuitListingSide = (1u << kThumbnailStore) | (1u << kListingStore) |
                                                 (1u << kAlbumStore) | (1u << kSearchStore);

    // Starts `job` on a thread of its own under the start protocol: quit the
    // stores, clear the table, count the job, register its token.
    void StartJob(StoreId store, unsigned quitStores, CFileObjectRefTable* tableToClear,
                  std::function<void(const Token&)> job);

    // The end of a job that completed: sort the table when asked and post
    // the message unless the job was told to quit meanwhile; then count it out.
    void EndJob(const Token& token, CFileObjectRefTable* tableToSort, platform::WindowHandle window,
                unsigned message);
    // The end of a job that saw its quit flag: nothing is sorted or posted.
    void StopJob(const Token& token);

    struct JobThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    bool IsThumbnailCache(const std::string& folder) const;
    // The answer to browsing the thumbnail cache: a message, then the
    // current location again. Always 0 (nothing started).
    int RefuseThumbnailCache();
    // Moves `delta` entries through the history (clamped) and re-browses there.
    std::string StepHistory(int delta);
    void AddHistory(BrowseLocation location);
    void Rebrowse(const BrowseLocation& location, bool& refused);
    void StartAlbumJob(const AlbumInfo& album);
    // The caller holds the listing lock.
    void QuitStores(unsigned quitStores);
    void ReapFinishedThreads();

    int m_historyIndex = -1;
    std::vector<std::unique_ptr<BrowseLocation>> m_history;
    CFileObjectRegistry& m_registry;
    std::unique_ptr<CFileObjectRefTable> m_listing;
    std::unique_ptr<CFileObjectRefTable> m_copies;
    CopyReport m_copyReport; // guarded by the listing lock
    const BrowseLocation* m_current = nullptr;
    CThreadStore m_stores[kStoreCount];
    CWhenZero<unsigned char> m_running;
    // First and last visible row, in the high and low halves.
    std::atomic<std::uint64_t> m_visibleRows{~std::uint64_t{0}};
    platform::WindowHandle m_defaultWindow;
    std::string m_desktopName;
    std::string m_desktopPath;
    std::string m_driveListName;

    std::string m_thumbnailDir;
    std::function<CFileObjectTable()> m_basketSource;
    CFileObjectTable m_lastBasket;
    // Guards the listing and copy tables and the fields a listing job writes
    // into a listed object; orders a job's start before its first step.
    std::recursive_mutex m_listingLock;
    std::mutex m_threadsMutex; // guards m_threads
    std::vector<JobThread> m_threads;
};
