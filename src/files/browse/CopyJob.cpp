// The copy job: files copied or moved into one folder, each recorded in the
// catalogue with its thumbnail and metadata once it is whole in its place.
// A name taken by a different file gives the copy the "- Copy" name; a file
// found there with the same bytes is taken as already copied. Nothing is
// ever overwritten, a failed copy leaves nothing behind, and a moved file
// leaves its source only once its copy is on the disk.

#include "files/browse/IndexingJobs.h"

#include "files/browse/FileSystemEntry.h"
#include "files/browse/FolderIndexer.h"
#include "files/browse/JobCatalog.h"
#include "files/browse/PictureLoads.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/operations/FileOperations.h"
#include "platform/FileOps.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Past this many names taken, the folder is not one to copy into.
constexpr int kMaxNameAttempts = 10000;

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Whether two files hold the same bytes; false when either cannot be read.
bool SameContent(const std::string& a, const std::string& b) {
    Fd first(::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    Fd second(::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat sa {
    }, sb{};
    if (first.Get() < 0 || second.Get() < 0 || ::fstat(first.Get(), &sa) != 0 ||
        ::fstat(second.Get(), &sb) != 0 || !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) ||
        sa.st_size != sb.st_size) {
        return false;
    }
    std::array<char, 1 << 16> x{}, y{};
    for (;;) {
        const ssize_t n = ::read(first.Get(), x.data(), x.size());
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        ssize_t got = 0;
        while (got < n) {
            const ssize_t m =
                ::read(second.Get(), y.data() + got, static_cast<std::size_t>(n - got));
            if (m <= 0) {
                return false;
            }
            got += m;
        }
        if (std::memcmp(x.data(), y.data(), static_cast<std::size_t>(n)) != 0) {
            return false;
        }
    }
}

bool OnSameFileSystem(const std::string& file, const std::string& folder) {
    struct stat sf {
    }, sd{};
    return ::stat(file.c_str(), &sf) == 0 && ::stat(folder.c_str(), &sd) == 0 &&
           sf.st_dev == sd.st_dev;
}

// Flushes a file that is already there to the disk (before its source goes).
bool SyncFile(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.Get() >= 0 && ::fsync(fd.Get()) == 0;
}

// A source that cannot be read: its device went when its folder went too.
CopyFailure::Kind ReadFailure(const std::string& source) {
    return platform::IsDirectory(ParentOf(source)) ? CopyFailure::CannotRead
                                                   : CopyFailure::SourceGone;
}

CopyFailure::Kind WriteFailure(int errorNumber) {
    return errorNumber == ENOSPC || errorNumber == EDQUOT ? CopyFailure::DestinationFull
                                                          : CopyFailure::CannotWrite;
}

struct Placement {
    bool placed = false;
    bool renamed = false;
    std::string target;
    std::optional<CopyFailure> failure; // with placed: the source could not be removed
};

Placement Failed(const std::string& source, CopyFailure::Kind kind, int errorNumber) {
    Placement result;
    result.failure = CopyFailure{source, kind, errorNumber};
    return result;
}

Placement Placed(const std::string& target, int attempt) {
    Placement result;
    result.placed = true;
    result.renamed = attempt > 0;
    result.target = target;
    return result;
}

// After a move put the file in its place: the source goes.
Placement RemoveSource(Placement placed, const std::string& source) {
    if (::unlink(source.c_str()) != 0) {
        placed.failure = CopyFailure{source, CopyFailure::NotRemoved, errno};
    }
    return placed;
}

// One attempt at a free name; nullopt when the name was taken meanwhile.
std::optional<Placement> PlaceUnder(const std::string& source, const std::string& target,
                                    int attempt, bool move, bool sameFileSystem) {
    if (move && sameFileSystem) {
        if (platform::MoveFileOrFolder(source, target, false)) {
            return Placed(target, attempt);
        }
        const int error = errno;
        if (platform::PathExists(target)) {
            return std::nullopt;
        }
        return platform::PathExists(source) ? Failed(source, WriteFailure(error), error)
                                            : Failed(source, ReadFailure(source), error);
    }
    // Moved across file systems, the copy is on the disk before its source goes.
    const platform::FileResult copied = platform::CopyFileAtomically(
        source, target, platform::Existing::Keep,
        move ? platform::Durability::Synced : platform::Durability::Unsynced);
    switch (copied.status) {
    case platform::FileStatus::Ok:
        return move ? RemoveSource(Placed(target, attempt), source) : Placed(target, attempt);
    case platform::FileStatus::Exists:
        return std::nullopt;
    case platform::FileStatus::CannotOpen:
    case platform::FileStatus::NotAFile:
    case platform::FileStatus::CannotRead:
    case platform::FileStatus::TooLarge:
        return Failed(source, ReadFailure(source), copied.errorNumber);
    default:
        return Failed(source, WriteFailure(copied.errorNumber), copied.errorNumber);
    }
}

// Puts one file into the folder under its own name or the first free
// "- Copy" name; a name that holds the same bytes already counts as placed.
Placement PlaceFile(const std::string& source, const std::string& destination, bool move) {
    const std::string wanted = ChildPath(destination, NameOf(source));
    const bool sameFileSystem = move && OnSameFileSystem(source, destination);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string target = CopyNameCandidate(wanted, attempt);
        if (platform::PathExists(target)) {
            // The source itself (copied from its own folder) is never removed.
            if (platform::IsSameFile(source, target)) {
                return Placed(target, attempt);
            }
            if (!SameContent(source, target)) {
                continue;
            }
            Placement placed = Placed(target, attempt);
            if (!move) {
                return placed;
            }
            if (!SyncFile(target)) {
                placed.failure = CopyFailure{source, CopyFailure::NotRemoved, errno};
                return placed;
            }
            return RemoveSource(std::move(placed), source);
        }
        if (std::optional<Placement> placed =
                PlaceUnder(source, target, attempt, move, sameFileSystem)) {
            return *placed;
        }
    }
    return Failed(source, CopyFailure::CannotWrite, EEXIST);
}

