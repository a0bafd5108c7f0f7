#pragma once

// Real removable media for the import tests: FAT card images with a DCIM
// folder (mkfs.vfat and mtools), mounted through fusefat since the kernel
// here has no FAT driver; size-limited tmpfs and ext4 images on a loop
// device. Every mount lives in a folder of the test's own below /media
// ("orvanta-test-<pid>-XXXXXX") and goes when the MediaMounts object goes,
// also when the test failed half way. Folders left by a test process that
// died are swept away by the next MediaMounts. Mounting needs root.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Runs a program and waits for it; its exit status, or -1. The output goes
// to `output` when given (a daemon it starts does not hold the caller up).
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

class MediaMounts {
public:
    MediaMounts();
    ~MediaMounts();
    MediaMounts(const MediaMounts&) = delete;
    MediaMounts& operator=(const MediaMounts&) = delete;

    // Whether this process may mount (root, with FUSE and loop devices).
    static bool CanMount();

    // The test's own folder below /media; empty when it could not be made.
    const std::string& Root() const { return m_root; }
    // What the last failing command printed.
    const std::string& Error() const { return m_error; }

    // Each mounts at Root()/name and returns the mount point, or "" on failure.
    std::string MountFatImage(const std::string& image, const std::string& name);
    std::string MountTmpfs(const std::string& name, std::uint64_t bytes);
    std::string MountExt4Image(const std::string& image, const std::string& name);

    // Lazily: files open on it stay readable until they are closed, as a
    // card pulled out while the kernel still has a file's pages does not.
    bool Unmount(const std::string& mountPoint);
    static bool IsMounted(const std::string& mountPoint);

private:
    std::string Prepare(const std::string& name);
    static void SweepLeftovers();
    static void Release(const std::string& root);

    std::string m_root;
    std::string m_error;
};

// A FAT32 card image labelled TESTCARD holding each host file at its card
// path ("DCIM/100TEST/IMG_0001.JPG"); folders are made as needed.
bool MakeFatCardImage(const std::string& image,
                      const std::vector<std::pair<std::string, std::string>>& files,
                      int mebibytes = 64);

// Marks the first cluster of the file at the card path as bad in both FATs:
// reading the file through fusefat then fails, as a worn card's does.
bool MarkFatFileUnreadable(const std::string& image, const std::string& cardPath);

// An empty ext4 image of the given size.
bool MakeExt4Image(const std::string& image, int mebibytes);

} // namespace testsupport
