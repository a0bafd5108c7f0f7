#pragma once

// CSyncDlg: the sync wizard (dialog 148), through which the user logs in to
// the online photo service and synchronises. A themed dialog over
// CSyncWizard, which holds its state and behaviour; the dialog shows the
// state's controls and texts, forwards clicks, keys and the protocol's
// messages, and draws the complete state. User-interface thread.
//
// The main frame opens it with RunSyncWizard and reloads its album tree
// when that returns.

#include "online/SyncWizard.h"
#include "widgets/ThemeDlg.h"

#include <memory>

class CGlassButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace online {
class CProtocol_v1;
}

class CSyncDlg : public CThemeDlg {
public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 360;

    CSyncDlg(QWidget* parent, online::CProtocol_v1& protocol,
             online::SyncWizardOptions options = DefaultOptions());
    ~CSyncDlg() override;

    static online::SyncWizardOptions DefaultOptions();

    const online::CSyncWizard& Wizard() const { return *m_wizard; }
    platform::WindowHandle Handle() const { return m_handle; }
    // The control with the id the dialog gives it (tests find them by it too).
    QWidget* Control(int id) const;

    void done(int result) override;

protected:
    void OnDraw(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void Place(QWidget* widget, int id, const QRect& rect);
    std::intptr_t OnMessage(const platform::Message& message);
    // Shows the state's controls and texts and repaints the whole dialog.
    void Refresh();
    void OnLogin();
    void OnSync();

    std::unique_ptr<online::CSyncWizard> m_wizard;
    platform::WindowHandle m_handle = 0;
    bool m_opened = false;
    bool m_closed = false;

    QLabel* m_stateText = nullptr;
    QLabel* m_emailLabel = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    CGlassButton* m_login = nullptr;
    CGlassButton* m_createAccount = nullptr;
    CGlassButton* m_sync = nullptr;
    QProgressBar* m_progress = nullptr;
    CGlassButton* m_cancel = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_accountLink = nullptr;
    QCheckBox* m_remember = nullptr;
    CGlassButton* m_close = nullptr;
};

namespace online {

// The sync command's entry point (command 32773, the title band's sync
// button): shows the wizard modally over `parent` with the main frame's
// protocol and returns when it closes. The caller reloads its album tree
// afterwards, since a synchronisation may have changed album marks.
void RunSyncWizard(QWidget* parent, CProtocol_v1& protocol);

} // namespace online
