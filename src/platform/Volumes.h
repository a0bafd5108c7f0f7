#pragma once

// The mounted file systems that stand for the computer's drives.

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Volume {
    std::string mountPoint; // the drive's root
    std::string device;     // e.g. /dev/sda1
    std::string fileSystem; // e.g. ext4, vfat
    bool removable = false; // a removable block device, or one on USB or a card reader
    bool network = false;
    bool optical = false;

    bool IsFixed() const { return !removable && !network && !optical; }
};

// From /proc/self/mountinfo, pseudo and virtual file systems left out, in
// mount order. `mountInfoPath` and `sysBlockDir` are for tests.
std::vector<Volume> ListVolumes(const std::string& mountInfoPath = "/proc/self/mountinfo",
                                const std::string& sysBlockDir = "/sys/class/block");

// A mount that stands for a drive being attached: a removable block
// device, or anything mounted under /media or /run/media (where cards and
// cameras are mounted).
bool IsRemovableMount(const Volume& volume);

struct MountChanges {
    std::vector<Volume> arrived;
    std::vector<Volume> removed;
    bool Empty() const { return arrived.empty() && removed.empty(); }
};

// What appeared and went between two lists (a volume is its mount point and device).
MountChanges CompareVolumes(const std::vector<Volume>& before, const std::vector<Volume>& after);

// Watches the mount table. Fd() signals an exceptional condition (POLLPRI)
// after every mount and unmount; Update() then tells what changed since the
// last call. Used from one thread at a time.
class MountWatch {
public:
    // Null when the table cannot be opened.
    static std::unique_ptr<MountWatch>
    Open(const std::string& mountInfoPath = "/proc/self/mountinfo",
         const std::string& sysBlockDir = "/sys/class/block");
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    int Fd() const { return m_fd; }
    const std::vector<Volume>& Known() const { return m_known; }
    MountChanges Update();

private:
    MountWatch(int fd, std::string mountInfoPath, std::string sysBlockDir);

    int m_fd;
    std::string m_mountInfoPath;
    std::string m_sysBlockDir;
    std::vector<Volume> m_known;
};

// Decodes the octal escapes (\040 for a space) of a mountinfo field.
std::string UnescapeMountField(const std::string& field);

} // namespace platform
