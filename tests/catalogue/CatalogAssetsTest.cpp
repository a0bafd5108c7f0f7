/*
 * Tests CCatalog's asset, image-row, keyword-link and folder operations on a TemplateCatalog,
 * reading the results back with raw SQL through db.Value and db.Column. Many names and texts hold
 * apostrophes, so any quoting fault shows as a failed insert or a changed value. Records come from
 * MakeRecord, or from FilledImage, where every field has its own value. Several tests seed rows
 * directly with db.Exec to reach states the API does not create, such as an image without its
 * image row, duplicate names, links to missing keywords or a dropped table. Each test starts from
 * a fresh TemplateCatalog.
 */
#include "catalogue/Catalog.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <unordered_map>

using testsupport::TemplateCatalog;

namespace {

using Rows = std::vector<std::string>;

// Fills only the lookup key and the two kind flags. Every other field keeps the AssetRecord
// default.
AssetRecord MakeRecord(std::int32_t folderId, const std::string& name, bool isimage,
                       bool isfolder = false) {
    AssetRecord record;
    record.folderId = folderId;
    record.fileName = name;
    record.isimage = isimage;
    record.isfolder = isfolder;
    return record;
}

std::string Id(std::int32_t id) {
    return std::to_string(id);
}

// Every image field with a value of its own, so a column written into its
// neighbour's place shows.
AssetRecord FilledImage(std::int32_t folderId, const std::string& name) {
    AssetRecord r = MakeRecord(folderId, name, true);
    r.width = 4000;
    r.height = 3000;
    r.type = 2;
    r.description = "a day's walk";
    r.title = "title";
    r.artist = "artist";
    r.copyright = "copyright";
    r.usercomment = "usercomment";
    r.equipmake = "equipmake";
    r.equipmodel = "equipmodel";
    r.orientation = "orientation";
    r.exposuretime = "exposuretime";
    r.exposurebios = "exposurebios";
    r.exposureprog = "exposureprog";
    r.fnumber = "fnumber";
    r.isospeed = "isospeed";
    r.shutterspeed = "shutterspeed";
    r.aperture = "aperture";
    r.brightness = "brightness";
    r.maxaperture = "maxaperture";
    r.meteringmode = "meteringmode";
    r.lightsource = "lightsource";
    r.flash = "flash";
    r.focallength = "focallength";
    r.makernote = "makernote";
    r.rating = 4;
    r.datetaken = "2009:03:15 14:25:01";
    return r;
}

} // namespace

// The names include quotes, and "''" is a file name made only of two apostrophes. For each one, a
// lookup misses first, the insert gives a positive id, the stored row holds the name unchanged,
// and an image row exists only for images.
TEST(CatalogAssets, InsertedAssetsAreFoundAgainByFolderAndName) {
    struct Case {
        std::int32_t folderId;
        const char* name;
        bool isimage;
        bool isfolder;
    };
    const Case cases[] = {
        {1, "plain.jpg", true, false},     {1, "Bob's party.jpg", true, false},
        {1, "''", false, false},           {2, "it's 'quoted'.png", true, false},
        {2, "Anne's folder", false, true}, {3, "notes.txt", false, false},
    };
    TemplateCatalog db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetRecord fresh = MakeRecord(c.folderId, c.name, c.isimage, c.isfolder);
        // A lookup that finds nothing returns false and leaves assetId at -1.
        EXPECT_FALSE(db.Catalog().LookupAsset(&fresh));
        EXPECT_EQ(fresh.assetId, -1);
        ASSERT_TRUE(db.Catalog().InsertAsset(&fresh));
        ASSERT_GT(fresh.assetId, 0);
        // The columns are joined with '|' into one text per row. The flags come back as 1 or 0.
        EXPECT_EQ(db.Column("SELECT filename || '|' || folderid || '|' || isimage || '|' || "
                            "isfolder FROM assets WHERE id=" +
                            Id(fresh.assetId)),
                  Rows{std::string(c.name) + "|" + Id(c.folderId) + "|" + (c.isimage ? "1" : "0") +
                       "|" + (c.isfolder ? "1" : "0")});
        EXPECT_EQ(db.Value("SELECT COUNT(*) FROM image WHERE assetid=" + Id(fresh.assetId)),
                  c.isimage ? "1" : "0")
            << "only images get an image row";

        // isimage is passed as false, so a true result can only come from the stored row.
        AssetRecord again = MakeRecord(c.folderId, c.name, false);
        ASSERT_TRUE(db.Catalog().LookupAsset(&again));
        EXPECT_EQ(again.assetId, fresh.assetId);
        EXPECT_EQ(again.isimage, c.isimage);
        EXPECT_EQ(again.isfolder, c.isfolder);

        AssetRecord elsewhere = MakeRecord(c.folderId + 10, c.name, false);
        EXPECT_FALSE(db.Catalog().LookupAsset(&elsewhere)) << "the folder is part of the key";
    }
    // No asset was inserted under folder -1, so the lookup misses and assetId stays -1.
    AssetRecord noFolder = MakeRecord(-1, "plain.jpg", true);
    EXPECT_FALSE(db.Catalog().LookupAsset(&noFolder));
    EXPECT_EQ(noFolder.assetId, -1);
}

