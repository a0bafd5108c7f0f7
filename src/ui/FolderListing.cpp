/*
 * Builds the folder tree's entries from the file system: tidied paths, the desktop's fixed items,
 * one item per mounted volume, and the sorted child folders of a folder read with opendir and
 * readdir. FolderNameLess gives the order that ListChildFolders sorts by, and RouteTo maps a path
 * onto the deepest of a set of top-level bases. FolderEnumerator runs ListChildFolders on one
 * std::thread per job and shares each Job with its worker through a shared_ptr. The worker posts
 * the job to the window unless it was quit, then sets its done flag so that ReapFinished or
 * Collect can take the thread out of m_workers under m_mutex and join it.
 */
#include "ui/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace ui {
namespace {

// Follows links (stat, not lstat), so a link to a folder counts as a folder; any failure, such as
// a missing path, gives false.
bool IsDirectoryPath(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a dangling link still counts as existing and NewFolderPath does not pick a name
// that a broken link already holds.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Returns empty when the path cannot be resolved, for example when it is missing or a broken link.
// realpath with a null buffer allocates the result, which is copied and then released with
// std::free.
std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Avoids a double slash under the root: Child("/", "usr") gives "/usr", and Child("/home", "a")
// gives "/home/a".
std::string Child(const std::string& parent, const std::string& name) {
    return parent == "/" ? "/" + name : parent + "/" + name;
}

// `inner` is `outer` or lies below it.
bool IsWithin(const std::string& inner, const std::string& outer) {
    // Every absolute path lies within the root; the general test below would need inner[1] to be
    // '/' and so would fail for "/usr".
    if (outer == "/") {
        return !inner.empty() && inner.front() == '/';
    }
    // The slash after the prefix keeps sibling names apart: for "/home/ab" inside "/home/a", the
    // prefix matches but inner[7] is 'b', so the result is false.
    return inner == outer ||
           (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
            inner[outer.size()] == '/');
}

// A link to a folder is shown unless it leads to the folder it sits in or
// one above it: expanding such a link would go round in circles.
bool LinkLeadsBack(const std::string& link, const std::string& realParent) {
    // A link that cannot be resolved also counts as leading back, so it is hidden. For example,
    // /a/b/up pointing to /a: realParent /a/b lies within /a, so the link is left out.
    const std::string target = RealPath(link);
    return target.empty() || (!realParent.empty() && IsWithin(realParent, target));
}

std::string LastName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // With no slash the whole string is the name; "/media/usb" gives "usb".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Lowers ASCII letters only, without the C locale, so the order is the same under every locale.
int FoldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

} // namespace

std::string TidyFolderPath(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    // lexically_normal folds "." and ".." as text and never touches the disk, so links are not
    // resolved. It can leave a trailing slash ("/a/b/." becomes "/a/b/"), which the loop strips
    // while keeping a lone "/".
    std::string tidy = std::filesystem::path(path).lexically_normal().string();
    while (tidy.size() > 1 && tidy.back() == '/') {
        tidy.pop_back();
    }
    return tidy;
}

FolderEntry DesktopEntry(const std::string& desktopDir) {
    // A desktop folder that is missing or not a folder leaves the path empty, so the entry is
    // still made but names no folder.
    const std::string path = TidyFolderPath(desktopDir);
    return {kDesktopItemName, IsDirectoryPath(path) ? path : std::string(), FolderKind::Desktop};
}

std::vector<FolderEntry> DesktopItems(const std::string& home, const std::string& pictures) {
    std::vector<FolderEntry> items;
    const std::string homePath = TidyFolderPath(home);
    const std::string picturesPath = TidyFolderPath(pictures);
    if (IsDirectoryPath(homePath)) {
        items.push_back({kHomeItemName, homePath, FolderKind::Home});
    }
    // A Pictures folder equal to home is dropped so that one folder is not shown twice at the top.
    if (IsDirectoryPath(picturesPath) && picturesPath != homePath) {
        items.push_back({kPicturesItemName, picturesPath, FolderKind::Pictures});
    }
    // Computer is always added, last, with an empty path.
    items.push_back({kComputerItemName, std::string(), FolderKind::Computer});
    return items;
}

std::vector<FolderEntry> ComputerItems(const std::vector<platform::Volume>& volumes) {
    std::vector<FolderEntry> items;
    std::set<std::string> seen;
    for (const platform::Volume& volume : volumes) {
        // Tidying before the duplicate check makes "/mnt/x/" and "/mnt/x" one item; seen keeps
        // only the first volume for each tidy path.
        const std::string path = TidyFolderPath(volume.mountPoint);
        // A file mounted over a file (a container's /etc/hosts) is no drive.
        if (path.empty() || !seen.insert(path).second || !IsDirectoryPath(path)) {
            continue;
        }
        // The root has no last name, so it gets the fixed root name; other volumes are named by
        // their last component, so "/media/usb" shows as "usb".
        const std::string name = path == "/" ? kRootVolumeName : LastName(path);
        items.push_back({name, path,
                         platform::IsRemovableMount(volume) ? FolderKind::RemovableVolume
                                                            : FolderKind::Volume});
    }
    // Moves the root to the front and keeps the other volumes in the order they were given.
    std::stable_partition(items.begin(), items.end(),
                          [](const FolderEntry& item) { return item.path == "/"; });
    return items;
}

FolderListing ListChildFolders(const std::string& path, const std::atomic<bool>* quit,
                               std::atomic<int>* count) {
    FolderListing listing;
    DIR* dir = ::opendir(path.c_str());
    // An unreadable folder gives no children and its errno, for example EACCES.
    if (dir == nullptr) {
        listing.error = errno;
        return listing;
    }
    // Resolved once so that each link below can be checked against the folder's real place. When
    // it is empty, only links that cannot be resolved are held back.
    const std::string realParent = RealPath(path);
    for (;;) {
        // Checked before each entry, so a quit listing stops within one readdir and still returns
        // what it found, sorted.
        if (quit != nullptr && quit->load(std::memory_order_relaxed)) {
            break;
        }
        // readdir returns null both at the end and on error; clearing errno first tells the two
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            listing.error = errno; // 0 at the end, else a folder that went away meanwhile
            break;
        }
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') {
            continue; // ".", ".." and hidden folders
        }
        const std::string full = Child(path, name);
        // d_type comes from the directory entry itself. DT_LNK needs its target checked, and
        // DT_UNKNOWN, which some file systems report, needs an lstat to learn the type.
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK) {
            folder = IsDirectoryPath(full) && !LinkLeadsBack(full, realParent);
        } else if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::lstat(full.c_str(), &st) == 0 &&
                     (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && IsDirectoryPath(full) &&
                                              !LinkLeadsBack(full, realParent)));
        }
        if (!folder) {
            continue;
        }
        listing.children.push_back({name, full, FolderKind::Folder});
        // A relaxed increment is enough because the count only feeds progress and carries no other
        // data.
        if (count != nullptr) {
            count->fetch_add(1, std::memory_order_relaxed);
        }
    }
    ::closedir(dir);
    // Sorting after the loop makes the order independent of the directory's own order.
    std::sort(
        listing.children.begin(), listing.children.end(),
        [](const FolderEntry& a, const FolderEntry& b) { return FolderNameLess(a.name, b.name); });
    return listing;
}

