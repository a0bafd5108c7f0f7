/*
 * Exercises the folder-tree helpers on real trees built under a ScopedTestHome. They list a
 * folder's child folders, with an error code on failure, and order names the way the shell does.
 * They also find the next free new-folder name, trace the route from a base item down to a path,
 * build the top-level and volume entries, and decide whether a folder may be renamed. The last
 * test drives FolderEnumerator, which lists a folder away from the UI thread and posts the
 * finished job to a registered window. The test pumps the MessageLoop until that job arrives and
 * then hands it back with Collect.
 */
#include "ui/FolderListing.h"

#include "platform/MessageLoop.h"

#include "NoFileOverride.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;
using ui::FolderEntry;
using ui::FolderKind;

namespace {

// Keeps only the names, so order and filtering can be compared in one expectation.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
    std::vector<std::string> names;
    for (const FolderEntry& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

} // namespace

TEST(FolderListing, ChildrenAreTheFoldersInShellOrderWithoutLoops) {
    testsupport::ScopedTestHome home;
    const std::string dir = home.Root() + "/pics";
    // ".hidden" and the plain files are expected to be left out; "c10" and "c9" test the numeric
    // order.
    for (const char* name : {"b", "A", "c10", "c9", ".hidden", "Trip 2"}) {
        fs::create_directories(dir + "/" + name);
    }
    fs::create_directories(home.Root() + "/elsewhere");
    testsupport::WriteFile(dir + "/photo.jpg", "jpeg");
    testsupport::WriteFile(dir + "/archive.zip", "PK");
    // Of the links only "linked" is expected to remain. The links back to the folder or above it,
    // the self-loop, the dangling link and the link to a file are all missing from the expected
    // names.
    fs::create_symlink(home.Root() + "/elsewhere", dir + "/linked");
    fs::create_symlink("..", dir + "/up");            // leads back above
    fs::create_symlink(".", dir + "/here");           // leads back to itself
    fs::create_symlink("self", dir + "/self");        // points at itself
    fs::create_symlink("missing", dir + "/dangling"); // points at nothing
    fs::create_symlink("photo.jpg", dir + "/file-link");

    const ui::FolderListing listing = ui::ListChildFolders(dir);
    EXPECT_EQ(listing.error, 0);
    // The order ignores case and compares numbers: "A" comes before "b", and "c9" before "c10".
    EXPECT_EQ(Names(listing.children),
              (std::vector<std::string>{"A", "b", "c9", "c10", "linked", "Trip 2"}));
    EXPECT_EQ(listing.children.front().path, dir + "/A");
    EXPECT_EQ(listing.children.front().kind, FolderKind::Folder);

    // Expanding the link that is shown leads somewhere new, never round.
    const ui::FolderListing below = ui::ListChildFolders(dir + "/linked");
    // "elsewhere" is empty, so expanding the link gives no children rather than entering "pics"
    // again.
    EXPECT_TRUE(below.children.empty());

    const ui::FolderListing gone = ui::ListChildFolders(dir + "/nothing-here");
    // A missing folder reports its errno value and an empty list.
    EXPECT_EQ(gone.error, ENOENT);
    EXPECT_TRUE(gone.children.empty());
}

TEST(FolderListing, AFolderWithoutReadPermissionIsReportedNotListed) {
    // Returns early, and so passes, when RunsWithoutFileOverride gives false.
    if (!testsupport::RunsWithoutFileOverride()) {
        return;
    }
    testsupport::ScopedTestHome home;
    const std::string locked = home.Root() + "/locked";
    fs::create_directories(locked + "/inside");
    fs::permissions(locked, fs::perms::none);
    const ui::FolderListing listing = ui::ListChildFolders(locked);
    // Permissions are restored straight after the call, before the checks, so the rest of the test
    // and the removal of the home meet a readable folder.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(listing.error, EACCES);
    EXPECT_TRUE(listing.children.empty());

    // Nor may it be renamed when its parent may not be written.
    fs::create_directories(home.Root() + "/shut/child");
    // Read and search only: the child can still be found, but its parent cannot be written, and
    // only this changes between the two rename checks.
    fs::permissions(home.Root() + "/shut", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(ui::CanRenameFolder({"child", home.Root() + "/shut/child", FolderKind::Folder}));
    fs::permissions(home.Root() + "/shut", fs::perms::owner_all);
    EXPECT_TRUE(ui::CanRenameFolder({"child", home.Root() + "/shut/child", FolderKind::Folder}));
}

TEST(FolderListing, NamesSortAsTheShellSortsThem) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    } const cases[] = {
        {"apple", "Banana", true}, {"Banana", "apple", false}, {"img2", "img10", true},
        {"img10", "img2", false},  {"img02", "img3", true},    {"a", "ab", true},
        {"2020", "2020-06", true}, {"Trip", "trip", true},     {"trip", "Trip", false},
    };
    // Names that differ only in case put upper case first, both ways round. "img02" before "img3"
    // shows that digits compare by value, and a name sorts before a longer one that starts with
    // it.
    for (const Case& c : cases) {
        EXPECT_EQ(ui::FolderNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
    }
}

TEST(FolderListing, NewFoldersTakeTheNextFreeName) {
    testsupport::ScopedTestHome home;
    const std::string dir = home.Root() + "/p";
    fs::create_directories(dir);
    // The first free name is the plain one, and later ones add a counter in parentheses; a
    // trailing slash on the folder does not double the separator.
    EXPECT_EQ(ui::NewFolderPath(dir), dir + "/New Folder");
    fs::create_directories(dir + "/New Folder");
    EXPECT_EQ(ui::NewFolderPath(dir + "/"), dir + "/New Folder(1)");
    // An ordinary file with the candidate name also takes that name, so the counter moves on to 2.
    testsupport::WriteFile(dir + "/New Folder(1)", "a file counts too");
    EXPECT_EQ(ui::NewFolderPath(dir), dir + "/New Folder(2)");
}

TEST(FolderListing, TheWayDownStartsAtTheDeepestItemHoldingThePath) {
    // Base 5 is empty and never matches, as the final check with "/anywhere" shows.
    const std::vector<std::string> bases = {"/home/u/Desktop", "/home/u", "/home/u/Pictures", "/",
                                            "/media/card",     ""};
    struct Case {
        const char* path;
        std::size_t base;
        std::vector<std::string> names;
    } const cases[] = {
        {"/home/u/Pictures/2024/June/", 2, {"2024", "June"}},
        {"/home/u/Pictures", 2, {}},
        {"/home/u/Music", 1, {"Music"}},
        {"/home/u/Desktop/x", 0, {"x"}},
        {"/media/card/DCIM//100", 4, {"DCIM", "100"}},
        {"/media/cards", 3, {"media", "cards"}},
        {"/etc/../usr", 3, {"usr"}},
    };
    // The deepest base holding the path wins, wherever it sits in the list, so "/home/u/Desktop/x"
    // picks 0 over 1. Matching goes by whole components, so "/media/cards" falls back to "/" (base
    // 3) with two names. Trailing and doubled slashes and ".." are normalised away first.
    for (const Case& c : cases) {
        const std::optional<ui::FolderRoute> route = ui::RouteTo(c.path, bases);
        ASSERT_TRUE(route.has_value()) << c.path;
        EXPECT_EQ(route->base, c.base) << c.path;
        EXPECT_EQ(route->names, c.names) << c.path;
    }
    EXPECT_FALSE(ui::RouteTo("/anywhere", {"/home/u", ""}).has_value());
}

TEST(FolderListing, TheTopItemsAndTheVolumes) {
    testsupport::ScopedTestHome home;
    const std::string h = home.Root() + "/home";
    fs::create_directories(h + "/Pictures");
    // The home path comes back without the trailing slash it was given.
    const std::vector<FolderEntry> items = ui::DesktopItems(h + "/", h + "/Pictures");
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Home", "Pictures", "Computer"}));
    EXPECT_EQ(items[0].path, h);
    EXPECT_EQ(items[2].kind, FolderKind::Computer);
    // Pictures is left out when it is the home folder itself or does not exist.
    EXPECT_EQ(Names(ui::DesktopItems(h, h)), (std::vector<std::string>{"Home", "Computer"}))
        << "pictures kept in the home folder itself";
    EXPECT_EQ(Names(ui::DesktopItems(h, h + "/Photos")),
              (std::vector<std::string>{"Home", "Computer"}))
        << "a pictures folder that does not exist";
    // A desktop folder that does not exist gives an entry with an empty path.
    EXPECT_EQ(ui::DesktopEntry(h + "/Desktop").path, "") << "no desktop folder";

    testsupport::WriteFile(home.Root() + "/hosts", "a file mounted over a file");
    fs::create_directories(home.Root() + "/media/CARD");
    // Four volumes plus a copy of the first. "/" becomes "File System" and comes first, and the
    // home root is named by its last component. The mount over a file is dropped, the repeated
    // volume appears once, and the removable card gets its own kind.
    std::vector<platform::Volume> volumes(4);
    volumes[0].mountPoint = home.Root();
    volumes[1].mountPoint = "/";
    volumes[2].mountPoint = home.Root() + "/hosts";
    volumes[3].mountPoint = home.Root() + "/media/CARD";
    volumes[3].removable = true;
    volumes.push_back(volumes[0]); // mounted twice
    const std::vector<FolderEntry> computer = ui::ComputerItems(volumes);
    EXPECT_EQ(Names(computer),
              (std::vector<std::string>{"File System", fs::path(home.Root()).filename().string(),
                                        "CARD"}));
    EXPECT_EQ(computer[2].kind, FolderKind::RemovableVolume);
}

TEST(FolderListing, RenamingIsOfferedForPlainFoldersOnly) {
    testsupport::ScopedTestHome home;
    const std::string dir = home.Root() + "/p";
    fs::create_directories(dir + "/Trip");
    fs::create_directories(dir + "/.cache");
    struct Case {
        FolderEntry entry;
        bool renamable;
    } const cases[] = {
        {{"Trip", dir + "/Trip", FolderKind::Folder}, true},
        {{".cache", dir + "/.cache", FolderKind::Folder}, false},
        {{"Home", dir, FolderKind::Home}, false},
        {{"File System", "/", FolderKind::Volume}, false},
        {{"Computer", "", FolderKind::Computer}, false},
        {{"gone", dir + "/gone", FolderKind::Folder}, false},
        {{"proc", "/proc", FolderKind::Folder}, false}, // a mounted file system
    };
    // Only an existing Folder-kind entry that is not hidden and is not a mount point is offered;
    // Home, Volume and Computer entries are refused even though their paths exist.
    for (const Case& c : cases) {
        EXPECT_EQ(ui::CanRenameFolder(c.entry), c.renamable) << c.entry.path;
    }
}

TEST(FolderListing, TheEnumeratorPostsEachListingToItsWindow) {
    testsupport::ScopedTestHome home;
    const std::string dir = home.Root() + "/many";
    // With 300 children, the progress count can be checked against the size of the result.
    for (int i = 0; i < 300; ++i) {
        fs::create_directories(dir + "/d" + std::to_string(i));
    }
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    loop.SetUiThread();
    std::vector<std::shared_ptr<ui::FolderEnumerator::Job>> arrived;
    // The handler checks the message id given to the enumerator and that wParam carries the job's
    // key, then keeps the job taken from the payload.
    const platform::WindowHandle window = loop.Register([&](const platform::Message& m) {
        EXPECT_EQ(m.id, 4242u);
        arrived.push_back(std::static_pointer_cast<ui::FolderEnumerator::Job>(m.payload));
        EXPECT_EQ(m.wParam, arrived.back()->key);
        return std::intptr_t{0};
    });
    {
        ui::FolderEnumerator enumerator(window, 4242);
        const auto job = enumerator.Start(7, dir);
        // Waits at most 2000 rounds of 5 ms, about ten seconds, and stops as soon as a job
        // arrives; DrainPending is what runs the handler on this thread.
        for (int i = 0; i < 2000 && arrived.empty(); ++i) {
            loop.DrainPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(arrived.size(), 1u);
        EXPECT_EQ(arrived[0], job);
        EXPECT_EQ(job->result.children.size(), 300u);
        EXPECT_EQ(job->count.load(), 300) << "the progress count saw every child";
        // Collect takes back the finished job, after which no job counts as running; the
        // enumerator is destroyed at the end of this block, before its window is unregistered.
        enumerator.Collect(job);
        EXPECT_EQ(enumerator.RunningCount(), 0);
    }
    loop.Unregister(window);
}
