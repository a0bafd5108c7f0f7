#pragma once

// CBatchDlg: what batch rename and batch resize share. A themed dialog with
// two pages: the options (built by the derived dialog) and, while a worker
// runs, a progress page with a "please wait" text and a progress bar. The
// worker's posted messages move the bar and, at its end, close the dialog
// as if confirmed, after telling the user what could not be done. "Cancel"
// (or Esc) closes the dialog when nothing runs and otherwise only asks the
// worker to stop before its next item. User-interface thread.

#include "batch/BatchRun.h"
#include "platform/MessageLoop.h"
#include "widgets/ThemeDlg.h"

#include <memory>
#include <string>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class CBatchDlg : public CThemeDlg {
public:
    // `actionText` names the button that starts the work ("Rename", "Resize").
    CBatchDlg(int templateId, const QString& title, const QString& actionText, QWidget* parent);
    // A worker still running is asked to stop and waited for.
    ~CBatchDlg() override;

    bool IsRunning() const { return m_run != nullptr; }
    QPushButton* ActionButton() const { return m_action; }
    QPushButton* CancelButton() const { return m_cancel; }
    QProgressBar* Progress() const { return m_progress; }
    QLabel* PleaseWait() const { return m_pleaseWait; }
    // "<done> of <count>" under the bar.
    QLabel* Count() const { return m_count; }
    // The page the derived dialog fills with its options.
    QWidget* OptionsPage() const { return m_optionsPage; }

    // Cancel and Esc.
    void reject() override;

protected:
    // The action button was pressed; the derived dialog checks its options
    // and calls StartRun, or returns to the dialog.
    virtual void OnAction() = 0;
    // The text shown when the worker has ended; empty for none.
    virtual std::string Summary(const batch::RunReport& report) const = 0;

    // Hides the options and the action button, shows `pleaseWait` and the
    // progress bar (0 … count) and starts the worker, which reports here.
    void StartRun(std::unique_ptr<batch::BatchRun> run, int count, const QString& pleaseWait);
    platform::WindowHandle Window() const { return m_window; }

    void closeEvent(QCloseEvent* event) override;

private:
    std::intptr_t OnMessage(const platform::Message& message);
    void ShowProgress(int done);
    void OnRunDone();

    platform::WindowHandle m_window = 0;
    std::unique_ptr<batch::BatchRun> m_run;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_optionsPage = nullptr;
    QLabel* m_pleaseWait = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_cancel = nullptr;
};
