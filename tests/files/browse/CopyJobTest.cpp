/*
 * Tests the browse manager's copy job, which copies or moves files into a folder, against the
 * Indexing fixture's catalogue, registry and report window. Sources() turns paths into a
 * file-object table with folder ids from the registry. After WaitIdle, Results() reads the
 * CopyReport under the listing lock and RecordedIn() reads the catalogue's file names for the
 * destination. The first tests use the test home only; the CopyJobOnMedia ones mount a tmpfs or a
 * FAT card image and are skipped where mounting is not possible. Together they check names given
 * to taken names, files already in place, failure kinds, and that a stopped copy leaves only
 * whole, recorded files.
 */
#include "files/browse/BrowseManager.h"
#include "files/objects/FileObjectRegistry.h"

#include "IndexingFixture.h"
#include "RemovableMedia.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A picture of noise: every seed gives other bytes, and it hardly compresses.
void NoisePicture(const std::string& path, std::uint32_t edge, unsigned seed) {
    fs::create_directories(fs::path(path).parent_path());
    // At 24 bits a row holds 3 bytes per pixel, which is why the inner loop runs to edge * 3.
    CxImage image(edge, edge, 24);
    std::mt19937 random(seed);
    for (std::uint32_t y = 0; y < edge; ++y) {
        std::uint8_t* row = image.GetBits(y);
        for (std::uint32_t x = 0; x < edge * 3; ++x) {
            // Every byte comes from a generator seeded with the seed, so equal seeds and edges
            // give identical pixels; the move test relies on this to put an identical b.png in the
            // destination.
            row[x] = static_cast<std::uint8_t>(random());
        }
    }
    // Noise barely compresses, so a file is close to edge * edge * 3 bytes: with edge 300 that is
    // 270000 bytes.
    ASSERT_TRUE(image.SaveFile(path, imaging::kFormatPng)) << path;
}

CFileObjectTable Sources(CFileObjectRegistry& registry, const std::vector<std::string>& paths) {
    CFileObjectTable table;
    for (const std::string& path : paths) {
        // Each object is filed under the registry's folder id for its parent directory.
        table.Add(registry.GetFileObject(
            path, registry.FolderIdForPath(fs::path(path).parent_path().string())));
    }
    return table;
}

CopyReport Results(Indexing& x) {
    // The job writes its report under the listing lock, so it is read under it too.
    std::lock_guard lock(x.manager->ListingLock());
    return x.manager->CopyResults();
}

std::vector<CopyFailure::Kind> KindsOf(const CopyReport& report) {
    std::vector<CopyFailure::Kind> kinds;
    // Kinds are kept in report order, so comparisons check both which failures happened and in
    // what sequence.
    for (const CopyFailure& failure : report.failures) {
        kinds.push_back(failure.kind);
    }
    return kinds;
}

// The catalogue's assets in a folder, by file name.
std::vector<std::string> RecordedIn(Indexing& x, const std::string& folder) {
    const std::int32_t id = x.registry.FolderIdForPath(folder);
    std::vector<std::string> names = testsupport::RawColumn(
        x.catalog, "SELECT filename FROM assets WHERE folderid=" + std::to_string(id));
    // Sorted so the result compares directly with SortedNamesIn.
    std::sort(names.begin(), names.end());
    return names;
}

// GTEST_SKIP returns from the enclosing function, so this must be the first statement of a test
// body.
#define REQUIRE_MOUNTS()                                                                           \
    if (!testsupport::MediaMounts::CanMount()) {                                                   \
        GTEST_SKIP() << "mounting needs root and /dev/fuse";                                       \
    }

} // namespace

