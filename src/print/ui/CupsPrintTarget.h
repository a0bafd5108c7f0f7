#pragma once

// The print job's pages on a CUPS printer through QPrinter and QPainter.
// The document goes to the scheduler held; once it is complete the job is
// released, and a cancelled document is cancelled in the scheduler, so no
// page of it is printed. Created on the user-interface thread with a
// configured printer, then used by the print thread only.

#include "print/PrintJob.h"

#include <QPainter>

#include <memory>
#include <string>

class QPrinter;

namespace print {

class CupsPrintTarget : public PrintTarget {
public:
    // `printer` comes from OpenPrinter(printerName) with the chosen settings
    // applied (null when the printer is gone); `geometry` is ReadGeometry() of it.
    CupsPrintTarget(std::string printerName, std::unique_ptr<QPrinter> printer,
                    const DeviceGeometry& geometry);
    ~CupsPrintTarget() override;

    bool StartDocument(const std::string& name) override;
    bool StartPage() override;
    void DrawPicture(const PrintRect& cell, const FittedPicture& picture) override;
    bool EndPage() override;
    bool EndDocument(bool cancelled) override;
    std::string LastError() const override { return m_error; }

    // The scheduler's id of the job once the document was sent; -1 before.
    int JobId() const { return m_jobId; }

private:
    bool Fail(std::string error);

    std::unique_ptr<QPrinter> m_printer;
    DeviceGeometry m_geometry;
    QPainter m_painter;
    std::string m_printerName;
    std::string m_documentName;
    std::string m_error;
    int m_highestJobBefore = 0;
    int m_jobId = -1;
    bool m_firstPage = true;
};

} // namespace print
