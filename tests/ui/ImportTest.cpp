// Importing as a person does it: a card is mounted while the program runs
// (a FAT image through fusefat, as a card holds), the acquire wizard opens,
// the photos are picked and imported, and the frame shows where they went;
// the first start's scan of the user's folders.

#include "import/ui/AcquirePages.h"
#include "import/ui/AcquireWizard.h"
#include "import/ui/DirTreeCtrl.h"
#include "import/ui/FirstRunDlg.h"

#include "FrameTestSupport.h"
#include "RemovableMedia.h"
#include "TestEnv.h"

#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;
using importing::CAcquireWizard;

namespace {

#define REQUIRE_MOUNTS()                                                                           \
    if (!testsupport::MediaMounts::CanMount()) {                                                   \
        GTEST_SKIP() << "mounting needs root and /dev/fuse";                                       \
    }

std::vector<std::string> RecordedIn(FrameFixture& fx, const std::string& folder) {
    const std::int32_t id = fx.frame->Registry().FolderIdForPath(folder);
    std::vector<std::string> names = testsupport::RawColumn(
        fx.catalog, "SELECT filename FROM assets WHERE folderid=" + std::to_string(id));
    std::sort(names.begin(), names.end());
    return names;
}

// A card image holding each (card path, shade) as a small JPEG.
std::string MakeCard(FrameFixture& fx, const std::string& name,
                     const std::vector<std::pair<std::string, int>>& photos) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [cardPath, shade] : photos) {
        const std::string host = fx.home.Root() + "/originals/" + name + "/" + cardPath;
        fs::create_directories(fs::path(host).parent_path());
        FrameFixture::WritePicture(host, shade);
        files.emplace_back(cardPath, host);
    }
    const std::string image = fx.home.Root() + "/" + name + ".img";
    EXPECT_TRUE(testsupport::MakeFatCardImage(image, files));
    return image;
}

QString Text(const QLabel* label) {
    return label->text();
}

} // namespace

