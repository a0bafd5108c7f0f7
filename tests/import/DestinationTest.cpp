/*
 * Checks that PrepareDestination resolves a folder against a base path, creates it when only its
 * last component is missing, and otherwise returns an error text.
 */
#include "import/Destination.h"

#include "TestEnv.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using importing::PrepareDestination;

TEST(Destination, ExistingOrNewInsideAnExistingFolderElseAClearError) {
    testsupport::ScopedTestHome home;
    const std::string root = home.Root();
    std::filesystem::create_directories(root + "/Pictures");

    // The trailing slash is stripped, and an absolute folder ignores the base.
    const auto existing = PrepareDestination(root + "/Pictures/", "/");
    EXPECT_EQ(existing.folder, root + "/Pictures");
    EXPECT_TRUE(existing.error.empty());

    const auto relative = PrepareDestination("Pictures/Card 1", root);
    EXPECT_EQ(relative.folder, root + "/Pictures/Card 1");
    EXPECT_TRUE(relative.error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(root + "/Pictures/Card 1")) << "made";

    // With two levels missing, the folder is refused and nothing is created.
    const auto deep = PrepareDestination(root + "/no/such/place", "/");
    EXPECT_NE(deep.error.find("cannot be used"), std::string::npos) << deep.error;
    EXPECT_FALSE(std::filesystem::exists(root + "/no"));

    // Input that is only blanks is an error.
    const auto empty = PrepareDestination("  ", root);
    EXPECT_FALSE(empty.error.empty());
}
