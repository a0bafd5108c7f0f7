/*
 * Tests the browse manager against a copied template catalogue: each test builds a Browsing
 * fixture, starts a folder, search, album, drive-list or basket listing, waits until the manager's
 * running counter reaches zero, then drains the message loop so the ReportWindow counts the
 * listing-ready messages it was posted. Results are read from the listing table under the
 * manager's listing lock, which the jobs also need before they can fill it. The tests cover sort
 * order, catalogue recording, superseded jobs, shutdown while jobs run, navigation history and the
 * guard against browsing the thumbnail cache.
 */
#include "files/browse/BrowseManager.h"
#include "files/objects/FileObjectRegistry.h"

#include "platform/MessageBox.h"
#include "platform/Messages.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A window that counts the listing-ready messages it is posted.
struct ReportWindow {
    // Set by Register in the constructor; the manager posts its messages to this handle.
    platform::WindowHandle handle = 0;
    // Changes only when the handler runs, and in these tests that happens during DrainPending, so
    // a count read before a drain can lag behind what was posted.
    int listingsReady = 0;

    ReportWindow() {
        // The constructing test thread becomes the UI thread, so the DrainPending calls the tests
        // make on it deliver the posted messages to this handler.
        platform::MessageLoop::Instance().SetUiThread();
        handle = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
            if (m.id == platform::kMsgListingReady) {
                // Every listing-ready message must carry 1 in wParam; any other value fails the
                // running test.
                EXPECT_EQ(m.wParam, 1u);
                ++listingsReady;
            }
            return 0;
        });
    }
    ~ReportWindow() {
        // Drained before unregistering, so messages still queued for this handle reach the handler
        // instead of being left for a handle that no longer exists.
        platform::MessageLoop::Instance().DrainPending();
        platform::MessageLoop::Instance().Unregister(handle);
    }
};

// Members are built top to bottom: the test home exists before the catalogue is copied into it,
// and the registry and window exist before the manager that uses them.
struct Browsing {
    testsupport::ScopedTestHome home;
    std::string catalog = testsupport::CopyTemplateCatalog(home);
    // A folder inside the test home that the manager treats as its thumbnail cache; it is created
    // on disk only by the test that browses it.
    std::string thumbs = home.Root() + "/Thumbs";
    CFileObjectRegistry registry{catalog};
    ReportWindow window;
    std::unique_ptr<CBrowseManager> manager =
        std::make_unique<CBrowseManager>(registry, window.handle, thumbs);

    // The manager and its jobs go first, while the window, registry and home they use are still
    // alive.
    ~Browsing() { manager.reset(); }

    std::string MakeFolder(const std::string& name, int files) {
        const std::string folder = home.Root() + "/" + name;
        fs::create_directories(folder);
        for (int i = 0; i < files; ++i) {
            // Empty files named f0.jpg, f1.jpg, and so on; with 3 files the names are f0.jpg to
            // f2.jpg.
            testsupport::WriteFile(folder + "/f" + std::to_string(i) + ".jpg", "");
        }
        return folder;
    }

    // Waits (with a harness time-out, not a timing assertion) until no job runs.
    void WaitIdle() {
        // An ASSERT failure inside this helper leaves only WaitIdle; the calling test goes on with
        // its next expectation.
        ASSERT_TRUE(manager->RunningCounter().IsZeroEvent().Wait(60s)) << "a job never ended";
        // Jobs post their messages before they end, so draining after the wait counts every one of
        // them.
        platform::MessageLoop::Instance().DrainPending();
    }

    std::vector<std::string> ListedNames() {
        // Held while copying names because jobs fill the table under the same lock.
        std::lock_guard lock(manager->ListingLock());
        std::vector<std::string> names;
        for (const auto& h : manager->ListingTable()) {
            names.push_back(h->GetFileName());
        }
        return names;
    }
};

} // namespace

TEST(BrowseManager, AFolderListsEveryEntrySortedAndRecordsIt) {
    Browsing b;
    const std::string folder = b.MakeFolder("pics", 3);
    fs::create_directories(folder + "/Sub");
    testsupport::WriteFile(folder + "/.hidden", "");
    testsupport::WriteFile(folder + "/bad\xff\xfe name.jpg", "");
    // Resolving this link can never succeed, yet the entry must still be listed under its own
    // name.
    fs::create_symlink(folder + "/loop", folder + "/loop"); // a link to itself
    // A started listing returns 1; the thumbnail cache test shows 0 for a refused one.
    ASSERT_EQ(b.manager->BrowseFolder(folder), 1);
    b.WaitIdle();
    EXPECT_EQ(b.window.listingsReady, 1);
    // Folders come first, then the other names in byte order: "." (0x2E) sorts before "b", "f" and
    // "l", so the hidden file leads and the self-link comes last.
    EXPECT_EQ(b.ListedNames(), (std::vector<std::string>{"Sub", ".hidden", "bad\xff\xfe name.jpg",
                                                         "f0.jpg", "f1.jpg", "f2.jpg", "loop"}));
    {
        std::lock_guard lock(b.manager->ListingLock());
        for (const auto& h : b.manager->ListingTable()) {
            // Every entry, folder, link or file, must have a catalogue id, so the catalogue ends
            // with the 7 rows checked below.
            EXPECT_NE(h->assetId, -1) << h->GetFileName() << ": browsing is indexing";
            EXPECT_EQ(h->IsHidden(), h->GetFileName() == ".hidden");
            EXPECT_TRUE(h->GetModified().IsValid());
        }
    }
    EXPECT_EQ(testsupport::RawColumn(b.catalog, "SELECT COUNT(*) FROM assets")[0], "7");
    EXPECT_FALSE(b.manager->AnyJobRegistered()) << "an ended job leaves its store";
}

