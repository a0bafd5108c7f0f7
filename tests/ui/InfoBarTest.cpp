// The info bar as the user meets it, offscreen: clicks on values and stars,
// typing into the editor, and the catalogue row afterwards; and the main
// frame handing it the selection.

#include "ui/InfoBar.h"

#include "ui/InfoEdit.h"
#include "ui/Strings.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"
#include "widgets/ThemeColorsQt.h"

#include "FrameTestSupport.h"
#include "InfoBarTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using ui::CInfoBar;

namespace {

// Integer division rounds the centre down: a value rect at x 230 and 150 wide gives x 305, which
// is still inside it for odd sizes too.
QPoint Centre(const ui::LayoutRect& r) {
    return QPoint(r.x + r.width / 2, r.y + r.height / 2);
}

// The photos fixture is declared before the bar, so it is built first, and the bar, which is built
// on its registry, can rely on it for its whole life.
struct Bar {
    InfoPhotos photos;
    std::unique_ptr<CInfoBar> bar;

    Bar() {
        // The test application is created before the widget, since a Qt widget cannot be built
        // without one.
        TestApplication();
        platform::MessageLoop::Instance().SetUiThread();
        bar = std::make_unique<CInfoBar>(*photos.registry, nullptr);
        // A height of 120 is the same bar height the layout tests use, so the rectangles clicked
        // here are the ones checked there.
        bar->resize(1000, 120);
        bar->show();
        bar->activateWindow();
    }
    // The bar is reset explicitly so it goes before the photos' registry, whatever the order in
    // which the members are destroyed.
    ~Bar() { bar.reset(); }

