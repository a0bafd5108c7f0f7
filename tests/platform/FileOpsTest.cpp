/*
 * Tests the file operations inside a temporary home. MoveToTrash moves a file into the home
 * trash's files folder and writes a matching .trashinfo record. MoveFileOrFolder refuses an
 * occupied target unless told to replace it, and must also work across file systems. IsSameFile
 * compares file identity rather than content. Every file used, including HomeTrashDirectory, lies
 * below the ScopedTestHome root.
 */
#include "platform/FileOps.h"

#include "platform/Paths.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// True only when both paths can be stat'ed and lie on the same device; a failed stat on either
// path gives false.
bool OnSameFileSystem(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

} // namespace

TEST(FileOps, TrashKeepsTheFileAndRecordsWhereItCameFrom) {
    testsupport::ScopedTestHome home;
    const std::string photo = home.Home() + "/Pictures/Bob's party #1.jpg";
    fs::create_directories(home.Home() + "/Pictures");
    testsupport::WriteFile(photo, "jpeg");
    testsupport::WriteFile(photo + ".2", "other");
    ASSERT_TRUE(platform::MoveToTrash(photo));
    EXPECT_FALSE(platform::PathExists(photo));
    const std::string trash = platform::HomeTrashDirectory();
    EXPECT_EQ(testsupport::ReadFile(trash + "/files/Bob's party #1.jpg"), "jpeg");
    const std::string info = testsupport::ReadFile(trash + "/info/Bob's party #1.jpg.trashinfo");
    // The Path line percent-encodes the apostrophe, the spaces and '#' as %27, %20 and %23, while
    // '/' stays as it is.
    EXPECT_NE(
        info.find("[Trash Info]\nPath=" + home.Home() + "/Pictures/Bob%27s%20party%20%231.jpg\n"),
        std::string::npos)
        << info;
    EXPECT_NE(info.find("DeletionDate="), std::string::npos);

    // A second file of the same name gets a name of its own in the trash.
    testsupport::WriteFile(photo, "again");
    ASSERT_TRUE(platform::MoveToTrash(photo));
    // The trash already holds this name, so the second file gets a '.2' suffix there; the
    // unrelated '.2' file beside the source must stay untouched.
    EXPECT_EQ(testsupport::ReadFile(trash + "/files/Bob's party #1.jpg.2"), "again");
    EXPECT_EQ(testsupport::ReadFile(photo + ".2"), "other");

    // A missing source and a relative path both fail without trashing anything.
    EXPECT_FALSE(platform::MoveToTrash(home.Root() + "/missing.jpg"));
    EXPECT_FALSE(platform::MoveToTrash("relative.jpg"));
}

TEST(FileOps, MovesRefuseToReplaceUnlessAskedAndCrossFileSystems) {
    testsupport::ScopedTestHome home;
    const std::string a = home.Root() + "/a.jpg", b = home.Root() + "/b.jpg";
    testsupport::WriteFile(a, "A");
    testsupport::WriteFile(b, "B");
    EXPECT_FALSE(platform::MoveFileOrFolder(a, b, false));
    EXPECT_EQ(testsupport::ReadFile(b), "B");
    // A link to nothing still holds its name: stat() would not see it, the move must.
    const std::string dangling = home.Root() + "/dangling.jpg";
    fs::create_symlink(home.Root() + "/nowhere.jpg", dangling);
    EXPECT_FALSE(platform::MoveFileOrFolder(a, dangling, false));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(testsupport::ReadFile(a), "A");
    EXPECT_TRUE(platform::MoveFileOrFolder(a, b, true));
    EXPECT_EQ(testsupport::ReadFile(b), "A");
    EXPECT_FALSE(platform::PathExists(a));

    // A folder with its content onto another file system, when there is one.
    const std::string other = "/tmp/orvanta-move-" + std::to_string(::getpid());
    // When the test root and /tmp share a device, the move would stay on one file system, so the
    // cross-device case cannot be shown.
    if (OnSameFileSystem(home.Root(), "/tmp")) {
        GTEST_SKIP() << "no second file system to move across";
    }
    fs::create_directories(home.Root() + "/trip/day1");
    testsupport::WriteFile(home.Root() + "/trip/day1/x.jpg", "X");
    ASSERT_TRUE(platform::MoveFileOrFolder(home.Root() + "/trip", other, false));
    EXPECT_EQ(testsupport::ReadFile(other + "/day1/x.jpg"), "X");
    EXPECT_FALSE(platform::PathExists(home.Root() + "/trip"));
    fs::remove_all(other);
}

TEST(FileOps, SameFileMeansTheSameInodeNotTheSameText) {
    testsupport::ScopedTestHome home;
    const std::string a = home.Root() + "/a.jpg", b = home.Root() + "/b.jpg";
    testsupport::WriteFile(a, "A");
    testsupport::WriteFile(b, "A");
    fs::create_hard_link(a, home.Root() + "/link.jpg");
    EXPECT_TRUE(platform::IsSameFile(a, home.Root() + "/link.jpg"));
    // A path spelled differently with '/./' still names the same inode.
    EXPECT_TRUE(platform::IsSameFile(a, home.Root() + "/./a.jpg"));
    EXPECT_FALSE(platform::IsSameFile(a, b)) << "equal content, another file";
    EXPECT_FALSE(platform::IsSameFile(a, home.Root() + "/missing.jpg"));
}
