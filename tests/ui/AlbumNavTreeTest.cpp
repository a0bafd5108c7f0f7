/*
 * Drives the album pane of a shown main window end to end: commands go through the window's
 * OnCommand, album properties come from a scripted dialog runner, message box answers are queued
 * on the fixture's boxes, and results are read straight from the catalogue. AlbumFixture builds
 * the window, installs the runner and offers lookups by display name, plus a Select that clicks an
 * album's label as a user would. Answers must be queued before the command that opens the dialog
 * or box, because the runner takes one answer each time the dialog opens.
 */
#include "ui/AlbumNavTree.h"

#include "ui/AlbumTip.h"
#include "ui/NewAlbumDlg.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"

#include "NavPaneTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>

using navtest::FindItem;
using ui::AlbumProperties;
using ui::CAlbumNavTree;

namespace {

// The album dialog played from a script: each run takes the next answer
// (nullopt: Cancel) and remembers what the dialog was opened with.
struct ScriptedDialog {
    // Answers are taken from the front, one per opening. An empty queue acts like Cancel, so a
    // test that queues too few answers simply gets no album.
    std::deque<std::optional<AlbumProperties>> answers;
    // Each opening is recorded before the answer is applied. It therefore shows what the tree
    // filled in: empty properties for a new album, the stored values for an edit.
    std::vector<AlbumProperties> openedWith;

    // The lambda keeps a pointer to this object, so answers assigned after SetDialogRunner are
    // still seen. The object has to outlive the tree's use of the runner.
    CAlbumNavTree::DialogRunner Runner() {
        return [this](QWidget*, AlbumProperties& properties) {
            openedWith.push_back(properties);
            // A nullopt at the front is popped so the next run moves on; an empty queue has
            // nothing to pop. Both return false, which the tree takes as Cancel, as the
            // refused-names test shows.
            if (answers.empty() || !answers.front()) {
                if (!answers.empty()) {
                    answers.pop_front();
                }
                return false;
            }
            // The answer overwrites the properties in place. This is how the tree receives what
            // the user "typed".
            properties = *answers.front();
            answers.pop_front();
            return true;
        };
    }
};

struct AlbumFixture : FrameFixture {
    // Make builds the frame held by FrameFixture. Members initialise in declaration order, so tree
    // is read from this window.
    ui::CMainFrame& window = Make();
    CAlbumNavTree* tree = window.AlbumTree();
    ScriptedDialog dialog;