    void Select(const std::vector<CFileObjectPtr>& entries) {
        bar->SetSelection(Selection(entries));
    }
    // The layout is read at call time, so after a new selection it gives the rows as they are laid
    // out now.
    QPoint ValueOf(int field) { return Centre(bar->FieldLayout().fields[field].value); }
    void Click(const QPoint& at) { QTest::mouseClick(bar.get(), Qt::LeftButton, {}, at); }
    ui::CInfoEdit* Editor() { return bar->Editor(); }
    // Both checks are needed: the editor may be null before any edit, and its visibility is what
    // tells an open edit from a closed one.
    bool Editing() { return Editor() != nullptr && Editor()->isVisible(); }
};

TEST(InfoBar, TypingIntoATitleSavesTheRow) {
    Bar b;
    CFileObjectPtr photo = b.photos.Photo("IMG_0001.JPG", "Dunes");
    b.Select({photo});
    EXPECT_EQ(b.bar->ShownValue(ui::kFieldTitle), QStringLiteral("Dunes"));

    // A click on the value, not its label, opens the editor; FieldAt gives -1 over labels.
    b.Click(b.ValueOf(ui::kFieldTitle));
    ASSERT_TRUE(b.Editing());
    EXPECT_EQ(b.bar->EditedField(), ui::kFieldTitle);
    EXPECT_TRUE(b.Editor()->geometry().contains(b.ValueOf(ui::kFieldTitle)));
    EXPECT_EQ(b.Editor()->text(), QStringLiteral("Dunes"));
    // 32 is the title's limit in FieldSpec, so the editor itself stops typing past it.
    EXPECT_EQ(b.Editor()->maxLength(), 32);
    EXPECT_EQ(b.Editor()->cursorPosition(), 5) << "the caret at the end";

    QTest::keyClicks(b.Editor(), " at dusk");
    // Return commits and closes the edit, which puts EditedField back to -1.
    QTest::keyClick(b.Editor(), Qt::Key_Return);
    EXPECT_FALSE(b.Editing());
    EXPECT_EQ(b.bar->EditedField(), -1);
    // The commit writes the image row and also sets the asset row's ismetamodified to 1.
    EXPECT_EQ(b.photos.Of(photo, "title"), "Dunes at dusk");
    EXPECT_EQ(b.photos.AssetColumn(photo, "ismetamodified"), "1");
    EXPECT_EQ(b.bar->ShownValue(ui::kFieldTitle), QStringLiteral("Dunes at dusk"));

    // The file name opens with its name selected, ready to be typed over.
    b.Click(b.ValueOf(ui::kFieldFileName));
    ASSERT_TRUE(b.Editing());
    // Only the stem is selected, so the typed text replaces it and the extension stays: Dunes plus
    // .JPG, both on disk and in the catalogue.
    EXPECT_EQ(b.Editor()->selectedText(), QStringLiteral("IMG_0001"));
    QTest::keyClicks(b.Editor(), "Dunes");
    // The keypad's Enter commits just like Return.
    QTest::keyClick(b.Editor(), Qt::Key_Enter);
    EXPECT_EQ(b.photos.AssetColumn(photo, "filename"), "Dunes.JPG");
    EXPECT_TRUE(std::filesystem::exists(b.photos.pics + "/Dunes.JPG"));
}

TEST(InfoBar, StarsLightUnderTheMouseAndAClickRates) {
    Bar b;
    std::vector<CFileObjectPtr> photos = {b.photos.Photo("a.jpg"), b.photos.Photo("b.jpg")};
    b.Select(photos);
    const ui::InfoLayout& layout = b.bar->FieldLayout();

    // stars[2] is the third star, and hovered stars count from 1, hence 3.
    QTest::mouseMove(b.bar.get(), Centre(layout.stars[2]));
    EXPECT_EQ(b.bar->HoveredField(), ui::kFieldRating);
    EXPECT_EQ(b.bar->HoveredStar(), 3);
    const QImage lit = b.bar->grab().toImage();
    // The point (5, 5) is in the margin, off every field, so no star is hovered.
    QTest::mouseMove(b.bar.get(), QPoint(5, 5));
    EXPECT_EQ(b.bar->HoveredStar(), 0);
    const QImage dim = b.bar->grab().toImage();
    // Grabbed images are in device pixels, so the logical point is scaled by the ratio before a
    // pixel is sampled.
    const QPoint third = Centre(layout.stars[2]) * lit.devicePixelRatio();
    EXPECT_GT(qGray(lit.pixel(third)), qGray(dim.pixel(third)) + 30)
        << "a hovered star is drawn at full strength, the others at 0.3";

    // stars[3] is the fourth star, so both selected photos get the rating 4.
    b.Click(Centre(layout.stars[3]));
    for (const CFileObjectPtr& photo : photos) {
        EXPECT_EQ(b.photos.Of(photo, "rating"), "4");
    }
    // Right of the last star, still on the rating: no stars.
    const ui::LayoutRect& rating = b.bar->FieldLayout().fields[ui::kFieldRating].value;
    // Three pixels inside the value's right edge is past the fifth star but still in the rating
    // field, where StarAt gives 0, so the click stores 0.
    b.Click(QPoint(rating.Right() - 3, rating.y + rating.height / 2));
    EXPECT_EQ(b.photos.Of(photos[1], "rating"), "0");
}

TEST(InfoBar, OnlyTypingChangesAValue) {
    Bar b;
    std::vector<CFileObjectPtr> photos = {b.photos.Photo("a.jpg", "Beach"),
                                          b.photos.Photo("b.jpg", "Sea")};
    b.Select(photos);
    // The two different titles merge into one placeholder text.
    EXPECT_EQ(b.bar->ShownValue(ui::kFieldTitle), QStringLiteral("Multiple Values"));

    // The file name is editable only when a single image is selected.
    b.Click(b.ValueOf(ui::kFieldFileName));
    EXPECT_FALSE(b.Editing()) << "one name cannot go to two files";

    // Into "Multiple Values" and out again: both titles stay.
    b.Click(b.ValueOf(ui::kFieldTitle));
    ASSERT_TRUE(b.Editing());
    // The editor opens empty rather than with the placeholder, so the placeholder cannot be saved
    // as a title.
    EXPECT_EQ(b.Editor()->text(), QString());
    // Leaving an editor that has not been typed into writes nothing.
    b.Click(QPoint(50, 50));
    EXPECT_FALSE(b.Editing());
    EXPECT_EQ(b.photos.Of(photos[0], "title"), "Beach");
    EXPECT_EQ(b.photos.Of(photos[1], "title"), "Sea");

    // Escape throws the typing away.
    b.Click(b.ValueOf(ui::kFieldTitle));
    QTest::keyClicks(b.Editor(), "Lost");
    // Escape closes the edit and throws the typed text away.
    QTest::keyClick(b.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(b.Editing());
    EXPECT_EQ(b.photos.Of(photos[0], "title"), "Beach");

    // Typed and then clicked away from: committed to both.
    b.Click(b.ValueOf(ui::kFieldArtist));
    // The apostrophe and the percent sign are stored literally in both rows.
    QTest::keyClicks(b.Editor(), "Ann O'Neil 100%");
    // Unlike Escape, clicking away after typing commits the text to every selected photo.
    b.Click(QPoint(50, 50));
    EXPECT_EQ(b.photos.Of(photos[0], "artist"), "Ann O'Neil 100%");
    EXPECT_EQ(b.photos.Of(photos[1], "artist"), "Ann O'Neil 100%");
    EXPECT_EQ(b.bar->ShownValue(ui::kFieldArtist), QStringLiteral("Ann O'Neil 100%"));
}

TEST(InfoBar, ASelectionArrivingWhileTypingWaitsForTheEdit) {
    Bar b;
    CFileObjectPtr typedFor = b.photos.Photo("a.jpg");
    CFileObjectPtr next = b.photos.Photo("b.jpg");
    b.Select({typedFor});
    b.Click(b.ValueOf(ui::kFieldTitle));
    QTest::keyClicks(b.Editor(), "Harbour");
    // The new selection is held back while the editor is open, and the edit stays bound to the
    // photo it was opened for.
    b.Select({next}); // the listing was refreshed under the user
    ASSERT_TRUE(b.Editing()) << "typing goes on";
    QTest::keyClicks(b.Editor(), " lights");
    QTest::keyClick(b.Editor(), Qt::Key_Return);
    EXPECT_EQ(b.photos.Of(typedFor, "title"), "Harbour lights");
    EXPECT_EQ(b.photos.Of(next, "title"), "");
    // Only after the commit does the held-back selection replace the one shown.
    EXPECT_EQ(b.bar->ShownValue(ui::kFieldFileName), QStringLiteral("b.jpg"))
        << "then the new selection shows";
}

TEST(InfoBar, AFailedSaveKeepsWhatWasTypedInFrontOfTheUser) {
    Bar b;
    CFileObjectPtr photo = b.photos.Photo("a.jpg", "Old");
    b.Select({photo});
    // Another connection now holds the write lock, and the registry's busy timeout is 50 ms, so
    // the save fails quickly.
    b.photos.HoldLock();

    b.Click(b.ValueOf(ui::kFieldDescription));
    QTest::keyClicks(b.Editor(), "A long walk");
    QTest::keyClick(b.Editor(), Qt::Key_Return);
    ASSERT_EQ(b.photos.Messages().size(), 1u);
    EXPECT_NE(b.photos.Messages()[0].find("the catalogue is busy"), std::string::npos);
    // After the failure the editor reopens on the same field with the typed text, and nothing
    // reaches the catalogue.
    ASSERT_TRUE(b.Editing()) << "the editor is back with the text";
    EXPECT_EQ(b.bar->EditedField(), ui::kFieldDescription);
    EXPECT_EQ(b.Editor()->text(), QStringLiteral("A long walk"));
    EXPECT_EQ(b.photos.Of(photo, "description"), "");

    b.photos.ReleaseLock();
    // With the lock released, a second Return saves the text that was kept.
    QTest::keyClick(b.Editor(), Qt::Key_Return);
    EXPECT_FALSE(b.Editing());
    EXPECT_EQ(b.photos.Of(photo, "description"), "A long walk");
}

TEST(InfoBar, WithoutImagesItAsksForASelectionAndFramesItself) {
    Bar b;
    // A folder is not an image, so the model counts no images and no field can be edited.
    b.Select({b.photos.Folder("Trips")});
    EXPECT_EQ(b.bar->Model().Count(), 0);
    // This point lies on the file name value, yet with no images the click opens nothing.
    b.Click(QPoint(300, 20));
    EXPECT_FALSE(b.Editing());
    const QImage image = b.bar->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    // The corner pixel is the frame colour, while inside the frame the background is the theme's
    // BASE colour.
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(95, 95, 95));
    EXPECT_EQ(QColor(image.pixel(QPoint(20, 60) * ratio)), ThemeQColor(BASE));
    // The message sits in the middle: text pixels differ from the background there.
    bool text = false;
    // Scans row 60 from x 300 to 699 for any pixel unlike the background, which shows that the
    // centred message was drawn.
    for (int x = 300; x < 700 && !text; ++x) {
        text = QColor(image.pixel(QPoint(x, 60) * ratio)) != ThemeQColor(BASE);
    }
    EXPECT_TRUE(text);
}

TEST(InfoBar, TheFrameHandsItTheSelectionAndTheListFollowsARename) {
    FrameFixture fx;
    const std::string folder = fx.MakePictures("pics", 3);
    ui::CMainFrame& frame = fx.Make(1000, 700);
    frame.show();
    CInfoBar* bar = frame.InfoBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("infoBar"));
    // The bar sits at the bottom of the 1000 by 700 frame: 700 − 120 = 580.
    EXPECT_EQ(bar->geometry(), QRect(0, 580, 1000, 120));

