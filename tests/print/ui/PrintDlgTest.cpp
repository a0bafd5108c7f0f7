/*
 * Drives the print dialog end to end against a private print scheduler. The tests cover when it
 * refuses to open, the printer labels, the layout list, page navigation, stored options and window
 * placement, saved per-printer settings, printing with progress and cancellation, and a printer
 * removed while the dialog is open. Each test gets a Letter PDF queue named after it, seven
 * striped 300 × 200 photos, that queue saved as the last used printer, and a presenter that
 * records message boxes instead of showing them. Controls are found by object names built from a
 * kind and a numeric id. Previews are painted, waited on and painted again, because the first
 * paint only asks for the pictures.
 */
#include "print/ui/PrintDlg.h"

#include "print/CupsJobs.h"
#include "print/PrintSettings.h"
#include "print/PrinterSettingsRecord.h"
#include "print/ui/LayoutList.h"
#include "print/ui/PrintCommand.h"
#include "print/ui/PrintPreviewWnd.h"
#include "print/ui/PrintProgressDlg.h"
#include "print/ui/PrinterDevice.h"

#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "widgets/ProgramImages.h"

#include "PdfPages.h"
#include "PrintTestPictures.h"
#include "PrivateCupsd.h"
#include "TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using print::CPrintDlg;

namespace {

// Finds a control by an object name such as "static1064". When none exists it records a test
// failure and returns null.
template <class T> T* Control(const QWidget& dialog, const char* kind, int id) {
    auto* control = dialog.findChild<T*>(QString::fromLatin1(kind) + QString::number(id));
    EXPECT_NE(control, nullptr) << kind << id;
    return control;
}

// Yields an empty string for a missing label, so the comparison fails instead of dereferencing
// null.
QString Text(const QWidget& dialog, int id) {
    const QLabel* label = Control<QLabel>(dialog, "static", id);
    return label ? label->text() : QString();
}

class PrintDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_cupsd.Ok()) << m_cupsd.Error();
        // Points the CUPS client library at the private scheduler.
        cupsSetServer(m_cupsd.Socket().c_str());
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_letter = test + "_Letter";
        ASSERT_TRUE(m_cupsd.AddPdfQueue(m_letter));
        // Makes Letter the queue's default page size, which the dialog then shows as the paper.
        ASSERT_TRUE(m_cupsd.Command("lpadmin -p " + m_letter + " -o PageSize=Letter"));
        // Message boxes go to the scripted presenter, which records each box's text, caption and
        // icon for the tests.
        platform::SetMessageBoxPresenter(m_boxes);
        for (int i = 0; i < 7; ++i) {
            const std::string path = Path("photo" + std::to_string(i) + ".png");
            ASSERT_TRUE(printtest::WritePicture(printtest::StripedPicture(300, 200), path));
            m_files.push_back(path);
        }
        // Saving the queue as the last used printer makes the dialog select it when it opens.
        print::SaveLastUsedPrinter(Settings(), m_letter);
    }

    void TearDown() override {
        platform::SetMessageBoxPresenter(nullptr);
        // One test points the library at a socket with no scheduler behind it, so the server is
        // set back here for the next test.
        cupsSetServer(m_cupsd.Socket().c_str());
    }

    std::string Path(const std::string& name) const { return m_home.Temp() + "/" + name; }
    platform::SettingsStore& Settings() const { return platform::AppSettings(); }

    // Opens a dialog on the photos and waits for its first preview.
    std::unique_ptr<CPrintDlg> OpenDialog(std::vector<std::string> files) {
        auto dialog = std::make_unique<CPrintDlg>();
        dialog->SetFiles(std::move(files));
        if (!dialog->Open()) {
            return nullptr;
        }
        // The dialog is sized, shown and given one pass of events, so its widgets are laid out
        // before the preview is built.
        dialog->resize(1000, 700);
        dialog->show();
        QApplication::processEvents();
        // Builds the preview now, without waiting for its timer.
        dialog->FlushPreviewTimer();
        RenderPreview(*dialog);
        return dialog;
    }

    // Paints the preview (which asks for the page's pictures), waits for
    // them and paints again.
    static QImage RenderPreview(CPrintDlg& dialog) {
        // This first grab's image is discarded. Only the grab after WaitForPreview contains the
        // loaded pictures.
        dialog.Preview()->grab();
        dialog.WaitForPreview();
        return dialog.Preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    testsupport::PrivateCupsd& m_cupsd = testsupport::SharedCupsd();
    testsupport::ScopedTestHome m_home;
    std::shared_ptr<platform::ScriptedMessageBoxes> m_boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    std::string m_letter;
    std::vector<std::string> m_files;
};

} // namespace

