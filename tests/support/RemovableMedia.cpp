/*
 * Builds FAT and ext4 disk images with command-line tools and mounts them, or a sized tmpfs, below
 * a per-process folder in /media. Every external program goes through RunProgram, which sends its
 * output to a temporary file. MediaMounts keeps its folder in m_root and the output of the last
 * failing command in m_error. Construction first sweeps away folders whose pid no longer exists
 * and then makes its own. Destruction and the sweep both lazily unmount, deepest first, what
 * /proc/self/mountinfo lists below a folder, and then delete the folder.
 */
#include "RemovableMedia.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

constexpr char kMediaFolder[] = "/media";
constexpr char kPrefix[] = "orvanta-test-";

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The mount points below `root`, deepest first.
std::vector<std::string> MountsBelow(const std::string& root) {
    std::vector<std::string> found;
    // The fifth field of each mountinfo line is the mount point; the fields after it are not read.
    std::istringstream table(Slurp("/proc/self/mountinfo"));
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers, mountRoot, mountPoint;
        fields >> id >> parent >> numbers >> mountRoot >> mountPoint;
        // Matching root plus a slash leaves out root itself and sibling folders that only share
        // its prefix, such as /media/a-1 for /media/a.
        if (mountPoint.rfind(root + "/", 0) == 0) {
            found.push_back(mountPoint);
        }
    }
    // Longer paths come first, so a nested mount is released before the mount that holds it.
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return found;
}

int PidOfFolder(const std::string& name) {
    // orvanta-test-<pid>-XXXXXX
    const std::string rest = name.substr(std::strlen(kPrefix));
    // For orvanta-test-4321-a1b2c3, rest is 4321-a1b2c3 and the pid is 4321; text without leading
    // digits gives 0, which the sweep ignores.
    return std::atoi(rest.substr(0, rest.find('-')).c_str());
}

// Little-endian reads; the top byte is widened to unsigned before its 24-bit shift.
std::uint32_t U32(const std::vector<unsigned char>& d, std::size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
           (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

std::uint16_t U16(const std::vector<unsigned char>& d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}

// "IMG_0001.JPG" as the 11 bytes of a short directory entry.
std::string ShortName(const std::string& name) {
    // A name without a dot has no extension; both parts are upper-cased and then cut or
    // space-padded, so LONGFILENAME.JPEG becomes LONGFILEJPE and DCIM becomes DCIM plus seven
    // spaces.
    std::string base = name, extension;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        extension = name.substr(dot + 1);
    }
    for (char& c : base) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (char& c : extension) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    base.resize(8, ' ');
    extension.resize(3, ' ');
    return base + extension;
}

} // namespace

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    char outputPath[] = "/tmp/orvanta-run-XXXXXX";
    // The output goes to a file rather than a pipe: a daemon that inherits a pipe would keep it
    // open, and reading it would never end.
    const int out = ::mkstemp(outputPath);
    if (out < 0) {
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(out);
    int status = -1;
    // A failed fork leaves pid negative and waited false, giving -1, as does a child ended by a
    // signal; a failed execvp gives 127.
    const bool waited = pid > 0 && ::waitpid(pid, &status, 0) == pid;
    if (output != nullptr) {
        *output = Slurp(outputPath);
    }
    ::unlink(outputPath);
    return waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

MediaMounts::MediaMounts() {
    // mkdir fails harmlessly when /media already exists.
    SweepLeftovers();
    ::mkdir(kMediaFolder, 0755);
    std::string pattern =
        std::string(kMediaFolder) + "/" + kPrefix + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
        m_root = pattern;
    }
}

MediaMounts::~MediaMounts() {
    if (!m_root.empty()) {
        Release(m_root);
    }
}

bool MediaMounts::CanMount() {
    return ::geteuid() == 0 && ::access("/dev/fuse", R_OK | W_OK) == 0;
}

void MediaMounts::Release(const std::string& root) {
    for (const std::string& mountPoint : MountsBelow(root)) {
        // A lazy unmount detaches each mount at once, so remove_all then finds only the empty
        // mount-point folders.
        RunProgram({"umount", "-l", mountPoint});
    }
    std::error_code error;
    fs::remove_all(root, error);
}

