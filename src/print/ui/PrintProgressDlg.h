#pragma once

// CPrintProgressDlg (template 151, "Orvanta - Printing Image(s)"): the file
// being printed, a bar and the counter "n / total", and Cancel. The print
// thread sends kMsgPrintProgress to Handle(); Cancel calls the callback
// the print dialog gives. User-interface thread.

#include "platform/MessageLoop.h"
#include "platform/Messages.h"
#include "widgets/ThemeDlg.h"

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace print {

// Sent by the print thread before each picture; the payload is a PrintProgressInfo.
inline constexpr unsigned kMsgPrintProgress = platform::kWmUser + 610;

struct PrintProgressInfo {
    std::string path;
    int n = 0;
    int total = 0;
};

class CPrintProgressDlg : public CThemeDlg {
public:
    CPrintProgressDlg(QWidget* parent, std::function<void()> onCancel);
    ~CPrintProgressDlg() override;

    platform::WindowHandle Handle() const { return m_handle; }
    void ShowProgress(const PrintProgressInfo& info);

    QString FileNameText() const;
    QString CounterText() const;
    int BarValue() const;
    int BarMaximum() const;

protected:
    void reject() override;

private:
    platform::WindowHandle m_handle = 0;
    std::function<void()> m_onCancel;
    QLabel* m_fileName = nullptr;
    QLabel* m_counter = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace print