TEST_F(PrintDlgTest, DoesNotOpenWithoutPhotosOrPrinters) {
    CPrintDlg empty;
    EXPECT_FALSE(empty.Open());
    // Three boxes are expected, in this order: the dialog opened with no files, the print command
    // given no files, and the dialog with files but no reachable scheduler.
    EXPECT_EQ(print::RunPrintCommand(nullptr, {}), QDialog::Rejected);

    // No scheduler listens on this path, so no printer can be found.
    cupsSetServer((m_home.Temp() + "/no-scheduler.sock").c_str());
    CPrintDlg noPrinter;
    noPrinter.SetFiles(m_files);
    EXPECT_FALSE(noPrinter.Open());

    const auto shown = m_boxes->Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "CPrintDlg not initialized properly.");
    EXPECT_EQ(shown[1].text, "Please select images for printing.");
    EXPECT_EQ(shown[1].caption, "Orvanta");
    EXPECT_EQ(shown[2].text,
              "Orvanta didn't find a printer. Please check the printer settings and try again.");
    EXPECT_EQ(shown[2].caption, "Orvanta - Print");
    EXPECT_EQ(shown[2].icon, platform::MessageBoxIcon::Warning);
}

TEST_F(PrintDlgTest, LetterPrinterOffersEveryLayoutAndPreviewsTheFirstPage) {
    auto dialog = OpenDialog(m_files);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->SelectedPrinter(), m_letter);
    // Label 1064 shows the paper, 1065 the orientation and 1063 the printer's status.
    EXPECT_EQ(Text(*dialog, 1064), "Letter");
    EXPECT_EQ(Text(*dialog, 1065), "Portrait");
    EXPECT_EQ(Text(*dialog, 1063), "Ready");
    auto* list = Control<print::CLayoutListCtrl>(*dialog, "list", 1012);
    ASSERT_TRUE(list);
    // The list holds seven layouts, and the first one starts selected.
    EXPECT_EQ(list->count(), 7);
    EXPECT_EQ(list->currentRow(), 0);
    // Every format's icon must exist among the program images at 75 × 93.
    for (const print::CPrintFormat& format : print::PrintFormats()) {
        const QString icon = QStringLiteral("print_layout_%1.png").arg(format.iconId);
        EXPECT_EQ(widgets::ProgramImageSize(icon), QSize(75, 93)) << icon.toStdString();
    }
    // Label 1002 is the page counter. Seven photos at three per page make three pages.
    EXPECT_EQ(Text(*dialog, 1002), "1 of 3");

    const QImage preview = RenderPreview(*dialog);
    const print::PreviewLayout& layout = dialog->Preview()->Layout();
    ASSERT_EQ(layout.cells.size(), 3u);
    EXPECT_FALSE(dialog->Preview()->ShowedPaginationText());
    // Every cell of page 1 shows its photo turned to stand upright: red on top.
    for (const print::PrintRect& c : layout.cells) {
        // Samples at 30% and 70% of each cell's height, offset by the paper's position in the
        // preview. A turned photo's red band covers 10 to 50% of the height and its blue band 50
        // to 90%.
        const QPoint upper(layout.paper.left + (c.left + c.right) / 2,
                           layout.paper.top + c.top + c.Height() * 3 / 10);
        const QPoint lower(layout.paper.left + (c.left + c.right) / 2,
                           layout.paper.top + c.top + c.Height() * 7 / 10);
        const bool landscapeCell = c.Width() > c.Height();
        // A landscape cell holds the 3:2 photo upright, so its red and blue sit side by side and
        // the sample points do not apply.
        if (landscapeCell) {
            continue;
        }
        EXPECT_EQ(QColor(preview.pixel(upper)), QColor(Qt::red));
        EXPECT_EQ(QColor(preview.pixel(lower)), QColor(Qt::blue));
    }
    // A point two pixels inside the paper's corner lies outside every cell and must be white.
    EXPECT_EQ(QColor(preview.pixel(layout.paper.left + 2, layout.paper.top + 2)),
              QColor(Qt::white));
}