    AlbumFixture() {
        window.show();
        // Every album dialog a test triggers is answered from dialog.answers, never shown.
        tree->SetDialogRunner(dialog.Runner());
    }
    std::string Value(const std::string& sql) const {
        // Only the first row of the first column is used. No rows gives an empty string, which
        // IdOf turns into -1.
        const std::vector<std::string> column = testsupport::RawColumn(catalog, sql);
        return column.empty() ? std::string() : column.front();
    }
    std::int32_t IdOf(const std::string& name) const {
        // The name is pasted into the SQL as it stands, so only names without a single quote can
        // be looked up this way.
        const std::string id = Value("SELECT id FROM albums WHERE displayname='" + name + "'");
        return id.empty() ? -1 : std::stoi(id);
    }
    void Select(const std::string& name) {
        // The item is found by its shown text. A missing name fails the assertion, which returns
        // from Select before any click.
        const QModelIndex index = FindItem(tree->model(), QString::fromStdString(name));
        ASSERT_TRUE(index.isValid()) << name;
        // Collapsed ancestors are expanded first; otherwise a nested album's label would not be on
        // screen to click.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
            tree->expand(up);
        }
        // Clicking the centre of the label goes through the same mouse path a user takes. This
        // brings along the side effects of selection, such as the album's listing.
        const QPoint at = tree->LabelRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace

// The three answers feed three openings in order: create Trips, create Italy inside it, then edit
// Italy into Italia.
TEST(AlbumNavTree, AlbumsAreMadeEditedNestedAndDeletedThroughTheDialogAndMenu) {
    AlbumFixture fx;
    fx.dialog.answers = {AlbumProperties{"Trips", "Away from home", false, 0},
                         AlbumProperties{"Italy", "", false, 0},
                         AlbumProperties{"Italia", "Rome, Florence", true, 3}};
    fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    ASSERT_NE(fx.IdOf("Trips"), -1);
    // A new album stores its display name as its title, with both the published and the modified
    // flag at 0.
    EXPECT_EQ(fx.Value("SELECT description || '|' || title || '|' || ispublished || "
                       "'|' || ismodified FROM albums WHERE displayname='Trips'"),
              "Away from home|Trips|0|0");
    EXPECT_TRUE(FindItem(fx.tree->model(), "Trips").isValid());
    EXPECT_EQ(fx.dialog.openedWith.back(), AlbumProperties{}) << "a new album starts empty";

    // Inside the selected album, which opens to show it.
    fx.Select("Trips");
    // With Trips selected, kInsertAlbum uses it as the parent, so Italy's parentalbum equals
    // Trips' id.
    fx.window.OnCommand(cmd::kInsertAlbum);
    EXPECT_EQ(fx.Value("SELECT parentalbum FROM albums WHERE displayname='Italy'"),
              std::to_string(fx.IdOf("Trips")));
    EXPECT_TRUE(fx.tree->isExpanded(FindItem(fx.tree->model(), "Trips")));

    fx.Select("Italy");
    // Editing opens the dialog on Italy's stored values and saves the third answer. Unlike a fresh
    // album, the saved row now has ismodified set to 1.
    fx.window.OnCommand(cmd::kEditAlbum);
    EXPECT_EQ(fx.dialog.openedWith.back(), (AlbumProperties{"Italy", "", false, 0}));
    EXPECT_EQ(fx.Value("SELECT title || '|' || description || '|' || ispublished || '|' || "
                       "serverprivacy || '|' || ismodified FROM albums WHERE displayname='Italia'"),
              "Italia|Rome, Florence|1|3|1");
    EXPECT_TRUE(FindItem(fx.tree->model(), "Italia").isValid());
    EXPECT_EQ(fx.tree->CurrentAlbum()->album.name, "Italia") << "still the one selected";

    // Deleting asks first; No keeps it, Yes takes the album and all below it.
    fx.Select("Trips");
    // Each delete asks once, and queued answers are taken in order: the first delete gets No, the
    // second Yes.
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::No);
    fx.window.OnCommand(cmd::kDeleteAlbum);
    EXPECT_NE(fx.IdOf("Trips"), -1);
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    fx.window.OnCommand(cmd::kDeleteAlbum);
    EXPECT_EQ(fx.IdOf("Trips"), -1);
    EXPECT_EQ(fx.IdOf("Italia"), -1);
    // Two deletes showed two questions, and the first was the YesNo delete question.
    ASSERT_EQ(fx.boxes->Shown().size(), 2u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, ui::kDeleteAlbumQuestion);
    EXPECT_EQ(fx.boxes->Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(fx.Value("SELECT count(*) FROM albums"), "5") << "the system albums stay";
}

// Five openings: the empty and all-space names are refused, the nullopt cancels, the long name is
// cut and the quoted one is stored as typed. Only the last two add rows, so 5 system albums plus 2
// gives 7.
TEST(AlbumNavTree, NamesThatCannotBeAlbumsAreRefusedOrCut) {
    AlbumFixture fx;
    fx.dialog.answers = {AlbumProperties{"", "", false, 0}, AlbumProperties{"     ", "", false, 0},
                         std::nullopt, AlbumProperties{std::string(10000, 'n'), "", false, 0},
                         AlbumProperties{"'; DELETE FROM albums; -- 100%", "\"quoted\"", false, 0}};
    for (int i = 0; i < 5; ++i) {
        fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    }
    EXPECT_EQ(fx.Value("SELECT count(*) FROM albums"), "7");
    EXPECT_EQ(fx.IdOf(std::string(32, 'n')) != -1, true) << "cut to the 32 characters allowed";
    // The quote inside the LIKE pattern is doubled so that a stored name starting with a quote can
    // be matched. Its description keeps its double quotes.
    EXPECT_EQ(fx.Value("SELECT description FROM albums WHERE title LIKE '''; DELETE%'"),
              "\"quoted\"");
    // The tree shows the odd name unchanged.
    EXPECT_TRUE(FindItem(fx.tree->model(), "'; DELETE FROM albums; -- 100%").isValid());
}

// This test uses the real dialog rather than the script. FrameFixture is still needed for its
// recorded message boxes.
TEST(AlbumNavTree, TheDialogKeepsAnEmptyNameOpenAndLimitsWhatIsTyped) {
    FrameFixture fx;
    TestApplication();
    ui::CNewAlbumDlg dialog(AlbumProperties{}, nullptr);
    EXPECT_EQ(dialog.Title(), QStringLiteral("Orvanta - Album Properties"));
    EXPECT_FALSE(dialog.PrivacyList()->isEnabled()) << "privacy matters once published";
    dialog.PublishCheck()->setChecked(true);
    EXPECT_TRUE(dialog.PrivacyList()->isEnabled());
    // There are five privacy levels, and index 4 is the last of them.
    EXPECT_EQ(dialog.PrivacyList()->count(), 5);
    EXPECT_EQ(dialog.PrivacyList()->itemText(4), QStringLiteral("Allow only me"));

    // OK with nothing but spaces: a message, and the dialog stays.
    dialog.show();
    dialog.NameEdit()->setText(QStringLiteral("    "));
    // The dialog itself rejects the spaces-only name and stays open. No caller ever sees it.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, ui::kAlbumNameMissing);

    // Typing and pasting stop at the limits.
    dialog.NameEdit()->clear();
    // keyClicks types 40 characters one at a time, and the edit stops at 32.
    QTest::keyClicks(dialog.NameEdit(), QString(40, QLatin1Char('a')));
    EXPECT_EQ(dialog.NameEdit()->text().size(), 32);
    // setPlainText bypasses typing, yet the description still ends at 255 characters, so the limit
    // holds for pasted text too.
    dialog.DescriptionEdit()->setPlainText(QString(300, QLatin1Char('d')));
    EXPECT_EQ(dialog.DescriptionEdit()->toPlainText().size(), 255);
    dialog.PrivacyList()->setCurrentIndex(2);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Properties returns the cut name and description, the checked publish box and privacy index
    // 2.
    EXPECT_EQ(dialog.Properties(),
              (AlbumProperties{std::string(32, 'a'), std::string(255, 'd'), true, 2}));
}

// Quick Find is a system album listed by its stored statement, so selecting it shows the two
// pictures listed earlier.
TEST(AlbumNavTree, SystemAlbumsAreListedButOfferNoCommandAndTakeNoDrop) {
    AlbumFixture fx;
    const std::string pictures = fx.MakePictures("pics", 2);
    ASSERT_TRUE(navtest::ListFolder(fx.window, pictures, 2));
    fx.Select("Quick Find");
    // Its statement finds both pictures (once their records are written: a
    // loaded machine may list the album before, so it is listed again).
    const auto listsBoth = [&] {
        // The lambda returns true only once a finished listing shows both rows. Each finished
        // listing that is still short calls Refresh, so the next poll sees a fresh one.
        if (fx.window.IsListingBusy()) {
            return false;
        }
        if (fx.window.FileListModel().rowCount() == 2) {
            return true;
        }
        fx.window.Refresh();
        return false;
    };
    EXPECT_TRUE(FrameFixture::PumpUntil(listsBoth));
    // The browse location must now be the album, not the folder listed earlier.
    ASSERT_NE(fx.window.BrowseManager().CurrentLocation(), nullptr);
    EXPECT_EQ(fx.window.BrowseManager().CurrentLocation()->kind, BrowseLocation::kAlbum);

    // Each menu action's data holds its command id. Separators carry none and are skipped.
    QMenu* menu = fx.tree->BuildAlbumMenu();
    std::vector<std::pair<int, bool>> entries;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            entries.emplace_back(action->data().toInt(), action->isEnabled());
        }
    }
    // The test deletes the menu it was given once it has read the entries.
    delete menu;
    // With a system album selected, only a new top-level album is offered.
    EXPECT_EQ(entries, (std::vector<std::pair<int, bool>>{{cmd::kInsertTopLevelAlbum, true},
                                                          {cmd::kInsertAlbum, false},
                                                          {cmd::kEditAlbum, false},
                                                          {cmd::kDeleteAlbum, false},
                                                          {cmd::kPublishAlbum, false}}));
    // Each command is disabled at the window. Sent anyway, through both the window and the tree,
    // it changes nothing, as the checks below show.
    for (int id : {cmd::kDeleteAlbum, cmd::kEditAlbum, cmd::kPublishAlbum, cmd::kInsertAlbum}) {
        EXPECT_FALSE(fx.window.IsCommandEnabled(id)) << id;
        fx.window.OnCommand(id);
        fx.tree->OnCommand(id); // even when asked directly
    }
    // Calling DeleteAlbum directly also stops before the confirmation box.
    fx.tree->DeleteAlbum();
    EXPECT_TRUE(fx.boxes->Shown().empty()) << "not even asked";
    EXPECT_TRUE(fx.dialog.openedWith.empty());
    EXPECT_EQ(fx.Value("SELECT count(*) FROM albums WHERE system=1"), "5");
    // Album id 1 stays unpublished even though kPublishAlbum was sent.
    EXPECT_EQ(fx.Value("SELECT ispublished FROM albums WHERE id=1"), "0");

