#include "catalogue/CatalogTemplate.h"

#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace catalogue {
namespace {

constexpr int kLockTries = 300;

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The template is a small file; anything larger is not one.
constexpr std::uint64_t kMaxTemplateBytes = 64u << 20;

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// Fills the zero-byte catalogue in place, so that a process that already
// has it open sees the same file. A write lock over the whole file keeps
// out another process doing the same and any database connection in the
// middle of a transaction (which holds it for a moment only); the size is
// looked at again under it.
bool FillEmptyCatalog(const std::string& templatePath, const std::string& catalogPath) {
    Descriptor fd(::open(catalogPath.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.Get() < 0) {
        return false;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Held only for a moment by whoever holds it: wait a little, never for ever.
    int tries = 0;
    while (::fcntl(fd.Get(), F_SETLK, &lock) != 0) {
        if ((errno != EAGAIN && errno != EACCES) || ++tries == kLockTries) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        return false;
    }
    if (st.st_size > 0) {
        return true; // filled meanwhile
    }
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(templatePath, kMaxTemplateBytes, bytes) || bytes.empty()) {
        return false;
    }
    // A journal beside an empty database holds nothing of it; kept, it
    // would be played back over the template.
    std::remove((catalogPath + "-wal").c_str());
    std::remove((catalogPath + "-journal").c_str());
    if (!WriteAll(fd.Get(), bytes)) {
        // A half-written catalogue would be worse than an empty one.
        [[maybe_unused]] const int truncated = ::ftruncate(fd.Get(), 0);
        return false;
    }
    return true; // the lock goes with the descriptor
}

} // namespace

bool InstallCatalogTemplate(const std::string& templatePath, const std::string& catalogPath) {
    struct stat st {};
    if (::stat(catalogPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_size > 0) {
            return true;
        }
        return FillEmptyCatalog(templatePath, catalogPath);
    }
    if (platform::CopyFileAtomically(templatePath, catalogPath, platform::Existing::Keep)) {
        return true;
    }
    // Made by another process meanwhile, or there is no template.
    return ::stat(catalogPath.c_str(), &st) == 0 && st.st_size > 0;
}

} // namespace catalogue
