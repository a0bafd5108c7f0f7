/*
 * Keeps the sync wizard's state and the texts and progress its dialog shows, apart from the
 * window. User commands such as Open, Login, StartSync, Enter and Close check their input and call
 * the protocol. The protocol's messages arrive through OnSyncState, OnRequestDone and
 * OnTransferProgress and change the view. The last sync state code is shared across these calls:
 * OnSyncState records it, StartSync resets it, and OnRequestDone reads it to choose between the
 * success, cancel and error texts. Each message handler returns true when the dialog should
 * redraw.
 */
#include "online/SyncWizard.h"

#include "online/Protocol.h"
#include "online/ServerRequest.h"
#include "online/Strings.h"
#include "online/SyncStates.h"
#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"

#include <cstdio>

namespace online {

const char* WizardStateText(int state) {
    switch (state) {
    case kWizardLogin:
        return "Welcome to the sync Wizard!\nThis wizard will allow you to easily sync your client "
               "photos with your online albums.  Please login to continue.\n\n* If you do not "
               "have an account, one can be created using the \"Create Account\" button.";
    case kWizardLoggedIn:
        return "To begin the syncing process, press the \"Sync to Server\" button.";
    case kWizardSyncing:
        return "Syncing images and albums with server.\nPlease wait...";
    // The default covers the complete state and any unknown value.
    default:
        return "Syncing is complete.";
    }
}

WizardControls ControlsOf(int state) {
    // Exactly one flag is set for each of the four wizard states, and none for any other value.
    WizardControls controls;
    controls.loginFields = state == kWizardLogin;
    controls.syncButton = state == kWizardLoggedIn;
    controls.progress = state == kWizardSyncing;
    controls.accountLink = state == kWizardComplete;
    return controls;
}

CSyncWizard::CSyncWizard(CProtocol_v1& protocol, platform::WindowHandle window,
                         SyncWizardOptions options)
    : m_protocol(protocol), m_window(window), m_options(std::move(options)) {}

platform::SettingsStore& CSyncWizard::Settings() const {
    // With no store given in the options, the program's own settings are used.
    return m_options.settings != nullptr ? *m_options.settings : platform::AppSettings();
}

void CSyncWizard::SetState(int state) {
    m_view.state = state;
}

RememberedLogin CSyncWizard::Open() {
    ORVANTA_ASSERT_UI_THREAD();
    m_protocol.Enable();
    SetState(kWizardLogin);
    const RememberedLogin login = LoadRememberedLogin(Settings());
    // Auto-login needs all three: the flag, an e-mail and a password. The login is returned either
    // way, so the dialog can fill its fields even when no login was attempted.
    if (login.autoLogin && !login.email.empty() && !login.password.empty()) {
        Login(login.email, login.password);
    }
    return login;
}

bool CSyncWizard::Login(const std::string& email, const std::string& password) {
    ORVANTA_ASSERT_UI_THREAD();
    // The password is checked first, so when both fields are empty only the password message
    // shows.
    if (password.empty()) {
        platform::ShowMessageBox(kPasswordInvalidMessage, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return false;
    }
    if (email.empty()) {
        // The e-mail message is followed by a sample address.
        platform::ShowMessageBox(std::string(kEmailInvalidMessage) + kSampleEmailAddress,
                                 platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return false;
    }
    return m_protocol.Login(email, password, m_window);
}

void CSyncWizard::CreateAccount() {
    ORVANTA_ASSERT_UI_THREAD();
    const platform::MessageBoxAnswer answer =
        platform::ShowMessageBox(kNoAccountCreationMessage, platform::MessageBoxButtons::OkCancel,
                                 platform::MessageBoxIcon::Information);
    // Cancel, or no page opener configured, does nothing.
    if (answer == platform::MessageBoxAnswer::Ok && m_options.openWebPage) {
        m_options.openWebPage(m_options.signupUrl);
    }
}

bool CSyncWizard::StartSync() {
    ORVANTA_ASSERT_UI_THREAD();
    SetState(kWizardSyncing);
    m_view.message.clear();
    m_view.fileName.clear();
    m_view.percent = 0;
    m_view.synchronized = false;
    // Clearing the last state stops a finishing code left over from an earlier run from making
    // this run count as a success.
    m_lastSyncState = 0;
    return m_protocol.StartSync(m_window);
}

void CSyncWizard::Enter(const std::string& email, const std::string& password) {
    // In the syncing and complete states the Enter key does nothing.
    if (m_view.state == kWizardLogin) {
        Login(email, password);
    } else if (m_view.state == kWizardLoggedIn) {
        StartSync();
    }
}

void CSyncWizard::CancelSync() {
    ORVANTA_ASSERT_UI_THREAD();
    m_protocol.CancelCurrentRequest();
}

void CSyncWizard::Close(bool remember, const std::string& email, const std::string& password) {
    ORVANTA_ASSERT_UI_THREAD();
    m_protocol.CancelCurrentRequest();
    RememberedLogin login;
    login.autoLogin = remember;
    // When remember is false the saved login has autoLogin off and empty credentials, which
    // overwrites anything remembered before.
    if (remember) {
        login.email = email;
        login.password = password;
    }
    SaveRememberedLogin(login, Settings());
    m_protocol.ClearAuthcode();
}

void CSyncWizard::OpenAccountPages() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!m_view.viewUrl.empty() && m_options.openWebPage) {
        m_options.openWebPage(m_view.viewUrl);
    }
}

bool CSyncWizard::OnSyncState(int code) {
    m_lastSyncState = code;
    // The upload state clears the texts so that OnTransferProgress can fill the counter and file
    // name.
    if (code == kSyncUploading) {
        m_view.message.clear();
        m_view.fileName.clear();
        return true;
    }
    m_view.message = SyncStateText(code);
    return true;
}

bool CSyncWizard::OnRequestDone(int kind, int result) {
    if (kind == kRequestLogin) {
        // A failed login leaves the wizard in the login state.
        if (result != kResultOk) {
            return false;
        }
        SetState(kWizardLoggedIn);
        m_view.viewUrl = m_protocol.ViewUrl();
        return true;
    }
    if (kind != kRequestSync) {
        return false;
    }
    // Every run ends in the complete state; what it says depends on how the
    // run ended, so an error or a cancel is never shown as a success.
    SetState(kWizardComplete);
    // Success needs both an OK result and a finishing state as the last one seen. For example, OK
    // with uploading as the last state shows the error text.
    m_view.synchronized = result == kResultOk && m_lastSyncState == kSyncFinishing;
    if (m_view.synchronized) {
        m_view.completeText = kSynchronizedText;
    } else if (m_lastSyncState == kSyncCancelled) {
        m_view.completeText = SyncStateText(kSyncCancelled);
    } else {
        m_view.completeText = SyncStateText(kSyncError);
    }
    return true;
}

bool CSyncWizard::OnTransferProgress(const FileTransferInfo& info) {
    const FileTransferInfo::Values values = info.Read();
    // With no total yet nothing changes, which also avoids dividing by zero.
    if (values.bytesTotal <= 0) {
        return false;
    }
    // A file index of zero means no file has started, so the counter and file name stay as they
    // are. Otherwise, for example, index 3 of 12 shows "3 of 12 files".
    if (values.fileIndex != 0) {
        char counter[64];
        std::snprintf(counter, sizeof counter, "%ld of %ld files",
                      static_cast<long>(values.fileIndex), static_cast<long>(values.fileCount));
        m_view.message = counter;
        m_view.fileName = values.path;
    }
    m_view.percent = static_cast<int>(values.bytesDone / values.bytesTotal * 100);
    return true;
}

} // namespace online
