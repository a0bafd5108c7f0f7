/*
 * Checks AlbumTreeModel against a template catalogue. The areas covered are: loading albums into a
 * tree of nodes, the image chosen for an album, the command and drag-and-drop rules for system and
 * automatic albums, moves checked against the catalogue as it is now, and name cleaning. Albums
 * are inserted through the catalogue or raw SQL, the model is loaded, and results are read from
 * its nodes or the tables. A loaded model does not follow later catalogue changes, so tests load
 * again to see them.
 */
#include "ui/AlbumTreeModel.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

using ui::AlbumNode;
using ui::AlbumTreeModel;

namespace {

// Inserts an album and returns its id.
std::int32_t Insert(testsupport::TemplateCatalog& t, const std::string& name, std::int32_t parent,
                    int published = 0) {
    // The name serves as both title and display name, with an empty description. The new album is
    // taken to be the one with the largest id.
    t.Catalog().InsertAlbum(name, name, "", published, 0, parent);
    return std::stoi(t.Value("SELECT max(id) FROM albums"));
}

std::vector<std::string> Names(const AlbumNode& node) {
    std::vector<std::string> names;
    // Only direct children, in the order the model holds them.
    for (const auto& child : node.children) {
        names.push_back(child->album.name);
    }
    return names;
}

} // namespace

// Builds Trips > Italy > Rome, plus Family at the top. Rome is published.
TEST(AlbumTreeModel, LoadsTheAlbumsNestedInRowOrderWithTheTipsAlbums) {
    testsupport::TemplateCatalog t;
    const std::int32_t trips = Insert(t, "Trips", 0);
    const std::int32_t italy = Insert(t, "Italy", trips);
    Insert(t, "Rome", italy, 1);
    const std::int32_t family = Insert(t, "Family", 0);
    AlbumTreeModel model;
    model.Load(t.Catalog());

    EXPECT_EQ(Names(model.Root()), (std::vector<std::string>{"Quick Find", "Trips", "Family"}));
    const AlbumNode* rome =
        model.Find(std::stoi(t.Value("SELECT id FROM albums WHERE title='Rome'")));
    ASSERT_NE(rome, nullptr);
    EXPECT_EQ(rome->parent->album.id, italy);
    // Depth counts from the top level: Trips is 0, Italy 1, Rome 2.
    EXPECT_EQ(rome->Depth(), 2);
    // Row is the position among siblings: Quick Find 0, Trips 1, Family 2.
    EXPECT_EQ(model.Find(family)->Row(), 2);
    EXPECT_EQ(model.Count(), 5 + 4) << "the template's five system albums and ours";
    // The first album that is not a system album, in the order shown.
    EXPECT_EQ(model.FirstAlbum()->album.id, trips);
    EXPECT_EQ(model.FirstPublishedWithChanges(), nullptr) << "published, but nothing changed";

    // A member photo changed since the last sync: Rome has something to send.
    t.Exec("INSERT INTO assets (id, folderid, filename, isimage, ismetamodified) "
           "VALUES (900, 1, 'a.jpg', 1, 1)");
    t.Exec("INSERT INTO assettoalbum (assetid, albumid) VALUES (900, " +
           t.Value("SELECT id FROM albums WHERE title='Rome'") + ")");
    // The model sees the new membership only after loading again.
    model.Load(t.Catalog());
    ASSERT_NE(model.FirstPublishedWithChanges(), nullptr);
    EXPECT_EQ(model.FirstPublishedWithChanges()->album.name, "Rome");
}

// Loading must end even when parent links form loops.
TEST(AlbumTreeModel, ParentLinksThatLoopStillLoadAndEnd) {
    testsupport::TemplateCatalog t;
    const std::int32_t a = Insert(t, "A", 0);
    const std::int32_t b = Insert(t, "B", a);
    // A damaged catalogue: an album with id 0 is its own child at the top,
    // and another is its own parent.
    t.Exec(
        "INSERT INTO albums (id, title, displayname, parentalbum) VALUES (0, 'Zero', 'Zero', 0)");
    t.Exec("INSERT INTO albums (id, title, displayname, parentalbum) VALUES (500, 'Self', "
           "'Self', 500)");
    AlbumTreeModel model;
    model.Load(t.Catalog());
    EXPECT_NE(model.Find(b), nullptr);
    EXPECT_EQ(model.Find(500), nullptr) << "not reachable from the top";
    EXPECT_EQ(Names(model.Root()), (std::vector<std::string>{"Quick Find", "A"}))
        << "the album with id 0 is not read as a child of itself, again and again";
}

