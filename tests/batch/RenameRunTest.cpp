/*
 * Drives RenameRun over a temporary shoot built by the Shoot fixture. Each test checks the files
 * on disk, the catalogue rows, the live file objects, thumbnails, posted messages and the
 * RunReport together. Most tests use the Rename helper, which runs the whole batch on the calling
 * thread with RunHere; others use Start and Wait on a worker, cancel it, or run it in a child
 * process that is killed or that obeys file permissions. A new name is the prefix, then the item's
 * zero-based position in the selection padded to the digit count, then the original extension, so
 * a skipped or failed item still uses up its number. After an interrupted run,
 * FinishInterruptedRenames reads the journal and brings the catalogue and the disk back into step.
 */
#include "batch/RenameRun.h"

#include "batch/RenameJournal.h"
#include "batch/Strings.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "platform/MessageLoop.h"
#include "platform/Paths.h"

#include "BatchFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace batch;
using batchtest::Shoot;

namespace {

// Builds options with an empty suffix. The scope defaults to images only, so folders and non-image
// files keep their names but still take up a position.
RenameOptions Pattern(std::string prefix, int digits, RenameScope scope = RenameScope::ImagesOnly) {
    return {std::move(prefix), "", digits, scope};
}

// Runs the batch synchronously and returns the report. The 0 is the argument where other tests
// pass a message-log window.
RunReport Rename(Shoot& shoot, std::vector<CFileObjectPtr> items, const RenameOptions& options) {
    RenameRun run(*shoot.registry, shoot.catalog, std::move(items), options, 0);
    run.RunHere();
    return run.Report();
}

std::vector<std::string> Names(std::initializer_list<const char*> names) {
    return {names.begin(), names.end()};
}

// Gives the expected name for a position under Pattern("Image", 4), for use with DoneOrUntouched.
// For example, position 7 gives Image0007.JPG, and 48 bytes are enough for any size_t.
std::string ImageName(std::size_t position) {
    char name[48];
    std::snprintf(name, sizeof name, "Image%04zu.JPG", position);
    return name;
}

// Does the same for Pattern("Holiday ", 3): position 12 gives "Holiday 012.JPG".
std::string HolidayName(std::size_t position) {
    char name[48];
    std::snprintf(name, sizeof name, "Holiday %03zu.JPG", position);
    return name;
}

} // namespace

TEST(RenameRun, CatalogueAlbumsKeywordsAndThumbnailsFollowEachFile) {
    Shoot s;
    s.AddFolder("trip");
    CFileObjectPtr a = s.Add("a.JPG");
    s.Add("notes.txt", false);
    CFileObjectPtr b = s.Add("b.png");
    // The ids are read before the run so the rows can be looked up afterwards by id, which the
    // rename does not change.
    const std::int32_t idA = a->assetId, idB = b->assetId;
    batchtest::MessageLog log;

    // The positions are 0 trip, 1 a.JPG, 2 notes.txt and 3 b.png. Only the two images match
    // ImagesOnly, so they become Image0001 and Image0003 and keep .JPG and .png.
    RenameRun run(*s.registry, s.catalog, s.Objects(Names({"trip", "a.JPG", "notes.txt", "b.png"})),
                  Pattern("Image", 4), log.Window());
    run.Start();
    run.Wait();

    EXPECT_EQ(s.NamesOnDisk(), Names({"Image0001.JPG", "Image0003.png", "notes.txt", "trip"}))
        << "the folder before the first photo is counted, and skipped";
    EXPECT_EQ(run.Report().done, 2u);
    EXPECT_TRUE(run.Report().failures.empty());
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
    EXPECT_EQ(s.Value("SELECT filename FROM assets WHERE id=" + std::to_string(idA)),
              "Image0001.JPG");
    // The image title still holds the old name; only the filename column of assets changes.
    EXPECT_EQ(s.Value("SELECT title FROM image WHERE assetid=" + std::to_string(idB)), "b.png");
    // The thumbnail is found by asset id, so it is still in place after the file is renamed.
    EXPECT_TRUE(fs::exists(thumbnails::CachePath(s.thumbs, idB)));
    // The live objects went with their files.
    EXPECT_EQ(a->GetFullPath(), s.folder + "/Image0001.JPG");
    EXPECT_EQ(a->GetFileName(), "Image0001.JPG");
    // A lookup at the new path returns the same object, not a new one.
    EXPECT_EQ(s.registry->GetFileObject(s.folder + "/Image0003.png", -1).get(), b.get());
    EXPECT_FALSE(fs::exists(RenameJournalPath(s.catalog))) << "a finished run leaves no journal";

    using Log = std::vector<std::pair<unsigned, std::uintptr_t>>;
    // There is one kMsgItemDone per selected item, carrying the running count and including the
    // folder and the text file that were skipped, followed by a single kMsgRunDone.
    EXPECT_EQ(log.Drain(), (Log{{kMsgItemDone, 1},
                                {kMsgItemDone, 2},
                                {kMsgItemDone, 3},
                                {kMsgItemDone, 4},
                                {kMsgRunDone, 0}}));
}

