/*
 * Runs a print job by pairing each cell of each page with a Pagination slot, turning the slot into
 * a file, fitting that file's picture to the cell's 300-dpi size and drawing it on the
 * PrintTarget. JobRun holds the request, the device cell rectangles computed once, the running
 * result and the last fitted picture. Calls to the target go StartDocument, then StartPage and
 * EndPage for each page, then EndDocument. A failing target call ends the job as Failed with the
 * target's error. An unreadable file only leaves its cell blank and is listed once in the result.
 */
#include "print/PrintJob.h"

#include "print/Pagination.h"
#include "print/Strings.h"

#include <algorithm>
#include <memory>

namespace print {

namespace {

// The last picture fitted, kept so that copies of one file in cells of one
// size are decoded once.
struct LastFit {
    // -1 matches no file index, so the first Fit always decodes.
    int file = -1;
    int width = 0;
    int height = 0;
    // A failed decode is remembered as well, so the same file at the same size is not tried again
    // in the next cell.
    bool ok = false;
    FittedPicture picture;
};

class JobRun {
public:
    JobRun(const PrintJobRequest& request, PrintTarget& target, const std::atomic<bool>& cancel,
           const PrintProgress& progress)
        : m_request(request), m_target(target), m_cancel(cancel), m_progress(progress),
          m_cells(DeviceCellRects(request.geometry, request.format)) {
        m_pagination.files = static_cast<int>(request.files.size());
        // Copies below 1 count as 1. cellCount comes from the device cells, so pagination and
        // drawing agree on cells per page.
        m_pagination.copies = std::max(request.copies, 1);
        m_pagination.cellCount = static_cast<int>(m_cells.size());
    }

    PrintJobResult Run() {
        if (!m_target.StartDocument(kDocumentName)) {
            return Failed();
        }
        const int pages = m_pagination.PageCount();
        for (int page = 1; page <= pages && !Cancelled(); ++page) {
            if (!PrintPage(page)) {
                // The document is ended as cancelled, so nothing of a half-done job is printed.
                m_target.EndDocument(true);
                return Failed();
            }
        }
        const bool cancelled = Cancelled();
        // An EndDocument failure only matters for a finished job; a cancelled job stays Cancelled
        // whatever the target reports.
        if (!m_target.EndDocument(cancelled) && !cancelled) {
            return Failed();
        }
        m_result.status = cancelled ? PrintJobStatus::Cancelled : PrintJobStatus::Completed;
        return m_result;
    }

private:
    bool Cancelled() const { return m_cancel.load(); }

    PrintJobResult Failed() {
        m_result.status = PrintJobStatus::Failed;
        m_result.error = m_target.LastError();
        return m_result;
    }

    bool PrintPage(int page) {
        if (!m_target.StartPage()) {
            return false;
        }
        // Counts pages started, so a page whose EndPage fails is still counted.
        ++m_result.pages;
        for (int cell = 0; cell < m_pagination.cellCount; ++cell) {
            const std::int64_t slot = m_pagination.SlotOf(page, cell);
            // The first slot past the end stops a partly filled last page, and a cancel stops
            // mid-page; EndPage is still called in both cases.
            if (!m_pagination.HasSlot(slot) || Cancelled()) {
                break;
            }
            PrintSlot(slot, m_cells[static_cast<std::size_t>(cell)]);
        }
        return m_target.EndPage();
    }

    void PrintSlot(std::int64_t slot, const PrintRect& cell) {
        const int file = m_pagination.FileOfSlot(slot);
        const std::string& path = m_request.files[static_cast<std::size_t>(file)];
        // Unreadable slots are counted too, so progress reaches files × copies.
        ++m_counter;
        if (m_progress) {
            m_progress(path, m_counter, static_cast<int>(m_pagination.SlotCount()));
        }
        int width = 0;
        int height = 0;
        PrintTargetSize(cell, m_request.geometry, width, height);
        if (!Fit(file, path, width, height)) {
            return;
        }
        m_target.DrawPicture(cell, m_last.picture);
    }

    bool Fit(int file, const std::string& path, int width, int height) {
        // The same file at the same target size reuses the last decode, whether it succeeded or
        // not; any other file or size replaces it.
        if (m_last.file == file && m_last.width == width && m_last.height == height) {
            return m_last.ok;
        }
        m_last.file = file;
        m_last.width = width;
        m_last.height = height;
        std::string error;
        m_last.ok = LoadAndFit(path, width, height, m_request.cropToFit, m_request.rotateToFit,
                               m_last.picture, error);
        // A path is listed only once, even when it fails again at another cell size.
        if (!m_last.ok && std::find(m_result.unreadable.begin(), m_result.unreadable.end(), path) ==
                              m_result.unreadable.end()) {
            m_result.unreadable.push_back(path);
        }
        return m_last.ok;
    }

    const PrintJobRequest& m_request;
    PrintTarget& m_target;
    const std::atomic<bool>& m_cancel;
    const PrintProgress& m_progress;
    std::vector<PrintRect> m_cells;
    Pagination m_pagination;
    PrintJobResult m_result;
    LastFit m_last;
    int m_counter = 0;
};

} // namespace

PrintJobResult RunPrintJob(const PrintJobRequest& request, PrintTarget& target,
                           const std::atomic<bool>& cancel, const PrintProgress& progress) {
    return JobRun(request, target, cancel, progress).Run();
}

} // namespace print