// Walks both names in step: letters compare with case folded, and where both sides reach a digit,
// whole digit runs compare by value. For example, "a9" against "a10": 'a' ties, then the runs "9"
// and "10" have lengths 1 and 2, so "a9" comes first.
bool FolderNameLess(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (std::isdigit(ca) && std::isdigit(cb)) {
            // Runs of digits by value: leading zeros off, then length, then digits.
            std::size_t ea = i;
            std::size_t eb = j;
            while (ea < a.size() && std::isdigit(static_cast<unsigned char>(a[ea]))) {
                ++ea;
            }
            while (eb < b.size() && std::isdigit(static_cast<unsigned char>(b[eb]))) {
                ++eb;
            }
            std::size_t za = i;
            std::size_t zb = j;
            // The za + 1 < ea bound keeps at least one digit, so "000" reduces to "0" rather than
            // to nothing.
            while (za + 1 < ea && a[za] == '0') {
                ++za;
            }
            while (zb + 1 < eb && b[zb] == '0') {
                ++zb;
            }
            // Once zeros are stripped, a shorter run is a smaller number, so numbers of any length
            // compare without conversion or overflow.
            if (ea - za != eb - zb) {
                return ea - za < eb - zb;
            }
            // Runs of equal length compare as text, which for digits is their numeric order.
            const int order = a.compare(za, ea - za, b, zb, eb - zb);
            if (order != 0) {
                return order < 0;
            }
            // Equal values such as "07" and "7" move each index past its own run, and those runs
            // can differ in length.
            i = ea;
            j = eb;
            continue;
        }
        if (FoldCase(ca) != FoldCase(cb)) {
            return FoldCase(ca) < FoldCase(cb);
        }
        ++i;
        ++j;
    }
    // One name ran out first: the name with less left over, such as "ab" against "abc", comes
    // first.
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    return a < b; // names that differ only in case or zeros keep one order
}

