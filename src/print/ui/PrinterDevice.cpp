/*
 * Wraps Qt's printer support. It lists printers and opens a full-page, high-resolution QPrinter on
 * a named printer's default paper. It also converts between a QPrinter and a
 * PrinterSettingsRecord. ApplyRecord takes the paper, colour, duplex and resolution only where the
 * printer reports support, but always sets orientation and job options. RecordFromPrinter reads
 * all of them back, so applying a record and reading it again yields what the printer accepted.
 * ReadGeometry turns the paper rectangle and minimum margins into device-pixel geometry. Job
 * options travel as name/value pairs in a print-engine property.
 */
#include "print/ui/PrinterDevice.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <optional>

namespace print {

namespace {

// The CUPS print engine keeps the job options as a flat list of names and
// values under this property key; its own print dialog fills it the same way.
const auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Used to turn margins in points into device pixels at the printer's resolution.
constexpr double kPointsPerInch = 72.0;

QPrinterInfo InfoFor(const QPrinter& printer) {
    return QPrinterInfo::printerInfo(printer.printerName());
}

// The supported size whose key, or else whose size in points, matches.
std::optional<QPageSize> SupportedPageSize(const QPrinterInfo& info,
                                           const PrinterSettingsRecord& record) {
    // Uses two passes: a matching page-size key wins over any size match. An empty key skips the
    // first pass.
    const QList<QPageSize> sizes = info.supportedPageSizes();
    const QString key = QString::fromStdString(record.pageSizeKey);
    for (const QPageSize& size : sizes) {
        if (!key.isEmpty() && size.key() == key) {
            return size;
        }
    }
    // Records hold sizes in thousandths of a point, so a paperWidth of 612000 is 612.0 points. A
    // supported size counts as a match when both sides are within 1 point.
    const QSizeF wanted(record.paperWidth / 1000.0, record.paperHeight / 1000.0);
    for (const QPageSize& size : sizes) {
        const QSizeF points = size.size(QPageSize::Point);
        if (std::abs(points.width() - wanted.width()) < 1 &&
            std::abs(points.height() - wanted.height()) < 1) {
            return size;
        }
    }
    return std::nullopt;
}

QPrinter::DuplexMode ToDuplex(RecordDuplex duplex) {
    switch (duplex) {
    case RecordDuplex::LongSide:
        return QPrinter::DuplexLongSide;
    case RecordDuplex::ShortSide:
        return QPrinter::DuplexShortSide;
    case RecordDuplex::None:
        break;
    }
    return QPrinter::DuplexNone;
}

// Any mode other than long or short side, such as automatic duplex, is stored as None.
RecordDuplex FromDuplex(QPrinter::DuplexMode duplex) {
    switch (duplex) {
    case QPrinter::DuplexLongSide:
        return RecordDuplex::LongSide;
    case QPrinter::DuplexShortSide:
        return RecordDuplex::ShortSide;
    default:
        return RecordDuplex::None;
    }
}

} // namespace

std::vector<std::string> ListPrinters() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        names.push_back(name.toStdString());
    }
    return names;
}

std::string DefaultPrinterName() {
    return QPrinterInfo::defaultPrinterName().toStdString();
}

bool PrinterExists(const std::string& name) {
    return !QPrinterInfo::printerInfo(QString::fromStdString(name)).isNull();
}

std::unique_ptr<QPrinter> OpenPrinter(const std::string& name) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
    if (info.isNull()) {
        return nullptr;
    }
    // HighResolution draws in the printer's device pixels. Full-page mode puts the origin at the
    // paper's corner rather than at the printable area.
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setFullPage(true);
    // QPrinter starts on the locale's paper; the printer's own default is
    // what its driver is set to.
    const QPageSize paper = info.defaultPageSize();
    if (paper.isValid()) {
        printer->setPageSize(paper);
    }
    return printer;
}

