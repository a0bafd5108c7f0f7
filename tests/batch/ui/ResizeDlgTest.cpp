/*
 * Tests the batch resize dialog on a folder holding two encoded pictures and a text file. It
 * checks the texts and defaults the dialog opens with, and the examples that follow each edit. It
 * checks that bad options are refused through a scripted message box, that a real run reports the
 * source that got no copy, and that cancelling closes the dialog. Each test builds its own
 * ResizeDialog. Its BatchUi member is declared first, so the offscreen application, the Qt
 * platform and the message box script exist before the dialog is made.
 */
#include "batch/ui/ResizeDlg.h"

#include "batch/Strings.h"
#include "batch/ui/BatchTools.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"

#include "BatchFixture.h"
#include "BatchUiTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using batchtest::Shoot;

namespace {

// Two pictures (the catalogue knows the first one's size) and a text file.
struct ResizeDialog {
    BatchUi ui;
    Shoot shoot;
    std::unique_ptr<CResizeDlg> dialog;

    // Objects is given notes.txt first, so wide.jpg is items[1]. Only that record gets a size,
    // which is the size the dialog's example is worked from.
    ResizeDialog() {
        Picture("wide.jpg", 1200, 900);
        Picture("tall.png", 300, 500);
        shoot.Add("notes.txt", false);
        std::vector<CFileObjectPtr> items = shoot.Objects({"notes.txt", "wide.jpg", "tall.png"});
        items[1]->width = 1200;
        items[1]->height = 900;
        dialog = std::make_unique<CResizeDlg>(items, nullptr);
    }