// Each column's text is checked separately. A lookup of the same file must then give back every
// field it wrote.
TEST(CatalogAssets, ImageRowKeepsEveryFieldInItsOwnColumn) {
    TemplateCatalog db;
    AssetRecord written = FilledImage(7, "IMG_0001.JPG");
    ASSERT_TRUE(db.Catalog().InsertAsset(&written));
    const std::string where = " FROM image WHERE assetid=" + Id(written.assetId);
    // Pairs each column with the text it should hold. The numeric fields read back as decimal
    // text, and datetaken reads back exactly as given.
    const std::pair<const char*, const char*> columns[] = {
        {"width", "4000"},
        {"height", "3000"},
        {"type", "2"},
        {"description", "a day's walk"},
        {"title", "title"},
        {"artist", "artist"},
        {"copyright", "copyright"},
        {"usercomment", "usercomment"},
        {"equipmake", "equipmake"},
        {"equipmodel", "equipmodel"},
        {"orientation", "orientation"},
        {"exposuretime", "exposuretime"},
        {"exposurebios", "exposurebios"},
        {"exposureprog", "exposureprog"},
        {"fnumber", "fnumber"},
        {"isospeed", "isospeed"},
        {"shutterspeed", "shutterspeed"},
        {"aperture", "aperture"},
        {"brightness", "brightness"},
        {"maxaperture", "maxaperture"},
        {"meteringmode", "meteringmode"},
        {"lightsource", "lightsource"},
        {"flash", "flash"},
        {"focallength", "focallength"},
        {"makernote", "makernote"},
        {"rating", "4"},
        {"datetaken", "2009:03:15 14:25:01"},
    };
    for (const auto& [column, value] : columns) {
        EXPECT_EQ(db.Value(std::string("SELECT ") + column + where), value) << column;
    }

    AssetRecord read = MakeRecord(7, "IMG_0001.JPG", false);
    ASSERT_TRUE(db.Catalog().LookupAsset(&read));
    EXPECT_EQ(read.assetId, written.assetId);
    const AssetRecord& w = written;
    // The fields are compared as three groups of references rather than one tuple.
    EXPECT_EQ(std::tie(read.width, read.height, read.type, read.rating, read.datetaken),
              std::tie(w.width, w.height, w.type, w.rating, w.datetaken));
    EXPECT_EQ(std::tie(read.description, read.title, read.artist, read.copyright, read.usercomment,
                       read.equipmake, read.equipmodel, read.orientation, read.exposuretime,
                       read.exposurebios, read.exposureprog),
              std::tie(w.description, w.title, w.artist, w.copyright, w.usercomment, w.equipmake,
                       w.equipmodel, w.orientation, w.exposuretime, w.exposurebios,
                       w.exposureprog));
    EXPECT_EQ(std::tie(read.fnumber, read.isospeed, read.shutterspeed, read.aperture,
                       read.brightness, read.maxaperture, read.meteringmode, read.lightsource,
                       read.flash, read.focallength, read.makernote),
              std::tie(w.fnumber, w.isospeed, w.shutterspeed, w.aperture, w.brightness,
                       w.maxaperture, w.meteringmode, w.lightsource, w.flash, w.focallength,
                       w.makernote));
}

