#include "platform/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        return *this;
    }
    int Get() const { return m_fd; }
    // False when closing reported an error (a write the disk refused late).
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

FileResult Failed(FileStatus status, int errorNumber = 0) {
    return {status, errorNumber};
}

std::string TemporaryName(const std::string& path) {
    return path + ".tmp" + std::to_string(::getpid()) + "-" +
           std::to_string(static_cast<long>(::gettid()));
}

// Whether a file made with O_TMPFILE can be given a name: through its
// /proc/self/fd entry, which a system without /proc lacks.
bool CanNameUnnamedFiles() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// A file without a name in the target's folder, where the file system
// offers one: a process killed while writing it leaves nothing behind.
// -1 when there is none.
int OpenUnnamed(const std::string& path) {
    if (!CanNameUnnamedFiles()) {
        return -1;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    return ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// Gives the finished unnamed file the name: a link refuses a file that is
// there; to replace one, the link goes to the temporary name first and the
// rename then replaces atomically.
FileResult PublishUnnamed(int fd, const std::string& path, Existing existing) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (existing == Existing::Keep) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return {};
        }
        return Failed(errno == EEXIST ? FileStatus::Exists : FileStatus::CannotWrite, errno);
    }
    const std::string temp = TemporaryName(path);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return Failed(FileStatus::CannotWrite, errno);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return Failed(FileStatus::CannotWrite, error);
    }
    return {};
}

// Gives the finished temporary file the name: rename replaces atomically,
// link refuses a file that is there (one that appeared meanwhile).
FileResult Publish(const std::string& temp, const std::string& path, Existing existing) {
    if (existing == Existing::Replace) {
        return ::rename(temp.c_str(), path.c_str()) == 0 ? FileResult{}
                                                         : Failed(FileStatus::CannotWrite, errno);
    }
    if (::link(temp.c_str(), path.c_str()) != 0) {
        return Failed(errno == EEXIST ? FileStatus::Exists : FileStatus::CannotWrite, errno);
    }
    ::unlink(temp.c_str());
    return {};
}

// Copies the rest of `in` to `out`: in the kernel where the file systems
// allow it, else through a buffer.
bool CopyDescriptor(int in, int out) {
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n == 0) {
            return true;
        }
        if (n > 0) {
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            return false;
        }
        break;
    }
    std::vector<std::uint8_t> buffer(std::size_t{1} << 18);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        if (!WriteAll(out, std::span(buffer.data(), static_cast<std::size_t>(n)))) {
            return false;
        }
    }
}

// Opens a regular file for reading; folders, pipes and devices are refused.
FileResult OpenRegularFile(const std::string& path, Descriptor& fd, struct stat& info) {
    // Without O_NONBLOCK opening a named pipe would wait for a writer.
    fd = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        return Failed(FileStatus::CannotOpen, errno);
    }
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return Failed(FileStatus::NotAFile);
    }
    return {};
}

FileResult ReadInto(const std::string& path, std::uint64_t maxBytes,
                    std::vector<std::uint8_t>& out) {
    Descriptor fd;
    struct stat info {};
    if (FileResult opened = OpenRegularFile(path, fd, info); !opened) {
        return opened;
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return Failed(FileStatus::TooLarge);
    }
    out.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd.Get(), out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return Failed(FileStatus::CannotRead, n < 0 ? errno : 0);
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

FileResult ReadWholeFile(const std::string& path, std::uint64_t maxBytes,
                         std::vector<std::uint8_t>& out) {
    const FileResult read = ReadInto(path, maxBytes, out);
    if (!read) {
        out.clear();
    }
    return read;
}

FileResult WriteFileAtomically(const std::string& path, Durability durability, Existing existing,
                               const std::function<bool(int fd)>& fill) {
    if (existing == Existing::Keep && ::access(path.c_str(), F_OK) == 0) {
        return Failed(FileStatus::Exists, EEXIST);
    }
    Descriptor unnamed(OpenUnnamed(path));
    if (unnamed.Get() >= 0) {
        errno = 0;
        const bool written = fill(unnamed.Get()) &&
                             (durability == Durability::Unsynced || ::fsync(unnamed.Get()) == 0);
        // Unnamed, it vanishes with the descriptor when anything failed.
        return written ? PublishUnnamed(unnamed.Get(), path, existing)
                       : Failed(FileStatus::CannotWrite, errno);
    }
    // File systems without unnamed files get a temporary name from the start.
    const std::string temp = TemporaryName(path);
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        return Failed(FileStatus::CannotCreate, errno);
    }
    errno = 0;
    bool written = fill(fd.Get());
    if (written && durability == Durability::Synced) {
        written = ::fsync(fd.Get()) == 0;
    }
    const int writeError = errno;
    if (!fd.Close() || !written) {
        const int error = written ? errno : writeError;
        ::unlink(temp.c_str());
        return Failed(FileStatus::CannotWrite, error);
    }
    FileResult result = Publish(temp, path, existing);
    if (!result) {
        ::unlink(temp.c_str());
    }
    return result;
}

FileResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                               Durability durability) {
    return WriteFileAtomically(path, durability, Existing::Replace,
                               [bytes](int fd) { return WriteAll(fd, bytes); });
}

FileResult CopyFileAtomically(const std::string& from, const std::string& to, Existing existing) {
    Descriptor in;
    struct stat info {};
    if (FileResult opened = OpenRegularFile(from, in, info); !opened) {
        return opened;
    }
    return WriteFileAtomically(to, Durability::Unsynced, existing, [&](int out) {
        return ::fchmod(out, info.st_mode & 07777) == 0 && CopyDescriptor(in.Get(), out);
    });
}

} // namespace platform
