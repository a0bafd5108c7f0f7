/*
 * Drives the CBatchRename dialog through its accessors, using Qt widgets and ui.boxes, which
 * records each message box shown and gives back queued answers. The tests check the defaults, the
 * live preview, the confirming question, refusals, cancelling, the RunBatchRename entry point and
 * rendering. Preview rows come from RenamePreviewModel and are rebuilt by RebuildPreview, which
 * the tests call directly. Renaming starts only after a Yes answer has been queued for the
 * question. The dialog then runs its worker, updates the progress bar and count, and is accepted
 * when the worker ends. Files and catalogue are checked through the Shoot fixture.
 */
#include "batch/ui/BatchRename.h"

#include "batch/Strings.h"
#include "batch/ui/BatchTools.h"
#include "batch/ui/RenamePreviewModel.h"

#include "BatchFixture.h"
#include "BatchUiTestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using batch::RenameScope;
using batchtest::Shoot;

namespace {

// A folder, two photos and a text file, selected in that order.
struct RenameDialog {
    // ui is built before shoot and dialog and destroyed after them, because members are destroyed
    // in reverse order.
    BatchUi ui;
    Shoot shoot;
    std::unique_ptr<CBatchRename> dialog;

    // The selection order gives positions 0 trip, 1 a.JPG, 2 notes.txt and 3 b.png; the names
    // argument can select another subset.
    explicit RenameDialog(std::vector<std::string> names = {"trip", "a.JPG", "notes.txt",
                                                            "b.png"}) {
        shoot.AddFolder("trip");
        shoot.Add("a.JPG");
        shoot.Add("notes.txt", false);
        shoot.Add("b.png");
        dialog = std::make_unique<CBatchRename>(shoot.Objects(names), *shoot.registry,
                                                shoot.catalog, nullptr);
    }

    // Copies the old and new name of each preview row, in preview order.
    std::vector<std::pair<std::string, std::string>> Rows() const {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const batch::RenameRow& row : dialog->Preview().Rows()) {
            rows.emplace_back(row.from, row.to);
        }
        return rows;
    }
};

using Rows = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST(BatchRename, OpensWithTheDefaultsAndPreviewsTheImages) {
    RenameDialog d;
    CBatchRename& dialog = *d.dialog;
    EXPECT_EQ(dialog.Title(), QStringLiteral("Batch Rename"));
    EXPECT_EQ(dialog.TemplateId(), 331);
    EXPECT_EQ(dialog.PrefixEdit()->text(), QStringLiteral("Image"));
    EXPECT_EQ(dialog.DigitsEdit()->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.SuffixEdit()->text(), QString());
    EXPECT_TRUE(dialog.ScopeButton(RenameScope::ImagesOnly)->isChecked());
    EXPECT_EQ(dialog.ScopeButton(RenameScope::AllFiles)->text(), QStringLiteral("All Files"));
    EXPECT_EQ(dialog.ScopeButton(RenameScope::AllFilesAndFolders)->text(),
              QStringLiteral("All Files and Folders"));
    EXPECT_EQ(dialog.ActionButton()->text(), QStringLiteral("Rename"));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Cancel"));
    // Under the default scope, only the two images are listed, at their positions 1 and 3.
    EXPECT_EQ(d.Rows(), (Rows{{"a.JPG", "Image0001.JPG"}, {"b.png", "Image0003.png"}}));
    const QTreeView* list = dialog.PreviewList();
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Original"));
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(list->columnWidth(0), 150);
    EXPECT_GE(list->columnWidth(1), 120);
    EXPECT_TRUE(dialog.Note()->isHidden());
    // Child widgets can also be found by these object names.
    EXPECT_NE(dialog.findChild<QLineEdit*>(QStringLiteral("edit1085")), nullptr);
    EXPECT_NE(dialog.findChild<QRadioButton*>(QStringLiteral("radio1082")), nullptr);
}

