#pragma once

// The print job: every page of the layout, each cell with the next slot's
// picture scaled once at 300 dots per inch of its cell, drawn into the cell
// on the printer's page. The drawing goes to a PrintTarget (the printer, or
// a recorder in tests). Runs on the print thread; the cancel flag is read
// before every page and every cell.

#include "print/PictureFit.h"
#include "print/PrintFormat.h"
#include "print/PrintGeometry.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace print {

// Where the pages go. Coordinates are device pixels from the printable
// area's corner.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual bool StartDocument(const std::string& name) = 0;
    virtual bool StartPage() = 0;
    // `cell` is the whole canvas of `picture`; only its placed part has pixels.
    virtual void DrawPicture(const PrintRect& cell, const FittedPicture& picture) = 0;
    virtual bool EndPage() = 0;
    // Ends the document. When `cancelled`, nothing of it may be printed.
    virtual bool EndDocument(bool cancelled) = 0;
    // Why the last call failed.
    virtual std::string LastError() const { return {}; }
};

struct PrintJobRequest {
    std::vector<std::string> files;
    int copies = 1;
    CPrintFormat format; // the working layout (transposed on a landscape sheet)
    DeviceGeometry geometry;
    bool cropToFit = true;
    bool rotateToFit = true;
};

enum class PrintJobStatus { Completed, Cancelled, Failed };

struct PrintJobResult {
    PrintJobStatus status = PrintJobStatus::Completed;
    int pages = 0; // pages started
    // Files that could not be opened or decoded; their cells stay blank.
    std::vector<std::string> unreadable;
    std::string error; // when Failed
};

// The job is named kDocumentName ("Orvanta Print Job"). Progress is called before each picture with
// its file, the counter n (from 1) and the total (files × copies).
using PrintProgress = std::function<void(const std::string& path, int n, int total)>;

PrintJobResult RunPrintJob(const PrintJobRequest& request, PrintTarget& target,
                           const std::atomic<bool>& cancel, const PrintProgress& progress);

} // namespace print
