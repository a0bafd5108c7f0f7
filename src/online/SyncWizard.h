#pragma once

// CSyncWizard: what the sync wizard does, without its window. It holds the
// wizard's state (login, logged in, syncing, complete), the texts and
// progress the dialog shows, and turns the user's commands and the
// protocol's messages into protocol calls and state changes. The dialog
// (CSyncDlg) only shows the view and forwards clicks and messages.
// User-interface thread.

#include "online/FileTransferInfo.h"
#include "online/RememberedLogin.h"
#include "platform/MessageLoop.h"
#include "platform/Settings.h"

#include <functional>
#include <string>

namespace online {

class CProtocol_v1;

constexpr int kWizardLogin = 0;
constexpr int kWizardLoggedIn = 1;
constexpr int kWizardSyncing = 2;
constexpr int kWizardComplete = 3;

// The explanation at the top of the dialog for a state.
const char* WizardStateText(int state);

// Which of the state-dependent controls a state shows (the remember box and
// Close always show).
struct WizardControls {
    bool loginFields = false; // e-mail, password, their labels, Login, Create Account
    bool syncButton = false;
    bool progress = false; // the bar, Cancel Sync, the message and the file name
    bool accountLink = false;
};
WizardControls ControlsOf(int state);

// What the dialog shows besides the state's own texts.
struct SyncWizardView {
    int state = kWizardLogin;
    std::string message;  // state and file counter text
    std::string fileName; // path of the file being sent
    int percent = 0;      // of the current file's upload
    // Set when the synchronisation finished without error or cancel; the
    // complete state says so only then.
    bool synchronized = false;
    std::string completeText; // what the complete state's picture stands beside
    std::string viewUrl;      // the account's pages
};

struct SyncWizardOptions {
    std::function<void(const std::string& url)> openWebPage;
    std::string signupUrl;
    platform::SettingsStore* settings = nullptr; // the program's when null
};

class CSyncWizard {
public:
    CSyncWizard(CProtocol_v1& protocol, platform::WindowHandle window, SyncWizardOptions options);

    // Enables the protocol, shows state 0 and reads the remembered login
    // (what the edits and the box start with). Logs in at once when
    // AUTOLOGIN is on and both the e-mail and the password are remembered.
    RememberedLogin Open();

    // An empty password shows message 316, else an empty e-mail 315;
    // otherwise the protocol logs in. False when nothing was sent.
    bool Login(const std::string& email, const std::string& password);
    // Message 147; OK opens the sign-up page.
    void CreateAccount();
    // State 2, then the synchronisation (a refused one stays in state 2).
    bool StartSync();
    // The Enter key: Login in state 0, Sync in state 1, nothing otherwise.
    void Enter(const std::string& email, const std::string& password);
    void CancelSync();
    // Cancels a running request, remembers the login when asked (else
    // forgets it) and empties the account's authcode.
    void Close(bool remember, const std::string& email, const std::string& password);
    // The account's pages, when the service named a web page for them.
    void OpenAccountPages();

    // The protocol's messages; true when the view changed.
    bool OnSyncState(int code);
    bool OnRequestDone(int kind, int result);
    bool OnTransferProgress(const FileTransferInfo& info);

    const SyncWizardView& View() const { return m_view; }

private:
    platform::SettingsStore& Settings() const;
    void SetState(int state);

    CProtocol_v1& m_protocol;
    platform::WindowHandle m_window;
    SyncWizardOptions m_options;
    SyncWizardView m_view;
    int m_lastSyncState = 0;
};

} // namespace online