TEST(BatchRename, ThePreviewFollowsEveryChange) {
    struct Case {
        const char* name;
        std::function<void(CBatchRename&)> change;
        Rows rows;
        QString note;
    } cases[] = {
        {"prefix typed",
         [](CBatchRename& d) {
             d.PrefixEdit()->selectAll();
             // selectAll comes first so that typing replaces "Image" instead of adding to it.
             QTest::keyClicks(d.PrefixEdit(), "Rome ");
         },
         {{"a.JPG", "Rome 0001.JPG"}, {"b.png", "Rome 0003.png"}},
         {}},
        {"digits and suffix",
         [](CBatchRename& d) {
             // With one digit, positions 1 and 3 give "1" and "3", and the suffix goes before the
             // extension.
             d.DigitsEdit()->setText("1");
             d.SuffixEdit()->setText(" (day 1)");
         },
         {{"a.JPG", "Image1 (day 1).JPG"}, {"b.png", "Image3 (day 1).png"}},
         {}},
        {"letters in the digits field are refused",
         [](CBatchRename& d) { QTest::keyClicks(d.DigitsEdit(), "x"); },
         {{"a.JPG", "Image0001.JPG"}, {"b.png", "Image0003.png"}},
         {}},
        {"all files and folders",
         [](CBatchRename& d) { d.ScopeButton(RenameScope::AllFilesAndFolders)->click(); },
         {{"trip", "Image0000"},
          {"a.JPG", "Image0001.JPG"},
          {"notes.txt", "Image0002.txt"},
          {"b.png", "Image0003.png"}},
         {}},
        {"a slash",
         [](CBatchRename& d) { d.PrefixEdit()->setText("2024/"); },
         {{"a.JPG", "2024/0001.JPG"}, {"b.png", "2024/0003.png"}},
         QString::fromUtf8(batch::kSeparatorInName)},
        {"no prefix or suffix",
         [](CBatchRename& d) { d.PrefixEdit()->clear(); },
         {{"a.JPG", "0001.JPG"}, {"b.png", "0003.png"}},
         QString::fromUtf8(batch::kNoPatternText)},
    };
    // Each case starts from a new dialog so changes do not carry over. An unusable pattern still
    // shows its rows, with the reason in the note, and the note is hidden exactly when it is
    // empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenameDialog d;
        c.change(*d.dialog);
        d.dialog->RebuildPreview(); // what the zero timer does after the last keystroke
        EXPECT_EQ(d.Rows(), c.rows);
        EXPECT_EQ(d.dialog->Note()->text(), c.note);
        EXPECT_EQ(d.dialog->Note()->isHidden(), c.note.isEmpty());
    }
}