TEST_F(PrintDlgTest, PagesCopiesAndLayoutsMoveThePreview) {
    auto dialog = OpenDialog(m_files);
    ASSERT_TRUE(dialog);
    auto* next = Control<QToolButton>(*dialog, "button", 1006);
    auto* previous = Control<QToolButton>(*dialog, "button", 1000);
    auto* last = Control<QToolButton>(*dialog, "button", 1001);
    auto* first = Control<QToolButton>(*dialog, "button", 1004);
    // On page 1, Previous is disabled, and on the last page Next is disabled.
    EXPECT_FALSE(previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(Text(*dialog, 1002), "2 of 3");
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(Text(*dialog, 1002), "3 of 3");
    EXPECT_FALSE(next->isEnabled());

    auto* copies = Control<QSpinBox>(*dialog, "spin", 1011);
    // Two copies make 14 pictures, which at three per page is five pages. The current page stays
    // at 3.
    copies->stepUp();
    EXPECT_EQ(Text(*dialog, 1002), "3 of 5");
    copies->stepDown();
    // The second step would go below one, and the spin box stops at one.
    copies->stepDown();
    EXPECT_EQ(copies->value(), 1) << "never below one";
    EXPECT_EQ(Text(*dialog, 1002), "3 of 3");
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(Text(*dialog, 1002), "1 of 3");

    auto* list = Control<print::CLayoutListCtrl>(*dialog, "list", 1012);
    list->setCurrentRow(3); // wallet prints, nine to a page
    // Nine cells hold all seven photos on one page, and the model records the newly selected
    // format.
    EXPECT_EQ(Text(*dialog, 1002), "1 of 1");
    EXPECT_EQ(dialog->Model().LastSelectedFormat(), 3);
    // Flushes and renders, so the preview's cells come from the new format before they are
    // counted.
    dialog->FlushPreviewTimer();
    RenderPreview(*dialog);
    EXPECT_EQ(dialog->Preview()->Layout().cells.size(), 9u);
}

TEST_F(PrintDlgTest, OptionsAreStoredAtOnceAndPlacementOnCancel) {
    auto dialog = OpenDialog(m_files);
    ASSERT_TRUE(dialog);
    // Check box 1089 writes IsCroppedToFit and 1054 writes ShowPrinterMargin, each as soon as it
    // is clicked. The untouched rotate option has no key at all.
    Control<QCheckBox>(*dialog, "check", 1089)->click();
    Control<QCheckBox>(*dialog, "check", 1054)->click();
    EXPECT_EQ(Settings().GetInt("LocalPrint", "IsCroppedToFit", -1), 0);
    EXPECT_EQ(Settings().GetInt("LocalPrint", "ShowPrinterMargin", -1), 1);
    EXPECT_EQ(Settings().GetInt("LocalPrint", "IsRotateToFit", -1), -1) << "untouched";
    Control<print::CLayoutListCtrl>(*dialog, "list", 1012)->setCurrentRow(2);
    dialog->move(33, 44);
    // Button 1008 rejects and hides the dialog. Only then are the layout, the width and the left
    // edge found in the settings.
    QTest::mouseClick(Control<QPushButton>(*dialog, "button", 1008), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Settings().GetInt("LocalPrint", "LastSelectedFormat", -1), 2);
    EXPECT_EQ(Settings().GetInt("LocalPrint", "Width", -1), 1000);
    // Compared with the dialog's actual geometry rather than the 33 it was moved to.
    EXPECT_EQ(Settings().GetInt("LocalPrint", "Left", -1), dialog->geometry().left());

    // A new dialog reads the stored layout and both check boxes back.
    auto again = OpenDialog(m_files);
    ASSERT_TRUE(again);
    EXPECT_EQ(Control<print::CLayoutListCtrl>(*again, "list", 1012)->currentRow(), 2);
    EXPECT_FALSE(Control<QCheckBox>(*again, "check", 1089)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*again, "check", 1054)->isChecked());
}

TEST_F(PrintDlgTest, ChangedSettingsAreRememberedPerPrinter) {
    const std::string other = m_letter + "_Other";
    ASSERT_TRUE(m_cupsd.AddPdfQueue(other));
    {
        auto dialog = OpenDialog(m_files);
        ASSERT_TRUE(dialog);
        // What the driver's dialog hands back: landscape Letter.
        auto printer = print::OpenPrinter(m_letter);
        ASSERT_TRUE(printer);
        print::PrinterSettingsRecord record = print::RecordFromPrinter(*printer);
        record.orientation = print::kOrientationLandscape;
        record.pageSizeKey = "Letter";
        print::ApplyRecord(*printer, record);
        // Hands over the landscape Letter printer as the confirmed settings. The orientation
        // label, the working format's 11 in paper width and the preview's paper all change
        // together.
        dialog->SettingsConfirmed(*printer);
        EXPECT_EQ(Text(*dialog, 1065), "Landscape");
        EXPECT_EQ(dialog->Model().WorkingFormat().paperWidth, 11);
        EXPECT_EQ(dialog->Preview()->Layout().paper.Width() >
                      dialog->Preview()->Layout().paper.Height(),
                  true)
            << "the preview's paper lies on its side at once";
    }
    // Once the dialog is gone, the printer's section holds a full-size record and the queue is the
    // last used printer.
    const std::string section = print::PrinterSection(m_letter);
    EXPECT_EQ(Settings().GetString("LocalPrint", "LastUsedPrinter"), m_letter);
    EXPECT_EQ(Settings().GetInt(section, "SizeOfDevMode", 0), static_cast<int>(print::kRecordSize));

    // Next time, by a name in other letters' case, the saved settings come back.
    print::SaveLastUsedPrinter(Settings(),
                               QString::fromStdString(m_letter).toUpper().toStdString());
    auto dialog = OpenDialog(m_files);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->SelectedPrinter(), m_letter);
    EXPECT_EQ(Text(*dialog, 1065), "Landscape");
    EXPECT_EQ(Text(*dialog, 1064), "Letter");
}

