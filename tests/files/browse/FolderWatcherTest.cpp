/*
 * Checks that a CFolderWatcher posts kMsgFolderChanged, with a wParam of 0, to the window it was
 * given once a file appears in the watched folder. It also checks that the watched path loses its
 * trailing separator, that an empty path stops the posting, and that a folder that does not exist
 * leaves nothing watched. Messages reach the window's callback only when the test drains the loop,
 * so DrainUntil polls for them.
 */
#include "files/browse/FolderWatcher.h"

#include "platform/Messages.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Drains the message loop until `done` holds or two seconds pass.
template <class Done> bool DrainUntil(Done done) {
    // The condition is tested before each round, so a condition that already holds costs no sleep.
    for (int i = 0; i < 200 && !done(); ++i) {
        platform::MessageLoop::Instance().DrainPending();
        std::this_thread::sleep_for(10ms);
    }
    // Tested once more so that a condition met during the last sleep still counts as success.
    return done();
}

} // namespace

TEST(FolderWatcher, PostsFolderChangedToTheWindowUntilStopped) {
    testsupport::ScopedTestHome home;
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    // Done before registering the window and before any drain, as every test here does.
    loop.SetUiThread();
    int changes = 0;
    auto window = loop.Register([&](const platform::Message& m) {
        EXPECT_EQ(m.id, platform::kMsgFolderChanged);
        EXPECT_EQ(m.wParam, 0u);
        ++changes;
        return 0;
    });

    CFolderWatcher watcher;
    watcher.Watch(home.Root() + "/", window);
    EXPECT_EQ(watcher.WatchedPath(), home.Root()) << "the trailing separator goes";
    testsupport::WriteFile(home.Root() + "/new.jpg", "x");
    EXPECT_TRUE(DrainUntil([&] { return changes > 0; }));

    watcher.Watch("", window);
    EXPECT_TRUE(watcher.WatchedPath().empty()) << "an empty path only stops";
    const int before = changes;
    loop.DrainPending();
    testsupport::WriteFile(home.Root() + "/after.jpg", "x");
    // Gives the stopped watcher time in which it would have posted, had it still been watching.
    std::this_thread::sleep_for(300ms);
    loop.DrainPending();
    EXPECT_EQ(changes, before);

    // A missing folder does not keep the previous path: WatchedPath comes back empty.
    watcher.Watch(home.Root() + "/missing", window);
    EXPECT_TRUE(watcher.WatchedPath().empty()) << "a folder that cannot be watched is given up";
    loop.Unregister(window);
}
