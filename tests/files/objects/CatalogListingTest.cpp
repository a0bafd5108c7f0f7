/*
 * Fills a copy of the template catalogue with four image assets through the registry and raw SQL,
 * plus one file that is not an image. It then lists the catalogue with CCatalogListing into
 * file-object tables. A Lister opens its own CCatalog on the same file for each use. The tests
 * check which file names a quick search, an id query or an album listing returns, and what
 * metadata the objects carry. A hit whose file is gone from disk is dropped from the result and
 * from the catalogue.
 */
#include "files/objects/CatalogListing.h"

#include "files/objects/FileObjectRegistry.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

using testsupport::RawColumn;
using testsupport::RawExec;

namespace {

// A small catalogue whose files exist in the test's home:
//   beach.jpg  rating 5, tag "Beach", title "Sunny day"
//   sea.jpg    rating 0, tag "sea", description "Golden Gate fog"
//   dog.jpg    rating -1 (none), artist "Ann 50% off"
//   img_1.jpg  rating 3, tag "beachball"
//   notes.txt  not an image (file names find it all the same)
struct SearchCatalog {
    testsupport::ScopedTestHome home;
    std::string path = testsupport::CopyTemplateCatalog(home);
    // Ends with a separator, so file names are appended to it directly.
    std::string folder = home.Root() + "/pics/";
    std::unique_ptr<CFileObjectRegistry> registry;

    SearchCatalog() {
        std::filesystem::create_directories(folder);
        registry = std::make_unique<CFileObjectRegistry>(path);
        struct File {
            const char* name;
            int rating;
            const char* tag;
            const char* column;
            const char* text;
        };
        const File files[] = {{"beach.jpg", 5, "Beach", "title", "Sunny day"},
                              {"sea.jpg", 0, "sea", "description", "Golden Gate fog"},
                              {"dog.jpg", -1, "", "artist", "Ann 50% off"},
                              {"img_1.jpg", 3, "beachball", "title", ""}};
        const std::int32_t folderId = registry->FolderIdForPath(folder);
        for (const File& file : files) {
            testsupport::WriteFile(folder + file.name, "x");
            // The object's fields are set before InsertAsset, so the flag and the rating go into
            // the catalogue with it.
            CFileObjectPtr h = registry->GetFileObject(folder + file.name, folderId, true);
            h->isimage = true;
            h->rating = file.rating;
            registry->Catalog().InsertAsset(h.get());
            // Writes each file's text into the image column named in its entry; the texts come
            // from the fixed table above.
            RawExec(path, FormatSql("UPDATE image SET %s='%s' WHERE assetid=%d", file.column,
                                    file.text, h->assetId));
            // dog.jpg has an empty tag, so it gets no keyword link.
            if (*file.tag != '\0') {
                h->keywordIds = {registry->KeywordIdForName(file.tag)};
                registry->Catalog().WriteKeywordLinks(h.get());
            }
        }
        testsupport::WriteFile(folder + "notes.txt", "x");
        // GetFileObject alone records notes.txt, which is why five assets are counted after the
        // searches.
        CFileObjectPtr notes = registry->GetFileObject(folder + "notes.txt", folderId);
    }

    // A catalogue object of the test's own, open, and its listings.
    struct Lister {
        CCatalog catalog;
        CCatalogListing listing;
        // The listing is built over the catalogue member, which is opened only after both exist.
        explicit Lister(SearchCatalog& c) : catalog(c.path), listing(catalog, *c.registry) {
            catalog.OpenMain();
        }
    };

    // Each search uses a fresh Lister and collects the file names found.
    std::set<std::string> Search(const std::string& text) {
        Lister lister(*this);
        CFileObjectTable table;
        lister.listing.QuickSearch(text, table);
        std::set<std::string> names;
        for (const auto& h : table) {
            names.insert(h->GetFileName());
        }
        return names;
    }
};

} // namespace