TEST(BrowseManager, EmptyAndUnreadableFoldersListEmpty) {
    Browsing b;
    // A folder that exists but is empty and a path that does not exist must behave alike: one
    // message and an empty table.
    for (const std::string& folder : {b.MakeFolder("empty", 0), b.home.Root() + "/missing"}) {
        const int before = b.window.listingsReady;
        b.manager->BrowseFolder(folder);
        b.WaitIdle();
        EXPECT_EQ(b.window.listingsReady, before + 1) << folder;
        EXPECT_TRUE(b.ListedNames().empty());
    }
}

TEST(BrowseManager, ALargeFolderListsCompletely) {
    Browsing b;
    const std::string folder = b.MakeFolder("large", 10000);
    b.manager->BrowseFolder(folder);
    b.WaitIdle();
    EXPECT_EQ(b.window.listingsReady, 1);
    // All 10000 entries arrive with a single listing-ready message.
    EXPECT_EQ(b.ListedNames().size(), 10000u);
}

TEST(BrowseManager, ClickingFiveFoldersLeavesOnlyTheLastListing) {
    Browsing b;
    std::vector<std::string> folders;
    for (int i = 0; i < 5; ++i) {
        folders.push_back(b.MakeFolder("f" + std::to_string(i), 1500));
    }
    // Only the last folder holds this extra file, so a count of 1501 (1500 + 1) shows which
    // listing survived.
    testsupport::WriteFile(folders.back() + "/last-one.jpg", "");
    for (const std::string& folder : folders) {
        b.manager->BrowseFolder(folder);
    }
    b.WaitIdle();
    EXPECT_EQ(b.window.listingsReady, 1) << "quit jobs post nothing";
    EXPECT_EQ(b.ListedNames().size(), 1501u);
    EXPECT_FALSE(b.manager->AnyJobRegistered());
    // Superseded jobs post nothing, but each click still adds a history entry.
    EXPECT_EQ(b.manager->HistorySize(), 5);
}

