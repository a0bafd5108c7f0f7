#pragma once

// CPrintDlg (template 136, "Orvanta - Print"): prints a set of photos in one
// of the photo layouts. The printer combo box with its status, paper and
// orientation and the driver's settings dialog; the layout list, copies and
// the fitting options; the preview with its page buttons; Print and Cancel.
// The layout rules live in PrintDialogModel, the preview's pictures in
// PrintPreviewCache (renderer thread), the job in RunPrintJob on the print
// thread, which reports through window messages. User-interface thread.

#include "print/PrintDialogModel.h"
#include "print/PrintJob.h"
#include "print/PrintPreviewCache.h"
#include "print/PrinterSettingsRecord.h"

#include "platform/MessageLoop.h"
#include "platform/Messages.h"
#include "widgets/ThemeDlg.h"

#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace platform {
class SettingsStore;
}

namespace print {

class CLayoutListCtrl;
class CPrintPreviewWnd;
class CPrintProgressDlg;

class CPrintDlg : public CThemeDlg {
public:
    static constexpr int kPreviewDelayMs = 500;
    // The renderer stored a picture of the page shown.
    static constexpr unsigned kMsgPreviewReady = platform::kWmUser + 600;
    // The print thread ended; the payload is its PrintJobResult.
    static constexpr unsigned kMsgPrintDone = platform::kWmUser + 611;

    explicit CPrintDlg(QWidget* parent = nullptr);
    ~CPrintDlg() override;

    // The photos to print, in order; called before DoModal.
    void SetFiles(std::vector<std::string> paths);

    // Opens the dialog and runs it modally until it closes: Accepted after a
    // print job that ran to its end, Rejected otherwise. Without photos or
    // without printers it shows the message and returns at once.
    int DoModal();

    // The opening steps of DoModal without the modal loop (tests show the
    // dialog themselves): false when the dialog must not open.
    bool Open();

    // Runs a pending preview layout now instead of after the delay.
    void FlushPreviewTimer();
    // Waits until the preview renderer has nothing left to do, then delivers
    // its repaint messages (tests, benchmarks).
    void WaitForPreview();
    // Waits until the print thread has ended and its result was handled.
    void WaitForPrintJob();

    // What the controls show (tests read these).
    const PrintDialogModel& Model() const { return m_model; }
    const PrintPreviewCache& PreviewCache() const { return m_cache; }
    CPrintPreviewWnd* Preview() const { return m_preview; }
    CPrintProgressDlg* ProgressDialog() const { return m_progress; }
    std::string SelectedPrinter() const;
    const DeviceGeometry& Geometry() const { return m_geometry; }
    const PrinterSettingsRecord* CurrentSettings() const;
    bool IsPrinting() const { return m_printThread.joinable(); }
    const PrintJobResult& LastJobResult() const { return m_lastResult; }

    // "Change Printer Settings..." after the driver's dialog was confirmed
    // with `printer` holding the new settings (tests call it directly).
    void SettingsConfirmed(const QPrinter& printer);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // PrintDlg.cpp: building and closing.
    void BuildControls();
    QGroupBox* BuildPreviewFrame();
    QGroupBox* BuildOptionsFrame();
    void RestorePlacementAndOptions();
    void StorePlacement();
    void OnCancel();
    std::intptr_t OnMessage(const platform::Message& message);

    // PrintDlgPrinter.cpp: the printer side.
    bool FillPrinters();
    void SelectInitialPrinter();
    void ApplyPrinter();
    PrinterSettingsRecord InitialSettings(const std::string& name, QPrinter& printer);
    void OnPrinterChanged(int index);
    void OnChangeSettings();

    // PrintDlgPreview.cpp: layouts, pages and the preview.
    void RebuildLayoutList();
    void OnLayoutSelected(int row);
    void RestartPreviewTimer();
    void LayoutPreview();
    void UpdatePageLabel();
    void OnPage(bool (PrintDialogModel::*step)());
    void OnCopies(int value);
    void OnShowMargins(bool on);
    void OnCropToFit(bool on);
    void OnRotateToFit(bool on);

    // PrintDlgJob.cpp: the print job.
    void OnPrint();
    void OnJobDone(const PrintJobResult& result);
    void ReportJobProblems(const PrintJobResult& result);

    platform::SettingsStore& m_settings;
    platform::WindowHandle m_handle = 0;
    PrintDialogModel m_model;
    PrintPreviewCache m_cache;
    QTimer m_previewTimer;

    std::vector<std::string> m_printers;
    // Each printer's current settings, once it was applied in this dialog.
    std::map<std::string, PrinterSettingsRecord> m_records;
    std::unique_ptr<QPrinter> m_printer; // the applied printer; null when it is gone
    DeviceGeometry m_geometry;
    bool m_opened = false;

    std::thread m_printThread;
    std::atomic<bool> m_cancel{false};
    CPrintProgressDlg* m_progress = nullptr;
    bool m_closeAfterJob = false;
    PrintJobResult m_lastResult;

    QComboBox* m_printerCombo = nullptr;
    QPushButton* m_changeSettings = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_paperSize = nullptr;
    QLabel* m_orientation = nullptr;
    CLayoutListCtrl* m_layoutList = nullptr;
    QSpinBox* m_copies = nullptr;
    QCheckBox* m_showMargins = nullptr;
    QCheckBox* m_cropToFit = nullptr;
    QCheckBox* m_rotateToFit = nullptr;
    CPrintPreviewWnd* m_preview = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace print
