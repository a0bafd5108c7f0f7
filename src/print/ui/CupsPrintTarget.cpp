/*
 * Sends a print job's pages to a CUPS printer through QPrinter and QPainter, keeping the job held
 * in the scheduler until the whole document is sent. StartDocument sets the hold option and
 * records the highest job id so far. StartPage and DrawPicture then draw through the one painter.
 * EndDocument ends the painter, finds the new job by document name and a newer id, and then
 * releases or cancels it. Errors are stored through Fail, which always returns false.
 */
#include "print/ui/CupsPrintTarget.h"

#include "print/CupsJobs.h"
#include "print/ui/FittedPictureDraw.h"
#include "print/ui/PrinterDevice.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace print {

namespace {

// Keeps the job in the scheduler until it is released or cancelled.
constexpr char kHoldOption[] = "job-hold-until";
// Any hold option already in the printer's options is replaced by this one, so exactly one
// job-hold-until entry is sent.
constexpr char kHoldIndefinitely[] = "indefinite";

} // namespace

CupsPrintTarget::CupsPrintTarget(std::string printerName, std::unique_ptr<QPrinter> printer,
                                 const DeviceGeometry& geometry)
    : m_printer(std::move(printer)), m_geometry(geometry), m_printerName(std::move(printerName)) {}

CupsPrintTarget::~CupsPrintTarget() {
    // A document still open here is ended as cancelled, so its held job is cancelled instead of
    // staying held in the queue.
    if (m_painter.isActive()) {
        EndDocument(true);
    }
}

bool CupsPrintTarget::Fail(std::string error) {
    m_error = std::move(error);
    return false;
}

bool CupsPrintTarget::StartDocument(const std::string& name) {
    if (!m_printer || !PrinterExists(m_printerName)) {
        return Fail("The printer \"" + m_printerName + "\" is not available any more.");
    }
    m_documentName = name;
    m_printer->setDocName(QString::fromStdString(name));
    auto options = JobOptions(*m_printer);
    std::erase_if(options, [](const auto& option) { return option.first == kHoldOption; });
    options.emplace_back(kHoldOption, kHoldIndefinitely);
    SetJobOptions(*m_printer, options);
    // Read before anything is sent, so FindActiveJob can skip jobs that already existed.
    m_highestJobBefore = HighestJobId();
    if (!m_painter.begin(m_printer.get())) {
        return Fail("The printer \"" + m_printerName + "\" could not start the document.");
    }
    // Cells are measured from the printable area's corner; our painter's
    // origin is the paper's corner.
    m_painter.translate(m_geometry.physicalOffsetX, m_geometry.physicalOffsetY);
    m_firstPage = true;
    return true;
}

bool CupsPrintTarget::StartPage() {
    if (!m_painter.isActive()) {
        return Fail("The document was not started.");
    }
    // begin() already opened the first page; only the pages after it need newPage().
    if (m_firstPage) {
        m_firstPage = false;
        return true;
    }
    if (!m_printer->newPage()) {
        return Fail("The printer \"" + m_printerName + "\" could not start a new page.");
    }
    return true;
}

void CupsPrintTarget::DrawPicture(const PrintRect& cell, const FittedPicture& picture) {
    DrawFittedPicture(m_painter, QRectF(cell.left, cell.top, cell.Width(), cell.Height()), picture);
}

bool CupsPrintTarget::EndPage() {
    // Nothing to do here: newPage() and end() close the current page.
    return true;
}

bool CupsPrintTarget::EndDocument(bool cancelled) {
    if (!m_painter.isActive()) {
        // Nothing was sent: returns true if the caller was cancelling anyway, otherwise false with
        // m_error unchanged.
        return cancelled;
    }
    const bool ended = m_painter.end();
    // The engine sends the document from this thread as it ends; its
    // request's status is the thread's last one.
    if (!ended || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        const std::string reason = ended ? cupsLastErrorString() : "the document did not end";
        // When cancelling, failures return true and short-circuit past Fail, so m_error keeps its
        // earlier value.
        return cancelled || Fail("The print job could not be sent to \"" + m_printerName +
                                 "\": " + reason + ".");
    }
    m_jobId = FindActiveJob(m_printerName, m_documentName, m_highestJobBefore);
    if (m_jobId < 0) {
        return cancelled ||
               Fail("The print job did not reach the queue of \"" + m_printerName + "\".");
    }
    std::string error;
    if (cancelled) {
        return CancelJob(m_printerName, m_jobId, error) || Fail(error);
    }
    if (!ReleaseJob(m_printerName, m_jobId, error)) {
        std::string ignored;
        // The held job is cancelled when its release fails, so it does not stay held. That
        // cancel's own error is dropped in favour of the release error.
        CancelJob(m_printerName, m_jobId, ignored);
        return Fail("The print job could not be started on \"" + m_printerName + "\": " + error +
                    ".");
    }
    return true;
}

} // namespace print