    // Encodes a blank 24-bit image in the format chosen by the extension, so the file on disk
    // really decodes as a picture. An ASSERT in this void helper only returns from the helper, not
    // from the calling test.
    void Picture(const std::string& name, std::uint32_t w, std::uint32_t h) {
        CxImage image(w, h, 24);
        std::vector<std::uint8_t> bytes;
        const int type = name.ends_with(".png") ? imaging::kFormatPng : imaging::kFormatJpg;
        ASSERT_TRUE(image.Encode(bytes, type));
        shoot.Add(name, true, std::string(bytes.begin(), bytes.end()));
    }
};

// Matches the whole text, after UTF-8 conversion, against every descendant QLabel, not only direct
// children.
bool HasLabel(const QWidget& dialog, const char* text) {
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8(text)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Sources drops notes.txt and keeps the selection order. The size example scales the longer side
// to 800: 1200 becomes 800, and 900 × 800 / 1200 gives 600. At 2000 the picture is already
// smaller, so no copy is promised. The name example is built from the first picture's stem, the
// append text and the extension.
TEST(ResizeDlg, OpensWithTheDesignTextsAndOnlyThePictures) {
    ResizeDialog d;
    CResizeDlg& dialog = *d.dialog;
    EXPECT_EQ(dialog.Title(), QStringLiteral("Batch Resize"));
    EXPECT_EQ(dialog.TemplateId(), 332);
    EXPECT_EQ(dialog.SizeEdit()->text(), QStringLiteral("800"));
    EXPECT_EQ(dialog.AppendEdit()->text(), QStringLiteral("_resized"));
    EXPECT_EQ(dialog.SizeEdit()->objectName(), QStringLiteral("edit1094"));
    EXPECT_EQ(dialog.AppendEdit()->objectName(), QStringLiteral("edit1095"));
    for (const char* text :
         {batch::kResizeIntro, batch::kAppendIntro, batch::kSizeLabel, batch::kAppendLabel}) {
        EXPECT_TRUE(HasLabel(dialog, text)) << text;
    }
    EXPECT_EQ(dialog.ActionButton()->text(), QStringLiteral("Resize"));
    EXPECT_EQ(dialog.Sources(), (std::vector<std::string>{d.shoot.folder + "/wide.jpg",
                                                          d.shoot.folder + "/tall.png"}));
    EXPECT_EQ(dialog.SizeExample()->text(), QStringLiteral("1200 × 900 becomes 800 × 600"));
    EXPECT_EQ(dialog.NameExample()->text(),
              QStringLiteral("Copies are named like wide_resized.jpg"));
    dialog.SizeEdit()->setText("2000");
    EXPECT_EQ(dialog.SizeExample()->text(), QStringLiteral("1200 × 900 already fits: no copy"));
    dialog.AppendEdit()->setText("-mail");
    EXPECT_EQ(dialog.NameExample()->text(), QStringLiteral("Copies are named like wide-mail.jpg"));
}

// Each case gets a fresh fixture so Shown holds only that case's box. An empty size is refused
// like 9. When both fields are bad, as with "5" and "", the append message is the one shown. In
// every case the options page stays visible, nothing runs and no copy is written.
TEST(ResizeDlg, UnusableOptionsAreRefusedBeforeAnythingStarts) {
    struct Case {
        const char* size;
        const char* append;
        const char* message;
    } cases[] = {
        {"9", "_resized", "Please specify a maximum size of at least 10px."},
        {"", "_resized", "Please specify a maximum size of at least 10px."},
        {"800", "", "Please specify a string to append to the resized files."},
        {"5", "", "Please specify a string to append to the resized files."},
        {"800", "/../x", batch::kSeparatorInAppend},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ResizeDialog d;
        d.dialog->SizeEdit()->setText(c.size);
        d.dialog->AppendEdit()->setText(c.append);
        d.dialog->ActionButton()->click();
        ASSERT_EQ(d.ui.boxes->Shown().size(), 1u);
        EXPECT_EQ(d.ui.boxes->Shown()[0].text, c.message);
        EXPECT_FALSE(d.dialog->IsRunning());
        EXPECT_FALSE(d.dialog->OptionsPage()->isHidden());
        EXPECT_FALSE(fs::exists(d.shoot.folder + "/wide_resized.jpg"));
    }
}

// At size 400, the 1200 × 900 picture becomes 400 × 300. The deleted tall.png still counts toward
// the progress maximum of 2. It is reported once, in a single warning that lists the file name and
// the reason.
TEST(ResizeDlg, ResizesThenTellsWhatGotNoCopy) {
    ResizeDialog d;
    d.dialog->SizeEdit()->setText("400");
    fs::remove(d.shoot.folder + "/tall.png"); // gone after it was selected
    // Clicking from inside exec() lets the worker's posted messages reach the dialog while its
    // event loop runs.
    const int result = BatchUi::Exec(*d.dialog, [&] { d.dialog->ActionButton()->click(); });

    EXPECT_EQ(result, QDialog::Accepted);
    CxImage copy;
    ASSERT_TRUE(copy.LoadFile(d.shoot.folder + "/wide_resized.jpg"));
    EXPECT_EQ(copy.Width(), 400u);
    EXPECT_EQ(copy.Height(), 300u);
    EXPECT_EQ(d.dialog->PleaseWait()->text(), QStringLiteral("Resizing.  Please wait..."));
    EXPECT_EQ(d.dialog->Progress()->maximum(), 2);
    ASSERT_EQ(d.ui.boxes->Shown().size(), 1u);
    EXPECT_EQ(d.ui.boxes->Shown()[0].text,
              "1 picture got no copy:\n\ntall.png: it is no longer there");
    EXPECT_EQ(d.ui.boxes->Shown()[0].icon, platform::MessageBoxIcon::Warning);
}

// Cancel before any run rejects the dialog and writes nothing. RunBatchResize on a selection with
// no picture returns 0 after one message box, with no parent window.
TEST(ResizeDlg, CancelWithNothingRunningClosesAndASelectionWithoutPicturesGetsAMessage) {
    ResizeDialog d;
    const int result = BatchUi::Exec(*d.dialog, [&] { d.dialog->CancelButton()->click(); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(fs::exists(d.shoot.folder + "/wide_resized.jpg"));

    CFileObjectRefTable notes;
    notes.Add(d.shoot.Objects({"notes.txt"})[0]);
    EXPECT_EQ(batchui::RunBatchResize(nullptr, notes), 0);
    ASSERT_EQ(d.ui.boxes->Shown().size(), 1u);
    EXPECT_EQ(d.ui.boxes->Shown()[0].text, "None of the selected items is a picture.");
}
