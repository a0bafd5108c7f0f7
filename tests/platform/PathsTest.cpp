/*
 * Checks the directory helpers against the environment that ScopedTestHome sets up. The data,
 * config, temp and pictures folders follow the XDG variables and the user-dirs.dirs file. Resource
 * lookup prefers files beside the executable over share/orvanta of the installation. The string
 * helpers strip trailing slashes and take the last path component.
 */
#include "platform/Paths.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Paths, FollowTheEnvironment) {
    testsupport::ScopedTestHome home;
    EXPECT_EQ(platform::AppDataDirectory(), home.DataHome() + "/Orvanta");
    EXPECT_EQ(platform::ConfigDirectory(), home.ConfigHome() + "/Orvanta");
    // The temp directory comes with a trailing slash, unlike the other folders.
    EXPECT_EQ(platform::TempDirectory(), home.Temp() + "/");
    EXPECT_EQ(platform::PicturesDirectory(), home.Home() + "/Pictures");

    // Without XDG_DATA_HOME, the data folder falls back to .local/share under the home folder.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::AppDataDirectory(), home.Home() + "/.local/share/Orvanta");
}

TEST(Paths, PicturesFolderComesFromUserDirs) {
    testsupport::ScopedTestHome home;
    ASSERT_TRUE(platform::CreateDirectories(home.ConfigHome()));
    testsupport::WriteFile(home.ConfigHome() + "/user-dirs.dirs",
                           "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(platform::PicturesDirectory(), home.Home() + "/Bilder");
}

TEST(Paths, ProgramDirectoryEndsWithASeparator) {
    std::string dir = platform::ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    EXPECT_TRUE(platform::IsDirectory(dir));
}

TEST(Paths, ResourcesAreBesideTheExecutableOrUnderShareOfTheInstallation) {
    testsupport::ScopedTestHome home;
    const std::string prefix = home.Root() + "/prefix";
    ASSERT_TRUE(platform::CreateDirectories(prefix + "/bin"));
    EXPECT_EQ(platform::ResourceDirectoryFor(prefix + "/bin/"), prefix + "/bin/")
        << "no share folder: the program directory";
    ASSERT_TRUE(platform::CreateDirectories(prefix + "/share/orvanta"));
    // The share folder is looked up from the parent of the program directory: prefix/bin/ gives
    // prefix/share/orvanta/, with a trailing slash.
    EXPECT_EQ(platform::ResourceDirectoryFor(prefix + "/bin/"), prefix + "/share/orvanta/");
    ASSERT_TRUE(platform::CreateDirectories(prefix + "/bin/images"));
    EXPECT_EQ(platform::ResourceDirectoryFor(prefix + "/bin/"), prefix + "/bin/")
        << "resources beside the executable win, as in the build tree";
    // An empty program directory yields an empty resource directory rather than some other folder.
    EXPECT_EQ(platform::ResourceDirectoryFor(""), "");
    EXPECT_EQ(platform::ResourceDirectory(), platform::ProgramDirectory())
        << "the build tree keeps them beside the executables";
}

TEST(Paths, CreateDirectoryIsOneLevel) {
    testsupport::ScopedTestHome home;
    const std::string deep = home.Root() + "/a/b";
    // The parent folder a does not exist, so a one-level create fails, while CreateDirectories
    // builds both levels.
    EXPECT_FALSE(platform::CreateDirectory(deep));
    EXPECT_TRUE(platform::CreateDirectories(deep));
    EXPECT_TRUE(platform::CreateDirectory(deep)) << "an existing directory is fine";
}

TEST(Paths, TrailingSlashesAndTheLastComponent) {
    struct Case {
        const char* path;
        const char* withoutSlash;
        const char* last;
    } cases[] = {
        {"/media/card/", "/media/card", "card"},
        {"/media/card//", "/media/card", "card"},
        {"/media/card", "/media/card", "card"},
        {"/", "/", ""},
        {"//", "/", ""},
        {"photo.jpg", "photo.jpg", "photo.jpg"},
        {"", "", ""},
    };
    // The root keeps its single slash and has an empty last component, every repeated trailing
    // slash is dropped, and a bare name is its own last component.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::WithoutTrailingSlash(c.path), c.withoutSlash) << c.path;
        EXPECT_EQ(platform::LastPathComponent(c.path), c.last) << c.path;
    }
}
