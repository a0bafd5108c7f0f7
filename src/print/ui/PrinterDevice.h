#pragma once

// The printers Qt PrintSupport offers on CUPS, and our printer settings
// record on a QPrinter: reading it from the printer, merging a saved one
// into it (only what the printer supports), and the device geometry the
// layouts are mapped to. User-interface thread (QPrinterInfo, QPrinter
// set-up); a configured QPrinter may then be handed to the print thread.

#include "print/PrintGeometry.h"
#include "print/PrinterSettingsRecord.h"

#include <memory>
#include <string>
#include <vector>

class QPrinter;

namespace print {

// Local and connected printers in the order the platform lists them.
std::vector<std::string> ListPrinters();
std::string DefaultPrinterName();
bool PrinterExists(const std::string& name);

// A QPrinter on `name` for full-page drawing in device pixels, on the
// printer's default paper; null when the printer is not known.
std::unique_ptr<QPrinter> OpenPrinter(const std::string& name);

PrinterSettingsRecord RecordFromPrinter(const QPrinter& printer);

// Merges a record into the printer: each setting the printer supports is
// taken, the rest keep the printer's current value.
void ApplyRecord(QPrinter& printer, const PrinterSettingsRecord& record);

// Dots per inch, physical page and the printable area's offsets; the
// 30000 × 30000 at 300 dots per inch fallback for a printer Qt cannot open.
DeviceGeometry ReadGeometry(const QPrinter& printer);

// The job options the driver layer passes to the scheduler with the job.
std::vector<std::pair<std::string, std::string>> JobOptions(const QPrinter& printer);
void SetJobOptions(QPrinter& printer,
                   const std::vector<std::pair<std::string, std::string>>& options);

} // namespace print