TEST(CopyJob, NamesCopiesOfTakenNamesAndKeepsWhatIsThereAlready) {
    Indexing x;
    const std::string card = x.home.Root() + "/card/DCIM", dest = x.home.Root() + "/photos";
    Indexing::Picture(card + "/100A/IMG_0001.png", 8, 6);
    // The second IMG_0001 must get "- Copy" added to its name; identical bytes already at the
    // destination are kept, and a different photo under a taken name is copied beside it.
    Indexing::Picture(card + "/101A/IMG_0001.png", 20, 10); // the same name, another photo
    Indexing::Picture(card + "/101A/IMG_0002.png", 5, 5);
    Indexing::Picture(dest + "/IMG_0002.png", 5, 5); // the same bytes, there already
    Indexing::Picture(card + "/101A/IMG_0003.png", 7, 7);
    Indexing::Picture(dest + "/IMG_0003.png", 3, 3); // another photo under that name
    const CFileObjectTable sources =
        Sources(x.registry, {card + "/100A/IMG_0001.png", card + "/101A/IMG_0001.png",
                             card + "/101A/IMG_0002.png", card + "/101A/IMG_0003.png"});

    x.manager->CopyIntoFolder(x.reports.handle, dest, sources, false);
    x.WaitIdle();
    EXPECT_EQ(x.reports.itemsReady, (std::vector<std::uintptr_t>{0, 1, 2, 3}));
    // One item-ready report per source: wParam is its index, 0 to 3, and lParam runs 1 to 4.
    EXPECT_EQ(x.reports.itemsReadyLParams, (std::vector<std::intptr_t>{1, 2, 3, 4}));
    EXPECT_EQ(x.reports.listingsReady, 1);
    const std::vector<std::string> expected = {"IMG_0001- Copy.png", "IMG_0001.png", "IMG_0002.png",
                                               "IMG_0003- Copy.png", "IMG_0003.png"};
    EXPECT_EQ(testsupport::SortedNamesIn(dest), expected);
    // Widths tell which photo ended up under which name: the first card photo (8) keeps its name,
    // the second (20) gets the copy name, and the 3-wide original IMG_0003 is untouched.
    const std::pair<const char*, std::uint32_t> widths[] = {{"IMG_0001.png", 8},
                                                            {"IMG_0001- Copy.png", 20},
                                                            {"IMG_0003.png", 3},
                                                            {"IMG_0003- Copy.png", 7}};
    for (const auto& [name, width] : widths) {
        CxImage picture;
        ASSERT_TRUE(picture.LoadFile(dest + "/" + name)) << name;
        EXPECT_EQ(picture.Width(), width) << name;
    }
    EXPECT_TRUE(fs::exists(card + "/100A/IMG_0001.png")) << "a copy leaves the source";
    CopyReport report = Results(x);
    EXPECT_EQ(report.total, 4);
    EXPECT_EQ(report.placed, 4);
    // IMG_0001 and IMG_0003 were renamed; IMG_0002 counts as placed without a copy being made.
    EXPECT_EQ(report.renamed, 2);
    EXPECT_TRUE(report.failures.empty());
    // The catalogue holds what was placed; the other photo of IMG_0003.png was never listed.
    EXPECT_EQ(RecordedIn(x, dest),
              (std::vector<std::string>{"IMG_0001- Copy.png", "IMG_0001.png", "IMG_0002.png",
                                        "IMG_0003- Copy.png"}));
    {
        std::lock_guard lock(x.manager->ListingLock());
        ASSERT_EQ(x.manager->CopyTable().GetCount(), 4);
        // The copy table follows source order, so entry 1 is the second card photo under its new
        // name.
        EXPECT_EQ(x.manager->CopyTable().GetAt(1)->GetFileName(), "IMG_0001- Copy.png");
        EXPECT_EQ(x.manager->CopyTable().GetAt(1)->width, 20);
    }

    // The same card again: every photo is found in its place, nothing is added.
    x.manager->CopyIntoFolder(x.reports.handle, dest, sources, false);
    x.WaitIdle();
    EXPECT_EQ(testsupport::SortedNamesIn(dest), expected);
    report = Results(x);
    EXPECT_EQ(report.placed, 4);
    EXPECT_TRUE(report.failures.empty());
}

