#include "batch/ReplaceFile.h"

#include "batch/PathParts.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace batch {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Get() const { return m_fd; }
    // close() reports delayed write errors (on network file systems).
    int Close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// A name beside the target that no other writer uses.
std::string TemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".orvanta-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return 0;
}

// The file has no name until it is complete: a process killed while writing
// leaves nothing. It gets a temporary name only for the moment of the rename.
int WriteUnnamed(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string folder = FolderPart(path);
    FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        return errno;
    }
    if (const int error = WriteAll(fd.Get(), bytes)) {
        return error;
    }
    const std::string temp = TemporaryName(path);
    const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return errno;
    }
    if (fd.Close() != 0 || std::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temp.c_str());
        return error;
    }
    return 0;
}

// For file systems without unnamed files: a named temporary file.
int WriteNamed(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::string temp = TemporaryName(path);
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0) {
        return errno;
    }
    int error = WriteAll(fd.Get(), bytes);
    if (error == 0 && fd.Close() != 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        std::remove(temp.c_str());
    }
    return error;
}

} // namespace

int WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int error = WriteUnnamed(path, bytes);
    // ENOENT here also covers a system without /proc to link the file from.
    if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT) {
        return WriteNamed(path, bytes);
    }
    return error;
}

} // namespace batch
