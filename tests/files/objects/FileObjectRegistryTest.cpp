/*
 * Exercises CFileObjectRegistry, which hands out one shared CFileObject per full path and keeps it
 * in step with a catalogue database copied from a template. Each test builds a Fixture whose
 * trigger counts updates of assets.filename, so Saves() counts the writes that happen when an
 * object is released. The tests check several things: one live object per path with letter case
 * significant, a single save on the last release of a modified object, and folder and keyword
 * caches that answer without the tables. They also check that rekeying moves an object between
 * paths, that threads sharing handles stay consistent, and that GetFileObjects over pre-read
 * folder rows yields the objects per-file lookups give.
 */
#include "files/objects/FileObjectRegistry.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using testsupport::RawColumn;
using testsupport::RawExec;

namespace {

// home is declared before path because path's initialiser copies the template catalogue into that
// home; swapping them would read an unbuilt member.
struct Fixture {
    testsupport::ScopedTestHome home;
    std::string path = testsupport::CopyTemplateCatalog(home);

    // The trigger fires only on UPDATE, so the first INSERT of an asset row is not counted; only
    // writes that change an existing row's filename add to saves.
    Fixture() {
        // One row per save: the asset-row update of a save sets filename.
        RawExec(path, "CREATE TABLE saves (assetid INTEGER);"
                      "CREATE TRIGGER count_saves AFTER UPDATE OF filename ON assets "
                      "BEGIN INSERT INTO saves VALUES (NEW.id); END;");
    }
    // RawColumn returns the column as text, so the single COUNT(*) cell is parsed back into an
    // int.
    int Saves() const { return std::stoi(RawColumn(path, "SELECT COUNT(*) FROM saves")[0]); }
};

} // namespace

TEST(FileObjectRegistry, OneObjectPerLivePathAndLetterCaseCounts) {
    Fixture f;
    CFileObjectRegistry registry(f.path);
    // The folder is looked up with a trailing slash here and without one in the next test; the
    // third test shows both are stored as the same slash-terminated path.
    const std::int32_t folder = registry.FolderIdForPath("/photos/");
    CFileObjectPtr a = registry.GetFileObject("/photos/Beach.jpg", folder);
    CFileObjectPtr b = registry.GetFileObject("/photos/Beach.jpg", folder);
    // This path differs from the first only in letter case and must give a separate object and a
    // separate asset row.
    CFileObjectPtr other = registry.GetFileObject("/photos/beach.jpg", folder);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), other.get());
    // An assetId of -1 means no catalogue row, so GetFileObject must have inserted one for the new
    // file.
    EXPECT_NE(a->assetId, -1) << "a new file is added to the catalogue";
    EXPECT_NE(a->assetId, other->assetId);
    EXPECT_EQ(RawColumn(f.path, "SELECT filename FROM assets ORDER BY id"),
              (std::vector<std::string>{"Beach.jpg", "beach.jpg"}));

    const std::int32_t assetId = a->assetId;
    // After both handles to Beach.jpg go, the count is 1 because other still holds beach.jpg.
    a.Release();
    b.Release();
    EXPECT_EQ(registry.LiveObjectCount(), 1u);
    // The second lookup must find the existing row: the asset count stays at 2 rather than growing
    // to 3.
    CFileObjectPtr again = registry.GetFileObject("/photos/Beach.jpg", folder);
    EXPECT_EQ(again->assetId, assetId) << "a fresh object is read from the catalogue";
    EXPECT_EQ(RawColumn(f.path, "SELECT COUNT(*) FROM assets")[0], "2");
}

TEST(FileObjectRegistry, TheLastReleaseSavesAChangedObjectOnce) {
    Fixture f;
    CFileObjectRegistry registry(f.path);
    const std::int32_t folder = registry.FolderIdForPath("/photos");
    {
        // The title is changed through a copy of the handle, but metaModified stays false, so
        // releasing both handles writes nothing.
        CFileObjectPtr h = registry.GetFileObject("/photos/a.jpg", folder);
        CFileObjectPtr copy = h;
        copy->title = "Bob's party";
    }
    EXPECT_EQ(f.Saves(), 0) << "metaModified clear: nothing is written";
    {
        CFileObjectPtr h = registry.GetFileObject("/photos/a.jpg", folder);
        // isimage is set because the title is later read back from the image table.
        h->isimage = true;
        h->title = "Bob's party";
        h->metaModified = true;
        CFileObjectPtr copy = h;
        // Releasing h leaves copy alive, so the object is not yet at its last release and Saves()
        // stays 0.
        h.Release();
        EXPECT_EQ(f.Saves(), 0) << "an outside holder is left";
    }
    // copy was destroyed at the closing brace, the last handle, which triggered exactly one save
    // and left no live objects.
    EXPECT_EQ(f.Saves(), 1);
    EXPECT_EQ(registry.LiveObjectCount(), 0u);
    EXPECT_EQ(RawColumn(f.path, "SELECT title FROM image")[0], "Bob's party");
    EXPECT_EQ(RawColumn(f.path, "SELECT ismetamodified FROM assets")[0], "1");
}

