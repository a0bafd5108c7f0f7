// What the info bar's edits write: checked with the catalogue's own SQL on a
// connection of its own and by orvanta-cli in a second process, and what
// happens when the catalogue is busy or a file is gone. No QApplication.

#include "ui/InfoBarModel.h"

#include "catalogue/Catalog.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "ui/Strings.h"

#include "InfoBarTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using ui::CInfoBarModel;
using Outcome = ui::CInfoBarModel::Outcome;
using Texts = std::vector<std::string>;

namespace {

// The timestamp is compared as a string with the timescanned column, so the check after the save
// relies on this format sorting by time.
std::string Now() {
    return DateTime::Now().Format();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The model counts only objects flagged isimage. Texts that differ only in letter case merge into
// one shown value, here Beach. Texts that really differ show Multiple Values, and differing
// ratings show -1.
TEST(InfoBarModel, ShowsOnlyImagesAndMergesTheirValues) {
    InfoPhotos p;
    CFileObjectPtr a = p.Photo("a.jpg", "Beach");
    CFileObjectPtr b = p.Photo("b.jpg", "beach");
    CFileObjectPtr c = p.Photo("c.jpg", "Sea");
    CFileObjectPtr folder = p.Folder("Trips");
    a->equipmake = b->equipmake = c->equipmake = "Canon";
    a->rating = b->rating = 4;
    c->rating = 2;
    CInfoBarModel model(*p.registry);

    // A folder alone gives nothing to count and no field to edit.
    model.SetSelection(Selection({folder}));
    EXPECT_EQ(model.Count(), 0) << "a folder is no image";
    EXPECT_FALSE(model.CanEdit(ui::kFieldTitle));

    const struct Case {
        const char* name;
        std::vector<CFileObjectPtr> selection;
        const char* fileName;
        const char* title;
        const char* make;
        int rating;
        bool nameEditable;
    } cases[] = {
        {"one photo", {a}, "a.jpg", "Beach", "Canon", 4, true},
        {"letter case only", {a, b}, "Multiple Values", "Beach", "Canon", 4, false},
        {"mixed, with a folder",
         {b, folder, a, c},
         "Multiple Values",
         "Multiple Values",
         "Canon",
         -1,
         false},
    };
    // The file name can be edited only while a single photo is shown. Tags can always be edited,
    // and the rating is never edited as text because its stars set it.
    for (const Case& k : cases) {
        model.SetSelection(Selection(k.selection));
        EXPECT_EQ(model.ShownValue(ui::kFieldFileName), k.fileName) << k.name;
        EXPECT_EQ(model.ShownValue(ui::kFieldTitle), k.title) << k.name;
        EXPECT_EQ(model.ShownValue(ui::kFieldEquipMake), k.make) << k.name;
        EXPECT_EQ(model.ShownRating(), k.rating) << k.name;
        EXPECT_EQ(model.CanEdit(ui::kFieldFileName), k.nameEditable) << k.name;
        EXPECT_TRUE(model.CanEdit(ui::kFieldTags)) << k.name;
        EXPECT_FALSE(model.CanEdit(ui::kFieldRating)) << "set by its stars";
    }
    EXPECT_EQ(model.Count(), 3);
    // For a field with several values the editor starts empty, while a shared value such as the
    // make is offered as it stands.
    EXPECT_EQ(model.EditText(ui::kFieldTitle), "") << "the editor starts empty for several values";
    EXPECT_EQ(model.EditText(ui::kFieldEquipMake), "Canon");

    // Two files of one name in different folders (a search) are both shown.
    std::filesystem::create_directories(p.pics + "/other");
    testsupport::WriteFile(p.pics + "/other/a.jpg", "x");
    // The twin has the same file name as a but sits in another folder, so a count of 2 shows that
    // photos are told apart by more than their name.
    CFileObjectPtr twin =
        p.registry->GetFileObject(p.pics + "/other/a.jpg", p.registry->FolderIdForPath(p.pics));
    twin->isimage = true;
    model.SetSelection(Selection({a, twin}));
    EXPECT_EQ(model.Count(), 2);

    // A picture is known as an image once the thumbnail job has read it.
    testsupport::WriteFile(p.pics + "/new.jpg", "x");
    // A freshly registered object is not yet flagged isimage, so it is counted as 0 but still kept
    // as selected. Reselect filters the selection again once the flag is set, without a new
    // SetSelection.
    CFileObjectPtr fresh =
        p.registry->GetFileObject(p.pics + "/new.jpg", p.registry->FolderIdForPath(p.pics));
    model.SetSelection(Selection({fresh}));
    EXPECT_EQ(model.Count(), 0);
    EXPECT_TRUE(model.IsSelected(fresh.get()));
    fresh->isimage = true;
    model.Reselect();
    EXPECT_EQ(model.Count(), 1);
}

// One commit writes the title to every selected photo, sets ismetamodified and timescanned in the
// catalogue, and clears both in-memory modified flags. A photo whose fileModified was set gets
// isfilemodified 1 written along with it.
TEST(InfoBarModel, AnEditIsWrittenToEverySelectedPhotoWithItsMarks) {
    InfoPhotos p;
    std::vector<CFileObjectPtr> photos = {p.Photo("a.jpg", "Old"), p.Photo("b.jpg"),
                                          p.Photo("c.jpg")};
    photos[1]->fileModified = true;
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection(photos));
    // This is taken before the commit, so each timescanned written by it must compare at least
    // equal.
    const std::string before = Now();

    EXPECT_EQ(model.CommitText(ui::kFieldTitle, "Golden hour"), Outcome::Saved);
    for (const CFileObjectPtr& photo : photos) {
        EXPECT_EQ(photo->title, "Golden hour");
        EXPECT_EQ(p.Of(photo, "title"), "Golden hour");
        EXPECT_EQ(p.AssetColumn(photo, "ismetamodified"), "1");
        EXPECT_GE(p.AssetColumn(photo, "timescanned"), before);
        EXPECT_FALSE(photo->metaModified) << "saved now, not again on release";
        EXPECT_FALSE(photo->fileModified);
    }
    EXPECT_EQ(p.AssetColumn(photos[0], "isfilemodified"), "0");
    EXPECT_EQ(p.AssetColumn(photos[1], "isfilemodified"), "1") << "its file mark went along";
    // CliShow reads the catalogue from a second process, so the write must already be committed,
    // not only held in this connection.
    EXPECT_TRUE(Contains(p.CliShow(photos[2]->GetFullPath()), "title: Golden hour\n"))
        << "a second program reads the catalogue";

    // The same text again writes nothing; a change of letter case is a change.
    p.registry->Catalog().MainDb().Execute("UPDATE assets SET ismetamodified=0");
    EXPECT_EQ(model.CommitText(ui::kFieldTitle, "Golden hour"), Outcome::Unchanged);
    EXPECT_EQ(p.AssetColumn(photos[0], "ismetamodified"), "0");
    EXPECT_EQ(model.CommitText(ui::kFieldTitle, "Golden Hour"), Outcome::Saved);
    EXPECT_EQ(p.Of(photos[0], "title"), "Golden Hour");
}

TEST(InfoBarModel, EveryTypedFieldStoresAwkwardTextSafely) {
    InfoPhotos p;
    CFileObjectPtr photo = p.Photo("a.jpg");
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection({photo}));
    // The stored form matches the typed one except that the tab and the \x01 byte each become a
    // space.
    const std::string awkward = "It's \"50%\" off_'; DROP TABLE image; --\t\xC3\xA9\x01";
    const std::string stored = "It's \"50%\" off_'; DROP TABLE image; -- \xC3\xA9 ";
    const std::string huge(10000, 'w');
    const struct Case {
        int field;
        const char* column;
        std::size_t limit;
    } cases[] = {
        {ui::kFieldTitle, "title", 32},           {ui::kFieldDescription, "description", 255},
        {ui::kFieldComments, "usercomment", 255}, {ui::kFieldArtist, "artist", 64},
        {ui::kFieldCopyright, "copyright", 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.CommitText(c.field, awkward), Outcome::Saved) << c.column;
        // For the 32-byte title only the first 32 bytes of stored remain, which ends in the middle
        // of "DROP TABLE ima".
        EXPECT_EQ(p.Of(photo, c.column), stored.substr(0, c.limit)) << c.column;
        EXPECT_EQ(model.CommitText(c.field, huge), Outcome::Saved) << c.column;
        EXPECT_EQ(p.Of(photo, c.column), huge.substr(0, c.limit)) << "cut to the field's limit";
    }
    // The image table still has its one row, so the SQL-like text was stored as plain data.
    EXPECT_EQ(p.Sql("SELECT COUNT(*) FROM image"), "1") << "the table is still there";