// In these cases an unpublished album gets the plain image. A published one shows changes when
// either its modified flag or hasPhotoChanges is set.
TEST(AlbumTreeModel, ImageFollowsPublishingAndChanges) {
    struct Case {
        int published, modified;
        bool changes;
        int image;
    } const cases[] = {
        {0, 0, false, ui::kAlbumUnpublished},         {0, 1, true, ui::kAlbumUnpublished},
        {1, 0, false, ui::kAlbumPublished},           {1, 1, false, ui::kAlbumPublishedWithChanges},
        {1, 0, true, ui::kAlbumPublishedWithChanges},
    };
    for (const Case& c : cases) {
        AlbumInfo album;
        album.published = c.published;
        album.modified = c.modified;
        album.hasPhotoChanges = c.changes;
        EXPECT_EQ(ui::AlbumImageIndex(album), c.image) << c.published << c.modified << c.changes;
    }
}

TEST(AlbumTreeModel, SystemAndAutomaticAlbumsRefuseWhatTheRulesSay) {
    testsupport::TemplateCatalog t;
    const std::int32_t trips = Insert(t, "Trips", 0);
    const std::int32_t italy = Insert(t, "Italy", trips);
    const std::int32_t rome = Insert(t, "Rome", italy);
    const std::int32_t other = Insert(t, "Other", 0);
    // Beach is automatic: it has a search instead of members.
    t.Exec("INSERT INTO albums (title, displayname, parentalbum, auto, search) VALUES "
           "('Beach', 'Beach', 0, 1, 'beach')");
    AlbumTreeModel model;
    model.Load(t.Catalog());
    const AlbumNode* quickFind = model.Find(1);
    const AlbumNode* beach = model.Find(std::stoi(t.Value("SELECT id FROM albums WHERE auto=1")));

    EXPECT_FALSE(AlbumTreeModel::OffersAlbumCommands(quickFind));
    EXPECT_FALSE(AlbumTreeModel::OffersAlbumCommands(nullptr));
    EXPECT_TRUE(AlbumTreeModel::OffersAlbumCommands(beach));
    // A new album asked for under a system album goes to the top (0); under a normal album, it
    // goes into that album.
    EXPECT_EQ(AlbumTreeModel::ParentForNewAlbum(quickFind), 0);
    EXPECT_EQ(AlbumTreeModel::ParentForNewAlbum(model.Find(italy)), italy);

    // Each row gives the dragged album, the target (nullptr for empty space, meaning the top) and
    // whether the move is allowed. Moving onto its own parent is allowed.
    struct Drop {
        const char* what;
        const AlbumNode* dragged;
        const AlbumNode* target;
        bool accepted;
    } const drops[] = {
        {"onto another album", model.Find(trips), model.Find(other), true},
        {"onto empty space", model.Find(rome), nullptr, true},
        {"onto itself", model.Find(trips), model.Find(trips), false},
        {"onto its child", model.Find(trips), model.Find(italy), false},
        {"onto its grandchild", model.Find(trips), model.Find(rome), false},
        {"onto its own parent", model.Find(rome), model.Find(italy), true},
        {"onto a system album", model.Find(other), quickFind, false},
        {"onto an automatic album", model.Find(other), beach, false},
        {"a system album", quickFind, model.Find(other), false},
        {"a system album to the top", model.Find(2), nullptr, false},
    };
    for (const Drop& d : drops) {
        EXPECT_EQ(AlbumTreeModel::AcceptsAlbum(d.dragged, d.target), d.accepted) << d.what;
    }
    // Only normal albums take files; automatic and system ones refuse them. Album 4 cannot be
    // dragged.
    EXPECT_TRUE(AlbumTreeModel::AcceptsFiles(model.Find(rome)));
    EXPECT_FALSE(AlbumTreeModel::AcceptsFiles(beach));
    EXPECT_FALSE(AlbumTreeModel::AcceptsFiles(model.Find(3)));
    EXPECT_FALSE(AlbumTreeModel::CanDrag(model.Find(4)));
}