PrinterSettingsRecord RecordFromPrinter(const QPrinter& printer) {
    PrinterSettingsRecord r;
    const QPageLayout layout = printer.pageLayout();
    r.orientation = layout.orientation() == QPageLayout::Landscape ? kOrientationLandscape
                                                                   : kOrientationPortrait;
    const QPageSize size = layout.pageSize();
    r.formName = size.name().toStdString();
    r.pageSizeKey = size.key().toStdString();
    const QSizeF points = size.size(QPageSize::Point);
    // Sizes are stored as rounded thousandths of a point: 595.28 points becomes 595280.
    r.paperWidth = static_cast<std::int32_t>(std::lround(points.width() * 1000));
    r.paperHeight = static_cast<std::int32_t>(std::lround(points.height() * 1000));
    r.color = printer.colorMode() == QPrinter::Color ? RecordColor::Color : RecordColor::Grayscale;
    r.duplex = FromDuplex(printer.duplex());
    r.resolution = printer.resolution();
    r.options = JobOptions(printer);
    return r;
}

void ApplyRecord(QPrinter& printer, const PrinterSettingsRecord& record) {
    const QPrinterInfo info = InfoFor(printer);
    if (!info.isNull()) {
        if (const auto size = SupportedPageSize(info, record)) {
            printer.setPageSize(*size);
        }
        const auto colors = info.supportedColorModes();
        const auto color =
            record.color == RecordColor::Color ? QPrinter::Color : QPrinter::GrayScale;
        if (colors.contains(color)) {
            printer.setColorMode(color);
        }
        const auto duplex = ToDuplex(record.duplex);
        if (info.supportedDuplexModes().contains(duplex)) {
            printer.setDuplex(duplex);
        }
        // A resolution of 0 or less is skipped, as is any value not in the printer's exact list.
        if (record.resolution > 0 && info.supportedResolutions().contains(record.resolution)) {
            printer.setResolution(record.resolution);
        }
    }
    // Orientation is set even when the printer's info is null. Any code other than landscape gives
    // portrait.
    printer.setPageOrientation(record.orientation == kOrientationLandscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    SetJobOptions(printer, record.options);
}

DeviceGeometry ReadGeometry(const QPrinter& printer) {
    // Falls back to the fixed geometry for an invalid printer, a resolution of 0 or less, or a
    // paper rectangle under one pixel on either side.
    if (!printer.isValid() || printer.resolution() <= 0) {
        return DeviceGeometry::Fallback();
    }
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    if (paper.width() < 1 || paper.height() < 1) {
        return DeviceGeometry::Fallback();
    }
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    const QMarginsF margins = layout.minimumMargins();
    // Converts points to pixels. For example, 600 dots per inch gives about 8.33 pixels per point,
    // so a 12-point left margin becomes an offset of 100 pixels.
    const double perPoint = printer.resolution() / kPointsPerInch;
    DeviceGeometry g;
    // Both axes take the printer's single resolution value.
    g.dpiX = printer.resolution();
    g.dpiY = printer.resolution();
    g.physicalWidth = static_cast<int>(std::lround(paper.width()));
    g.physicalHeight = static_cast<int>(std::lround(paper.height()));
    g.physicalOffsetX = static_cast<int>(std::lround(margins.left() * perPoint));
    g.physicalOffsetY = static_cast<int>(std::lround(margins.top() * perPoint));
    return g;
}

std::vector<std::pair<std::string, std::string>> JobOptions(const QPrinter& printer) {
    std::vector<std::pair<std::string, std::string>> options;
    QPrintEngine* engine = printer.printEngine();
    if (!engine) {
        return options;
    }
    const QStringList list = engine->property(kCupsOptionsProperty).toStringList();
    // Reads the list two entries at a time as name then value. An odd trailing entry is dropped,
    // so a list of 5 gives 2 pairs.
    for (qsizetype i = 0; i + 1 < list.size(); i += 2) {
        options.emplace_back(list[i].toStdString(), list[i + 1].toStdString());
    }
    return options;
}

void SetJobOptions(QPrinter& printer,
                   const std::vector<std::pair<std::string, std::string>>& options) {
    QPrintEngine* engine = printer.printEngine();
    if (!engine) {
        return;
    }
    QStringList list;
    for (const auto& [name, value] : options) {
        list << QString::fromStdString(name) << QString::fromStdString(value);
    }
    // Replaces the engine's whole option list rather than adding to it.
    engine->setProperty(kCupsOptionsProperty, list);
}

} // namespace print