    // A file drop on another system album, offering every action, is refused and adds no
    // membership row.
    const auto data = navtest::ListFiles({pictures + "/IMG_0.JPG"});
    EXPECT_EQ(navtest::DropOnItem(fx.tree, FindItem(fx.tree->model(), "Top Rated"), data.get(),
                                  Qt::CopyAction | Qt::MoveAction | Qt::LinkAction),
              Qt::IgnoreAction);
    EXPECT_EQ(fx.Value("SELECT count(*) FROM assettoalbum"), "0");
}

TEST(AlbumNavTree, DroppedPhotosBecomeMembersOfAnAlbumThatTakesThem) {
    AlbumFixture fx;
    const std::string pictures = fx.MakePictures("pics", 3);
    testsupport::WriteFile(pictures + "/notes.txt", "not a picture");
    // The listing holds four files: three pictures and the text file.
    ASSERT_TRUE(navtest::ListFolder(fx.window, pictures, 4));
    fx.dialog.answers = {AlbumProperties{"Best", "", false, 0}};
    fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    // The automatic album is inserted behind the tree's back, so Reload is needed before the model
    // holds it.
    testsupport::RawExec(fx.catalog, "INSERT INTO albums (title, displayname, parentalbum, auto, "
                                     "search) VALUES ('Auto', 'Auto', 0, 1, 'img')");
    fx.tree->Reload();
    // Clearing ismetamodified lets the count below see only the assets the drop marked.
    testsupport::RawExec(fx.catalog, "UPDATE assets SET ismetamodified=0");

    // The drag list holds a duplicate, a non-picture and a missing file, which shows what gets
    // filtered out on the way.
    const auto files = navtest::ListFiles({pictures + "/IMG_0.JPG", pictures + "/IMG_2.JPG",
                                           pictures + "/notes.txt", pictures + "/gone.jpg",
                                           pictures + "/IMG_0.JPG"});
    const Qt::DropActions fromList = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    EXPECT_EQ(
        navtest::DropOnItem(fx.tree, FindItem(fx.tree->model(), "Auto"), files.get(), fromList),
        Qt::IgnoreAction)
        << "an automatic album lists what its search finds";
    // A normal album accepts the drop and answers LinkAction out of the three offered.
    EXPECT_EQ(
        navtest::DropOnItem(fx.tree, FindItem(fx.tree->model(), "Best"), files.get(), fromList),
        Qt::LinkAction);
    const std::string best = std::to_string(fx.IdOf("Best"));
    EXPECT_EQ(testsupport::RawColumn(fx.catalog, "SELECT a.filename FROM assets a, assettoalbum m "
                                                 "WHERE a.id=m.assetid AND m.albumid=" +
                                                     best + " ORDER BY a.filename"),
              (std::vector<std::string>{"IMG_0.JPG", "IMG_2.JPG"}))
        << "pictures only, each once; a file no longer there adds no row";
    // Exactly the two new members are marked as changed.
    EXPECT_EQ(fx.Value("SELECT count(*) FROM assets WHERE ismetamodified=1"), "2");
    // The missing file is not added to the catalogue either.
    EXPECT_EQ(fx.Value("SELECT count(*) FROM assets WHERE filename='gone.jpg'"), "0");

    // Files from another program are not the list's photos.
    QMimeData outside;
    // Only a uri list is set here. A drop carrying just that is ignored, even for a picture from
    // the listed folder.
    outside.setData(QStringLiteral("text/uri-list"),
                    QByteArray::fromStdString("file://" + pictures + "/IMG_1.JPG\r\n"));
    EXPECT_EQ(navtest::DropOnItem(fx.tree, FindItem(fx.tree->model(), "Best"), &outside, fromList),
              Qt::IgnoreAction);

    // The album lists its members.
    fx.Select("Best");
    // Selecting the album lists its two members, not the folder's four files.
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !fx.window.IsListingBusy() && fx.window.FileListModel().rowCount() == 2; }));
}

