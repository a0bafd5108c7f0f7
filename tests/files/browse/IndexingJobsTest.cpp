/*
 * Drives CBrowseManager through the Indexing fixture. Each test lists a folder or starts a scan,
 * waits until the running counter is zero, and may then start the thumbnail job and wait again. It
 * then checks the rows reported through kMsgItemReady, the listing table read under the listing
 * lock, and the catalogue rows read with raw SQL.
 */
#include "files/browse/BrowseManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "imaging/Image.h"
#include "platform/Messages.h"

#include "IndexingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::RawColumn;

TEST(ThumbnailJob, MakesEachThumbnailOnceAndReportsEveryEntry) {
    Indexing x;
    const std::string folder = x.home.Root() + "/pics";
    Indexing::Picture(folder + "/a.png", 400, 100);
    Indexing::Picture(folder + "/b.png");
    testsupport::WriteFile(folder + "/notes.txt", "not a picture");
    x.manager->BrowseFolder(folder);
    x.WaitIdle();
    x.manager->StartThumbnails(x.reports.handle);
    x.WaitIdle();
    // All three listing rows are reported, the text file included, each once and in row order.
    EXPECT_EQ(x.reports.itemsReady, (std::vector<std::uintptr_t>{0, 1, 2}));
    // Only the two PNG files are recorded as images; notes.txt is not.
    EXPECT_EQ(x.Value("SELECT COUNT(*) FROM assets WHERE isimage=1"), "2");
    // The 400 by 100 picture's stored size matches the size it was saved with.
    EXPECT_EQ(
        x.Value("SELECT width || 'x' || height FROM image, assets WHERE image.assetid=assets.id "
                "AND filename='a.png'"),
        "400x100");
    CFileObjectPtr a;
    {
        // The table is read under the lock the jobs use, and the object is kept after the lock is
        // released.
        std::lock_guard lock(x.manager->ListingLock());
        a = x.manager->ListingTable().GetAt(0);
    }
    EXPECT_TRUE(fs::exists(thumbnails::CachePath(x.thumbs, a->assetId)));
    EXPECT_FALSE(a->metaModified) << "saved by the job, then cleared";
    EXPECT_FALSE(a->fileModified);

    // Touching the file makes the next pass read it again and mark it changed.
    a->SetThumbnailLoaded(true);
    // Moves the modification time an hour ahead, so it no longer matches what the first pass
    // recorded.
    fs::last_write_time(folder + "/a.png", fs::file_time_type::clock::now() + 1h);
    x.manager->StartThumbnails(x.reports.handle);
    x.WaitIdle();
    EXPECT_EQ(x.Value("SELECT isfilemodified FROM assets WHERE id=" + std::to_string(a->assetId)),
              "1");
}

TEST(ThumbnailJob, TheRowsInViewComeFirstTheOthersInListingOrder) {
    Indexing x;
    const std::string folder = x.home.Root() + "/many";
    for (int i = 0; i < 40; ++i) {
        Indexing::Picture(folder + "/" + std::to_string(100 + i) + ".png");
    }
    x.manager->BrowseFolder(folder);
    x.WaitIdle();
    // Rows 30 to 35 inclusive are in view, as the bounds checked below show.
    x.manager->SetVisibleRows(30, 35);
    x.manager->StartThumbnails(x.reports.handle);
    x.WaitIdle();
    const std::vector<std::uintptr_t>& ready = x.reports.itemsReady;
    // Every one of the 40 rows is reported, and the set check below shows none is reported twice.
    ASSERT_EQ(ready.size(), 40u);
    EXPECT_EQ(std::set<std::uintptr_t>(ready.begin(), ready.end()).size(), 40u) << "each once";
    EXPECT_GE(ready[0], 30u) << "a row in view is reported first";
    EXPECT_LE(ready[0], 35u);
    // Rows outside 30 to 35 keep to ascending order once the rows in view are set aside.
    std::vector<std::uintptr_t> others;
    std::copy_if(ready.begin(), ready.end(), std::back_inserter(others),
                 [](std::uintptr_t row) { return row < 30 || row > 35; });
    EXPECT_TRUE(std::is_sorted(others.begin(), others.end()));
}