TEST(QuickSearch, FindsThePhotosOfEachTermAndTheirUnion) {
    SearchCatalog c;
    using Names = std::set<std::string>;
    struct Case {
        const char* text;
        Names found;
    };
    // Terms match case-insensitively and inside words, so Beach also finds beachball. A field
    // prefix narrows a term, a quoted phrase is one term, and separate terms give the union of
    // their hits. Empty text finds nothing, and the text shaped like SQL finds nothing.
    const Case cases[] = {
        {"Beach", {"beach.jpg", "img_1.jpg"}},
        {"beach", {"beach.jpg", "img_1.jpg"}},
        {"TAG:beach", {"beach.jpg", "img_1.jpg"}},
        {"tag: beach", {"beach.jpg", "img_1.jpg"}},
        {"filename:beach", {"beach.jpg"}},
        {"rating:3", {}},
        {"rating:=0", {"sea.jpg"}},
        {"rating:<2", {"sea.jpg", "dog.jpg"}},
        {"rating:>7", {}},
        {"rating:>35", {"beach.jpg"}},
        {"rating:>3", {"beach.jpg"}},
        {"img_", {"img_1.jpg"}},
        {"b%ball", {"img_1.jpg"}},
        {"50%", {"dog.jpg"}},
        {"\"golden gate\" sunny", {"sea.jpg", "beach.jpg"}},
        {"\"gate fog", {"sea.jpg"}},
        {"notes", {"notes.txt"}},
        {"", {}},
        {"'; DROP TABLE assets; --", {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.Search(k.text), k.found) << k.text;
    }
    // All five assets are still there after every search, the SQL-shaped one included.
    EXPECT_EQ(RawColumn(c.path, "SELECT COUNT(*) FROM assets")[0], "5");
}

TEST(QuickSearch, AHitWhoseFileIsGoneLeavesTheCatalogue) {
    SearchCatalog c;
    std::filesystem::remove(c.folder + "sea.jpg");
    // Removing sea.jpg from disk makes its hit disappear; the row of the asset and the row of its
    // image go too, leaving three image rows.
    EXPECT_TRUE(c.Search("gate").empty());
    EXPECT_EQ(RawColumn(c.path, "SELECT COUNT(*) FROM assets WHERE filename='sea.jpg'")[0], "0");
    EXPECT_EQ(RawColumn(c.path, "SELECT COUNT(*) FROM image")[0], "3");
    EXPECT_EQ(RawColumn(c.path, "SELECT COUNT(*) FROM keywords WHERE keyword='sea'")[0], "1")
        << "keywords stay";
}

TEST(QuickSearch, ListedObjectsCarryTheirCatalogueData) {
    SearchCatalog c;
    SearchCatalog::Lister lister(c);
    CFileObjectTable table;
    lister.listing.QuickSearch("sunny", table);
    ASSERT_EQ(table.GetCount(), 1);
    CFileObjectPtr h = table.GetAt(0);
    EXPECT_EQ(h->GetFullPath(), c.folder + "beach.jpg");
    EXPECT_TRUE(h->isimage);
    EXPECT_EQ(h->rating, 5);
    EXPECT_EQ(h->title, "Sunny day");
    // Keywords come back as text, each name followed by "; ".
    EXPECT_EQ(h->KeywordsText(), "Beach; ");
}

TEST(SystemAlbums, ListTheIdsTheirStatementReturns) {
    SearchCatalog c;
    SearchCatalog::Lister lister(c);
    AlbumInfo topRated;
    // Album 3 comes with the template catalogue and is a system album. Its search statement
    // returns only beach.jpg.
    ASSERT_TRUE(lister.catalog.ReadAlbum(3, topRated));
    ASSERT_EQ(topRated.system, 1);
    CFileObjectTable table;
    lister.listing.RunIdQuery(topRated.search, table);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetFileName(), "beach.jpg");

    CFileObjectTable all;
    lister.listing.RunIdQuery("SELECT id FROM assets WHERE isimage=1", all);
    EXPECT_EQ(all.GetCount(), 4);
    CFileObjectTable broken;
    // A statement that fails leaves the table empty.
    lister.listing.RunIdQuery("SELECT nothing FROM nowhere", broken);
    EXPECT_EQ(broken.GetCount(), 0);
}

TEST(AlbumListing, ListsMembersThatExistAndDropsTheOthers) {
    SearchCatalog c;
    SearchCatalog::Lister lister(c);
    lister.catalog.InsertAlbum("Trip", "Trip", "", 0, 0, 0);
    // The album just inserted has the largest id.
    const std::int32_t album = std::stoi(RawColumn(c.path, "SELECT MAX(id) FROM albums")[0]);
    for (const char* name : {"beach.jpg", "dog.jpg"}) {
        CFileObjectPtr h =
            c.registry->GetFileObject(c.folder + name, c.registry->FolderIdForPath(c.folder));
        lister.catalog.AddToAlbum(album, h.get());
    }
    // dog.jpg loses its file after it joined the album. Listing the album drops it and deletes its
    // album link and its asset row.
    std::filesystem::remove(c.folder + "dog.jpg");
    CFileObjectTable table;
    lister.listing.ListAlbumAssets(album, table);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetFileName(), "beach.jpg");
    EXPECT_EQ(table.GetAt(0)->title, "Sunny day");
    EXPECT_EQ(RawColumn(c.path, "SELECT COUNT(*) FROM assettoalbum")[0], "1");
    EXPECT_EQ(RawColumn(c.path, "SELECT COUNT(*) FROM assets WHERE filename='dog.jpg'")[0], "0");
}