// Each damaged record must leave the dialog on Portrait. A last used printer that no longer exists
// falls back to the scheduler's default.
TEST_F(PrintDlgTest, DamagedSavedSettingsAndAMissingLastPrinterAreIgnored) {
    const std::string section = print::PrinterSection(m_letter);
    struct Stored {
        const char* name;
        int size;
        std::vector<std::uint8_t> bytes;
    };
    print::PrinterSettingsRecord landscape;
    landscape.orientation = print::kOrientationLandscape;
    landscape.pageSizeKey = "Letter";
    auto good = print::SerializeRecord(landscape);
    auto garbage = good;
    garbage[10] = 9; // orientation out of range
    // Three ways a saved record can be bad: the stored size differs from the record size, the
    // bytes are the right size but invalid, or fewer bytes are stored than the size claims.
    const Stored stored[] = {
        {"record of another size",
         static_cast<int>(good.size()) - 4,
         {good.begin(), good.end() - 4}},
        {"garbage of the right size", static_cast<int>(good.size()), garbage},
        {"size saying more than is stored",
         static_cast<int>(good.size()),
         {good.begin(), good.begin() + 9}},
    };
    for (const Stored& s : stored) {
        Settings().WriteInt(section, "SizeOfDevMode", s.size);
        // The size is written on its own, separately from the bytes, so the two can disagree.
        Settings().WriteBinary(section, "DevMode", s.bytes);
        auto dialog = OpenDialog(m_files);
        ASSERT_TRUE(dialog) << s.name;
        EXPECT_EQ(Text(*dialog, 1065), "Portrait") << s.name;
    }

    // Making the queue the scheduler's default gives the fallback a known answer.
    ASSERT_TRUE(m_cupsd.Command("lpadmin -d " + m_letter));
    print::SaveLastUsedPrinter(Settings(), "Printer_That_Was_Removed");
    auto dialog = OpenDialog(m_files);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->SelectedPrinter(), m_letter) << "the default printer";
}

TEST_F(PrintDlgTest, UnreadablePhotosShowAsSuchAndPausedPrinterSaysSo) {
    // The queue is disabled with a reason, and the dialog reports it as paused.
    ASSERT_TRUE(m_cupsd.Command("cupsdisable -r 'out for lunch' " + m_letter));
    testsupport::WriteFile(Path("text_named_jpeg.jpg"), "plain text, not a picture");
    auto dialog = OpenDialog({Path("text_named_jpeg.jpg"), Path("deleted.jpg")});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(*dialog, 1063), "The printer is paused.");
    // Layout 1 holds two photos per page, so both unreadable photos share the previewed page.
    Control<print::CLayoutListCtrl>(*dialog, "list", 1012)->setCurrentRow(1);
    dialog->FlushPreviewTimer();
    RenderPreview(*dialog);
    EXPECT_FALSE(dialog->Preview()->ShowedPaginationText())
        << "pictures that cannot be opened are not 'in progress' for ever";
    // Enables the queue again on the shared scheduler.
    ASSERT_TRUE(m_cupsd.Command("cupsenable " + m_letter));
}

TEST_F(PrintDlgTest, PrintShowsProgressAndProducesThePages) {
    auto dialog = OpenDialog(m_files);
    ASSERT_TRUE(dialog);
    // Button 1007 starts printing. The progress window appears and the dialog hides while the job
    // runs.
    QTest::mouseClick(Control<QPushButton>(*dialog, "button", 1007), Qt::LeftButton);
    ASSERT_NE(dialog->ProgressDialog(), nullptr);
    EXPECT_TRUE(dialog->ProgressDialog()->isVisible());
    EXPECT_FALSE(dialog->isVisible()) << "the print dialog steps aside while printing";
    dialog->WaitForPrintJob();
    EXPECT_EQ(dialog->LastJobResult().status, print::PrintJobStatus::Completed);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_TRUE(m_cupsd.WaitUntilQueueEmpty(m_letter));
    // 10 dpi is enough to count the pages: seven photos at three per page make three.
    EXPECT_EQ(printtest::RenderPdf(m_cupsd.OutputPdf(m_letter), 10).size(), 3u);
    EXPECT_TRUE(m_boxes->Shown().empty());
}

