// Statements that fail part-way: every operation catches the failure itself,
// keeps what it already did, and hands back its failure value.

#include "catalogue/Catalog.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::TemplateCatalog;

namespace {

using Rows = std::vector<std::string>;

// Formats an id as decimal text, both for splicing into the test's SQL strings and for comparing
// with column values, which are read back as text.
std::string Id(std::int32_t id) {
    return std::to_string(id);
}

// A catalogue with one image (keyword and user album attached), for the
// operations to fail on.
struct Scene {
    TemplateCatalog db;
    AssetRecord photo;
    AssetRecord bare; // an image whose image row is missing
    // Set by the constructor to the largest album id once Trip is inserted; -1 before that.
    std::int32_t album = -1;

    // The photo gets a folder, a keyword link and an album membership. bare is inserted and then
    // loses its image row by hand. Last, ismetamodified is cleared on every asset, so a later save
    // that sets it shows up.
    Scene() {
        photo.folderId = db.Catalog().LookupFolderId("/photos/");
        photo.fileName = "Bob's.jpg";
        photo.isimage = true;
        EXPECT_TRUE(db.Catalog().InsertAsset(&photo));
        photo.keywordIds = {db.Catalog().LookupKeywordId("sea")};
        db.Catalog().WriteKeywordLinks(&photo);
        db.Catalog().InsertAlbum("Trip", "Trip", "", 0, 0, 0);
        // Trip is taken to be the newest album row, so its id is the largest in the table.
        album = std::stoi(db.Value("SELECT MAX(id) FROM albums"));
        db.Catalog().AddToAlbum(album, &photo);
        bare.folderId = photo.folderId;
        bare.fileName = "bare.jpg";
        bare.isimage = true;
        EXPECT_TRUE(db.Catalog().InsertAsset(&bare));
        // Deleting the image row directly leaves bare as an asset with no image row, the case that
        // InsertImage and "SaveImage of a missing row" run on.
        db.Exec("DELETE FROM image WHERE assetid=" + std::to_string(bare.assetId));
        db.Exec("UPDATE assets SET ismetamodified=0");
    }