TEST(ComputerScan, EntersVisibleFoldersOnlyAndRecordsEverything) {
    Indexing x;
    const std::string root = x.home.Root() + "/disk";
    Indexing::Picture(root + "/trip/day1/sea.png");
    Indexing::Picture(root + "/.hidden/secret.png");
    Indexing::Picture(root + "/appdata/inside.png");
    fs::create_directory_symlink(root + "/trip", root + "/link-to-trip");
    // Points XDG_DATA_HOME at the appdata folder; the checks below expect the scan not to enter
    // it.
    setenv("XDG_DATA_HOME", (root + "/appdata").c_str(), 1);
    x.manager->ScanComputer(x.reports.handle, {root});
    x.WaitIdle();
    EXPECT_EQ(x.reports.listingsReady, 1);
    // Only trip and trip/day1 are entered. The hidden folder, appdata and the symlink are not, and
    // the root itself is not reported.
    EXPECT_EQ(x.reports.scannedFolders,
              (std::vector<std::string>{root + "/trip", root + "/trip/day1"}));
    EXPECT_EQ(x.reports.itemsReady, std::vector<std::uintptr_t>{0}) << "one picture was reached";
    // Folders that were not entered are still recorded as rows, along with the one picture that
    // was reached.
    for (const char* name : {".hidden", "appdata", "link-to-trip", "trip", "day1", "sea.png"}) {
        EXPECT_EQ(x.Value(std::string("SELECT COUNT(*) FROM assets WHERE filename='") + name + "'"),
                  "1")
            << name << " is recorded";
    }
    // Pictures inside the folders that were not entered leave no rows.
    EXPECT_EQ(x.Value("SELECT COUNT(*) FROM assets WHERE filename='secret.png'"), "0");
    EXPECT_EQ(x.Value("SELECT COUNT(*) FROM assets WHERE filename='inside.png'"), "0");
}

TEST(ComputerScan, TheTableStartsAgainAfter500Images) {
    Indexing x;
    const std::string root = x.home.Root() + "/many";
    for (int i = 0; i < 503; ++i) {
        Indexing::Picture(root + "/p" + std::to_string(i) + ".png", 2, 2);
    }
    x.manager->ScanComputer(x.reports.handle, {root});
    x.WaitIdle();
    ASSERT_EQ(x.reports.itemsReady.size(), 503u);
    // The first 501 pictures get rows 0 to 500. The last two start again at 0 and 1, and those two
    // are all the table holds at the end.
    EXPECT_EQ(x.reports.itemsReady[500], 500u);
    EXPECT_EQ(x.reports.itemsReady[501], 0u);
    EXPECT_EQ(x.reports.itemsReady[502], 1u);
    std::lock_guard lock(x.manager->ListingLock());
    EXPECT_EQ(x.manager->ListingTable().GetCount(), 2);
}

TEST(SeveralFolders, ListOnlyThePicturesOfEveryFolder) {
    Indexing x;
    const std::string a = x.home.Root() + "/a", b = x.home.Root() + "/b";
    Indexing::Picture(a + "/one.png");
    Indexing::Picture(b + "/two.png");
    // Two camera folders each with an IMG_0001: both are listed.
    Indexing::Picture(a + "/IMG_0001.png");
    Indexing::Picture(b + "/IMG_0001.png");
    // Text with a .jpg name is not a picture, and a directory named sub.png is not a file, so
    // neither is listed.
    testsupport::WriteFile(a + "/fake.jpg", "a text file named as a picture");
    testsupport::WriteFile(b + "/notes.txt", "text");
    fs::create_directories(b + "/sub.png");
    // The "Computer" entry and the second occurrence of a add nothing: each file is listed once.
    x.manager->BrowseFolders({a, "Computer", b, a}, x.reports.handle);
    x.WaitIdle();
    // One listing-ready message covers the whole list of folders.
    EXPECT_EQ(x.reports.listingsReady, 1);
    std::lock_guard lock(x.manager->ListingLock());
    std::vector<std::string> paths;
    for (int i = 0; i < x.manager->ListingTable().GetCount(); ++i) {
        paths.push_back(x.manager->ListingTable().GetAt(i)->GetFullPath());
    }
    // Sorted because the test does not check the order of the listing.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{a + "/IMG_0001.png", a + "/one.png",
                                               b + "/IMG_0001.png", b + "/two.png"}));
}