TEST(AlbumNavTree, CtrlDeleteTakesTheSelectionOutOfTheShownAlbumAfterAsking) {
    AlbumFixture fx;
    const std::string pictures = fx.MakePictures("members", 3);
    ASSERT_TRUE(navtest::ListFolder(fx.window, pictures, 3));
    // Both albums get all three pictures, so removing a picture from one album can be told apart
    // from removing it from all.
    fx.dialog.answers = {AlbumProperties{"Kept", "", false, 0},
                         AlbumProperties{"Other", "", false, 0}};
    fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    const auto files = navtest::ListFiles(
        {pictures + "/IMG_0.JPG", pictures + "/IMG_1.JPG", pictures + "/IMG_2.JPG"});
    for (const char* name : {"Kept", "Other"}) {
        ASSERT_EQ(navtest::DropOnItem(fx.tree, FindItem(fx.tree->model(), name), files.get(),
                                      Qt::CopyAction | Qt::LinkAction),
                  Qt::LinkAction);
    }
    const std::string kept = std::to_string(fx.IdOf("Kept"));
    const auto members = [&](const std::string& album) {
        return testsupport::RawColumn(fx.catalog, "SELECT a.filename FROM assets a, assettoalbum m "
                                                  "WHERE a.id=m.assetid AND m.albumid=" +
                                                      album + " ORDER BY a.filename");
    };
    // Selects rows in the file list and tells the window the selection changed so the key handling
    // sees it. It then sends Delete with the given modifiers to the list.
    const auto pressIn = [&](std::vector<int> rows, Qt::KeyboardModifiers mods) {
        fx.window.FileList()->SelectRows(rows);
        fx.window.OnSelectionChanged();
        QTest::keyClick(fx.window.FileList(), Qt::Key_Delete, mods);
    };

    // In a folder the key asks nothing and does nothing.
    pressIn({0}, Qt::ControlModifier);
    EXPECT_TRUE(fx.boxes->Shown().empty());
    EXPECT_EQ(members(kept).size(), 3u);

    fx.Select("Kept");
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !fx.window.IsListingBusy() && fx.window.FileListModel().rowCount() == 3; }));
    // Reset so that the check after removal sees only what the removal marked.
    testsupport::RawExec(fx.catalog, "UPDATE assets SET ismetamodified=0");
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::No);
    // Rows 0 and 2 hold IMG_0 and IMG_2, as the member left afterwards shows.
    pressIn({0, 2}, Qt::ControlModifier);
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, ui::kRemoveFromAlbumQuestion);
    EXPECT_EQ(members(kept).size(), 3u) << "No keeps them";

    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    pressIn({0, 2}, Qt::ControlModifier);
    EXPECT_EQ(members(kept), (std::vector<std::string>{"IMG_1.JPG"}));
    EXPECT_EQ(members(std::to_string(fx.IdOf("Other"))).size(), 3u) << "other albums keep them";
    EXPECT_EQ(fx.Value("SELECT count(*) FROM assets WHERE ismetamodified=1 AND filename IN "
                       "('IMG_0.JPG', 'IMG_2.JPG')"),
              "2")
        << "the change is there to be sent";
    // The album's view shrinks to the one remaining member.
    ASSERT_TRUE(FrameFixture::PumpUntil([&] {
        return !fx.window.IsListingBusy() && fx.window.FileListModel().rowCount() == 1;
    })) << "the album's listing follows";

    // Ctrl+Shift+Delete: out of every album.
    fx.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    // Row 0 is now IMG_1, the only member left in Kept. Ctrl+Shift takes it out of Other as well,
    // which leaves Other with the two pictures removed earlier.
    pressIn({0}, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fx.boxes->Shown().back().text, ui::kRemoveFromAllAlbumsQuestion);
    EXPECT_TRUE(members(kept).empty());
    EXPECT_EQ(members(std::to_string(fx.IdOf("Other"))),
              (std::vector<std::string>{"IMG_0.JPG", "IMG_2.JPG"}));
}

