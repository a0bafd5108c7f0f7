#pragma once

// CServerRequest: one exchange with the online photo service, the base of
// the login and the synchronisation. Its owner (the caller, then the
// protocol from submission on) creates it on the user-interface thread; the
// protocol thread runs Execute and deletes it when it is done. Only the
// cancelled flag is touched from another thread while it runs.
//
// A POST is a multipart form: the file parts, then the text part
// "protocol" holding the request document as UTF-8. The response body is
// gathered in the response buffer and read with ReadResult.

#include "online/AccountInfo.h"
#include "online/FileTransferInfo.h"
#include "online/ServiceResponse.h"
#include "online/ServiceTransfer.h"
#include "online/XmlDocument.h"
#include "platform/MessageLoop.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

class CppSQLite3DB;

namespace online {

// Request kinds, the wParam of the protocol's messages.
constexpr int kRequestLogin = 2;
constexpr int kRequestSync = 7;

// A file part of the form.
struct FormFile {
    std::string name;      // part name
    std::string path;      // the file sent
    std::string shownName; // the file name the service is told
};

class CServerRequest {
public:
    CServerRequest(int kind, platform::WindowHandle window, std::string url, std::string action,
                   std::shared_ptr<SharedAccount> account);
    virtual ~CServerRequest();
    CServerRequest(const CServerRequest&) = delete;
    CServerRequest& operator=(const CServerRequest&) = delete;

    // Runs the whole exchange on the protocol thread; true when it ended
    // without cancel or error. This base makes one POST of the request
    // document to `url`, or to the request's URL when `url` is empty.
    virtual bool Execute(ServiceTransfer& transfer, CppSQLite3DB& catalog, const std::string& url);

    int Kind() const { return m_kind; }
    platform::WindowHandle Window() const { return m_window; }
    const std::string& Url() const { return m_url; }
    int ResultCode() const { return m_resultCode; }
    bool IsCancelled() const { return m_cancelled.load(); }
    bool HasError() const { return m_error.load(); }
    void Cancel() { m_cancelled = true; }

    const std::string& Email() const { return m_email; }
    const std::string& Password() const { return m_password; }
    void SetCredentials(std::string email, std::string password);

    // Set at submission: the id and the compid attribute of the document.
    void SetComputerId(const std::string& id);
    const std::string& ComputerId() const { return m_computerId; }

    const CXmlDocument& RequestDocument() const { return m_request; }
    const std::shared_ptr<FileTransferInfo>& TransferInfo() const { return m_transferInfo; }

protected:
    // Starts the request document afresh: the envelope with the action, the
    // version, the computer id and, when the account has an authcode, the
    // authcode and the account's e-mail. The position is on the root.
    void BuildEnvelope();
    // The envelope as text, for documents built elsewhere (the uploads).
    std::string EnvelopeText() const;

    // One POST of the current request document with the file parts of the
    // form; true when the transfer completed (or its answer was refused as
    // too large, which ReadResult then reports). The response buffer holds
    // the body afterwards.
    bool Post(ServiceTransfer& transfer, const std::string& url);
    // Empties the form and the response buffer, as before every new POST.
    void ClearForm();
    // Reads the response buffer into the response document; the result code.
    int ReadResult();

    // Upload progress goes to the transfer info and the window from now on,
    // or no longer.
    void EnableProgress() { m_reportProgress = true; }
    void DisableProgress() { m_reportProgress = false; }

    void PostToWindow(unsigned message, std::uintptr_t wParam) const;

    const int m_kind;
    const platform::WindowHandle m_window;
    const std::string m_url;
    const std::string m_action;
    CXmlDocument m_request;
    CXmlDocument m_response;
    std::string m_responseBuffer;
    bool m_responseTooLarge = false;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_error{false};
    // Set for a closing POST that goes out whatever ended the run.
    bool m_finishing = false;
    std::vector<FormFile> m_form;
    const std::shared_ptr<FileTransferInfo> m_transferInfo;
    int m_resultCode = kResultNone;
    std::string m_email;
    std::string m_password;
    std::string m_computerId;
    const std::shared_ptr<SharedAccount> m_account;

private:
    static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* self);
    static int Progress(void* self, long long downloadTotal, long long downloadNow,
                        long long uploadTotal, long long uploadNow);
    int OnProgress(double downloadTotal, double downloadNow, double uploadTotal, double uploadNow);
    void ReportProgress(double downloadTotal, double downloadNow, double uploadTotal,
                        double uploadNow);

    bool m_reportProgress = false;
    double m_lastProgressPosted = -1;
    // The stall watch of the POST under way: when a byte last moved.
    std::chrono::steady_clock::time_point m_lastActivity;
    double m_lastMoved = 0;
    std::chrono::seconds m_stallLimit{60};
};

} // namespace online