TEST_F(PrintDlgTest, ProgressCounterRunsToTheTotal) {
    print::CPrintProgressDlg progress(nullptr, {});
    // Only the file's base name is shown. The count and the total become the bar's value and
    // maximum.
    progress.ShowProgress({"/photos/IMG_0007.JPG", 20, 20});
    EXPECT_EQ(progress.FileNameText(), "IMG_0007.JPG");
    EXPECT_EQ(progress.CounterText(), "20 / 20");
    EXPECT_EQ(progress.BarValue(), 20);
    EXPECT_EQ(progress.BarMaximum(), 20);
}

TEST_F(PrintDlgTest, CancelMidwayCancelsTheJobInTheQueue) {
    // Saved before the dialog opens, so it starts on layout 1, and the four photos make two pages.
    print::SaveLastSelectedFormat(Settings(), 1); // two to a page
    auto dialog = OpenDialog({m_files[0], m_files[1], m_files[2], m_files[3]});
    ASSERT_TRUE(dialog);
    // The job started below is created after this call, so the highest id afterwards belongs to
    // it.
    const int before = print::HighestJobId();
    QTest::mouseClick(Control<QPushButton>(*dialog, "button", 1007), Qt::LeftButton);
    print::CPrintProgressDlg* progress = dialog->ProgressDialog();
    ASSERT_NE(progress, nullptr);
    // The print thread waits until each picture is shown, so pressing Cancel
    // on the third stops the job on its second page.
    while (progress->CounterText() != "3 / 4") {
        platform::MessageLoop::Instance().DrainPending();
        std::this_thread::yield();
    }
    // "button2" is the progress window's Cancel button.
    QTest::mouseClick(progress->findChild<QPushButton*>("button2"), Qt::LeftButton);
    dialog->WaitForPrintJob();
    EXPECT_EQ(dialog->LastJobResult().status, print::PrintJobStatus::Cancelled);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(m_cupsd.WaitUntilQueueEmpty(m_letter));
    const int job = print::HighestJobId();
    EXPECT_GT(job, before);
    // The job must end cancelled in the scheduler and leave no output PDF.
    EXPECT_EQ(print::JobState(m_letter, job), print::kJobCanceled);
    EXPECT_FALSE(std::filesystem::exists(m_cupsd.OutputPdf(m_letter)));
}

TEST_F(PrintDlgTest, PrinterRemovedWhileOpenGivesAClearErrorAndKeepsTheDialog) {
    auto dialog = OpenDialog(m_files);
    ASSERT_TRUE(dialog);
    // The queue disappears only after the dialog has opened, so the failure comes when printing
    // starts. The dialog stays visible and shows one message naming the printer.
    ASSERT_TRUE(m_cupsd.Command("lpadmin -x " + m_letter));
    QTest::mouseClick(Control<QPushButton>(*dialog, "button", 1007), Qt::LeftButton);
    dialog->WaitForPrintJob();
    EXPECT_EQ(dialog->LastJobResult().status, print::PrintJobStatus::Failed);
    EXPECT_TRUE(dialog->isVisible()) << "back to the dialog to choose another printer";
    const auto shown = m_boxes->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(m_letter), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].caption, "Orvanta - Print");
}

TEST_F(PrintDlgTest, ThousandPhotosPaginateAtOnce) {
    std::vector<std::string> files;
    // Cycles the seven photos up to 1000. At three per page that is 334 pages (1000 / 3 rounded
    // up), counted without rendering them.
    for (int i = 0; i < 1000; ++i) {
        files.push_back(m_files[static_cast<std::size_t>(i % 7)]);
    }
    auto dialog = OpenDialog(files);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(*dialog, 1002), "1 of 334");
    QTest::mouseClick(Control<QToolButton>(*dialog, "button", 1001), Qt::LeftButton);
    EXPECT_EQ(Text(*dialog, 1002), "334 of 334");
    RenderPreview(*dialog);
    // Pages are rendered only when shown, so the count stays small despite the 334 pages.
    EXPECT_EQ(dialog->PreviewCache().RenderCount(), 4) << "only the pages shown are rendered";
}