void MediaMounts::SweepLeftovers() {
    DIR* media = ::opendir(kMediaFolder);
    if (media == nullptr) {
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(media)) {
        const std::string name = entry->d_name;
        if (name.rfind(kPrefix, 0) != 0) {
            continue;
        }
        const int pid = PidOfFolder(name);
        // Signal 0 only checks that the process exists; ESRCH means there is none, while any other
        // error, such as EPERM for another user's process, keeps the folder.
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) {
            stale.push_back(std::string(kMediaFolder) + "/" + name);
        }
    }
    ::closedir(media);
    for (const std::string& root : stale) {
        Release(root);
    }
}

std::string MediaMounts::Prepare(const std::string& name) {
    if (m_root.empty()) {
        // Only this failure sets m_error here; a create_directories error returns empty and leaves
        // the previous message.
        m_error = "no folder of the test's own below /media";
        return {};
    }
    const std::string at = m_root + "/" + name;
    std::error_code error;
    fs::create_directories(at, error);
    return error ? std::string() : at;
}

std::string MediaMounts::MountFatImage(const std::string& image, const std::string& name) {
    const std::string at = Prepare(name);
    if (at.empty() || RunProgram({"fusefat", "-o", "ro", image, at}, &m_error) != 0 ||
        !IsMounted(at)) {
        return {};
    }
    return at;
}

std::string MediaMounts::MountTmpfs(const std::string& name, std::uint64_t bytes) {
    const std::string at = Prepare(name);
    if (at.empty() ||
        RunProgram({"mount", "-t", "tmpfs", "-o", "size=" + std::to_string(bytes), "tmpfs", at},
                   &m_error) != 0) {
        return {};
    }
    return at;
}

std::string MediaMounts::MountExt4Image(const std::string& image, const std::string& name) {
    const std::string at = Prepare(name);
    if (at.empty() || RunProgram({"mount", "-o", "loop", image, at}, &m_error) != 0) {
        return {};
    }
    return at;
}

bool MediaMounts::Unmount(const std::string& mountPoint) {
    return RunProgram({"umount", "-l", mountPoint}, &m_error) == 0;
}

bool MediaMounts::IsMounted(const std::string& mountPoint) {
    const std::string parent = fs::path(mountPoint).parent_path().string();
    for (const std::string& found : MountsBelow(parent)) {
        if (found == mountPoint) {
            return true;
        }
    }
    return false;
}

bool MakeFatCardImage(const std::string& image,
                      const std::vector<std::pair<std::string, std::string>>& files,
                      int mebibytes) {
    std::error_code error;
    // With the old image removed, truncate starts a fresh file of zero bytes instead of keeping an
    // earlier image's contents.
    fs::remove(image, error);
    if (RunProgram({"truncate", "-s", std::to_string(mebibytes) + "M", image}) != 0 ||
        RunProgram({"mkfs.vfat", "-F", "32", "-n", "TESTCARD", image}) != 0) {
        return false;
    }
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
    std::vector<std::string> folders;
    // For DCIM/100TEST/IMG_0001.JPG this collects DCIM/100TEST and DCIM, each only once even when
    // several files share them.
    for (const auto& [cardPath, host] : files) {
        for (fs::path folder = fs::path(cardPath).parent_path(); !folder.empty();
             folder = folder.parent_path()) {
            if (std::find(folders.begin(), folders.end(), folder.string()) == folders.end()) {
                folders.push_back(folder.string());
            }
        }
    }
    // Parents before their children.
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    // A parent's path is always shorter than its child's, so DCIM (4) is made before DCIM/100TEST
    // (12).
    for (const std::string& folder : folders) {
        if (RunProgram({"mmd", "-i", image, "::/" + folder}) != 0) {
            return false;
        }
    }
    for (const auto& [cardPath, host] : files) {
        if (RunProgram({"mcopy", "-m", "-i", image, host, "::/" + cardPath}) != 0) {
            return false;
        }
    }
    return true;
}