TEST(BrowseManager, QuittingAtRandomPointsThenShuttingDownNeverHangs) {
    Browsing b;
    const std::string folder = b.MakeFolder("many", 400);
    // A fixed seed gives the same 30 actions and pauses of 0 to 19 ms on every run.
    std::mt19937 random(7);
    AlbumInfo quickFind;
    quickFind.id = 1;
    quickFind.system = 1;
    // With system set, the album is listed by running this query on the catalogue.
    quickFind.search = "SELECT id FROM assets WHERE isimage=1";
    for (int i = 0; i < 30; ++i) {
        switch (random() % 4) {
        case 0:
            b.manager->BrowseFolder(folder);
            break;
        case 1:
            b.manager->Search("f1");
            break;
        case 2:
            b.manager->BrowseAlbum(quickFind);
            break;
        default:
            b.manager->BrowseDriveList();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
    }
    // Shutdown runs on another thread so that a hang ends as a failed 60 s wait rather than a test
    // that never returns.
    auto shutdown = std::async(std::launch::async, [&] { b.manager.reset(); });
    ASSERT_EQ(shutdown.wait_for(60s), std::future_status::ready) << "shutdown hung";
}

TEST(BrowseManager, ShutdownWaitsForARunningAlbumListing) {
    Browsing b;
    // Holding the listing lock keeps the album listing from filling the table.
    std::unique_lock hold(b.manager->ListingLock());
    AlbumInfo album;
    album.id = 7;
    b.manager->BrowseAlbum(album);
    auto shutdown = std::async(std::launch::async, [&] { b.manager.reset(); });
    // After 300 ms the reset must still be blocked by the album job.
    EXPECT_EQ(shutdown.wait_for(300ms), std::future_status::timeout) << "it did not wait";
    hold.unlock();
    ASSERT_EQ(shutdown.wait_for(60s), std::future_status::ready);
    // The job's message waits in the queue, because only the test thread drains it.
    EXPECT_EQ(b.window.listingsReady, 0) << "nothing was drained yet";
    platform::MessageLoop::Instance().DrainPending();
    EXPECT_EQ(b.window.listingsReady, 1) << "the album listing ran to its end";
}

TEST(BrowseManager, HistoryBackForwardAndAFreshBranch) {
    Browsing b;
    std::vector<std::string> folders;
    for (const char* name : {"one", "two", "three", "four"}) {
        folders.push_back(b.MakeFolder(name, 1));
        b.manager->BrowseFolder(folders.back());
        b.WaitIdle();
    }
    EXPECT_EQ(b.manager->HistoryIndex(), 3);
    // Forward past the last entry re-browses that entry and returns its path.
    EXPECT_EQ(b.manager->Forward(), folders[3]) << "at the end it re-browses the last entry";
    EXPECT_EQ(b.manager->Back(), folders[2]);
    EXPECT_EQ(b.manager->Back(), folders[1]);
    b.WaitIdle();
    EXPECT_EQ(b.ListedNames(), std::vector<std::string>{"f0.jpg"});
    b.manager->Search("f0");
    // A search from index 1 drops "three" and "four" and appends itself, leaving one, two and the
    // search.
    EXPECT_EQ(b.manager->HistorySize(), 3) << "the two forward entries are dropped";
    EXPECT_EQ(b.manager->CurrentLocation()->kind, BrowseLocation::kSearch);
    EXPECT_EQ(b.manager->Back(), folders[1]);
    EXPECT_EQ(b.manager->Back(), folders[0]);
    EXPECT_EQ(b.manager->Back(), folders[0]) << "at 0 it re-browses entry 0";
    EXPECT_EQ(b.manager->HistoryIndex(), 0);
    b.WaitIdle();
}

TEST(BrowseManager, TheThumbnailCacheIsNotBrowsed) {
    Browsing b;
    auto script = std::make_shared<platform::ScriptedMessageBoxes>();
    platform::SetMessageBoxPresenter(script);
    const std::string folder = b.MakeFolder("pics", 2);
    fs::create_directories(b.thumbs);
    b.manager->BrowseFolder(folder);
    b.WaitIdle();
    // The trailing slash must not hide the thumbnail folder; the refused browse returns 0.
    EXPECT_EQ(b.manager->BrowseFolder(b.thumbs + "/"), 0);
    b.WaitIdle();
    platform::SetMessageBoxPresenter(nullptr);
    ASSERT_EQ(script->Shown().size(), 1u);
    EXPECT_EQ(script->Shown()[0].text,
              "You are attempting to browse the thumbnail cache.\nThis is not supported.");
    // The refusal re-lists the current folder, so the count goes from 1 to 2, and history keeps
    // its single entry.
    EXPECT_EQ(b.window.listingsReady, 2) << "the current location is browsed again";
    EXPECT_EQ(b.manager->HistorySize(), 1);
    EXPECT_EQ(b.ListedNames().size(), 2u);
}

TEST(BrowseManager, DrivesSearchesAlbumsAndTheBasket) {
    Browsing b;
    const std::string folder = b.MakeFolder("pics", 3);
    b.manager->BrowseFolder(folder);
    b.WaitIdle();
    CFileObjectTable basket;
    {
        std::lock_guard lock(b.manager->ListingLock());
        // The basket holds f2.jpg, then f0.jpg, in the order they were added.
        basket.Add(b.manager->ListingTable().GetAt(2));
        basket.Add(b.manager->ListingTable().GetAt(0));
    }

    b.manager->BrowseDriveList();
    b.WaitIdle();
    {
        std::lock_guard lock(b.manager->ListingLock());
        ASSERT_GT(b.manager->ListingTable().GetCount(), 0);
        bool root = false;
        for (const auto& h : b.manager->ListingTable()) {
            EXPECT_TRUE(h->IsDrive() && h->isfolder);
            root = root || h->GetFileName() == "/";
        }
        EXPECT_TRUE(root);
    }
    // "computer" leads to the drive list too, and neither visit changes the current location.
    b.manager->BrowseFolder("computer");
    b.WaitIdle();
    EXPECT_EQ(b.manager->CurrentLocation()->text, folder) << "the drive list adds no history";

    b.manager->Search("f1");
    b.WaitIdle();
    EXPECT_EQ(b.ListedNames(), std::vector<std::string>{"f1.jpg"});

    b.manager->ShowBasket(basket);
    // Only the message queue is drained here, with no WaitIdle, and the table is read straight
    // after ShowBasket.
    platform::MessageLoop::Instance().DrainPending();
    EXPECT_EQ(b.ListedNames(), (std::vector<std::string>{"f2.jpg", "f0.jpg"})) << "basket order";
    EXPECT_EQ(b.manager->CurrentLocation()->text, "Mini Basket");
}