    // Returns a record that carries only the photo's folder and file name, the key LookupAsset is
    // given; every field the lookup would fill keeps its default.
    AssetRecord Lookup() {
        AssetRecord record;
        record.folderId = photo.folderId;
        record.fileName = photo.fileName;
        return record;
    }
};

// Each operation's failure value, given an operation that cannot complete.
struct Operation {
    const char* name;
    // Runs the operation on a scene whose catalogue refuses writes. Returns true only when the
    // operation reported failure, or when the rows read back show nothing changed.
    std::function<bool(Scene&)> failsCleanly;
};

// Operations that return nothing are judged by reading the rows back, so a write that went through
// despite the refusal makes the check false.
const Operation kWrites[] = {
    {"InsertAsset",
     [](Scene& s) {
         AssetRecord record;
         record.folderId = s.photo.folderId;
         record.fileName = "new.jpg";
         record.isimage = true;
         // A failed insert must also leave the record's assetId at -1, so the record cannot be
         // taken for a stored asset.
         return !s.db.Catalog().InsertAsset(&record) && record.assetId == -1;
     }},
    {"SaveAsset", [](Scene& s) { return !s.db.Catalog().SaveAsset(&s.photo); }},
    {"SaveImage", [](Scene& s) { return !s.db.Catalog().SaveImage(&s.photo); }},
    {"SaveAssetOnRelease", [](Scene& s) { return !s.db.Catalog().SaveAssetOnRelease(&s.photo); }},
    {"InsertImage", [](Scene& s) { return !s.db.Catalog().InsertImage(&s.bare); }},
    {"SaveImage of a missing row", [](Scene& s) { return !s.db.Catalog().SaveImage(&s.bare); }},
    {"InsertFolder", [](Scene& s) { return s.db.Catalog().InsertFolder("/new/") == -1; }},
    {"LookupFolderId of a new path",
     [](Scene& s) { return s.db.Catalog().LookupFolderId("/new/") == -1; }},
    {"InsertKeyword", [](Scene& s) { return s.db.Catalog().InsertKeyword("new") == -1; }},
    {"LookupKeywordId of a new text",
     [](Scene& s) { return s.db.Catalog().LookupKeywordId("new") == -1; }},
    {"DeleteAsset",
     [](Scene& s) {
         s.db.Catalog().DeleteAsset(&s.photo);
         // The photo's row must still be there, since the delete could not run.
         return s.db.Value("SELECT COUNT(*) FROM assets WHERE id=" + Id(s.photo.assetId)) == "1";
     }},
    {"DeleteAlbum",
     [](Scene& s) {
         s.db.Catalog().DeleteAlbum(s.album);
         return s.db.Value("SELECT COUNT(*) FROM albums WHERE id=" + Id(s.album)) == "1";
     }},
    {"AddToAlbum and the membership removals",
     [](Scene& s) {
         // Album 1 is not Trip. After the add and both removals, the table must still hold exactly
         // one membership, the photo's in Trip.
         s.db.Catalog().AddToAlbum(1, &s.photo);
         s.db.Catalog().RemoveFromAlbum(&s.photo, s.album);
         s.db.Catalog().RemoveFromAllAlbums(&s.photo);
         return s.db.Column("SELECT albumid FROM assettoalbum") == Rows{Id(s.album)};
     }},
    {"album edits",
     [](Scene& s) {
         s.db.Catalog().InsertAlbum("x", "x", "", 0, 0, 0);
         s.db.Catalog().EditAlbum(s.album, "y", "y", "", 1, 1);
         s.db.Catalog().SetAlbumPublished(s.album, true);
         s.db.Catalog().MoveAlbum(s.album, 1);
         s.db.Catalog().UpdateFolderPath(s.photo.folderId, "/moved/");
         // Only Trip may have an id above 5, so x was not inserted. Its title, parent 0 and
         // ismodified 0 concatenate to Trip00 only if EditAlbum, SetAlbumPublished and MoveAlbum
         // all changed nothing, and the folder path must stay /photos/.
         return s.db.Column("SELECT title || parentalbum || ismodified FROM albums WHERE id > 5") ==
                    Rows{"Trip00"} &&
                s.db.Value("SELECT path FROM folders") == "/photos/";
     }},
};

// How the catalogue refuses to be written.
enum class Refusal { ReadOnlyFile, LockedByAnotherConnection };

// Parameterised by the kind of refusal, so the whole operation table runs once under each.
class CatalogRefusingWrites : public ::testing::TestWithParam<Refusal> {};

} // namespace

// Each operation gets a fresh Scene, so an operation that did write cannot change what the next
// one sees.
TEST_P(CatalogRefusingWrites, WritesReturnTheirFailureValueAndReadsStillWork) {
    for (const Operation& operation : kWrites) {
        SCOPED_TRACE(operation.name);
        Scene scene;
        // Stays closed in the read-only case. In the locked case it holds an exclusive transaction
        // on the same file while the operation runs.
        CppSQLite3DB locker;
        if (GetParam() == Refusal::ReadOnlyFile) {
            // The way SQLite opens a file it may not write: read-only, so
            // every write fails with SQLITE_READONLY whatever the test's
            // privileges are.
            scene.db.Reopen("file:" + scene.db.Path() + "?mode=ro");
        } else {
            // A short busy timeout on the catalogue's own connection makes its writes give up
            // after 50 ms instead of waiting on the locker.
            scene.db.Catalog().MainDb().SetBusyTimeout(50);
            locker.Open(scene.db.Path());
            // BEGIN EXCLUSIVE takes the write lock at once, so any write of the catalogue's
            // connection meets a locked database.
            locker.Execute("BEGIN EXCLUSIVE");
        }
        EXPECT_TRUE(operation.failsCleanly(scene));

        AssetRecord read = scene.Lookup();
        // Under either refusal, the catalogue must still find the photo and its keyword links
        // after the failed write.
        EXPECT_TRUE(scene.db.Catalog().LookupAsset(&read)) << "reading needs no write lock";
        EXPECT_EQ(read.keywordIds, scene.photo.keywordIds);
        // Ends the locker's transaction so its lock goes away; in the read-only case the locker
        // was never opened.
        if (locker.IsOpen()) {
            locker.Execute("ROLLBACK");
        }
    }
}