    // A search for the text finds it: the quotes and % went in as text.
    model.CommitText(ui::kFieldDescription, "50% 'off'");
    // A separate CCatalog on the same catalogue file searches as the search job would. The quoted
    // term holding % and ' must match the description as literal text.
    CCatalog search(p.catalog);
    search.RunSearchTerms("\"50% 'off'\"");
    EXPECT_EQ(search.SearchResults().count(static_cast<std::uint32_t>(photo->assetId)), 1u);
}

// Typed tags are split on ';' and trimmed. shown here is a running total of boxes, so after the
// truncation case the later 1s mean that no further box appeared.
TEST(InfoBarModel, TypedTagsCreateLinkAndUnlinkKeywords) {
    InfoPhotos p;
    std::vector<CFileObjectPtr> photos = {p.Photo("a.jpg"), p.Photo("b.jpg")};
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection(photos));
    const struct Case {
        const char* name;
        std::string typed;
        Texts tags; // sorted
        std::size_t messages;
    } cases[] = {
        {"two new tags", "beach; sea", {"beach", "sea"}, 0},
        {"the ones after a blank part go", "beach; ; sea", {"beach"}, 0},
        {"two separators are one", "beach;;sea", {"beach", "sea"}, 0},
        {"one removed", "sea; ", {"sea"}, 0},
        {"commas, quotes, percent, unicode and spaces",
         "  Smith, John ;it's;100%;\xC3\xA9t\xC3\xA9  ",
         {"100%", "Smith, John", "it's", "\xC3\xA9t\xC3\xA9"},
         0},
        {"a 40-character tag is cut after one message",
         std::string(40, 'k') + ";sea",
         {std::string(32, 'k'), "sea"},
         1},
        {"a repeated tag is linked once", "sea;sea;Sea", {"Sea", "sea"}, 1},
        {"all removed", "", {}, 1},
    };
    // An empty part between two separators is skipped, but a part of only spaces ends the list. In
    // "sea;sea;Sea", exact repeats link once while the case variant stays a separate tag.
    for (const Case& c : cases) {
        EXPECT_EQ(model.CommitText(ui::kFieldTags, c.typed), Outcome::Saved) << c.name;
        for (const CFileObjectPtr& photo : photos) {
            EXPECT_EQ(p.Tags(photo), c.tags) << c.name;
        }
        EXPECT_EQ(p.boxes->Shown().size(), c.messages) << c.name;
    }
    // The only box shown across the cases is the one about truncation.
    EXPECT_EQ(p.Messages()[0], ui::kTagTruncatedText);
    // Unlinking leaves the keyword row in place, and linking again reuses it instead of adding a
    // second row.
    EXPECT_EQ(p.Sql("SELECT COUNT(*) FROM keywords WHERE keyword='sea'"), "1")
        << "keywords stay when unlinked, and are not made twice";

    // The bar shows what it wrote; the same list again writes nothing.
    model.CommitText(ui::kFieldTags, "beach;sea");
    // Tags are shown joined by "; " with a trailing "; ". Committing EditText unchanged must
    // report Unchanged and leave ismetamodified at 0.
    EXPECT_EQ(model.ShownValue(ui::kFieldTags), "beach; sea; ");
    p.registry->Catalog().MainDb().Execute("UPDATE assets SET ismetamodified=0");
    EXPECT_EQ(model.CommitText(ui::kFieldTags, model.EditText(ui::kFieldTags)), Outcome::Unchanged);
    EXPECT_EQ(p.AssetColumn(photos[0], "ismetamodified"), "0");
    EXPECT_TRUE(Contains(p.CliShow(photos[1]->GetFullPath()), "beach"));
}