// Builds A > B > C, since each insert goes under the album selected just before.
TEST(AlbumNavTree, AnAlbumMovesIntoAnotherOrToTheTopButNeverBelowItself) {
    AlbumFixture fx;
    fx.dialog.answers = {AlbumProperties{"A", "", false, 0}, AlbumProperties{"B", "", false, 0},
                         AlbumProperties{"C", "", false, 0}};
    fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    fx.Select("A");
    fx.window.OnCommand(cmd::kInsertAlbum);
    fx.Select("B");
    fx.window.OnCommand(cmd::kInsertAlbum);
    const std::int32_t a = fx.IdOf("A"), b = fx.IdOf("B"), c = fx.IdOf("C");
    // A snapshot of every id:parent pair, used to show that refused moves write nothing.
    const std::string before =
        fx.Value("SELECT group_concat(id || ':' || parentalbum) FROM albums");

    EXPECT_FALSE(fx.tree->MoveAlbumTo(a, c)) << "into its grandchild";
    EXPECT_FALSE(fx.tree->MoveAlbumTo(a, a)) << "into itself";
    // Id 1 is a system album.
    EXPECT_FALSE(fx.tree->MoveAlbumTo(c, 1)) << "into a system album";
    EXPECT_EQ(fx.Value("SELECT group_concat(id || ':' || parentalbum) FROM albums"), before);

    // Parent 0 means the top level. Once C has left B, A may go under C, because C is no longer
    // below A.
    EXPECT_TRUE(fx.tree->MoveAlbumTo(c, 0));
    EXPECT_EQ(fx.Value("SELECT parentalbum FROM albums WHERE id=" + std::to_string(c)), "0");
    EXPECT_TRUE(fx.tree->MoveAlbumTo(a, c));
    EXPECT_EQ(fx.Value("SELECT parentalbum FROM albums WHERE id=" + std::to_string(a)),
              std::to_string(c));
    // Moving A carries its subtree: B is still A's child.
    EXPECT_EQ(fx.tree->Albums().Find(b)->parent->album.id, a) << "B went along with A";
    // Five system albums plus A, B and C make 8.
    EXPECT_EQ(fx.tree->Albums().Count(), 8);
}

