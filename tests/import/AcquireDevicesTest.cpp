/*
 * Checks the import wizard's drive and folder helpers, first on fixed mount tables and then on a
 * folder tree built in a temporary home. AcquireDevices turns (mount point, device, filesystem)
 * triples into named devices, and PickDevice chooses among them the one that holds a given path.
 * ListSubfolders, HasSubfolder and CameraFolders are run on real directories that mix case, hidden
 * names, a plain file and a symlink.
 */
#include "import/AcquireDevices.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(AcquireDevices, NamesEveryDriveAndPicksTheWizardsDevice) {
    const std::vector<importing::AcquireDevice> devices =
        importing::AcquireDevices({{"/", "/dev/vda", "ext4"},
                                   {"/home", "/dev/vdb", "ext4"},
                                   {"/media/me/TESTCARD/", "/dev/sdb1", "vfat"}});
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "File System (/)");
    // The trailing slash of the mount point is dropped from path, and the name is built from the
    // last path component.
    EXPECT_EQ(devices[2].path, "/media/me/TESTCARD");
    EXPECT_EQ(devices[2].name, "TESTCARD (/media/me/TESTCARD)");
    EXPECT_FALSE(devices[1].removable);
    // Only the mount below /media is expected to count as removable; /home on a second disk does
    // not.
    EXPECT_TRUE(devices[2].removable);
    struct Case {
        const char* devicePath;
        int picked;
    } cases[] = {
        {"/media/me/TESTCARD", 2},
        {"/media/me/TESTCARD/", 2},
        {"/", 0},
        {"/home/me/Pictures", 1},   // the deepest drive that holds it
        {"/media", 0},              // the root holds it
        {"/media/me/TESTCARDX", 0}, // a name that only begins the same
    };
    // Each case expects the deepest device whose path holds the given path on a whole-component
    // boundary: /home/me/Pictures picks /home over /, and TESTCARDX does not match TESTCARD.
    for (const Case& c : cases) {
        EXPECT_EQ(importing::PickDevice(devices, c.devicePath), c.picked) << c.devicePath;
    }
    // When no device holds the path but some lie inside it, the first of those is expected: /media
    // holds both /media/a and /media/b, and index 0 is picked.
    EXPECT_EQ(importing::PickDevice({{"/media/a", "a", true}, {"/media/b", "b", true}}, "/media"),
              0)
        << "one inside it";
    // An empty device list yields -1.
    EXPECT_EQ(importing::PickDevice({}, "/"), -1);
}

TEST(AcquireDevices, SubfoldersAndTheCamerasOwnFolders) {
    testsupport::ScopedTestHome home;
    const std::string card = home.Root() + "/card";
    for (const char* folder :
         {"dcim/101canon", "dcim/100CANON", "dcim/.thumbs", "MISC", ".Trash", "dcim/Zoo/inner"}) {
        fs::create_directories(card + "/" + folder);
    }
    testsupport::WriteFile(card + "/dcim/100CANON/IMG_0001.JPG", "x");
    testsupport::WriteFile(card + "/readme.txt", "x");
    fs::create_directory_symlink(card + "/MISC", card + "/linked");
    // Expected sorted without regard to case (dcim, linked, MISC), with the symlinked folder
    // listed and the hidden folder and the plain file left out.
    EXPECT_EQ(importing::ListSubfolders(card), (Names{"dcim", "linked", "MISC"}));
    EXPECT_EQ(importing::ListSubfolders(card + "/dcim"), (Names{"100CANON", "101canon", "Zoo"}));
    EXPECT_TRUE(importing::HasSubfolder(card + "/dcim"));
    EXPECT_FALSE(importing::HasSubfolder(card + "/dcim/100CANON")) << "files are no subfolders";
    EXPECT_FALSE(importing::HasSubfolder(card + "/missing"));
    // CameraFolders is expected to find dcim whatever its case and return full paths of its
    // visible subfolders, with no doubled slash from the card path's trailing one.
    EXPECT_EQ(importing::CameraFolders(card + "/"),
              (Names{card + "/dcim/100CANON", card + "/dcim/101canon", card + "/dcim/Zoo"}));

    fs::create_directories(home.Root() + "/flat/DCIM");
    // A DCIM folder with no subfolders is itself returned, and a folder without any DCIM yields
    // nothing.
    EXPECT_EQ(importing::CameraFolders(home.Root() + "/flat"), Names{home.Root() + "/flat/DCIM"});
    EXPECT_TRUE(importing::CameraFolders(home.Root() + "/card/MISC").empty());
}