bool MarkFatFileUnreadable(const std::string& image, const std::string& cardPath) {
    std::vector<unsigned char> d;
    {
        std::ifstream in(image, std::ios::binary);
        // The whole image is held in memory and rewritten at the end; an image that is missing or
        // too short to hold a boot sector gives false.
        d.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (d.size() < 512) {
        return false;
    }
    // With 512-byte sectors, 32 reserved sectors, 2 FATs of 1000 sectors and 8 sectors per
    // cluster, the first FAT starts at 16384, the data at (32 + 2000) × 512 = 1040384, and each
    // cluster takes 4096 bytes.
    const std::size_t bytesPerSector = U16(d, 11), sectorsPerCluster = d[13];
    const std::size_t reserved = U16(d, 14), fats = d[16];
    const std::size_t fatSectors = U32(d, 36);
    const std::size_t fatStart = reserved * bytesPerSector;
    const std::size_t dataStart = (reserved + fats * fatSectors) * bytesPerSector;
    const std::size_t clusterBytes = sectorsPerCluster * bytesPerSector;
    const auto next = [&](std::uint32_t cluster) {
        // Each FAT entry is 4 bytes, and only its low 28 bits are kept.
        return U32(d, fatStart + 4 * cluster) & 0x0FFFFFFF;
    };
    const auto first = [&](std::size_t entry) {
        // The first cluster is stored as two 16-bit halves, the high one at byte 20 and the low
        // one at byte 26: halves 0x0001 and 0x0002 give 0x00010002.
        return static_cast<std::uint32_t>((U16(d, entry + 20) << 16) | U16(d, entry + 26));
    };
    // Walks the path one short name at a time from the root folder.
    std::uint32_t cluster = U32(d, 44);
    std::size_t found = 0;
    for (const fs::path& part : fs::path(cardPath)) {
        const std::string wanted = ShortName(part.string());
        found = 0;
        // Follows the folder's cluster chain until a match, a value below 2, or a value from
        // 0x0FFFFFF8 up; data clusters count from 2, so cluster 2 starts at dataStart.
        for (std::uint32_t c = cluster; c >= 2 && c < 0x0FFFFFF8 && found == 0; c = next(c)) {
            const std::size_t start = dataStart + (c - 2) * clusterBytes;
            for (std::size_t e = start; e + 32 <= start + clusterBytes && e + 32 <= d.size();
                 e += 32) {
                // A zero first byte ends the folder; entries that start with 0xE5 or have 0x0F at
                // byte 11 are skipped, so only 11-byte short names are compared.
                if (d[e] == 0) {
                    break;
                }
                if (d[e] == 0xE5 || d[e + 11] == 0x0F) {
                    continue;
                }
                if (std::memcmp(&d[e], wanted.data(), 11) == 0) {
                    found = e;
                    break;
                }
            }
        }
        // found stays 0 when nothing matched; no folder entry can lie at offset 0, where the boot
        // sector is.
        if (found == 0) {
            return false;
        }
        // The matched entry's first cluster is the folder searched for the next part; after the
        // last part, it is the file's first cluster.
        cluster = first(found);
    }
    for (std::size_t fat = 0; fat < fats; ++fat) {
        // The FAT copies lie back to back, fatSectors sectors each, and the same entry is
        // overwritten in each copy.
        const std::size_t at = fatStart + fat * fatSectors * bytesPerSector + 4 * cluster;
        const std::uint32_t bad = 0x0FFFFFF7;
        for (int i = 0; i < 4; ++i) {
            d[at + i] = static_cast<unsigned char>(bad >> (8 * i));
        }
    }
    std::ofstream out(image, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
    return static_cast<bool>(out);
}

bool MakeExt4Image(const std::string& image, int mebibytes) {
    std::error_code error;
    fs::remove(image, error);
    return RunProgram({"truncate", "-s", std::to_string(mebibytes) + "M", image}) == 0 &&
           RunProgram({"mkfs.ext4", "-q", "-F", image}) == 0;
}

} // namespace testsupport