// Records a failure; true when the job must stop (nothing after it can succeed).
bool NoteFailure(CBrowseManager& manager, const CopyFailure& failure, bool placed) {
    std::lock_guard lock(manager.ListingLock());
    CopyReport& report = manager.CopyResults();
    report.failures.push_back(failure);
    if (placed) {
        return false;
    }
    ++report.handled;
    const bool stop =
        failure.kind == CopyFailure::DestinationFull || failure.kind == CopyFailure::SourceGone;
    report.stoppedEarly = report.stoppedEarly || stop;
    return stop;
}

// Counts a placed file, adds it to the copy table (cleared past 500 entries)
// and posts 1125 unless the job was told to quit. False when it was.
bool NotePlaced(CBrowseManager& manager, const CBrowseManager::Token& token,
                const CFileObjectPtr& object, bool renamed, platform::WindowHandle window) {
    std::lock_guard lock(manager.ListingLock());
    CopyReport& report = manager.CopyResults();
    ++report.handled;
    ++report.placed;
    report.renamed += renamed ? 1 : 0;
    if (token->ShouldQuit()) {
        return false;
    }
    if (!object) {
        return true; // in place, but the catalogue could not record it
    }
    CFileObjectRefTable& table = manager.CopyTable();
    if (table.GetCount() > 500) {
        table.Clear();
    }
    table.Add(object);
    platform::PostMessage(window, platform::kMsgItemReady,
                          static_cast<std::uintptr_t>(table.GetCount() - 1), report.handled);
    return true;
}

// What the job wrote is on the disk before it says it is done.
void SyncFolder(const std::string& folder) {
    Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) {
        ::syncfs(fd.Get());
    }
}

} // namespace

void RunCopyJob(CBrowseManager& manager, const CBrowseManager::Token& token,
                platform::WindowHandle window, const std::string& destination,
                const CFileObjectTable& sources, bool move) {
    JobCatalog job(manager.Registry());
    const std::int32_t folderId = manager.Registry().FolderIdForPath(destination);
    // Placing stays on this thread, one file after the other; the copies'
    // thumbnails are read on the loaders a few files behind, and saved and
    // reported here in the order the files were placed.
    PictureLoads loads(PictureLoads::DefaultThreads());
    std::vector<bool> renamed; // of the copies handed to the loaders, in order
    std::size_t oldest = 0;
    bool quit = false;
    const auto finish = [&](std::size_t ahead) {
        while (loads.Count() > ahead) {
            PictureLoads::Loaded loaded = loads.TakeOldest();
            if (loaded.picture) {
                SaveThumbnailChanges(*loaded.object, job.catalog);
            }
            // Told to quit: what was copied is still recorded, not reported.
            quit = quit || !NotePlaced(manager, token, loaded.object, renamed[oldest], window);
            ++oldest;
        }
    };
    for (const CFileObjectPtr& source : sources) {
        if (quit || token->ShouldQuit()) {
            quit = true;
            break;
        }
        const Placement placement = PlaceFile(source->GetFullPath(), destination, move);
        if (placement.failure && NoteFailure(manager, *placement.failure, placement.placed)) {
            break;
        }
        if (!placement.placed) {
            continue;
        }
        CFileObjectPtr copy = manager.Registry().GetFileObject(placement.target, folderId);
        copy->fileName = NameOf(placement.target);
        if (copy->assetId == -1) {
            // In place, but the catalogue could not record it.
            quit = !NotePlaced(manager, token, CFileObjectPtr(), placement.renamed, window);
            continue;
        }
        renamed.push_back(placement.renamed);
        loads.Submit(std::move(copy));
        finish(2 * PictureLoads::kThreadsMax);
    }
    finish(0);
    SyncFolder(destination);
    if (quit || token->ShouldQuit()) {
        manager.StopJob(token);
        return;
    }
    manager.EndJob(token, nullptr, window, platform::kMsgListingReady);
}