// SetRating writes the same rating to every selected photo, and a fresh CCatalog finds it through
// the rating: search terms. The photo left outside the selection keeps -1 throughout.
TEST(InfoBarModel, ARatingIsSavedAndFoundByTheQuickSearch) {
    InfoPhotos p;
    std::vector<CFileObjectPtr> photos = {p.Photo("a.jpg"), p.Photo("b.jpg")};
    CFileObjectPtr other = p.Photo("c.jpg");
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection(photos));
    const struct Case {
        int stars;
        const char* search;
        const char* stored;
    } cases[] = {{4, "rating:>3", "4"}, {0, "rating:=0", "0"}, {5, "rating:=5", "5"}};
    for (const Case& c : cases) {
        EXPECT_EQ(model.SetRating(c.stars), Outcome::Saved);
        EXPECT_EQ(model.ShownRating(), c.stars);
        CCatalog search(p.catalog); // as the search job: a catalogue object of its own
        search.RunSearchTerms(c.search);
        for (const CFileObjectPtr& photo : photos) {
            EXPECT_EQ(p.Of(photo, "rating"), c.stored);
            EXPECT_EQ(search.SearchResults().count(static_cast<std::uint32_t>(photo->assetId)), 1u)
                << c.search;
        }
        EXPECT_EQ(search.SearchResults().count(static_cast<std::uint32_t>(other->assetId)), 0u);
    }
    EXPECT_EQ(p.Of(other, "rating"), "-1");
}

