/*
 * Lists mounted file systems by parsing a mountinfo table line by line, dropping pseudo file
 * systems and bind mounts of subfolders. Each remaining mount is classified as network, optical or
 * removable, the last by following its /dev name into the sysfs block tree. CompareVolumes diffs
 * two such lists by mount point and device. MountWatch keeps an open descriptor on the table for
 * polling, along with the last list it read. Each Update rereads the table by path and reports the
 * difference from that list.
 */
#include "platform/Volumes.h"

#include "platform/Paths.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Mount types that stand for no drive; ListVolumes skips a line with any of these types.
const std::set<std::string>& PseudoFileSystems() {
    static const std::set<std::string> kinds = {
        "autofs",      "binfmt_misc",     "bpf",       "cgroup",     "cgroup2",
        "configfs",    "debugfs",         "devpts",    "devtmpfs",   "efivarfs",
        "fusectl",     "hugetlbfs",       "mqueue",    "nsfs",       "overlay",
        "proc",        "pstore",          "ramfs",     "rpc_pipefs", "securityfs",
        "selinuxfs",   "squashfs",        "sysfs",     "tmpfs",      "tracefs",
        "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs"};
    return kinds;
}

bool IsNetworkFileSystem(const std::string& kind) {
    static const std::set<std::string> kinds = {"nfs", "nfs4", "cifs", "smb3",      "smbfs",
                                                "9p",  "afs",  "ceph", "glusterfs", "fuse.sshfs"};
    return kinds.count(kind) != 0;
}

bool IsOpticalFileSystem(const std::string& kind) {
    return kind == "iso9660" || kind == "udf";
}

// Empty when the file cannot be opened or read.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A block device counts as removable when the kernel says so for it or its
// disk, or when it hangs off USB or an MMC card reader (external disks often
// do not set the flag).
bool IsRemovableDevice(const std::string& device, const std::string& sysBlockDir) {
    // Sources outside /dev, such as a network share, have no block device to check.
    if (device.rfind("/dev/", 0) != 0) {
        return false;
    }
    std::string name = device.substr(5);
    const std::string entry = JoinPath(sysBlockDir, name);
    char resolved[PATH_MAX];
    // realpath follows the class/block link to the device's place in the device tree, and that
    // path names the bus the device hangs off.
    if (realpath(entry.c_str(), resolved) == nullptr) {
        return false;
    }
    std::string devicePath = resolved;
    if (devicePath.find("/usb") != std::string::npos ||
        devicePath.find("/mmc") != std::string::npos) {
        return true;
    }
    if (ReadFirstLine(JoinPath(devicePath, "removable")) == "1") {
        return true;
    }
    // A partition: the disk above it carries the flag.
    if (PathExists(JoinPath(devicePath, "partition"))) {
        // Example: a partition resolving to .../block/sda/sda1 reads .../block/sda/removable.
        size_t slash = devicePath.rfind('/');
        return slash != std::string::npos &&
               ReadFirstLine(JoinPath(devicePath.substr(0, slash), "removable")) == "1";
    }
    return false;
}

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

} // namespace

// Only a backslash followed by three octal digits is decoded; anything else, including a backslash
// too near the end, is copied as it is. Example: backslash 040 gives 0*64 + 4*8 + 0 = 32, a space.
std::string UnescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
            IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
            out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

std::vector<Volume> ListVolumes(const std::string& mountInfoPath, const std::string& sysBlockDir) {
    std::vector<Volume> volumes;
    std::ifstream in(mountInfoPath);
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, numbers, root, mountPoint, options, word;
        // Lines with fewer than six leading fields are skipped.
        if (!(fields >> id >> parent >> numbers >> root >> mountPoint >> options)) {
            continue;
        }
        // Skips the variable number of optional fields up to the lone dash. A line without one, or
        // without a type and source after it, is skipped.
        while (fields >> word && word != "-") {
        }
        std::string kind, source;
        if (word != "-" || !(fields >> kind >> source)) {
            continue;
        }
        if (PseudoFileSystems().count(kind) != 0 || root != "/") {
            continue; // pseudo file systems, and bind mounts of a subfolder
        }
        Volume volume;
        volume.mountPoint = UnescapeMountField(mountPoint);
        volume.device = UnescapeMountField(source);
        volume.fileSystem = kind;
        volume.network = IsNetworkFileSystem(kind);
        volume.optical = IsOpticalFileSystem(kind);
        // Network mounts are never checked against the block devices.
        volume.removable = !volume.network && IsRemovableDevice(volume.device, sysBlockDir);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

bool IsRemovableMount(const Volume& volume) {
    const std::string& at = volume.mountPoint;
    // The prefixes end in a slash, so the folders /media and /run/media themselves do not count.
    return volume.removable || at.rfind("/media/", 0) == 0 || at.rfind("/run/media/", 0) == 0;
}

MountChanges CompareVolumes(const std::vector<Volume>& before, const std::vector<Volume>& after) {
    // A volume is identified only by mount point and device, so a change of file system or flags
    // on the same pair is no change. Each list is scanned once per entry of the other, and both
    // results keep list order.
    const auto same = [](const Volume& a, const Volume& b) {
        return a.mountPoint == b.mountPoint && a.device == b.device;
    };
    const auto contains = [&](const std::vector<Volume>& list, const Volume& volume) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Volume& other) { return same(other, volume); });
    };
    MountChanges changes;
    for (const Volume& volume : after) {
        if (!contains(before, volume)) {
            changes.arrived.push_back(volume);
        }
    }
    for (const Volume& volume : before) {
        if (!contains(after, volume)) {
            changes.removed.push_back(volume);
        }
    }
    return changes;
}

std::unique_ptr<MountWatch> MountWatch::Open(const std::string& mountInfoPath,
                                             const std::string& sysBlockDir) {
    const int fd = ::open(mountInfoPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<MountWatch>(new MountWatch(fd, mountInfoPath, sysBlockDir));
}

// The first list is read here, so the first Update reports only changes made after Open.
MountWatch::MountWatch(int fd, std::string mountInfoPath, std::string sysBlockDir)
    : m_fd(fd), m_mountInfoPath(std::move(mountInfoPath)), m_sysBlockDir(std::move(sysBlockDir)),
      m_known(ListVolumes(m_mountInfoPath, m_sysBlockDir)) {}

MountWatch::~MountWatch() {
    ::close(m_fd);
}

MountChanges MountWatch::Update() {
    // Reading the table to its end re-arms the notification.
    char buffer[4096];
    ::lseek(m_fd, 0, SEEK_SET);
    // The data read here is thrown away; the volumes come from ListVolumes, which opens the table
    // again by its path.
    while (::read(m_fd, buffer, sizeof buffer) > 0) {
    }
    std::vector<Volume> now = ListVolumes(m_mountInfoPath, m_sysBlockDir);
    MountChanges changes = CompareVolumes(m_known, now);
    m_known = std::move(now);
    return changes;
}

} // namespace platform