// The whole path: no wizard while "ShowAquire" is 0; one wizard for a card,
// none for a second card while it is open; folders and photos checked; the
// import with two photos of one name; the frame then shows the destination.
TEST(Import, CardArrivalOpensOneWizardThatImportsTheCheckedPhotosAndBrowsesThem) {
    REQUIRE_MOUNTS();
    FrameFixture fx;
    fx.settings.WriteInt("", "ShowAquire", 0);
    ui::CMainFrame& frame = fx.Make();
    int reloads = 0;
    frame.SetDriveListReload([&] { ++reloads; });
    frame.show();
    const std::string image = MakeCard(fx, "card",
                                       {{"DCIM/100TEST/IMG_0001.JPG", 1},
                                        {"DCIM/100TEST/IMG_0002.JPG", 2},
                                        {"DCIM/101TEST/IMG_0001.JPG", 3}});
    const std::string secondImage = MakeCard(fx, "second", {{"DCIM/100TEST/IMG_0009.JPG", 4}});
    testsupport::MediaMounts media;

    // Nothing opens while the setting is 0; should one open, the test fails
    // and closes it rather than waiting for ever.
    bool unexpected = false;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (frame.AcquireWizard() != nullptr) {
            unexpected = true;
            frame.AcquireWizard()->reject();
        }
    });
    watchdog.start(20);
    const std::string quiet = media.MountFatImage(image, "QUIET");
    ASSERT_FALSE(quiet.empty()) << media.Error();
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return reloads >= 1; }));
    EXPECT_FALSE(unexpected) << "\"ShowAquire\" 0 opens no wizard";
    watchdog.stop();
    ASSERT_TRUE(media.Unmount(quiet));
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return reloads >= 2; }));

    fx.settings.WriteInt("", "ShowAquire", 1);
    const std::string dest = fx.home.Root() + "/Imported";
    fs::create_directories(dest);
    bool ran = false;
    std::string card;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        CAcquireWizard* wizard = frame.AcquireWizard();
        if (wizard == nullptr || ran) {
            return;
        }
        ran = true;
        driver.stop();
        // A failing step leaves the modal wizard: it closes all the same.
        struct CloseAtEnd {
            CAcquireWizard* wizard;
            ~CloseAtEnd() {
                if (wizard->isVisible()) {
                    wizard->done(QDialog::Rejected);
                }
            }
        } closeAtEnd{wizard};
        importing::CAcqWizSelectFile& page = *wizard->SelectPage();
        // The camera's folders are checked as it opens, and so their photos.
        ASSERT_TRUE(FrameFixture::PumpUntil(
            [&] { return !page.IsListing() && page.ListModel().rowCount() == 3; }));
        EXPECT_EQ(wizard->DevicePath(), card);
        EXPECT_EQ(page.Checked().size(), 3u);
        EXPECT_EQ(Text(page.Status()), "3 image(s) from 2 folder(s) will be imported.");
        EXPECT_TRUE(wizard->NextButton()->isEnabled());

        // A second card while the wizard is open opens no second one.
        const int before = reloads;
        const std::string second = media.MountFatImage(secondImage, "SECOND");
        ASSERT_FALSE(second.empty()) << media.Error();
        ASSERT_TRUE(FrameFixture::PumpUntil([&] { return reloads > before; }));
        EXPECT_EQ(frame.AcquireWizard(), wizard);
        int wizards = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            wizards += dynamic_cast<CAcquireWizard*>(top) != nullptr && top->isVisible();
        }
        EXPECT_EQ(wizards, 1);

        // Unchecking a folder hides its photo but keeps it checked.
        const std::string other = card + "/DCIM/101TEST";
        ASSERT_TRUE(page.FolderTree()->SetFolderChecked(other, false));
        ASSERT_TRUE(FrameFixture::PumpUntil(
            [&] { return !page.IsListing() && page.ListModel().rowCount() == 2; }));
        EXPECT_EQ(page.Checked().size(), 3u);
        wizard->findChild<QPushButton*>("ClearSelection")->click();
        EXPECT_EQ(Text(page.Status()), "1 image(s) from 1 folder(s) will be imported.");
        page.SelectAll(false);
        ASSERT_TRUE(page.FolderTree()->SetFolderChecked(other, true));
        ASSERT_TRUE(FrameFixture::PumpUntil(
            [&] { return !page.IsListing() && page.ListModel().rowCount() == 3; }));
        EXPECT_EQ(page.Checked().size(), 1u) << "a folder checked again keeps its photos' marks";
        page.SelectAll(false);
        EXPECT_EQ(Text(page.Status()), "No images are selected for importing.");
        EXPECT_FALSE(wizard->NextButton()->isEnabled());
        EXPECT_FALSE(wizard->BackButton()->isEnabled());
        EXPECT_FALSE(wizard->FinishButton()->isEnabled());
        wizard->findChild<QPushButton*>("SelectAll")->click();
        EXPECT_EQ(Text(page.Status()), "3 image(s) from 2 folder(s) will be imported.");

        wizard->NextButton()->click();
        EXPECT_EQ(wizard->Destination(), platform::PicturesDirectory()) << "the first offer";
        EXPECT_TRUE(wizard->BackButton()->isEnabled());
        wizard->SetDestination(dest);
        wizard->NextButton()->click();
        importing::CAcqWizProgress& progress = *wizard->ProgressPage();
        progress.BrowseBox()->setChecked(true);
        ASSERT_TRUE(FrameFixture::PumpUntil([&] { return progress.IsFinished(); }));
        EXPECT_EQ(Text(progress.ImportedText()), "Number of photos imported: 3 (100%)");
        EXPECT_EQ(Text(progress.TotalText()), "Total number of photos to import: 3");
        EXPECT_EQ(progress.Problems(), "");
        EXPECT_TRUE(wizard->FinishButton()->isEnabled());
        EXPECT_FALSE(wizard->CancelButton()->isEnabled());
        wizard->FinishButton()->click();
    });
    driver.start(20);
    card = media.MountFatImage(image, "TESTCARD");
    ASSERT_FALSE(card.empty()) << media.Error();
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return ran && frame.AcquireWizard() == nullptr; }));

    const std::vector<std::string> expected = {"IMG_0001- Copy.JPG", "IMG_0001.JPG",
                                               "IMG_0002.JPG"};
    EXPECT_EQ(testsupport::SortedNamesIn(dest), expected);
    EXPECT_EQ(RecordedIn(fx, dest), expected);
    ASSERT_TRUE(FrameFixture::PumpUntil(
        [&] { return !frame.IsListingBusy() && frame.FileListModel().rowCount() == 3; }));
    ASSERT_NE(frame.BrowseManager().CurrentLocation(), nullptr);
    EXPECT_TRUE(fs::equivalent(frame.BrowseManager().CurrentLocation()->text, dest))
        << frame.BrowseManager().CurrentLocation()->text;
    EXPECT_TRUE(fx.boxes->Shown().empty());
}