// While HoldLock blocks writes, each of the three commits fails and shows one box. The in-memory
// objects keep what the catalogue holds: no new title, no keyword ids, no modified mark and the
// old rating.
TEST(InfoBarModel, ABusyCatalogueIsToldAndNothingPretendsToBeSaved) {
    InfoPhotos p;
    std::vector<CFileObjectPtr> photos = {p.Photo("a.jpg", "Old"), p.Photo("b.jpg", "Old")};
    photos[0]->rating = 2;
    p.registry->Catalog().SaveAsset(photos[0].get());
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection(photos));
    p.HoldLock();

    EXPECT_EQ(model.CommitText(ui::kFieldTitle, "New"), Outcome::Failed);
    EXPECT_EQ(model.SetRating(5), Outcome::Failed);
    EXPECT_EQ(model.CommitText(ui::kFieldTags, "brand new tag"), Outcome::Failed);
    const Texts messages = p.Messages();
    ASSERT_EQ(messages.size(), 3u);
    // The first box names both a.jpg and b.jpg, so one box lists every file that failed for that
    // commit. The second box comes from the rating.
    EXPECT_TRUE(Contains(messages[0], "a.jpg: the catalogue is busy or cannot be written"));
    EXPECT_TRUE(Contains(messages[0], "b.jpg: the catalogue is busy"));
    EXPECT_EQ(messages[2], ui::kTagsNotSavedText);
    for (const CFileObjectPtr& photo : photos) {
        EXPECT_EQ(photo->title, "Old") << "the object shows what the catalogue holds";
        EXPECT_TRUE(photo->keywordIds.empty());
        EXPECT_FALSE(photo->metaModified);
        EXPECT_EQ(p.Of(photo, "title"), "Old");
    }
    EXPECT_EQ(photos[0]->rating, 2);
    EXPECT_EQ(model.ShownValue(ui::kFieldTitle), "Old");

    // Once the lock is released, the same commit succeeds without any other state having to be
    // reset.
    p.ReleaseLock();
    EXPECT_EQ(model.CommitText(ui::kFieldTitle, "New"), Outcome::Saved) << "trying again works";
    EXPECT_EQ(p.Of(photos[1], "title"), "New");
}

TEST(InfoBarModel, AFileDeletedOutsideIsToldAndTheOthersAreSaved) {
    InfoPhotos p;
    std::vector<CFileObjectPtr> photos = {p.Photo("kept.jpg", "Old"), p.Photo("gone.jpg", "Old")};
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection(photos));
    std::filesystem::remove(photos[1]->GetFullPath());

    // The commit reports Failed as soon as one file is missing, yet the photo that still exists is
    // saved. The box names only the missing file.
    EXPECT_EQ(model.CommitText(ui::kFieldTitle, "New"), Outcome::Failed);
    ASSERT_EQ(p.Messages().size(), 1u);
    EXPECT_TRUE(Contains(p.Messages()[0], "gone.jpg: the file no longer exists"));
    EXPECT_FALSE(Contains(p.Messages()[0], "kept.jpg"));
    EXPECT_EQ(p.Of(photos[0], "title"), "New");
    EXPECT_EQ(p.Of(photos[1], "title"), "Old");
    EXPECT_EQ(photos[1]->title, "Old");
    // The two titles now differ, so the merged value is Multiple Values.
    EXPECT_EQ(model.ShownValue(ui::kFieldTitle), "Multiple Values");

    model.SetSelection(Selection({photos[1]}));
    EXPECT_EQ(model.CommitText(ui::kFieldFileName, "new.jpg"), Outcome::Failed);
    EXPECT_EQ(p.Messages().back(), "\"gone.jpg\" could not be renamed: the file no longer exists.");
}