// The rows are seeded directly. timescanned holds text that is not a date, and a third link
// belongs to asset 41.
TEST(CatalogAssets, LookupReadsTheStampsAndKeywordIdsAndKeepsUnreadableStamps) {
    TemplateCatalog db;
    db.Exec("INSERT INTO assets (id, folderid, filename, isimage, timesynced, timescanned) "
            "VALUES (40, 3, 'a.jpg', 1, '2009-03-15 14:25:01', 'not a date');"
            "INSERT INTO image (assetid, title) VALUES (40, 'Harbour');"
            "INSERT INTO keywords (id, keyword) VALUES (11, 'sea'), (12, 'boat');"
            "INSERT INTO assettokeyword (keywordid, assetid) VALUES (12, 40), (11, 40), (11, 41);");
    // The record is filled with a timescanned and a keyword id before the lookup, to show what a
    // lookup overwrites and what it leaves alone.
    AssetRecord record = MakeRecord(3, "a.jpg", false);
    record.timescanned = DateTime(2001, 2, 3, 4, 5, 6);
    record.keywordIds = {99};
    ASSERT_TRUE(db.Catalog().LookupAsset(&record));
    EXPECT_EQ(record.assetId, 40);
    EXPECT_EQ(record.timesynced, DateTime(2009, 3, 15, 14, 25, 1));
    EXPECT_EQ(record.timescanned, DateTime(2001, 2, 3, 4, 5, 6)) << "unparsable text: unchanged";
    EXPECT_EQ(record.title, "Harbour");
    // The lookup replaces the prefilled {99} rather than appending to it, and the link to asset 41
    // is left out.
    EXPECT_EQ(record.keywordIds, (std::vector<std::int32_t>{12, 11})) << "in link row order";

    AssetRecord existsOnly = record;
    existsOnly.title = "kept";
    // With its second argument true, ReadImage only confirms that the image row exists.
    EXPECT_TRUE(db.Catalog().ReadImage(&existsOnly, true));
    EXPECT_EQ(existsOnly.title, "kept") << "exists-only reads nothing";
    // A default record has no asset id, so both reads fail.
    AssetRecord noId;
    EXPECT_FALSE(db.Catalog().ReadImage(&noId, false));
    EXPECT_FALSE(db.Catalog().ReadKeywordIds(&noId));
}

// Every field a lookup reads, for comparing records whole.
auto LookedUpFields(const AssetRecord& r) {
    return std::tuple_cat(
        std::tie(r.assetId, r.folderId, r.fileName, r.timesynced, r.timescanned, r.isimage,
                 r.isfolder, r.width, r.height, r.type, r.rating, r.datetaken, r.keywordIds),
        std::tie(r.description, r.title, r.artist, r.copyright, r.usercomment, r.equipmake,
                 r.equipmodel, r.orientation, r.exposuretime, r.exposurebios, r.exposureprog),
        std::tie(r.fnumber, r.isospeed, r.shutterspeed, r.aperture, r.brightness, r.maxaperture,
                 r.meteringmode, r.lightsource, r.flash, r.focallength, r.makernote));
}

