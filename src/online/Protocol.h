#pragma once

// CProtocol_v1: the client of the online photo service. It keeps the
// account, the computer id and the one background thread that runs every
// exchange, one request at a time. The main frame owns one for its
// lifetime; the sync wizard is the only window that starts requests.
//
// Threads: every public member is called on the user-interface thread.
// The protocol thread runs the requests, shows the service's messages
// (through the message-box presenter) and posts WM_REQUESTSTARTED,
// WM_REQUESTDONE, WM_SYNCSTATE and WM_TRANSFERPROGRESS to the request's
// window. The thread and what it shares live in a block of their own, so
// that a thread still busy when the protocol goes cannot outlive its data.

#include "online/AccountInfo.h"
#include "online/FileTransferInfo.h"
#include "platform/MessageLoop.h"

#include <functional>
#include <memory>
#include <string>

namespace online {

// Where and how the protocol talks to the service.
struct ProtocolOptions {
    std::string apiUrl;    // the service's API address (path /v2/)
    std::string uploadUrl; // its upload address (path /v2/)
    std::string catalogPath;
    std::string cookieFile;
    std::string caFile; // certificates to trust in place of the system's, or ""
    std::string computerId;
    std::string temporaryDirectory; // ends with '/'
    std::string quotaPageUrl;       // about raising the photo limit
    int busyTimeoutMs = 60000;
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;
    // Opens a web page in the user's browser (the quota page).
    std::function<void(const std::string& url)> openWebPage;

    // The program's: addresses from the build and the settings, the
    // catalogue, the data and temporary folders, the stored computer id.
    static ProtocolOptions FromSettings();
};

class CProtocol_v1 {
public:
    explicit CProtocol_v1(ProtocolOptions options = ProtocolOptions::FromSettings());
    // Cancels a running request and waits (10 s at most) for the thread.
    ~CProtocol_v1();
    CProtocol_v1(const CProtocol_v1&) = delete;
    CProtocol_v1& operator=(const CProtocol_v1&) = delete;

    // Requests are accepted once the sync wizard has opened.
    void Enable();
    bool IsEnabled() const;

    // False (nothing sent) unless enabled and idle. The credentials are kept.
    bool Login(const std::string& email, const std::string& password,
               platform::WindowHandle window);
    // False unless enabled, idle, logged in and both credentials are set.
    bool StartSync(platform::WindowHandle window);
    // Sets the cancelled flag of the request in hand, if any.
    void CancelCurrentRequest();

    bool IsLoggedIn() const;
    bool IsBusy() const;
    std::string ViewUrl() const;
    std::string Email() const;
    std::string Password() const;
    const std::string& ComputerId() const;
    AccountInfo Account() const;
    void ClearAuthcode();
    const ProtocolOptions& Options() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace online