// Renaming moves the file on disk, updates the object's path and its catalogue row, and makes the
// registry return the same object under the new path. The asset id does not change.
TEST(InfoBarModel, RenamingGoesThroughTheFileOperations) {
    InfoPhotos p;
    CFileObjectPtr photo = p.Photo("IMG_0001.JPG", "Dunes");
    const std::int32_t id = photo->assetId;
    // The cache path is built from the asset id, so the thumbnail stays valid through a rename
    // without being moved.
    const std::string thumb = thumbnails::CachePath(files::GetThumbnailDir(), id);
    testsupport::WriteFile(thumb, "png");
    CFileObjectPtr neighbour = p.Photo("taken.JPG");
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection({photo}));

    const std::string name = "Dune's 100% \"best\".JPG";
    EXPECT_EQ(model.CommitText(ui::kFieldFileName, name), Outcome::Saved);
    EXPECT_TRUE(std::filesystem::exists(p.pics + "/" + name));
    EXPECT_FALSE(std::filesystem::exists(p.pics + "/IMG_0001.JPG"));
    EXPECT_EQ(photo->GetFullPath(), p.pics + "/" + name);
    EXPECT_EQ(photo->assetId, id) << "the same asset under its new name";
    EXPECT_EQ(p.AssetColumn(photo, "filename"), name);
    EXPECT_EQ(model.ShownValue(ui::kFieldFileName), name);
    EXPECT_EQ(p.registry->GetFileObject(p.pics + "/" + name, photo->folderId), photo);
    EXPECT_TRUE(std::filesystem::exists(thumb)) << "the thumbnail is kept by asset id";
    EXPECT_TRUE(Contains(p.CliShow(p.pics + "/" + name), "title: Dunes"));
    EXPECT_TRUE(p.boxes->Shown().empty()) << "same extension: no question";

    // A new extension asks first, with No as the safe default.
    p.boxes->QueueAnswer(platform::MessageBoxAnswer::No);
    EXPECT_EQ(model.CommitText(ui::kFieldFileName, "Dunes.png"), Outcome::Declined);
    ASSERT_EQ(p.boxes->Shown().size(), 1u);
    const platform::MessageBoxRequest question = p.boxes->Shown()[0];
    EXPECT_EQ(question.text, ui::kExtensionChangeText);
    EXPECT_EQ(question.caption, "Title");
    EXPECT_EQ(question.buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(question.defaultButton, platform::MessageBoxAnswer::No);
    EXPECT_EQ(photo->GetFileName(), name);
    p.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    EXPECT_EQ(model.CommitText(ui::kFieldFileName, "Dunes.png"), Outcome::Saved);
    EXPECT_EQ(p.AssetColumn(photo, "filename"), "Dunes.png");
    EXPECT_EQ(model.CommitText(ui::kFieldFileName, "Dunes.PNG"), Outcome::Saved)
        << "letter case alone asks nothing";
    // Exactly two boxes were shown, the No and the Yes questions, so the change from .png to .PNG
    // added none.
    EXPECT_EQ(p.boxes->Shown().size(), 2u);

    // Names that cannot be, and a name that is taken.
    const struct Bad {
        const char* name;
        const char* message;
    } bad[] = {
        {"", ui::kRenameNameInvalid},
        {"..", ui::kRenameNameInvalid},
        {"sub/dir.PNG", ui::kRenameNameInvalid},
        {"taken.JPG", "A file named \"taken.JPG\" already exists in this folder."},
    };
    for (const Bad& b : bad) {
        // A Yes is queued in case the extension question comes, so any failure here must come from
        // the name itself, and the photo keeps Dunes.PNG.
        p.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
        EXPECT_EQ(model.CommitText(ui::kFieldFileName, b.name), Outcome::Failed) << b.name;
        EXPECT_EQ(p.Messages().back(), b.message);
        EXPECT_EQ(photo->GetFileName(), "Dunes.PNG");
    }
    // The existing file's contents are untouched, so the taken name was refused, not overwritten.
    EXPECT_EQ(testsupport::ReadFile(p.pics + "/taken.JPG"), "jpeg:taken.JPG");
}

// If the catalogue cannot record a rename, the file is moved back on disk and the object keeps its
// old name.
TEST(InfoBarModel, ARenameTheCatalogueCannotRecordIsUndone) {
    InfoPhotos p;
    CFileObjectPtr photo = p.Photo("IMG_0001.JPG", "Dunes");
    CInfoBarModel model(*p.registry);
    model.SetSelection(Selection({photo}));
    p.HoldLock();

    EXPECT_EQ(model.CommitText(ui::kFieldFileName, "Dunes.JPG"), Outcome::Failed);
    EXPECT_EQ(p.Messages().back(), "\"IMG_0001.JPG\" was not renamed: the catalogue is busy or "
                                   "cannot be written. Please try again.");
    EXPECT_TRUE(std::filesystem::exists(p.pics + "/IMG_0001.JPG"));
    EXPECT_FALSE(std::filesystem::exists(p.pics + "/Dunes.JPG"));
    EXPECT_EQ(photo->GetFileName(), "IMG_0001.JPG");
    p.ReleaseLock();
    EXPECT_EQ(p.AssetColumn(photo, "filename"), "IMG_0001.JPG")
        << "disk and catalogue agree, so the photo keeps its title";
}

} // namespace