TEST(QuickSearch, ThousandsOfHitsAreListedWithTheirMetadata) {
    SearchCatalog c;
    const std::string folder = c.home.Root() + "/many/";
    std::filesystem::create_directories(folder);
    const std::int32_t folderId = c.registry->FolderIdForPath(folder);
    const std::int32_t keyword = c.registry->KeywordIdForName("harbour");
    std::string sql = "BEGIN;";
    // Photos get ids 1000 and up, the title "Boat" plus their index, rating 2 and the harbour
    // keyword, all written in one transaction.
    constexpr int kPhotos = 1203; // more than two batches
    for (int i = 0; i < kPhotos; ++i) {
        const std::string name = "h" + std::to_string(i) + ".jpg";
        testsupport::WriteFile(folder + name, "x");
        const int id = 1000 + i;
        sql += FormatSql(
            "INSERT INTO assets (id, folderid, filename, isimage) VALUES (%d, %d, '%s', 1);"
            "INSERT INTO image (assetid, title, rating) VALUES (%d, 'Boat %d', 2);"
            "INSERT INTO assettokeyword (keywordid, assetid) VALUES (%d, %d);",
            id, folderId, name.c_str(), id, i, keyword, id);
    }
    RawExec(c.path, sql + "COMMIT;");
    // With h7.jpg gone from disk, 1202 of the 1203 are listed.
    std::filesystem::remove(folder + "h7.jpg");

    SearchCatalog::Lister lister(c);
    CFileObjectTable table;
    lister.listing.QuickSearch("tag:harbour", table);
    ASSERT_EQ(table.GetCount(), kPhotos - 1);
    for (const auto& h : table) {
        // Takes the number out of the file name: for "h12.jpg", whose size is 7, substr(1, 2)
        // gives "12".
        EXPECT_EQ(h->title, "Boat " + h->GetFileName().substr(1, h->GetFileName().size() - 5));
        EXPECT_EQ(h->rating, 2);
        EXPECT_EQ(h->keywordIds, std::vector<std::int32_t>{keyword});
    }
    EXPECT_EQ(RawColumn(c.path, "SELECT COUNT(*) FROM assets WHERE filename='h7.jpg'")[0], "0");
}

TEST(AlbumListing, TwoPhotosOfOneNameFromTwoCardsAreBothListed) {
    SearchCatalog c;
    CCatalog catalog(c.path);
    catalog.OpenMain();
    catalog.InsertAlbum("Cards", "Cards", "", 0, 0, 0);
    const std::int32_t album = std::stoi(RawColumn(c.path, "SELECT MAX(id) FROM albums")[0]);
    std::vector<CFileObjectPtr> photos;
    // Two folders hold a photo with the same name; each gets its own object and asset.
    for (const char* card : {"/card1/DCIM/", "/card2/DCIM/"}) {
        const std::string folder = c.home.Root() + card;
        std::filesystem::create_directories(folder);
        testsupport::WriteFile(folder + "IMG_0001.JPG", "x");
        CFileObjectPtr h =
            c.registry->GetFileObject(folder + "IMG_0001.JPG", c.registry->FolderIdForPath(folder));
        h->isimage = true;
        catalog.SaveAsset(h.get());
        catalog.AddToAlbum(album, h.get());
        photos.push_back(h);
    }
    // The listing table the grid shows, as the album job fills it.
    CFileObjectRefTable listing;
    CCatalogListing(catalog, *c.registry).ListAlbumAssets(album, listing);
    ASSERT_EQ(listing.GetCount(), 2);
    std::set<std::string> paths;
    for (const auto& h : listing) {
        paths.insert(h->GetFullPath());
    }
    EXPECT_EQ(paths, (std::set<std::string>{photos[0]->GetFullPath(), photos[1]->GetFullPath()}));
    // Added one by one (the basket, a folder's listing), neither hides the other.
    CFileObjectRefTable basket;
    // Adding the same object twice keeps one entry, yet the two objects with the same name both
    // stay, giving a count of 2.
    for (const auto& h : listing) {
        basket.Add(h);
        basket.Add(h);
    }
    EXPECT_EQ(basket.GetCount(), 2);
}