TEST(RenameRun, ANameAnotherFileHasIsNeverTaken) {
    Shoot s;
    s.Add("a.jpg");
    s.Add("b.jpg");
    s.Add("c.jpg");
    // A file outside the selection already holds the name that b.jpg would get at position 1.
    s.Add("Image0001.jpg", true, "someone else's picture");

    const RunReport report =
        Rename(s, s.Objects(Names({"a.jpg", "b.jpg", "c.jpg"})), Pattern("Image", 4));

    // a and c still take positions 0 and 2, and b keeps its own name. Sorting puts upper case
    // before lower case.
    EXPECT_EQ(s.NamesOnDisk(), Names({"Image0000.jpg", "Image0001.jpg", "Image0002.jpg", "b.jpg"}));
    EXPECT_EQ(testsupport::ReadFile(s.folder + "/Image0001.jpg"), "someone else's picture");
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(report.failures[0].reason, FailureReason::NameTaken);
    EXPECT_EQ(FailureLine(report.failures[0]),
              "b.jpg: another file is already called \"Image0001.jpg\"");
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
}

TEST(RenameRun, UnusablePatternsRenameNothing) {
    // Each pattern is refused before any file is touched: no prefix or suffix, a path separator, a
    // leading dot, and a digit count of 300.
    for (const RenameOptions& options :
         {Pattern("", 4), Pattern("2024/", 4), Pattern(".x", 4), Pattern("x", 300)}) {
        Shoot s;
        s.Add("a.jpg");
        const RunReport report = Rename(s, s.Objects(Names({"a.jpg"})), options);
        EXPECT_FALSE(report.couldNotStart.empty()) << options.prefix;
        EXPECT_EQ(s.NamesOnDisk(), Names({"a.jpg"}));
        EXPECT_EQ(s.CatalogueAgainstDisk(), "");
    }
}

TEST(RenameRun, AFileDeletedAfterSelectionIsReportedAndTheRunGoesOn) {
    Shoot s;
    s.Add("a.jpg");
    s.Add("b.jpg");
    s.Add("c.jpg");
    std::vector<CFileObjectPtr> items = s.Objects(Names({"a.jpg", "b.jpg", "c.jpg"}));
    // The file is removed after its object was taken, so the run meets a file that is missing.
    fs::remove(s.folder + "/b.jpg");

    const RunReport report = Rename(s, items, Pattern("Holiday ", 3));

    // Position 1 is left as a gap, and a and c become 000 and 002.
    EXPECT_EQ(s.NamesOnDisk(), Names({"Holiday 000.jpg", "Holiday 002.jpg"}));
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(FailureLine(report.failures[0]), "b.jpg: it is no longer there");
    EXPECT_EQ(report.done, 2u);
    EXPECT_EQ(s.Value("SELECT COUNT(*) FROM assets WHERE filename='b.jpg'"), "1")
        << "the row of a file gone outside the program stays for the listing to clean up";
}

TEST(RenameRun, AFolderThatCannotBeWrittenKeepsItsNamesAndRows) {
    Shoot s;
    s.Add("a.jpg");
    s.Add("b.jpg");
    ::chmod(s.folder.c_str(), 0555);
    const std::string summaryFile = s.home.Root() + "/summary.txt";

    // Runs in a child process so that whatever ObeyFilePermissions changes stays out of the test
    // process. The child opens its own registry on the catalogue, returns done as its exit status
    // and passes the summary back through a file.
    const int status = batchtest::RunInChild([&] {
        batchtest::ObeyFilePermissions();
        CFileObjectRegistry registry(s.catalog);
        std::vector<CFileObjectPtr> items;
        for (const char* name : {"a.jpg", "b.jpg"}) {
            items.push_back(
                registry.GetFileObject(s.folder + "/" + name, registry.FolderIdForPath(s.folder)));
        }
        RenameRun run(registry, s.catalog, items, Pattern("Image", 4), 0);
        run.RunHere();
        testsupport::WriteFile(summaryFile, RenameSummary(run.Report()));
        return static_cast<int>(run.Report().done);
    });
    ::chmod(s.folder.c_str(), 0755);

    EXPECT_EQ(status, 0) << "nothing renamed";
    EXPECT_EQ(s.NamesOnDisk(), Names({"a.jpg", "b.jpg"}));
    EXPECT_EQ(testsupport::ReadFile(summaryFile),
              "2 items kept their names:\n\na.jpg: its folder cannot be written to\nb.jpg: its "
              "folder cannot be written to");
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
}