TEST(BatchRename, RenamesAfterTheQuestionAndClosesWhenTheWorkerEnds) {
    RenameDialog d;
    d.ui.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    // Exec runs the dialog modally, calls the lambda from inside its loop and returns the dialog's
    // result.
    const int result = BatchUi::Exec(*d.dialog, [&] { d.dialog->ActionButton()->click(); });

    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_EQ(d.ui.boxes->Shown().size(), 1u) << "the question, and no summary: all went well";
    EXPECT_EQ(d.ui.boxes->Shown()[0].text, "Are you sure you want to rename these files?");
    EXPECT_EQ(d.ui.boxes->Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(d.shoot.NamesOnDisk(),
              (std::vector<std::string>{"Image0001.JPG", "Image0003.png", "notes.txt", "trip"}));
    // The bar counts all four selected items, including the folder and the text file, which keep
    // their names.
    EXPECT_EQ(d.dialog->Progress()->maximum(), 4);
    EXPECT_EQ(d.dialog->Progress()->value(), 4);
    EXPECT_EQ(d.dialog->Count()->text(), QStringLiteral("4 of 4"));
    EXPECT_EQ(d.dialog->PleaseWait()->text(), QStringLiteral("Renaming - Please Wait..."));
    // Once the run has started, the options page and the Rename button are hidden.
    EXPECT_TRUE(d.dialog->OptionsPage()->isHidden());
    EXPECT_TRUE(d.dialog->ActionButton()->isHidden());
    EXPECT_EQ(d.shoot.CatalogueAgainstDisk(), "");
}

TEST(BatchRename, NoOrABadPatternRenamesNothingAndTakenNamesAreAnnounced) {
    RenameDialog d;
    // The file is added after the dialog was built; RebuildPreview finds that the name for
    // position 1 now belongs to it.
    d.shoot.Add("Image0001.JPG", true, "another photo");
    d.dialog->RebuildPreview();
    const std::string note =
        "1 of the new names belong to other files, which are never replaced; those items will "
        "keep their present names.";
    EXPECT_EQ(d.dialog->Note()->text().toStdString(), note);

    d.ui.boxes->QueueAnswer(platform::MessageBoxAnswer::No);
    d.dialog->ActionButton()->click();
    ASSERT_EQ(d.ui.boxes->Shown().size(), 1u);
    // The note about taken names is placed before the question.
    EXPECT_EQ(d.ui.boxes->Shown()[0].text,
              note + "\n\nAre you sure you want to rename these files?");
    // Answering No leaves the dialog on its options page with nothing started.
    EXPECT_FALSE(d.dialog->IsRunning());
    EXPECT_FALSE(d.dialog->OptionsPage()->isHidden());

    // ".hidden" starts with a dot, so it is refused with kLeadingDot before any question, and only
    // one more box is shown.
    d.dialog->PrefixEdit()->setText(".hidden");
    d.dialog->ActionButton()->click();
    ASSERT_EQ(d.ui.boxes->Shown().size(), 2u);
    EXPECT_EQ(d.ui.boxes->Shown()[1].text, batch::kLeadingDot) << "refused before any question";
    EXPECT_EQ(d.shoot.NamesOnDisk(),
              (std::vector<std::string>{"Image0001.JPG", "a.JPG", "b.png", "notes.txt", "trip"}));
    EXPECT_EQ(testsupport::ReadFile(d.shoot.folder + "/Image0001.JPG"), "another photo");
}

TEST(BatchRename, CancelDuringTheRunStopsBetweenItems) {
    BatchUi ui;
    Shoot s;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("IMG_" + std::to_string(1000 + i) + ".JPG");
        s.Add(names.back());
    }
    CBatchRename dialog(s.Objects(names), *s.registry, s.catalog, nullptr);
    // Cancel as soon as the first item is reported.
    QObject::connect(dialog.Progress(), &QProgressBar::valueChanged, &dialog, [&](int value) {
        if (value > 0 && dialog.CancelButton()->isEnabled()) {
            dialog.CancelButton()->click();
        }
    });
    ui.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    const int result = BatchUi::Exec(dialog, [&] { dialog.ActionButton()->click(); });

    EXPECT_EQ(result, QDialog::Accepted) << "the worker closes the dialog";
    EXPECT_FALSE(dialog.CancelButton()->isEnabled());
    // Gives the expected new names by position. At least the first reported item must have been
    // renamed.
    const std::size_t done = s.DoneOrUntouched(names, [](std::size_t i) {
        char renamed[48];
        std::snprintf(renamed, sizeof renamed, "Image%04zu.JPG", i);
        return std::string(renamed);
    });
    EXPECT_GE(done, 1u);
    EXPECT_EQ(s.CatalogueAgainstDisk(), "");
}

TEST(BatchRename, TheEntryPointTakesTheSelectionTable) {
    BatchUi ui;
    Shoot s;
    s.Add("a.jpg");
    s.Add("b.jpg");
    // b is added before a, and that order sets the numbering.
    CFileObjectRefTable selection;
    for (const CFileObjectPtr& item : s.Objects({"b.jpg", "a.jpg"})) {
        selection.Add(item);
    }
    ui.boxes->QueueAnswer(platform::MessageBoxAnswer::Yes);
    // Runs once the modal loop is going: it finds the dialog by its object name and clicks the
    // button named button1, which, with the queued Yes, starts the rename.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(top);
                dialog != nullptr && dialog->objectName() == QStringLiteral("BatchRename")) {
                dialog->findChild<QPushButton*>(QStringLiteral("button1"))->click();
            }
        }
    });
    EXPECT_EQ(batchui::RunBatchRename(nullptr, selection, *s.registry), QDialog::Accepted);
    EXPECT_EQ(testsupport::ReadFile(s.folder + "/Image0000.jpg"), "bytes of b.jpg")
        << "numbered in selection order";
    EXPECT_EQ(testsupport::ReadFile(s.folder + "/Image0001.jpg"), "bytes of a.jpg");
}

TEST(BatchRename, LooksThemedAtEveryRatio) {
    RenameDialog d;
    // The dialog is rendered at device pixel ratios 1 and 2. The sampled points are in logical
    // pixels, 3 from the top and bottom edges and 6 from the left edge.
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = Render(*d.dialog, ratio);
        EXPECT_EQ(At(image, d.dialog->width() / 2, 3), 0x4B4B4Bu) << "the title band";
        EXPECT_EQ(At(image, d.dialog->width() / 2, d.dialog->height() - 3), 0x4B4B4Bu);
        EXPECT_EQ(At(image, 6, d.dialog->height() / 2), 0xFAFAFAu) << "the body";
    }
}
