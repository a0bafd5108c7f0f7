#pragma once

// What the folder tree shows, without a window: the desktop with Home,
// Pictures and Computer below it (Computer holding the mounted volumes),
// the child folders of a folder (folders only, hidden ones left out, a link
// shown only when it does not lead back up its own path), their order, the
// names of new folders, which folders may be renamed, the way down to a
// path from the tree's top items, and the worker that lists a folder's
// children while the window stays responsive. Plain C++; the listing runs
// on any thread, the enumerator is driven from the user-interface thread.

#include "platform/MessageLoop.h"
#include "platform/Volumes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ui {

enum class FolderKind { Desktop, Home, Pictures, Computer, Volume, RemovableVolume, Folder };

struct FolderEntry {
    std::string name; // as shown
    // The folder's path without a trailing '/' ("/" for the root); empty
    // for Computer and for a desktop without a folder.
    std::string path;
    FolderKind kind = FolderKind::Folder;
    friend bool operator==(const FolderEntry&, const FolderEntry&) = default;
};

inline constexpr char kDesktopItemName[] = "Desktop";
inline constexpr char kHomeItemName[] = "Home";
inline constexpr char kPicturesItemName[] = "Pictures";
inline constexpr char kComputerItemName[] = "Computer";
inline constexpr char kRootVolumeName[] = "File System";

// The path without trailing '/' ("/" stays), "." and ".." folded away.
std::string TidyFolderPath(const std::string& path);

// The tree's top item; its path is the desktop folder when that exists.
FolderEntry DesktopEntry(const std::string& desktopDir);
// What the desktop holds before its own folders: Home, Pictures (when it
// exists and is not the home folder itself) and Computer.
std::vector<FolderEntry> DesktopItems(const std::string& home, const std::string& pictures);
// Computer's children: one item per mounted folder, the root first.
std::vector<FolderEntry> ComputerItems(const std::vector<platform::Volume>& volumes);

struct FolderListing {
    std::vector<FolderEntry> children; // sorted with FolderNameLess
    int error = 0;                     // errno when the folder could not be read, else 0
};

// The child folders of `path`. `count` (when given) counts each one as it
// is found; `quit` (when given and set) ends the listing early with what
// was found so far.
FolderListing ListChildFolders(const std::string& path, const std::atomic<bool>* quit = nullptr,
                               std::atomic<int>* count = nullptr);

// The shell's order: letters without regard to case, runs of digits by value.
bool FolderNameLess(const std::string& a, const std::string& b);

// "<parent>/New Folder", or when that exists "<parent>/New Folder(1)",
// "(2)" and so on; empty when no free name is found.
std::string NewFolderPath(const std::string& parent);

// Whether a folder shown in the tree may be renamed in place: a plain
// folder with a path, not hidden, not a mounted volume, in a folder that
// may be written.
bool CanRenameFolder(const FolderEntry& entry);

// The way from the deepest of `bases` that holds `path` down to it: that
// base and the names below it (none when the path is the base itself).
struct FolderRoute {
    std::size_t base = 0; // index into bases
    std::vector<std::string> names;
};
std::optional<FolderRoute> RouteTo(const std::string& path, const std::vector<std::string>& bases);

// Lists folders' children on worker threads, one thread per listing, and
// posts each result to a window. The user-interface thread starts, quits
// and collects jobs; a job's count grows while it runs, for the progress
// bar. Destroying the enumerator quits every job and waits for them.
class FolderEnumerator {
public:
    struct Job {
        std::uint64_t key = 0;
        std::string path;
        std::atomic<bool> quit{false};
        std::atomic<int> count{0};
        FolderListing result; // written by the worker before it posts
    };

    // Each finished listing is posted as `message` with wParam = the job's
    // key and the job as payload (not when the job was quit).
    FolderEnumerator(platform::WindowHandle window, unsigned message);
    ~FolderEnumerator();
    FolderEnumerator(const FolderEnumerator&) = delete;
    FolderEnumerator& operator=(const FolderEnumerator&) = delete;

    std::shared_ptr<Job> Start(std::uint64_t key, const std::string& path);
    // Quits the job of `key`, if one runs; it posts nothing.
    void Quit(std::uint64_t key);
    // After its message arrived: the job's thread is waited for.
    void Collect(const std::shared_ptr<Job>& job);
    int RunningCount();

private:
    struct Worker {
        std::shared_ptr<Job> job;
        std::shared_ptr<std::atomic<bool>> done;
        std::thread thread;
    };
    void ReapFinished();

    platform::WindowHandle m_window;
    unsigned m_message;
    std::mutex m_mutex; // guards m_workers
    std::vector<Worker> m_workers;
};

} // namespace ui