TEST(AlbumNavTree, PublishingChangesTheMarkAtOnceWithoutReadingTheTreeAgain) {
    AlbumFixture fx;
    const std::string pictures = fx.MakePictures("pics", 1);
    ASSERT_TRUE(navtest::ListFolder(fx.window, pictures, 1));
    fx.dialog.answers = {AlbumProperties{"Share", "", false, 0}};
    fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    const std::int32_t share = fx.IdOf("Share");
    // A member photo gives publishing something to send.
    fx.tree->AddFilesToAlbum(share, {pictures + "/IMG_0.JPG"});
    fx.Select("Share");
    // The raw pointer is kept to prove the node is updated in place, not rebuilt.
    const ui::AlbumNode* node = fx.tree->Albums().Find(share);
    EXPECT_EQ(ui::AlbumImageIndex(node->album), ui::kAlbumUnpublished);

    fx.window.OnCommand(cmd::kPublishAlbum);
    EXPECT_EQ(fx.tree->Albums().Find(share), node) << "the same item, not a reloaded one";
    EXPECT_EQ(node->album.published, 1);
    EXPECT_EQ(ui::AlbumImageIndex(node->album), ui::kAlbumPublishedWithChanges)
        << "publishing marks its photo to be sent";
    EXPECT_EQ(fx.Value("SELECT ispublished FROM albums WHERE id=" + std::to_string(share)), "1");
    // A second publish command unpublishes the album, and its image goes back with it.
    fx.window.OnCommand(cmd::kPublishAlbum);
    EXPECT_EQ(ui::AlbumImageIndex(node->album), ui::kAlbumUnpublished);
}