// The name generator gives each instance a readable suffix instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(Refusals, CatalogRefusingWrites,
                         ::testing::Values(Refusal::ReadOnlyFile,
                                           Refusal::LockedByAnotherConnection),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return info.param == Refusal::ReadOnlyFile
                                        ? std::string("ReadOnlyFile")
                                        : std::string("LockedByAnotherConnection");
                         });

// Each case drops one table and runs the reads that need it. The check confirms each read's
// failure value and that fields the read could not fill stay as they were.
TEST(CatalogFailure, AMissingTableEndsTheOperationWithItsFailureValue) {
    struct Case {
        const char* dropped;
        std::function<bool(Scene&)> failsCleanly;
    };
    const Case cases[] = {
        {"assets",
         [](Scene& s) {
             AssetRecord record = s.Lookup();
             // assetId stays -1, so the record was not half-filled by the failed read.
             return !s.db.Catalog().LookupAsset(&record) && record.assetId == -1;
         }},
        {"image",
         [](Scene& s) {
             AssetRecord record = s.Lookup();
             // The asset row reads; the image row cannot, and the lookup
             // still reports the asset found.
             return s.db.Catalog().LookupAsset(&record) && record.assetId == s.photo.assetId &&
                    record.keywordIds.empty() && !s.db.Catalog().ReadImage(&record, true);
         }},
        {"keywords",
         [](Scene& s) {
             // Starts from the photo's own keyword ids, so the check can see that a failed read
             // leaves them in place rather than clearing them.
             AssetRecord record = s.photo;
             return !s.db.Catalog().ReadKeywordIds(&record) &&
                    record.keywordIds == s.photo.keywordIds &&
                    s.db.Catalog().LookupKeywordId("sea") == -1 &&
                    s.db.Catalog().LookupKeywordText(s.photo.keywordIds[0]).empty();
         }},
        {"folders",
         [](Scene& s) {
             // Both directions of the folder lookup fail: -1 for a path, empty text for an id.
             return s.db.Catalog().LookupFolderId("/photos/") == -1 &&
                    s.db.Catalog().LookupFolderPath(s.photo.folderId).empty();
         }},
        {"albums",
         [](Scene& s) {
             // With the albums table gone, both listings come back empty and ReadAlbum reports
             // false.
             std::vector<std::unique_ptr<AlbumInfo>> albums;
             s.db.Catalog().ListChildAlbums(0, albums);
             std::vector<AlbumRef> refs;
             s.db.Catalog().ListAlbumsOfAsset(&s.photo, false, refs);
             AlbumInfo album;
             return albums.empty() && refs.empty() && !s.db.Catalog().ReadAlbum(1, album);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        Scene scene;
        // The table is dropped after the scene is built, so setup succeeds and only the operation
        // under test meets the missing table.
        scene.db.Exec(std::string("DROP TABLE ") + c.dropped);
        EXPECT_TRUE(c.failsCleanly(scene));
    }
}

// Three scenes each take away a table that a multi-statement operation needs part-way through,
// then check which of its writes survive.
TEST(CatalogFailure, StatementsBeforeTheFailingOneStayDone) {
    Scene scene;
    const std::string id = Id(scene.photo.assetId);
    // Without the keyword link table the delete fails part-way. The asset row and album
    // memberships are already gone, while the image row is still there.
    scene.db.Exec("DROP TABLE assettokeyword");
    scene.db.Catalog().DeleteAsset(&scene.photo);
    EXPECT_EQ(scene.db.Value("SELECT COUNT(*) FROM assets WHERE id=" + id), "0");
    EXPECT_EQ(scene.db.Value("SELECT COUNT(*) FROM assettoalbum WHERE assetid=" + id), "0");
    EXPECT_EQ(scene.db.Value("SELECT COUNT(*) FROM image WHERE assetid=" + id), "1")
        << "the statement after the failing one never ran";

    Scene albums;
    // The child album is made under Trip, and its id is read back as the largest album id.
    const std::int32_t child = [&] {
        albums.db.Catalog().InsertAlbum("Child", "Child", "", 0, 0, albums.album);
        return std::stoi(albums.db.Value("SELECT MAX(id) FROM albums"));
    }();
    // With the membership table gone, DeleteAlbum meets a failing statement, yet the check below
    // expects the rows of both Trip and its child to be deleted already.
    albums.db.Exec("DROP TABLE assettoalbum");
    albums.db.Catalog().DeleteAlbum(albums.album);
    EXPECT_EQ(albums.db.Value("SELECT COUNT(*) FROM albums WHERE id IN (" + Id(albums.album) + "," +
                              Id(child) + ")"),
              "0");

    Scene links;
    links.db.Exec("DROP TABLE assettokeyword");
    links.photo.title = "kept";
    EXPECT_FALSE(links.db.Catalog().SaveImage(&links.photo))
        << "the keyword links failed: the rest of the save goes on, and it says it failed";
    // The title, and the metadata-modified flag that Scene cleared, show that the image part of
    // the save was written despite the keyword failure.
    EXPECT_EQ(links.db.Value("SELECT title FROM image WHERE assetid=" + Id(links.photo.assetId)),
              "kept");
    EXPECT_EQ(
        links.db.Value("SELECT ismetamodified FROM assets WHERE id=" + Id(links.photo.assetId)),
        "1");
    // The asset save hands the image part's failure on; the asset row is written.
    links.photo.fileName = "renamed.jpg";
    // Both whole-asset saves report the failure, yet the new file name still reaches the assets
    // row.
    EXPECT_FALSE(links.db.Catalog().SaveAsset(&links.photo));
    EXPECT_FALSE(links.db.Catalog().SaveAssetOnRelease(&links.photo));
    EXPECT_EQ(links.db.Value("SELECT filename FROM assets WHERE id=" + Id(links.photo.assetId)),
              "renamed.jpg");
}

// A trigger refuses one keyword id on insert, so WriteKeywordLinks fails after deleting the old
// link. The check expects the whole replacement to be undone.
TEST(CatalogFailure, AKeywordLinkThatCannotBeWrittenKeepsThePreviousLinks) {
    Scene scene;
    const std::string id = Id(scene.photo.assetId);
    const std::string sea = Id(scene.photo.keywordIds.at(0));
    // The keyword texts are looked up before the trigger exists, and the trigger is built on sun's
    // id.
    const std::int32_t sand = scene.db.Catalog().LookupKeywordId("sand");
    const std::int32_t sun = scene.db.Catalog().LookupKeywordId("sun");
    // The second new link fails, after the old links were deleted.
    scene.db.Exec("CREATE TRIGGER refuse_sun BEFORE INSERT ON assettokeyword WHEN NEW.keywordid=" +
                  Id(sun) + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // sun comes second, so sand's insert has already run when the trigger aborts.
    scene.photo.keywordIds = {sand, sun};
    scene.db.Catalog().WriteKeywordLinks(&scene.photo);
    EXPECT_EQ(
        scene.db.Value("SELECT group_concat(keywordid) FROM assettokeyword WHERE assetid=" + id),
        sea)
        << "the links are replaced as a whole or not at all";

    // With the trigger gone, the same write replaces sea with the two new links.
    scene.db.Exec("DROP TRIGGER refuse_sun");
    scene.db.Catalog().WriteKeywordLinks(&scene.photo);
    EXPECT_EQ(scene.db.Value("SELECT COUNT(*) FROM assettokeyword WHERE assetid=" + id), "2");
}