TEST(RenameRun, TenThousandFiles) {
    Shoot s;
    std::vector<std::string> names;
    // The files are written straight to disk instead of through the fixture's Add, and each object
    // is fetched from the registry below.
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DSC%05d.txt", i);
        names.emplace_back(name);
        testsupport::WriteFile(s.folder + "/" + name, "x");
    }
    std::vector<CFileObjectPtr> items;
    for (const std::string& name : names) {
        items.push_back(s.registry->GetFileObject(s.folder + "/" + name,
                                                  s.registry->FolderIdForPath(s.folder)));
    }

    // AllFiles is needed because .txt does not count as an image. Four digits cover positions 0 to
    // 9999 exactly.
    const RunReport report = Rename(s, items, Pattern("Trip ", 4, RenameScope::AllFiles));

    EXPECT_EQ(report.done, 10000u);
    EXPECT_TRUE(report.failures.empty());
    EXPECT_TRUE(fs::exists(s.folder + "/Trip 0000.txt"));
    EXPECT_TRUE(fs::exists(s.folder + "/Trip 9999.txt"));
    EXPECT_FALSE(fs::exists(s.folder + "/DSC00000.txt"));
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
}

TEST(RenameRun, CancellingLeavesEveryItemDoneOrUntouched) {
    Shoot s;
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) {
        names.push_back("IMG_" + std::to_string(1000 + i) + ".JPG");
        s.Add(names.back());
    }
    // The run is cancelled before it starts, so RunHere must come back marked cancelled with
    // nothing done.
    RenameRun before(*s.registry, s.catalog, s.Objects(names), Pattern("Image", 4), 0);
    before.Cancel();
    before.RunHere();
    EXPECT_TRUE(before.Report().cancelled);
    EXPECT_EQ(before.Report().done, 0u);

    // Cancel races the worker, so either outcome is allowed. The check is that each file sits at
    // either its new name or its old one, and that the renamed ones number exactly done.
    RenameRun run(*s.registry, s.catalog, s.Objects(names), Pattern("Image", 4), 0);
    run.Start();
    run.Cancel();
    run.Wait();
    const RunReport& report = run.Report();
    EXPECT_TRUE(report.cancelled || report.done == names.size());
    EXPECT_EQ(s.DoneOrUntouched(names, ImageName), report.done);
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
}

TEST(RenameRun, AKilledWorkerLeavesEveryFileDoneOrUntouchedAndTheCatalogueInStep) {
    Shoot s;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", 1000 + i);
        names.emplace_back(name);
        s.Add(name);
    }
    // Killed once a third of the shoot is done, wherever it is at that moment.
    std::unique_ptr<CFileObjectRegistry> childRegistry;
    bool killed = false;
    // KillAfter builds the run through the factory with the window it supplies. It returns how
    // many items it saw before the kill, and killed tells whether the run was still going at that
    // point.
    const std::size_t seen = batchtest::KillAfter(
        100,
        [&](unsigned window) -> std::unique_ptr<BatchRun> {
            // The child's own registry and catalogue connections.
            childRegistry = std::make_unique<CFileObjectRegistry>(s.catalog);
            std::vector<CFileObjectPtr> items;
            for (const std::string& name : names) {
                items.push_back(childRegistry->GetFileObject(
                    s.folder + "/" + name, childRegistry->FolderIdForPath(s.folder)));
            }
            return std::make_unique<RenameRun>(*childRegistry, s.catalog, std::move(items),
                                               Pattern("Holiday ", 3), window);
        },
        killed);
    ASSERT_EQ(seen, 100u);
    ASSERT_TRUE(killed) << "the run ended before it was killed";

    // What start-up does with the catalogue before anything else uses it.
    {
        CCatalog catalog(s.catalog);
        ASSERT_TRUE(catalog.OpenMain());
        // Replays the journal left by the killed run; the journal must be gone afterwards, as the
        // last check confirms.
        FinishInterruptedRenames(catalog, RenameJournalPath(s.catalog));
    }
    const std::size_t done = s.DoneOrUntouched(names, HolidayName);
    // After recovery, at least the 100 reported items and fewer than all 300 are done.
    EXPECT_GE(done, 100u);
    EXPECT_LT(done, names.size());
    // Each row went with its file: the photo titled with its old name has its name now.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // If a name is still on disk, that item was not renamed; otherwise it must sit at the
        // Holiday name for its position i.
        const std::string now = fs::exists(s.folder + "/" + names[i]) ? names[i] : HolidayName(i);
        EXPECT_EQ(s.Value("SELECT filename FROM assets, image WHERE image.assetid=assets.id AND "
                          "image.title='" +
                          names[i] + "'"),
                  now);
    }
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
    EXPECT_FALSE(fs::exists(RenameJournalPath(s.catalog)));
}
