/*
 * Tests the volume listing and mount watching, which read a mountinfo file and a sysfs-style block
 * folder; both are passed in so fakes can stand in. ListVolumes turns mountinfo lines into Volume
 * records in file order, dropping some entries and flagging removable, network and optical ones.
 * UnescapeMountField decodes octal escapes. MountWatch keeps the last known set and reports
 * arrivals and removals on each Update. IsRemovableMount judges a Volume by its device flag or its
 * mount point.
 */
#include "platform/Volumes.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(Volumes, MountInfoGivesTheDrivesAndTheirKinds) {
    testsupport::ScopedTestHome home;
    // A fake /sys/class/block: entries are links into a device tree, as on a real system.
    const std::string sys = home.Root() + "/sys";
    const std::string devices = home.Root() + "/devices";
    fs::create_directories(devices + "/pci0000:00/virtio/block/vda");
    // The disk sdb sits under a USB node, and its partition sdb1 is a subfolder of the disk that
    // holds a partition marker.
    fs::create_directories(devices + "/pci0000:00/usb1/1-1/block/sdb/sdb1");
    fs::create_directories(devices + "/platform/sr/block/sdc/sdc1");
    testsupport::WriteFile(devices + "/pci0000:00/virtio/block/vda/removable", "0\n");
    testsupport::WriteFile(devices + "/pci0000:00/usb1/1-1/block/sdb/removable", "0\n");
    testsupport::WriteFile(devices + "/pci0000:00/usb1/1-1/block/sdb/sdb1/partition", "1\n");
    // The disk sdc reports removable as 1, so it is removable without any USB node.
    testsupport::WriteFile(devices + "/platform/sr/block/sdc/removable", "1\n");
    testsupport::WriteFile(devices + "/platform/sr/block/sdc/sdc1/partition", "1\n");
    fs::create_directories(sys);
    fs::create_directory_symlink(devices + "/pci0000:00/virtio/block/vda", sys + "/vda");
    fs::create_directory_symlink(devices + "/pci0000:00/usb1/1-1/block/sdb/sdb1", sys + "/sdb1");
    fs::create_directory_symlink(devices + "/platform/sr/block/sdc/sdc1", sys + "/sdc1");

    const std::string mountinfo = home.Root() + "/mountinfo";
    testsupport::WriteFile(
        mountinfo,
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
        "40 28 8:17 / /media/me/CANON\\040EOS rw,nosuid shared:1 master:2 - vfat /dev/sdb1 rw\n"
        "41 28 8:33 / /media/me/card rw - exfat /dev/sdc1 rw\n"
        "42 28 0:50 / /mnt/nas rw - nfs4 server:/photos rw\n"
        "43 28 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
        "44 28 254:0 /home/me/bound /srv/bound rw - ext4 /dev/vda rw\n"
        "garbage line\n");
    // Of the nine lines, five remain: /, the CANON EOS card, /media/me/card, the NFS share and the
    // CD-ROM. The proc line, the tmpfs on /dev/shm, the mount rooted at /home/me/bound and the
    // garbage line are dropped.
    auto volumes = platform::ListVolumes(mountinfo, sys);
    ASSERT_EQ(volumes.size(), 5u);
    EXPECT_EQ(volumes[0].mountPoint, "/");
    EXPECT_TRUE(volumes[0].IsFixed());
    // \040 is the octal escape for a space, and the optional shared and master fields before '-'
    // must not shift the fields after it.
    EXPECT_EQ(volumes[1].mountPoint, "/media/me/CANON EOS");
    EXPECT_TRUE(volumes[1].removable) << "on USB, though the disk does not say removable";
    EXPECT_EQ(volumes[2].mountPoint, "/media/me/card");
    EXPECT_TRUE(volumes[2].removable) << "its disk says removable";
    EXPECT_TRUE(volumes[3].network);
    EXPECT_FALSE(volumes[3].IsFixed());
    EXPECT_TRUE(volumes[4].optical);
}

TEST(Volumes, TheRealMachineHasARootVolume) {
    auto volumes = platform::ListVolumes();
    bool root = false;
    for (const auto& v : volumes) {
        root = root || v.mountPoint == "/";
        EXPECT_NE(v.fileSystem, "proc");
    }
    EXPECT_TRUE(root);
}

TEST(Volumes, MountFieldsUnescapeOctal) {
    // Octal 040, 011 and 134 are space, tab and backslash.
    EXPECT_EQ(platform::UnescapeMountField("a\\040b\\011c\\134d"), "a b\tc\\d");
    // An escape with only two digits is kept literally.
    EXPECT_EQ(platform::UnescapeMountField("end\\04"), "end\\04");
}

TEST(Volumes, MountWatchTellsWhatArrivedAndWent) {
    testsupport::ScopedTestHome home;
    const std::string mountinfo = home.Root() + "/mountinfo";
    const std::string root = "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n";
    testsupport::WriteFile(mountinfo, root);
    // The sys folder does not exist, so removability can come only from the mount point.
    auto watch = platform::MountWatch::Open(mountinfo, home.Root() + "/no-sys");
    ASSERT_NE(watch, nullptr);
    EXPECT_GE(watch->Fd(), 0);
    ASSERT_EQ(watch->Known().size(), 1u);
    // Open has already read the file, so an Update with no change reports nothing.
    EXPECT_TRUE(watch->Update().Empty()) << "nothing changed yet";

    testsupport::WriteFile(mountinfo, root +
                                          "45 27 0:40 / /media/TEST ro - fuse.vfat /dev/loop0 ro\n"
                                          "46 27 0:41 / /srv/data rw - ext4 /dev/vdb rw\n");
    platform::MountChanges changes = watch->Update();
    ASSERT_EQ(changes.arrived.size(), 2u);
    EXPECT_TRUE(changes.removed.empty());
    // Arrivals come in file order: /media/TEST first, then /srv/data.
    EXPECT_TRUE(platform::IsRemovableMount(changes.arrived[0])) << "under /media";
    EXPECT_FALSE(platform::IsRemovableMount(changes.arrived[1]));

    testsupport::WriteFile(mountinfo, root + "46 27 0:41 / /srv/data rw - ext4 /dev/vdb rw\n");
    changes = watch->Update();
    EXPECT_TRUE(changes.arrived.empty());
    ASSERT_EQ(changes.removed.size(), 1u);
    EXPECT_EQ(changes.removed[0].mountPoint, "/media/TEST");

    // A mountinfo file that does not exist makes Open return null rather than an empty watch.
    EXPECT_EQ(platform::MountWatch::Open(home.Root() + "/missing"), nullptr);
}

TEST(Volumes, RemovableMountsAreRemovableDevicesOrUnderMedia) {
    struct Case {
        const char* mountPoint;
        bool removableDevice;
        bool expected;
    } cases[] = {
        {"/media/me/CARD", false, true}, {"/run/media/me/CARD", false, true},
        {"/mnt/usb", true, true},        {"/mnt/usb", false, false},
        {"/mediabox", false, false},     {"/", false, false},
    };
    // /mediabox shows that the /media prefix must end at a folder boundary, and a removable device
    // counts wherever it is mounted.
    for (const Case& c : cases) {
        platform::Volume volume;
        volume.mountPoint = c.mountPoint;
        volume.removable = c.removableDevice;
        EXPECT_EQ(platform::IsRemovableMount(volume), c.expected) << c.mountPoint;
    }
}