TEST(CopyJob, MovesLeaveTheSourceOnlyWhenItsBytesAreInPlace) {
    Indexing x;
    const std::string card = x.home.Root() + "/card", dest = x.home.Root() + "/photos";
    NoisePicture(card + "/a.png", 16, 1);
    NoisePicture(card + "/b.png", 16, 2);
    // Seed 2 at edge 16 gives the same bytes as the card's b.png, so its move only has to remove
    // the source.
    NoisePicture(dest + "/b.png", 16, 2); // copied by an earlier import
    NoisePicture(dest + "/c.png", 16, 3); // moved onto itself
    const std::string aBytes = testsupport::ReadFile(card + "/a.png");
    x.manager->CopyIntoFolder(
        x.reports.handle, dest,
        Sources(x.registry, {card + "/a.png", card + "/b.png", dest + "/c.png"}), true);
    x.WaitIdle();
    // The card is empty: a.png was moved and b.png removed once its bytes were found in place.
    EXPECT_TRUE(testsupport::SortedNamesIn(card).empty());
    EXPECT_EQ(testsupport::SortedNamesIn(dest),
              (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(testsupport::ReadFile(dest + "/a.png"), aBytes);
    const CopyReport report = Results(x);
    EXPECT_EQ(report.placed, 3);
    EXPECT_TRUE(report.failures.empty());
}

TEST(CopyJob, UnreadableFilesAreReportedAndAVanishedSourceStopsTheCopy) {
    Indexing x;
    const std::string card = x.home.Root() + "/card", dest = x.home.Root() + "/photos";
    const std::string gone = x.home.Root() + "/other-card";
    fs::create_directories(dest);
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        Indexing::Picture(card + "/" + name);
    }
    Indexing::Picture(gone + "/e.png");
    const CFileObjectTable sources =
        Sources(x.registry, {card + "/a.png", card + "/b.png", card + "/c.png", gone + "/e.png",
                             card + "/d.png"});
    // Three kinds of trouble: b.png is deleted, c.png becomes a directory, and the folder holding
    // e.png disappears.
    fs::remove(card + "/b.png");               // the file went, its folder is there
    fs::create_directory(card + "/c.png.tmp"); // and one is no file to copy
    fs::remove(card + "/c.png");
    fs::rename(card + "/c.png.tmp", card + "/c.png");
    fs::remove_all(gone); // the folder went: its device was removed

    x.manager->CopyIntoFolder(x.reports.handle, dest, sources, false);
    x.WaitIdle();
    const CopyReport report = Results(x);
    EXPECT_EQ(KindsOf(report),
              (std::vector<CopyFailure::Kind>{CopyFailure::CannotRead, CopyFailure::CannotRead,
                                              CopyFailure::SourceGone}));
    EXPECT_EQ(report.failures[0].source, card + "/b.png");
    EXPECT_TRUE(report.stoppedEarly);
    EXPECT_EQ(report.placed, 1);
    // Handled counts a, b, c and e; only a was placed.
    EXPECT_EQ(report.handled, 4) << "d.png after the vanished card is not tried";
    EXPECT_EQ(testsupport::SortedNamesIn(dest), std::vector<std::string>{"a.png"});
    EXPECT_EQ(x.reports.listingsReady, 1);
}

// ---- On real file systems ----

TEST(CopyJobOnMedia, AFullDiskStopsTheCopyWithOnlyWholeFilesRecorded) {
    REQUIRE_MOUNTS();
    testsupport::MediaMounts media;
    // A 1 MiB (1048576-byte) tmpfs.
    const std::string dest = media.MountTmpfs("destination", 1 << 20);
    ASSERT_FALSE(dest.empty()) << media.Error();
    Indexing x;
    std::vector<std::string> paths;
    for (unsigned i = 0; i < 6; ++i) {
        paths.push_back(x.home.Root() + "/card/IMG_000" + std::to_string(i) + ".png");
        // Seeds 0 to 5 give six different 270000-byte pixel blocks.
        NoisePicture(paths.back(), 300, i); // about 270 KB each: four fit at most
    }
    x.manager->CopyIntoFolder(x.reports.handle, dest, Sources(x.registry, paths), false);
    x.WaitIdle();
    const CopyReport report = Results(x);
    ASSERT_FALSE(report.failures.empty());
    EXPECT_EQ(report.failures.back().kind, CopyFailure::DestinationFull);
    EXPECT_TRUE(report.stoppedEarly);
    EXPECT_GE(report.placed, 1);
    EXPECT_LT(report.placed, 6);
    // The job stops at the first file that did not fit, which counts as handled but not placed.
    EXPECT_EQ(report.handled, report.placed + 1);
    const std::vector<std::string> names = testsupport::SortedNamesIn(dest);
    // The file that ran out of room is not left behind, so the folder holds exactly the placed
    // files.
    EXPECT_EQ(static_cast<int>(names.size()), report.placed) << "no half-written file is left";
    for (const std::string& name : names) {
        EXPECT_EQ(testsupport::ReadFile(dest + "/" + name),
                  testsupport::ReadFile(x.home.Root() + "/card/" + name))
            << name;
    }
    // The catalogue records exactly the files left in the folder.
    EXPECT_EQ(RecordedIn(x, dest), names);
}

TEST(CopyJobOnMedia, ACardRemovedMidwayLeavesTheCopiedPhotosWholeAndRecorded) {
    REQUIRE_MOUNTS();
    Indexing x;
    std::vector<std::pair<std::string, std::string>> files;
    for (unsigned i = 1; i <= 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04u.PNG", i);
        const std::string host = x.home.Root() + "/originals/" + name;
        // Thirty 120-pixel noise photos, each seeded by its number, so each file's bytes differ.
        NoisePicture(host, 120, i);
        files.emplace_back(std::string("DCIM/100TEST/") + name, host);
    }
    const std::string image = x.home.Root() + "/card.img";
    ASSERT_TRUE(testsupport::MakeFatCardImage(image, files));
    testsupport::MediaMounts media;
    const std::string card = media.MountFatImage(image, "TESTCARD");
    ASSERT_FALSE(card.empty()) << media.Error();
    std::vector<std::string> paths;
    for (const auto& file : files) {
        paths.push_back(card + "/" + file.first);
    }
    const std::string dest = x.home.Root() + "/Pictures";
    fs::create_directories(dest);

    // The job copies the first photos and then waits for the listing lock to
    // report them (it reports a few files behind its copying); meanwhile the
    // card goes.
    {
        // While the test holds this lock the job can copy but cannot report, so the card can be
        // unmounted partway through the copy.
        std::lock_guard lock(x.manager->ListingLock());
        x.manager->CopyIntoFolder(x.reports.handle, dest, Sources(x.registry, paths), false);
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // Polls every 2 ms for the first copy, up to a 60 s harness limit.
        while (!fs::exists(dest + "/IMG_0001.PNG") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
        // Unmounted while the lock is still held and the job is still short of its last photo.
        ASSERT_TRUE(media.Unmount(card)) << media.Error();
    }
    x.WaitIdle();

    const CopyReport report = Results(x);
    ASSERT_FALSE(report.failures.empty());
    EXPECT_EQ(report.failures.back().kind, CopyFailure::SourceGone);
    EXPECT_TRUE(report.stoppedEarly);
    EXPECT_GE(report.placed, 1);
    EXPECT_LT(report.placed, 30);
    EXPECT_EQ(report.handled, report.placed + 1)
        << "the photos after the first failing one are not tried";
    const std::vector<std::string> names = testsupport::SortedNamesIn(dest);
    // Every file in the destination is a whole copy and counts as placed.
    EXPECT_EQ(static_cast<int>(names.size()), report.placed);
    for (const std::string& name : names) {
        EXPECT_EQ(testsupport::ReadFile(dest + "/" + name),
                  testsupport::ReadFile(x.home.Root() + "/originals/" + name))
            << name << " is whole";
    }
    EXPECT_EQ(RecordedIn(x, dest), names);
}

TEST(CopyJobOnMedia, UnreadablePhotosOnACardAreReportedAndTheOthersImported) {
    REQUIRE_MOUNTS();
    struct Case {
        const char* what;
        bool move;
        std::vector<CopyFailure::Kind> failures;
    } cases[] = {
        {"copied", false, {CopyFailure::CannotRead}},
        // The card is mounted read-only: the imported photos stay on it.
        {"moved",
         true,
         {CopyFailure::NotRemoved, CopyFailure::CannotRead, CopyFailure::NotRemoved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Indexing x;
        std::vector<std::pair<std::string, std::string>> files;
        for (unsigned i = 1; i <= 3; ++i) {
            const std::string name = "IMG_000" + std::to_string(i) + ".PNG";
            NoisePicture(x.home.Root() + "/originals/" + name, 64, i);
            files.emplace_back("DCIM/100TEST/" + name, x.home.Root() + "/originals/" + name);
        }
        const std::string image = x.home.Root() + "/card.img";
        ASSERT_TRUE(testsupport::MakeFatCardImage(image, files));
        // Only IMG_0002 is made unreadable in the image, so photos 1 and 3 must still come
        // through.
        ASSERT_TRUE(testsupport::MarkFatFileUnreadable(image, "DCIM/100TEST/IMG_0002.PNG"));
        testsupport::MediaMounts media;
        const std::string card = media.MountFatImage(image, "TESTCARD");
        ASSERT_FALSE(card.empty()) << media.Error();
        const std::string dest = x.home.Root() + "/Pictures";
        fs::create_directories(dest);
        std::vector<std::string> paths;
        for (const auto& file : files) {
            paths.push_back(card + "/" + file.first);
        }
        x.manager->CopyIntoFolder(x.reports.handle, dest, Sources(x.registry, paths), c.move);
        x.WaitIdle();
        const CopyReport report = Results(x);
        EXPECT_EQ(KindsOf(report), c.failures);
        // Unreadable files and sources that stay behind do not stop the job early.
        EXPECT_FALSE(report.stoppedEarly);
        EXPECT_EQ(report.placed, 2);
        EXPECT_EQ(testsupport::SortedNamesIn(dest),
                  (std::vector<std::string>{"IMG_0001.PNG", "IMG_0003.PNG"}));
        EXPECT_EQ(testsupport::ReadFile(dest + "/IMG_0003.PNG"),
                  testsupport::ReadFile(x.home.Root() + "/originals/IMG_0003.PNG"));
        // IMG_0001 stays on the card whether it was copied or moved.
        EXPECT_TRUE(fs::exists(card + "/DCIM/100TEST/IMG_0001.PNG"));
    }
}