TEST(AlbumNavTree, EachTipIsShownOncePerUserAndItsLinksGoToTheMainWindow) {
    AlbumFixture fx;
    // TipTick is called by hand instead of waiting for the timer.
    fx.tree->TipTick();
    EXPECT_FALSE(fx.tree->Tip()->isVisible()) << "no album of the user's yet";
    EXPECT_FALSE(fx.tree->IsTipTimerRunning()) << "nothing to wait for";

    fx.dialog.answers = {AlbumProperties{"First", "", false, 0}};
    fx.window.OnCommand(cmd::kInsertTopLevelAlbum);
    // Creating the user's first album starts the timer.
    EXPECT_TRUE(fx.tree->IsTipTimerRunning());
    fx.tree->TipTick();
    EXPECT_TRUE(fx.tree->Tip()->ShownText().contains(QStringLiteral("Your First Orvanta Album!")));
    EXPECT_EQ(fx.tree->TipFlags(), CAlbumNavTree::kFirstAlbumTipShown);
    std::vector<int> commands;
    // An Owner whose command callback records ids stands in for the main window's command
    // handling.
    ui::CAlbumNavTree::Owner owner;
    owner.command = [&commands](int id) { commands.push_back(id); };
    fx.tree->SetOwner(owner);
    // Clicking a link hides the tip at once. The command arrives only after processEvents, so it
    // is delivered later through the event loop.
    fx.tree->Tip()->ClickLink("firstalbum");
    EXPECT_FALSE(fx.tree->Tip()->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, (std::vector<int>{cmd::kHelp}));

    // A published album with changes: the time-to-sync tip, once.
    fx.Select("First");
    // Publishing First and giving it a photo makes it published with changes, which is the case
    // for the sync tip.
    fx.tree->TogglePublished();
    const std::string pictures = fx.MakePictures("pics", 1);
    ASSERT_TRUE(navtest::ListFolder(fx.window, pictures, 1));
    fx.tree->AddFilesToAlbum(fx.IdOf("First"), {pictures + "/IMG_0.JPG"});
    fx.tree->TipTick();
    EXPECT_TRUE(fx.tree->Tip()->ShownText().contains(QStringLiteral("It's Time to Sync!")));
    // After the second tip the flags read 5, and the timer is stopped.
    EXPECT_EQ(fx.tree->TipFlags(), 5u);
    EXPECT_FALSE(fx.tree->IsTipTimerRunning());
    fx.tree->Tip()->ClickLink("sync");
    QCoreApplication::processEvents();
    EXPECT_EQ(commands, (std::vector<int>{cmd::kHelp, cmd::kSync}));

    // Once the frame is gone, the "tips" setting holds 5. A new frame built on the same settings
    // then shows no tip.
    fx.frame.reset();
    EXPECT_EQ(fx.settings.GetInt("", "tips", 0), 5) << "kept for the next start";
    ui::CMainFrame& again = fx.Make();
    again.show();
    again.AlbumTree()->TipTick();
    EXPECT_FALSE(again.AlbumTree()->Tip()->isVisible());
}