// Tries "New Folder", then "New Folder(1)" up to "New Folder(99999)", checking each with lstat,
// and returns empty when every one exists.
std::string NewFolderPath(const std::string& parent) {
    const std::string base = Child(TidyFolderPath(parent), "New Folder");
    if (!Exists(base)) {
        return base;
    }
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = base + "(" + std::to_string(n) + ")";
        if (!Exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

bool CanRenameFolder(const FolderEntry& entry) {
    // Only plain folders qualify, so the desktop items, Computer and the volumes are never
    // renamed, and neither are the root or a hidden folder.
    if (entry.kind != FolderKind::Folder || entry.path.empty() || entry.path == "/" ||
        entry.name.empty() || entry.name.front() == '.') {
        return false;
    }
    const std::string parent = std::filesystem::path(entry.path).parent_path().string();
    struct stat self {};
    struct stat above {};
    // The folder itself is read with lstat, so a link is judged as the link rather than its
    // target; the parent is read with stat.
    if (::lstat(entry.path.c_str(), &self) != 0 || ::stat(parent.c_str(), &above) != 0) {
        return false;
    }
    if (S_ISDIR(self.st_mode) && self.st_dev != above.st_dev) {
        return false; // a mounted volume keeps its place
    }
    // The name lives in the parent, so renaming needs write access to it; access checks this with
    // the process's real ids.
    return ::access(parent.c_str(), W_OK) == 0;
}

// Keeps the longest base that holds the path; only a strictly longer base replaces it, so on a tie
// the earlier base stays. For example, path "/home/u/Pictures/x" with bases {"/", "/home/u"} gives
// base 1 and the names {"Pictures", "x"}.
std::optional<FolderRoute> RouteTo(const std::string& path, const std::vector<std::string>& bases) {
    const std::string target = TidyFolderPath(path);
    std::optional<FolderRoute> best;
    std::size_t bestLength = 0;
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const std::string base = TidyFolderPath(bases[i]);
        if (base.empty() || !IsWithin(target, base)) {
            continue;
        }
        if (best && base.size() <= bestLength) {
            continue;
        }
        FolderRoute route;
        route.base = i;
        // Under the root the leading slash is skipped. Otherwise rest starts with '/', or is empty
        // when the path is the base itself.
        std::string rest = target.substr(base == "/" ? 1 : base.size());
        std::size_t start = 0;
        // Splits rest on '/' and skips empty parts, so the base itself gives no names.
        while (start < rest.size()) {
            if (rest[start] == '/') {
                ++start;
                continue;
            }
            const std::size_t end = std::min(rest.find('/', start), rest.size());
            route.names.push_back(rest.substr(start, end - start));
            start = end;
        }
        best = std::move(route);
        bestLength = base.size();
    }
    return best;
}

FolderEnumerator::FolderEnumerator(platform::WindowHandle window, unsigned message)
    : m_window(window), m_message(message) {}

// Every quit flag is set before the first join, so all listings wind down together rather than one
// after another; quit workers post nothing.
FolderEnumerator::~FolderEnumerator() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (Worker& worker : workers) {
        worker.job->quit = true;
    }
    for (Worker& worker : workers) {
        if (worker.thread.joinable()) {
            worker.thread.join();
        }
    }
}

std::shared_ptr<FolderEnumerator::Job> FolderEnumerator::Start(std::uint64_t key,
                                                               const std::string& path) {
    // Joins threads that have already finished before adding another, so m_workers does not build
    // up with ended threads.
    ReapFinished();
    auto job = std::make_shared<Job>();
    job->key = key;
    job->path = path;
    auto done = std::make_shared<std::atomic<bool>>(false);
    const platform::WindowHandle window = m_window;
    const unsigned message = m_message;
    // The lambda captures its own copies of job, done, window and message and never touches the
    // enumerator. The job stays alive through its shared_ptr even after the Worker entry is
    // dropped.
    std::thread thread([job, done, window, message] {
        job->result = ListChildFolders(job->path, &job->quit, &job->count);
        // A job quit during its listing posts nothing, and done is set only after any post, so a
        // reaped thread has finished posting.
        if (!job->quit) {
            platform::PostMessage(window, message, job->key, 0, job);
        }
        *done = true;
    });
    std::lock_guard lock(m_mutex);
    m_workers.push_back({job, done, std::move(thread)});
    return job;
}

// Only sets the flag. Every job with that key is quit, and each thread stays in m_workers until it
// ends and is reaped.
void FolderEnumerator::Quit(std::uint64_t key) {
    std::lock_guard lock(m_mutex);
    for (Worker& worker : m_workers) {
        if (worker.job->key == key) {
            worker.job->quit = true;
        }
    }
}

// Takes the thread out under the lock and joins it outside the lock. A job that is not found,
// because it was already reaped or collected, is left alone.
void FolderEnumerator::Collect(const std::shared_ptr<Job>& job) {
    std::thread finished;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_workers.begin(), m_workers.end(),
                                     [&job](const Worker& w) { return w.job == job; });
        if (it == m_workers.end()) {
            return;
        }
        finished = std::move(it->thread);
        m_workers.erase(it);
    }
    // It posted its message and is ending now.
    if (finished.joinable()) {
        finished.join();
    }
}

// Reaps first so that threads which have ended but were not yet joined are not counted.
int FolderEnumerator::RunningCount() {
    ReapFinished();
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_workers.size());
}

// done is the worker's last step, so a thread whose flag is set can be joined at once.
void FolderEnumerator::ReapFinished() {
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (*it->done) {
                finished.push_back(std::move(it->thread));
                it = m_workers.erase(it);
                continue;
            }
            ++it;
        }
    }
    for (std::thread& thread : finished) {
        thread.join();
    }
}

} // namespace ui