// A folder listing reads the folder's rows at once; each record must be
// exactly what a lookup of that file would have given.
TEST(CatalogAssets, ReadFolderAssetsGivesWhatALookupOfEachFileGives) {
    // Folder 3 ends up with eight rows under seven distinct names. The two dup.jpg rows collapse
    // into one entry, and A.JPG stays separate from a.jpg. Asset 47 in folder 4 and the image row
    // of the non-image asset 42 must not leak into the result.
    TemplateCatalog db;
    AssetRecord filled = FilledImage(3, "filled.jpg");
    ASSERT_TRUE(db.Catalog().InsertAsset(&filled));
    db.Exec("INSERT INTO assets (id, folderid, filename, isimage, isfolder, timesynced, "
            "timescanned) VALUES "
            "(40, 3, 'a.jpg', 1, 0, '2009-03-15 14:25:01', 'not a date'),"
            "(41, 3, 'Bob''s party.jpg', 1, 0, '', '')," // an image without its image row
            "(42, 3, 'notes.txt', 0, 0, '', ''),"        // not an image, yet an image row
            "(43, 3, 'Sub', 0, 1, '', ''),"
            "(44, 3, 'dup.jpg', 1, 0, '', ''), (45, 3, 'dup.jpg', 1, 0, '', ''),"
            "(46, 3, 'A.JPG', 1, 0, '', ''),"
            "(47, 4, 'a.jpg', 1, 0, '', '');" // the same name in another folder
            "INSERT INTO image (assetid, title, rating) VALUES (40, 'Harbour', 3), "
            "(42, 'never read', 1), (44, 'first', 0), (45, 'second', 5), (46, 'upper', 2), "
            "(47, 'elsewhere', 4);"
            "INSERT INTO keywords (id, keyword) VALUES (11, 'sea'), (12, 'boat');"
            // Link row order, a link to a missing keyword, links of other assets.
            "INSERT INTO assettokeyword (keywordid, assetid) VALUES (12, 40), (99, 40), (11, 40), "
            "(11, 42), (12, 45), (11, 47);");
    // byName is keyed by file name, so a duplicated name can appear only once.
    FolderAssets read;
    ASSERT_TRUE(db.Catalog().ReadFolderAssets(3, read));
    const auto& folder = read.byName;
    const char* names[] = {"filled.jpg", "a.jpg", "Bob's party.jpg", "notes.txt", "Sub",
                           "dup.jpg",    "A.JPG"};
    EXPECT_EQ(folder.size(), std::size(names));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        AssetRecord lookedUp = MakeRecord(3, name, false);
        ASSERT_TRUE(db.Catalog().LookupAsset(&lookedUp));
        ASSERT_EQ(folder.count(name), 1u);
        // Each folder entry must equal a LookupAsset of the same name field for field. This covers
        // the image row that is missing, the one that is ignored, and the dropped link to keyword
        // 99.
        EXPECT_TRUE(LookedUpFields(folder.at(name)) == LookedUpFields(lookedUp));
    }
    EXPECT_EQ(folder.at("dup.jpg").title, "first") << "the lower id, as for a lookup";
    EXPECT_EQ(folder.at("a.jpg").keywordIds, (std::vector<std::int32_t>{12, 11}));
    EXPECT_EQ(folder.at("filled.jpg").makernote, "makernote");

    // ReadFolderAssets records a data version matching DataVersion at the time of reading. A write
    // through db.Exec then changes DataVersion, so a caller can tell its copy is stale.
    EXPECT_NE(read.dataVersion, -1);
    EXPECT_EQ(db.Catalog().DataVersion(), read.dataVersion);
    db.Exec("INSERT INTO assets (folderid, filename) VALUES (3, 'late.jpg')");
    EXPECT_NE(db.Catalog().DataVersion(), read.dataVersion) << "another connection wrote";

    // A folder with no rows still succeeds, giving an empty map. No transaction is left open
    // afterwards, even on this empty path.
    FolderAssets empty;
    EXPECT_TRUE(db.Catalog().ReadFolderAssets(5, empty));
    EXPECT_TRUE(empty.byName.empty());
    EXPECT_FALSE(db.Catalog().MainDb().InTransaction());
}

