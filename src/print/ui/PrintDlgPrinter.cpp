// CPrintDlg: the printers offered, the chosen printer's settings, status,
// paper and orientation, and the driver's settings dialog.

#include "print/ui/PrintDlg.h"

#include "print/PrintSettings.h"
#include "print/PrinterStatus.h"
#include "print/Strings.h"
#include "print/ui/PrinterDevice.h"

#include "platform/Settings.h"
#include "platform/TextCase.h"
#include "platform/ThreadChecks.h"

#include <QComboBox>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace print {

namespace {

// Maps the record's orientation code to its label. Any other value, including the 0 that
// ApplyPrinter starts from when no printer opens, gives an empty label.
const char* OrientationText(int orientation) {
    if (orientation == kOrientationPortrait) {
        return kPortrait;
    }
    if (orientation == kOrientationLandscape) {
        return kLandscape;
    }
    return "";
}

} // namespace

// Rebuilds m_printers and the combo from the same list in the same order, so a combo index is
// always an index into m_printers. The signal blocker keeps the clear and the adds from running
// OnPrinterChanged. Returns false when no printer is listed.
bool CPrintDlg::FillPrinters() {
    m_printers = ListPrinters();
    const QSignalBlocker quiet(m_printerCombo);
    m_printerCombo->clear();
    for (const std::string& name : m_printers) {
        m_printerCombo->addItem(QString::fromStdString(name));
    }
    return !m_printers.empty();
}

// Tries three choices in turn: the last used printer matched without regard to case, then the
// default printer matched exactly, then the first entry. For example, a saved "office" with
// {"Lab", "Office"} listed selects index 1. Signals are blocked here, so this never runs
// ApplyPrinter; that has to be called separately.
void CPrintDlg::SelectInitialPrinter() {
    const std::string last = LoadLastUsedPrinter(m_settings);
    int index = -1;
    for (std::size_t i = 0; i < m_printers.size() && !last.empty(); ++i) {
        if (platform::EqualsIgnoringCase(m_printers[i], last)) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        const std::string fallback = DefaultPrinterName();
        const auto it = std::find(m_printers.begin(), m_printers.end(), fallback);
        index = it == m_printers.end() ? 0 : static_cast<int>(it - m_printers.begin());
    }
    const QSignalBlocker quiet(m_printerCombo);
    m_printerCombo->setCurrentIndex(index);
}

// Returns an empty name when the combo has no current row (index -1) or the index lies past
// m_printers.
std::string CPrintDlg::SelectedPrinter() const {
    const int index = m_printerCombo->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_printers.size())) {
        return {};
    }
    return m_printers[static_cast<std::size_t>(index)];
}

// Null until ApplyPrinter has stored a record for the selected printer; otherwise the pointer
// refers to the entry inside m_records.
const PrinterSettingsRecord* CPrintDlg::CurrentSettings() const {
    const auto it = m_records.find(SelectedPrinter());
    return it == m_records.end() ? nullptr : &it->second;
}

PrinterSettingsRecord CPrintDlg::InitialSettings(const std::string& name, QPrinter& printer) {
    // The printer's saved record, merged through the driver, when it is
    // whole and of the driver's size; otherwise its current settings.
    if (const auto bytes = LoadSavedRecord(m_settings, name, kRecordSize)) {
        if (const auto saved = ParseRecord(*bytes)) {
            ApplyRecord(printer, *saved);
        }
    }
    // The record is always read back from the printer, so it keeps only what ApplyRecord could
    // set. A missing or unparsable saved record leaves the defaults OpenPrinter chose.
    return RecordFromPrinter(printer);
}

// Opens a new QPrinter on every call, replacing the previous one. On the first visit to a printer,
// its record is seeded from InitialSettings. On later visits the held record is applied and then
// read back, so m_records holds what the printer took. Without a printer, the paper label is
// cleared, the geometry falls back and orientation 0 leaves the orientation label empty.
void CPrintDlg::ApplyPrinter() {
    ORVANTA_ASSERT_UI_THREAD();
    const std::string name = SelectedPrinter();
    m_printer = OpenPrinter(name);
    int orientation = 0;
    if (m_printer) {
        auto it = m_records.find(name);
        if (it == m_records.end()) {
            it = m_records.emplace(name, InitialSettings(name, *m_printer)).first;
        }
        ApplyRecord(*m_printer, it->second);
        it->second = RecordFromPrinter(*m_printer);
        m_paperSize->setText(QString::fromStdString(it->second.formName));
        orientation = it->second.orientation;
        m_geometry = ReadGeometry(*m_printer);
    } else {
        m_paperSize->clear();
        m_geometry = DeviceGeometry::Fallback();
    }
    m_orientation->setText(QString::fromUtf8(OrientationText(orientation)));
    // The status is queried by name even when the printer could not be opened. A failed query
    // shows the not-available text.
    const auto status = QueryPrinterStatus(name);
    m_status->setText(QString::fromStdString(StatusText(status ? *status : kStatusNotAvailable)));
    m_changeSettings->setEnabled(m_printer != nullptr);

    // The preview sheet is landscape only for the landscape code. The layout list is then rebuilt
    // for the new sheet and geometry.
    m_model.SetSheet(m_geometry, orientation == kOrientationLandscape);
    RebuildLayoutList();
}

void CPrintDlg::OnPrinterChanged(int) {
    ORVANTA_ASSERT_UI_THREAD();
    ApplyPrinter();
}

void CPrintDlg::OnChangeSettings() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!m_printer) {
        return;
    }
    // The page setup dialog edits m_printer directly, which is why a cancelled dialog is followed
    // by ApplyPrinter.
    QPageSetupDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) {
        // The driver's dialog may have touched the printer; go back to the
        // settings we hold.
        ApplyPrinter();
        return;
    }
    SettingsConfirmed(*m_printer);
}

// Stores what the printer now holds as the selected printer's record and saves it with the printer
// as last used. ApplyPrinter then reopens the printer and applies that record, and LayoutPreview
// redraws. m_records has to be updated before ApplyPrinter, or ApplyPrinter would apply the
// previous record to the new QPrinter.
void CPrintDlg::SettingsConfirmed(const QPrinter& printer) {
    ORVANTA_ASSERT_UI_THREAD();
    const std::string name = SelectedPrinter();
    const PrinterSettingsRecord record = RecordFromPrinter(printer);
    m_records[name] = record;
    SaveLastUsedPrinter(m_settings, name);
    SaveRecord(m_settings, name, SerializeRecord(record));
    ApplyPrinter();
    LayoutPreview();
}

} // namespace print
