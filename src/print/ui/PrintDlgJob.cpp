// CPrintDlg: Print, the print thread and the end of the job.

#include "print/ui/PrintDlg.h"

#include "print/Strings.h"
#include "print/ui/CupsPrintTarget.h"
#include "print/ui/PrintProgressDlg.h"
#include "print/ui/PrinterDevice.h"

#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>

namespace print {

namespace {

// The unreadable-files message names at most this many photos.
constexpr std::size_t kNamesListed = 10;

// The heading is singular for one file and plural otherwise, and only file names are listed, not
// folders. For 13 files, the first 10 names appear, followed by "… and 3 more".
std::string UnreadableMessage(const std::vector<std::string>& files) {
    std::string text = files.size() == 1
                           ? "This photo could not be opened and was left out of the print:\n"
                           : "These photos could not be opened and were left out of the print:\n";
    for (std::size_t i = 0; i < files.size() && i < kNamesListed; ++i) {
        text += '\n';
        text += QFileInfo(QString::fromStdString(files[i])).fileName().toStdString();
    }
    if (files.size() > kNamesListed) {
        text += "\n… and ";
        text += std::to_string(files.size() - kNamesListed);
        text += " more";
    }
    return text;
}

} // namespace

// A second Print while a job runs is ignored. The preview timer and renderer are stopped before
// the job starts. The cancel flag is cleared, because an earlier Cancel or close may have left it
// raised.
void CPrintDlg::OnPrint() {
    ORVANTA_ASSERT_UI_THREAD();
    if (IsPrinting()) {
        return;
    }
    m_previewTimer.stop();
    m_cache.Stop();
    m_cancel = false;

    // The request is a snapshot taken at the moment Print is pressed: later changes to the model
    // or the check boxes do not reach the running job.
    PrintJobRequest request;
    request.files = m_model.Files();
    request.copies = m_model.Copies();
    request.format = m_model.WorkingFormat();
    request.geometry = m_geometry;
    request.cropToFit = m_cropToFit->isChecked();
    request.rotateToFit = m_rotateToFit->isChecked();

    // The job's own printer with the settings the preview was made for; it
    // belongs to the print thread from here on.
    const std::string name = SelectedPrinter();
    // When OpenPrinter returns null, no record is applied and the target is built with a null
    // printer.
    std::unique_ptr<QPrinter> printer = OpenPrinter(name);
    if (printer) {
        if (const PrinterSettingsRecord* record = CurrentSettings()) {
            ApplyRecord(*printer, *record);
        }
    }
    auto target = std::make_unique<CupsPrintTarget>(name, std::move(printer), m_geometry);

    // The progress dialog's Cancel runs OnCancel. The print dialog hides, and the progress window
    // is centred on the hidden dialog's geometry.
    m_progress = new CPrintProgressDlg(this, [this] { OnCancel(); });
    hide();
    m_progress->show();
    const QRect centre = m_progress->frameGeometry();
    m_progress->move(geometry().center() - QPoint(centre.width() / 2, centre.height() / 2));

    // Only handles and the request go to the thread, so it touches no widget; the progress window
    // and the dialog are reached only through messages.
    const platform::WindowHandle progressWindow = m_progress->Handle();
    const platform::WindowHandle self = m_handle;
    m_printThread = std::thread([this, request = std::move(request), target = std::move(target),
                                 progressWindow, self]() mutable {
        // Sent, not posted: the thread goes on once the dialog shows the
        // picture, so a Cancel pressed on what is shown stops before the next.
        auto report = [progressWindow](const std::string& path, int n, int total) {
            platform::SendMessage(
                progressWindow, kMsgPrintProgress, 0, 0,
                std::make_shared<PrintProgressInfo>(PrintProgressInfo{path, n, total}));
        };
        auto result =
            std::make_shared<PrintJobResult>(RunPrintJob(request, *target, m_cancel, report));
        // The target, and with it the printer, is released on the print thread before the done
        // message is posted.
        target.reset();
        platform::PostMessage(self, kMsgPrintDone, 0, 0, std::move(result));
    });
}

// Draining delivers kMsgPrintDone, whose handler joins the thread, and that is what makes
// IsPrinting false. The 20 ms sleep keeps the loop from spinning while the job is still running.
void CPrintDlg::WaitForPrintJob() {
    ORVANTA_ASSERT_UI_THREAD();
    while (IsPrinting()) {
        platform::MessageLoop::Instance().DrainPending();
        if (IsPrinting()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

void CPrintDlg::OnJobDone(const PrintJobResult& result) {
    ORVANTA_ASSERT_UI_THREAD();
    // Joining first makes IsPrinting false for the rest of this method and for the handlers it
    // triggers.
    if (m_printThread.joinable()) {
        m_printThread.join();
    }
    m_lastResult = result;
    if (m_progress) {
        m_progress->hide();
        // deleteLater rather than delete, because this handler can run while the progress window's
        // own events are still being processed.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // A cancelled job, or a close requested during the job, always ends with Rejected, even if the
    // job itself finished.
    if (result.status == PrintJobStatus::Cancelled || m_closeAfterJob) {
        done(QDialog::Rejected);
        return;
    }
    if (result.status == PrintJobStatus::Failed) {
        // Back to the dialog, so another printer or setting can be tried.
        show();
        platform::ShowMessageBox(
            result.error.empty() ? "The photos could not be printed." : result.error,
            platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning, kPrintDlgTitle);
        m_print->setEnabled(true);
        // OnPrint stopped the renderer, so the preview has to be laid out again.
        RestartPreviewTimer();
        return;
    }
    // On success, skipped photos are reported first, then the placement is saved and the dialog
    // returns Accepted.
    ReportJobProblems(result);
    StorePlacement();
    done(QDialog::Accepted);
}

void CPrintDlg::ReportJobProblems(const PrintJobResult& result) {
    if (result.unreadable.empty()) {
        return;
    }
    platform::ShowMessageBox(UnreadableMessage(result.unreadable), platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Warning, kPrintDlgTitle);
}

} // namespace print