TEST(FileObjectRegistry, FolderAndKeywordCachesAskTheCatalogueOnce) {
    Fixture f;
    CFileObjectRegistry registry(f.path);
    // The upper-case P and the missing trailing slash are kept as given, apart from one slash
    // appended.
    const std::int32_t id = registry.FolderIdForPath("/Photos/2009");
    EXPECT_EQ(RawColumn(f.path, "SELECT path FROM folders")[0], "/Photos/2009/");
    const std::int32_t keyword = registry.KeywordIdForName("Beach");
    EXPECT_EQ(registry.KeywordNameForId(keyword), "Beach");
    // With the tables gone, only the caches can answer.
    RawExec(f.path, "DROP TABLE folders; DROP TABLE keywords;");
    // Three trailing slashes normalise to the same cached key as one, so the cache answers with
    // the original id.
    EXPECT_EQ(registry.FolderIdForPath("/Photos/2009///"), id);
    EXPECT_EQ(registry.FolderPathForId(id), "/Photos/2009/");
    EXPECT_EQ(registry.KeywordIdForName("Beach"), keyword);
    // A different letter case is a different cache key; with the tables dropped nothing can
    // answer, so -1 comes back.
    EXPECT_EQ(registry.FolderIdForPath("/photos/2009/"), -1) << "another case is another folder";
    EXPECT_EQ(registry.KeywordNameForId(999), "") << "unknown, and not cached";
}

TEST(FileObjectRegistry, KeywordsTextAndRekeying) {
    Fixture f;
    CFileObjectRegistry registry(f.path);
    CFileObjectPtr h = registry.GetFileObject("/p/x.jpg", registry.FolderIdForPath("/p/"));
    h->keywordIds = {registry.KeywordIdForName("sea"), registry.KeywordIdForName("sun")};
    // Every keyword name is followed by "; ", including the last, giving "sea; sun; " for the two
    // ids in order.
    EXPECT_EQ(h->KeywordsText(), "sea; sun; ");

    // RekeyFileObject moves only the registry's entry; the object's own path is updated separately
    // by SetFullPath.
    registry.RekeyFileObject("/p/x.jpg", "/q/x.jpg");
    h->SetFullPath("/q/x.jpg");
    EXPECT_EQ(registry.GetFileObject("/q/x.jpg", -1).get(), h.get());
    // With /p/x.jpg no longer registered, a lookup there builds a fresh object instead of
    // returning h.
    EXPECT_NE(registry.GetFileObject("/p/x.jpg", -1, true).get(), h.get());

    // Rekeying to an empty path takes the object out of the registry, so even with metaModified
    // set, its final release writes nothing.
    registry.RekeyFileObject("/q/x.jpg", "");
    h->metaModified = true;
    h.Release();
    EXPECT_EQ(f.Saves(), 0) << "an unregistered object is not saved";
}