// The card pulled out during the import: the photos copied are whole, the
// catalogue holds exactly those, and the wizard says what happened.
TEST(Import, CardRemovedDuringTheImportKeepsWholeCopiesAndSaysSo) {
    REQUIRE_MOUNTS();
    FrameFixture fx;
    fx.settings.WriteInt("", "ShowAquire", 0); // the wizard is opened here by hand
    ui::CMainFrame& frame = fx.Make();
    std::vector<std::pair<std::string, int>> photos;
    for (int i = 1; i <= 24; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "DCIM/100TEST/IMG_%04d.JPG", i);
        photos.emplace_back(name, i);
    }
    const std::string image = MakeCard(fx, "pulled", photos);
    testsupport::MediaMounts media;
    const std::string card = media.MountFatImage(image, "PULLED");
    ASSERT_FALSE(card.empty()) << media.Error();
    const std::string dest = fx.home.Root() + "/Imported";
    fs::create_directories(dest);

    CAcquireWizard wizard({frame.BrowseManager(), &frame.ThumbnailManager(), fx.settings}, card);
    wizard.show();
    importing::CAcqWizSelectFile& page = *wizard.SelectPage();
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return page.Checked().size() == photos.size(); }));
    wizard.GoNext();
    wizard.SetDestination(dest);
    {
        // The job copies the first photo and waits for the lock to report
        // it; meanwhile the card goes.
        std::lock_guard lock(frame.BrowseManager().ListingLock());
        wizard.GoNext();
        ASSERT_TRUE(FrameFixture::PumpUntil([&] { return fs::exists(dest + "/IMG_0001.JPG"); }));
        ASSERT_TRUE(media.Unmount(card)) << media.Error();
    }
    importing::CAcqWizProgress& progress = *wizard.ProgressPage();
    ASSERT_TRUE(FrameFixture::PumpUntil([&] { return progress.IsFinished(); }));

    const std::vector<std::string> names = testsupport::SortedNamesIn(dest);
    ASSERT_FALSE(names.empty());
    EXPECT_LT(names.size(), photos.size());
    for (const std::string& name : names) {
        EXPECT_EQ(testsupport::ReadFile(dest + "/" + name),
                  testsupport::ReadFile(fx.home.Root() + "/originals/pulled/DCIM/100TEST/" + name))
            << name << " is whole";
    }
    EXPECT_EQ(RecordedIn(fx, dest), names);
    EXPECT_NE(progress.Problems().find("The device was removed before all photos were imported."),
              std::string::npos)
        << progress.Problems();
    ASSERT_EQ(fx.boxes->Shown().size(), 1u);
    EXPECT_EQ(fx.boxes->Shown()[0].text, progress.Problems());
    EXPECT_TRUE(wizard.FinishButton()->isEnabled());
}

// The first start offers the scan; Start finds the photos under the home
// folder and closes when done; Cancel records nothing; either way the offer
// is not made again.
TEST(Import, FirstStartOffersTheScanOnceAndItRecordsTheUsersPhotos) {
    struct Case {
        const char* what;
        bool start;
    } cases[] = {{"started", true}, {"cancelled before the start", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameFixture fx;
        fx.settings.WriteInt("", "HasRun", 0);
        const std::string folder = fx.MakePictures("home/Holiday", 3);
        ui::CMainFrame& frame = fx.Make();
        bool shown = false;
        bool scanned = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* offer = dynamic_cast<importing::CFirstRunDlg*>(QApplication::activeModalWidget());
            if (offer == nullptr || shown) {
                return;
            }
            shown = true;
            if (!c.start) {
                offer->CancelButton()->click();
                return;
            }
            offer->StartButton()->click();
            EXPECT_TRUE(offer->IsScanning());
            EXPECT_FALSE(offer->StartButton()->isVisible());
            // It closes by itself once the scan is done.
            scanned = FrameFixture::PumpUntil([&] { return !offer->isVisible(); });
        });
        driver.start(20);
        frame.RestoreState({});
        driver.stop();
        EXPECT_TRUE(shown);
        EXPECT_EQ(fx.settings.GetInt("", "HasRun", 0), 1);
        if (c.start) {
            EXPECT_TRUE(scanned);
            EXPECT_EQ(RecordedIn(fx, folder),
                      (std::vector<std::string>{"IMG_0.JPG", "IMG_1.JPG", "IMG_2.JPG"}));
        } else {
            EXPECT_TRUE(RecordedIn(fx, folder).empty());
        }
        // Not offered again.
        bool again = false;
        QTimer second;
        QObject::connect(&second, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                again = true;
                modal->close();
            }
        });
        second.start(20);
        frame.ShowFirstRunIfNeeded();
        FrameFixture::PumpUntil([] { return false; }, 0);
        EXPECT_FALSE(again);
    }
}