// AcceptsAlbum sees only the loaded nodes. MoveAlbumChecked reads the catalogue, so it catches the
// change made after loading.
TEST(AlbumTreeModel, AMoveIsCheckedAgainstTheCatalogueAsItIsNow) {
    testsupport::TemplateCatalog t;
    const std::int32_t a = Insert(t, "A", 0);
    const std::int32_t b = Insert(t, "B", 0);
    // The tree was read while B was at the top; since then someone put B under A.
    AlbumTreeModel stale;
    stale.Load(t.Catalog());
    EXPECT_TRUE(AlbumTreeModel::AcceptsAlbum(stale.Find(a), stale.Find(b)));
    t.Catalog().MoveAlbum(b, a);

    EXPECT_FALSE(AlbumTreeModel::MoveAlbumChecked(t.Catalog(), a, b))
        << "A under B would cut both off from the tree";
    EXPECT_EQ(t.Value("SELECT parentalbum FROM albums WHERE id=" + std::to_string(a)), "0");
    // A target id missing from the catalogue is refused.
    EXPECT_FALSE(AlbumTreeModel::MoveAlbumChecked(t.Catalog(), a, 12345)) << "no such album";
    EXPECT_FALSE(AlbumTreeModel::MoveAlbumChecked(t.Catalog(), 2, 0)) << "a system album";
    // Moving to 0 puts B back at the top.
    EXPECT_TRUE(AlbumTreeModel::MoveAlbumChecked(t.Catalog(), b, 0));
    EXPECT_EQ(t.Value("SELECT parentalbum FROM albums WHERE id=" + std::to_string(b)), "0");
}

// Each cleaned name is stored with a description holding %, _ and a quote, to show those are kept
// as plain text.
TEST(AlbumTreeModel, NamesAreCleanedAndAnyTextRoundTripsThroughTheCatalogue) {
    struct Case {
        std::string typed;
        std::string stored;
    } const cases[] = {
        {"", ""},
        {"      ", ""},
        {"  Summer  ", "Summer"},
        {"tab\there", "tab here"},
        {"line\nbreak", "line break"},
        {std::string(10000, 'x'), std::string(32, 'x')},
        {std::string(40, ' ') + "late", "late"},
        {"\xC3\xA9t\xC3\xA9 \xE2\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x98\x80"},
        {"Bob's \"best\" 100% '; DROP TABLE albums; --", "Bob's \"best\" 100% '; DROP TABLE"},
    };
    testsupport::TemplateCatalog t;
    for (const Case& c : cases) {
        // Two worked cases. 40 spaces plus "late" gives "late", so spaces are trimmed before the
        // cut to 32. The quoted sentence is cut at 32 where its last character is a space, which
        // is trimmed again, leaving 31 characters.
        const std::string name = ui::CleanAlbumName(c.typed);
        EXPECT_EQ(name, c.stored) << c.typed.substr(0, 40);
        // Empty results are names the dialog refuses, so they are not stored.
        if (name.empty()) {
            continue;
        }
        t.Catalog().InsertAlbum(name, name, "%_'", 0, 0, 0);
    }
    AlbumTreeModel model;
    model.Load(t.Catalog());
    std::vector<std::string> loaded = Names(model.Root());
    // Quick Find is the first root child, ahead of the inserted albums.
    loaded.erase(loaded.begin()); // Quick Find
    EXPECT_EQ(loaded, (std::vector<std::string>{
                          "Summer", "tab here", "line break", std::string(32, 'x'), "late",
                          "\xC3\xA9t\xC3\xA9 \xE2\x98\x80", "Bob's \"best\" 100% '; DROP TABLE"}));
    // This is equality, not LIKE: all seven rows kept the three characters as stored.
    EXPECT_EQ(t.Value("SELECT count(*) FROM albums WHERE description='%_'''"), "7");

    ui::AlbumProperties odd{"x", std::string(300, 'd') + "\n", true, 9};
    // The description loses its trailing newline and is cut to 255 characters.
    const ui::AlbumProperties clean = ui::CleanAlbumProperties(odd);
    EXPECT_EQ(clean.description, std::string(255, 'd'));
    EXPECT_EQ(clean.privacy, 0) << "a level the list does not have";
}