TEST(FileObjectRegistry, HandlesFromManyThreadsKeepOneObjectPerPathAndSaveOncePerLife) {
    Fixture f;
    CFileObjectRegistry registry(f.path);
    const std::int32_t folder = registry.FolderIdForPath("/stress/");
    constexpr int kPaths = 12;
    std::atomic<bool> stop{false};
    std::atomic<long> mismatches{0};
    // Each worker repeatedly takes a random one of the 12 paths, checks that a second lookup
    // returns the same object, marks it modified and keeps a few handles so lifetimes overlap
    // across threads.
    auto worker = [&](unsigned seed) {
        std::mt19937 random(seed);
        std::vector<CFileObjectPtr> held;
        while (!stop.load()) {
            const std::string path = "/stress/" + std::to_string(random() % kPaths) + ".jpg";
            CFileObjectPtr h = registry.GetFileObject(path, folder);
            if (registry.GetFileObject(path, folder).get() != h.get()) {
                ++mismatches;
            }
            {
                // metaModified is written under the registry's lock because other threads hold
                // handles to the same object.
                std::lock_guard lock(registry.Lock());
                h->metaModified = true; // every life of every object ends in one save
            }
            held.push_back(h);
            // After the push the vector holds at most 4 handles; if it holds more than 3, or on a
            // coin flip, one is dropped, so at most 3 survive each round.
            if (held.size() > 3 || random() % 2 == 0) {
                held.erase(held.begin() + static_cast<long>(random() % held.size()));
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < 4; ++i) {
        // Seeds 1 to 4 give each thread its own fixed path sequence; only the interleaving varies
        // between runs.
        threads.emplace_back(worker, i + 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    // The held vectors are destroyed as each worker returns, so after join every handle is gone
    // and no object may remain live.
    EXPECT_EQ(registry.LiveObjectCount(), 0u) << "no handle was lost";
    // More objects than paths were created, which shows objects were released and re-made; the
    // equal save count shows each one saved exactly once.
    EXPECT_GT(registry.CreatedObjectCount(), static_cast<std::size_t>(kPaths));
    EXPECT_EQ(static_cast<std::size_t>(f.Saves()), registry.CreatedObjectCount());
}

// A listing takes its objects from the folder's rows read at once; they must
// be the objects the per-file lookups gave. A file recorded by another
// connection after those rows were read is found, not recorded twice; new
// files are recorded once.
TEST(FileObjectRegistry, ObjectsFromTheFolderRowsAreThoseOfPerFileLookups) {
    // Folder 3 gets four rows: an image with metadata and two keyword links, a name with an
    // apostrophe (doubled inside the SQL literal), a non-image file and a sub-folder.
    Fixture f;
    RawExec(f.path, "INSERT INTO folders (id, path) VALUES (3, '/photos/');"
                    "INSERT INTO assets (id, folderid, filename, isimage, isfolder, timesynced, "
                    "timescanned) VALUES (40, 3, 'a.jpg', 1, 0, '2009-03-15 14:25:01', "
                    "'2009-03-16 10:00:00'), (41, 3, 'b''s.jpg', 1, 0, '', ''), "
                    "(42, 3, 'notes.txt', 0, 0, '', ''), (43, 3, 'Sub', 0, 1, '', '');"
                    "INSERT INTO image (assetid, width, height, title, equipmodel, rating) VALUES "
                    "(40, 4000, 3000, 'Harbour', 'Model', 4);"
                    "INSERT INTO keywords (id, keyword) VALUES (11, 'sea'), (12, 'boat');"
                    "INSERT INTO assettokeyword (keywordid, assetid) VALUES (12, 40), (11, 40);");
    // new.jpg has no row, so the first pass records it.
    const std::vector<std::string> names = {"a.jpg", "b's.jpg", "notes.txt", "Sub", "new.jpg"};
    std::vector<CFileObjectPtr> perFile;
    {
        // The first registry lives only in this block; the perFile handles stay valid after it is
        // destroyed.
        CFileObjectRegistry registry(f.path);
        for (const std::string& name : names) {
            perFile.push_back(registry.GetFileObject("/photos/" + name, 3));
        }
    } // the handles outlive their registry, detached from it
    // Deleting new.jpg's row makes the second pass record it again, under a new id that is not
    // compared below.
    RawExec(f.path, "DELETE FROM assets WHERE filename = 'new.jpg'");

    CFileObjectRegistry registry(f.path);
    CCatalog job(f.path);
    ASSERT_TRUE(job.OpenMain());
    FolderAssets known;
    // ReadFolderAssets fills known.byName from folder 3's rows in one read; it holds 4 entries
    // because new.jpg was deleted.
    ASSERT_TRUE(job.ReadFolderAssets(3, known));
    EXPECT_EQ(known.byName.size(), 4u);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back("/photos/" + name);
    }
    const std::vector<CFileObjectPtr> listed = registry.GetFileObjects(paths, 3, known, job);
    ASSERT_EQ(listed.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const AssetRecord& a = *listed[i];
        const AssetRecord& b = *perFile[i];
        EXPECT_NE(a.assetId, -1);
        if (names[i] != "new.jpg") {
            EXPECT_EQ(a.assetId, b.assetId);
        }
        // Apart from new.jpg's id, every stored field of the listed object must match the object
        // the per-file lookup built.
        EXPECT_EQ(
            std::tie(a.fileName, a.folderId, a.timesynced, a.timescanned, a.isimage, a.isfolder,
                     a.width, a.height, a.title, a.equipmodel, a.rating, a.keywordIds),
            std::tie(b.fileName, b.folderId, b.timesynced, b.timescanned, b.isimage, b.isfolder,
                     b.width, b.height, b.title, b.equipmodel, b.rating, b.keywordIds));
    }
    EXPECT_TRUE(known.byName.empty()) << "every record went into its object";

    // Recorded by someone else after the rows were read, between two runs.
    RawExec(f.path, "INSERT INTO assets (id, folderid, filename) VALUES (50, 3, 'late.jpg')");
    const std::vector<CFileObjectPtr> more =
        registry.GetFileObjects({"/photos/late.jpg", "/photos/newer.jpg"}, 3, known, job);
    EXPECT_EQ(more[0]->assetId, 50);
    EXPECT_GT(more[1]->assetId, 50);
    // Seven rows: the four seeded, new.jpg recorded again, late.jpg, and newer.jpg.
    EXPECT_EQ(RawColumn(f.path, "SELECT COUNT(*) FROM assets WHERE folderid = 3")[0], "7");
    EXPECT_FALSE(job.MainDb().InTransaction());
    // A live object is handed out as it is, whatever the rows say.
    FolderAssets again;
    ASSERT_TRUE(job.ReadFolderAssets(3, again));
    // The title is changed only in memory; the fresh rows in again do not override the live
    // object.
    more[0]->title = "edited";
    EXPECT_EQ(registry.GetFileObjects({"/photos/late.jpg"}, 3, again, job)[0]->title, "edited");
}