// Per case, the metadata flag is set only when an existing row was updated, and the file flag only
// when the row existed and fileModified was true. Inserting a missing row sets neither flag.
TEST(CatalogAssets, SaveImageInsertsAMissingRowOrUpdatesAndFlagsAnExistingOne) {
    struct Case {
        const char* what;
        bool rowPresent;
        bool fileModified;
        const char* metaFlag;
        const char* fileFlag;
    };
    const Case cases[] = {
        {"missing row", false, false, "0", "0"},
        {"missing row of a changed file", false, true, "0", "0"},
        {"existing row", true, false, "1", "0"},
        {"existing row of a changed file", true, true, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateCatalog db;
        // Keywords 5 and 6 exist. The record starts linked to 5, and saving with {6} must leave 6
        // as the only link.
        db.Exec("INSERT INTO keywords (id, keyword) VALUES (5, 'x'), (6, 'y')");
        AssetRecord record = FilledImage(2, "Bob's.jpg");
        ASSERT_TRUE(db.Catalog().InsertAsset(&record));
        const std::string id = Id(record.assetId);
        db.Exec("INSERT INTO assettokeyword (keywordid, assetid) VALUES (5, " + id + ")");
        if (!c.rowPresent) {
            db.Exec("DELETE FROM image WHERE assetid=" + id);
        }
        record.title = "It's new";
        record.rating = 2;
        record.keywordIds = {6};
        record.fileModified = c.fileModified;

        EXPECT_TRUE(db.Catalog().SaveImage(&record));
        // The width of 4000 shows that the fields not edited are still written, or kept, along
        // with the title and rating.
        EXPECT_EQ(db.Column("SELECT title || '|' || rating || '|' || width FROM image WHERE "
                            "assetid=" +
                            id),
                  Rows{"It's new|2|4000"});
        EXPECT_EQ(db.Column("SELECT keywordid FROM assettokeyword WHERE assetid=" + id), Rows{"6"});
        EXPECT_EQ(db.Value("SELECT ismetamodified FROM assets WHERE id=" + id), c.metaFlag);
        EXPECT_EQ(db.Value("SELECT isfilemodified FROM assets WHERE id=" + id), c.fileFlag);
    }
}

TEST(CatalogAssets, SaveImageOfAMissingRowWritesTheLinksBeforeTheRow) {
    TemplateCatalog db;
    AssetRecord record = MakeRecord(2, "a.jpg", true);
    ASSERT_TRUE(db.Catalog().InsertAsset(&record));
    // Without the image table the row cannot be inserted; the links written
    // before the insert stay.
    db.Exec("DROP TABLE image");
    // These links are written even though the call later fails.
    record.keywordIds = {3, 4};
    EXPECT_FALSE(db.Catalog().SaveImage(&record));
    // ORDER BY makes the check independent of the order the links were written in.
    EXPECT_EQ(db.Column("SELECT keywordid FROM assettokeyword WHERE assetid=" + Id(record.assetId) +
                        " ORDER BY keywordid"),
              (Rows{"3", "4"}));
}

// SaveAsset moves and renames the image asset, writing its asset row and its image row. The
// image's timesynced was never set, so it is written as empty text, and ismetamodified becomes 1.
// For a folder, only the asset row is written: the stamp uses the form YYYY-MM-DD HH:MM:SS, no
// image row appears and the flag stays 0. A null record is refused.
TEST(CatalogAssets, SaveAssetWritesTheAssetRowAndTheImageOfAnImage) {
    TemplateCatalog db;
    AssetRecord image = MakeRecord(2, "old.jpg", true);
    AssetRecord folder = MakeRecord(2, "sub", false, true);
    ASSERT_TRUE(db.Catalog().InsertAsset(&image));
    ASSERT_TRUE(db.Catalog().InsertAsset(&folder));

    image.fileName = "Bob's new.jpg";
    image.folderId = 9;
    image.timescanned = DateTime(2009, 3, 15, 14, 25, 1);
    image.title = "renamed";
    EXPECT_TRUE(db.Catalog().SaveAsset(&image));
    EXPECT_EQ(db.Column("SELECT filename || '|' || folderid || '|' || timesynced || '|' || "
                        "timescanned || '|' || ismetamodified FROM assets WHERE id=" +
                        Id(image.assetId)),
              Rows{"Bob's new.jpg|9||2009-03-15 14:25:01|1"})
        << "a null stamp is written as the empty string";
    EXPECT_EQ(db.Value("SELECT title FROM image WHERE assetid=" + Id(image.assetId)), "renamed");

    folder.timesynced = DateTime(2010, 1, 2, 3, 4, 5);
    EXPECT_TRUE(db.Catalog().SaveAsset(&folder));
    EXPECT_EQ(db.Value("SELECT timesynced FROM assets WHERE id=" + Id(folder.assetId)),
              "2010-01-02 03:04:05");
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM image WHERE assetid=" + Id(folder.assetId)), "0");
    EXPECT_EQ(db.Value("SELECT ismetamodified FROM assets WHERE id=" + Id(folder.assetId)), "0");

    EXPECT_FALSE(db.Catalog().SaveAsset(nullptr));
}

// InsertAsset was never called, so the record has no catalogue id. Every save returns false,
// WriteKeywordLinks writes nothing, and both tables stay empty.
TEST(CatalogAssets, NothingIsWrittenForARecordThatNeverReachedTheCatalogue) {
    TemplateCatalog db;
    AssetRecord unknown = MakeRecord(2, "a.jpg", true);
    unknown.keywordIds = {1};
    EXPECT_FALSE(db.Catalog().SaveAsset(&unknown));
    EXPECT_FALSE(db.Catalog().SaveImage(&unknown));
    EXPECT_FALSE(db.Catalog().SaveAssetOnRelease(&unknown));
    EXPECT_FALSE(db.Catalog().InsertImage(&unknown));
    db.Catalog().WriteKeywordLinks(&unknown);
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM image"), "0");
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM assettokeyword"), "0");
}

// The first save writes the title, replaces the links and sets both flags. After the image row is
// deleted, a second save recreates it with the new title. A renamed folder gets its asset row
// written but no image row and no metadata flag.
TEST(CatalogAssets, SaveOnReleaseWritesAndFlagsTheImageAndRestoresAMissingRow) {
    TemplateCatalog db;
    AssetRecord record = FilledImage(2, "a.jpg");
    ASSERT_TRUE(db.Catalog().InsertAsset(&record));
    const std::string id = Id(record.assetId);
    record.title = "first";
    record.keywordIds = {8};
    record.fileModified = true;
    EXPECT_TRUE(db.Catalog().SaveAssetOnRelease(&record));
    EXPECT_EQ(db.Column("SELECT title FROM image WHERE assetid=" + id), Rows{"first"});
    EXPECT_EQ(db.Column("SELECT keywordid FROM assettokeyword WHERE assetid=" + id), Rows{"8"});
    // The two flag columns are concatenated, so "11" means both are set.
    EXPECT_EQ(db.Value("SELECT ismetamodified || isfilemodified FROM assets WHERE id=" + id), "11");

    db.Exec("DELETE FROM image WHERE assetid=" + id);
    record.title = "second";
    EXPECT_TRUE(db.Catalog().SaveAssetOnRelease(&record));
    EXPECT_EQ(db.Column("SELECT title FROM image WHERE assetid=" + id), Rows{"second"})
        << "changed metadata is not dropped when the row went missing";

    AssetRecord folder = MakeRecord(2, "sub", false, true);
    ASSERT_TRUE(db.Catalog().InsertAsset(&folder));
    folder.fileName = "Bob's sub";
    EXPECT_TRUE(db.Catalog().SaveAssetOnRelease(&folder));
    EXPECT_EQ(db.Column("SELECT filename || '|' || ismetamodified FROM assets WHERE id=" +
                        Id(folder.assetId)),
              Rows{"Bob's sub|0"});
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM image WHERE assetid=" + Id(folder.assetId)), "0");
}

// Two assets share one folder, one keyword and album 1. Deleting one removes its rows from all
// four tables, leaves the other asset's single row in each, and keeps the shared folder and
// keyword rows.
TEST(CatalogAssets, DeleteAssetRemovesItsRowsButKeepsFolderAndKeywords) {
    TemplateCatalog db;
    const std::int32_t folderId = db.Catalog().LookupFolderId("/photos/");
    AssetRecord gone = MakeRecord(folderId, "gone.jpg", true);
    AssetRecord kept = MakeRecord(folderId, "kept.jpg", true);
    ASSERT_TRUE(db.Catalog().InsertAsset(&gone));
    ASSERT_TRUE(db.Catalog().InsertAsset(&kept));
    const std::int32_t keywordId = db.Catalog().LookupKeywordId("sea");
    for (AssetRecord* record : {&gone, &kept}) {
        record->keywordIds = {keywordId};
        db.Catalog().WriteKeywordLinks(record);
        db.Catalog().AddToAlbum(1, record);
    }

    db.Catalog().DeleteAsset(&gone);
    const std::string g = Id(gone.assetId);
    for (const char* table : {"assets WHERE id=", "image WHERE assetid=",
                              "assettoalbum WHERE assetid=", "assettokeyword WHERE assetid="}) {
        EXPECT_EQ(db.Value(std::string("SELECT COUNT(*) FROM ") + table + g), "0") << table;
        EXPECT_EQ(db.Value(std::string("SELECT COUNT(*) FROM ") + table + Id(kept.assetId)), "1")
            << table;
    }
    EXPECT_EQ(db.Column("SELECT path FROM folders"), Rows{"/photos/"});
    EXPECT_EQ(db.Column("SELECT keyword FROM keywords"), Rows{"sea"});
}

// LookupFolderId returns the existing id for a path it already knows, and inserts a row otherwise.
// A path differing only in letter case gets a second row. An unknown id reads back as an empty
// path. After UpdateFolderPath, the new path finds the same id. InsertFolder stores the path it is
// given.
TEST(CatalogFolders, LookupFindsOrInsertsAndLetterCaseMakesANewRow) {
    TemplateCatalog db;
    CCatalog& catalog = db.Catalog();
    const std::int32_t id = catalog.LookupFolderId("/home/anne/Bob's photos/");
    ASSERT_GT(id, 0);
    EXPECT_EQ(catalog.LookupFolderId("/home/anne/Bob's photos/"), id);
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM folders"), "1");

    const std::int32_t otherCase = catalog.LookupFolderId("/home/anne/BOB'S PHOTOS/");
    EXPECT_GT(otherCase, 0);
    EXPECT_NE(otherCase, id) << "the comparison is exact";
    EXPECT_EQ(db.Value("SELECT COUNT(*) FROM folders"), "2");

    EXPECT_EQ(catalog.LookupFolderPath(id), "/home/anne/Bob's photos/");
    EXPECT_EQ(catalog.LookupFolderPath(12345), "");
    catalog.UpdateFolderPath(id, "/home/anne/It's moved/");
    EXPECT_EQ(catalog.LookupFolderPath(id), "/home/anne/It's moved/");
    EXPECT_EQ(catalog.LookupFolderId("/home/anne/It's moved/"), id);

    const std::int32_t inserted = catalog.InsertFolder("/x/");
    EXPECT_EQ(db.Value("SELECT path FROM folders WHERE id=" + Id(inserted)), "/x/");
}