    ASSERT_TRUE(frame.BrowseToFolder(folder, true));
    // The listing runs asynchronously, so events are pumped until it is done and shows three rows.
    ASSERT_TRUE(fx.PumpUntil(
        [&] { return !frame.IsListingBusy() && frame.FileListModel().rowCount() == 3; }));
    frame.FileList()->SelectRows({0, 2});
    // The change must be reported before OnSelectionChanged is called by hand to pass the
    // selection to the bar.
    ASSERT_TRUE(frame.TakeSelectionChanged());
    frame.OnSelectionChanged();
    // A new picture counts as an image once its thumbnail is made; the bar follows.
    ASSERT_TRUE(fx.PumpUntil([&] { return bar->Model().Count() == 2; }));
    EXPECT_EQ(bar->ShownValue(ui::kFieldFileName), QStringLiteral("Multiple Values"));

    frame.FileList()->SelectRows({1});
    ASSERT_TRUE(frame.TakeSelectionChanged());
    frame.OnSelectionChanged();
    ASSERT_TRUE(fx.PumpUntil([&] { return bar->Model().Count() == 1; }));
    EXPECT_EQ(bar->ShownValue(ui::kFieldFileName), QStringLiteral("IMG_1.JPG"));
    EXPECT_EQ(bar->ShownValue(ui::kFieldWidth), QStringLiteral("64"));

    const QPoint name = Centre(bar->FieldLayout().fields[ui::kFieldFileName].value);
    QTest::mouseClick(bar, Qt::LeftButton, {}, name);
    ASSERT_NE(bar->Editor(), nullptr);
    bar->Editor()->setText(QStringLiteral("Harbour.JPG"));
    // The text is set rather than typed, so the modified flag that typing would raise is set by
    // hand, since only typed changes are committed.
    bar->Editor()->setModified(true);
    QTest::keyClick(bar->Editor(), Qt::Key_Return);
    // Row 1 of the frame's list model now carries the new name, so the list follows the rename
    // made in the bar.
    EXPECT_EQ(frame.FileListModel().EntryAt(1)->GetFileName(), "Harbour.JPG");
    EXPECT_TRUE(std::filesystem::exists(folder + "/Harbour.JPG"));
    // No message box was shown, so the rename raised no error.
    EXPECT_TRUE(fx.boxes->Shown().empty());
}

} // namespace
