/*
 * Runs the online service's requests one at a time on a single detached worker thread. UI-thread
 * calls such as Login and StartSync check state under the Shared mutex and place a request in the
 * single current slot through Submit. Run wakes, executes it with one transfer object and the
 * catalogue, and RunRequest posts started and done messages to the request's window. AfterResult
 * updates sign-in state and credentials from the result code and shows message boxes on the worker
 * thread. Shared is held by both the object and the thread, so it survives a destructor that stops
 * waiting.
 */
#include "online/Protocol.h"

#include "catalogue/Catalog.h"
#include "catalogue/CppSQLite3.h"
#include "online/ServerRequestLogin.h"
#include "online/ServerRequestSyncUp.h"
#include "online/ServiceAddresses.h"
#include "online/Strings.h"
#include "online/SyncStatements.h"
#include "platform/ComputerId.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace online {
namespace {

// How long the destructor waits for the worker to end before leaving it running.
constexpr auto kThreadEndWait = std::chrono::milliseconds(10000);

// What a result code shows, and whether it ends the sign-in.
struct ResultMessage {
    int code;
    const char* text;
    bool signsOut;
};

// Codes missing from the table show nothing; signsOut entries also forget the stored email and
// password.
constexpr ResultMessage kResultMessages[] = {
    {3, kInvitationRequiredMessage, false},  {6, kEmailExistsMessage, false},
    {7, kEmailUnknownMessage, true},         {8, kEmailUnverifiedMessage, true},
    {9, kEmailInvalidMessage, true},         {11, kAccountNameExistsMessage, false},
    {12, kAccountNameInvalidMessage, false}, {13, kPasswordInvalidMessage, true},
    {14, kPasswordsDifferMessage, false},    {15, kPasswordIncorrectMessage, true},
    {17, kMaintenanceMessage, false},        {18, kOutdatedVersionMessage, false},
};

const ResultMessage* MessageFor(int code) {
    for (const ResultMessage& message : kResultMessages) {
        if (message.code == code) {
            return &message;
        }
    }
    return nullptr;
}

} // namespace

struct CProtocol_v1::Shared {
    explicit Shared(ProtocolOptions o) : options(std::move(o)) {}

    // Fixed after construction, so reading it needs no lock.
    const ProtocolOptions options;
    const std::shared_ptr<SharedAccount> account = std::make_shared<SharedAccount>();

    mutable std::mutex mutex;      // guards every member below but the two signals
    std::condition_variable wake;  // a request or the quit was handed over
    std::condition_variable ended; // the thread has ended
    bool quit = false;
    bool busy = false; // a request is in hand, from submission until it completed
    bool threadEnded = false;
    std::unique_ptr<CServerRequest> current;
    bool enabled = false;
    bool loggedIn = false;
    std::string viewUrl;
    std::string email;
    std::string password;

    bool Submit(std::unique_ptr<CServerRequest> request);
    void Run();
    void RunRequest(CServerRequest& request, ServiceTransfer& transfer, CppSQLite3DB& catalog);
    // False when a catalogue error ended the completion (no done message then).
    bool AfterResult(CServerRequest& request, CppSQLite3DB& catalog);
    bool QuotaWarning(CppSQLite3DB& catalog);
};

bool CProtocol_v1::Shared::Submit(std::unique_ptr<CServerRequest> request) {
    {
        std::lock_guard lock(mutex);
        if (busy || threadEnded) {
            return false; // the request goes with the unique pointer
        }
        request->SetComputerId(options.computerId);
        current = std::move(request);
        // busy stays true until RunRequest empties the slot, so only one request is ever in hand.
        busy = true;
    }
    // Notified after the lock is released, so the woken thread can take it at once.
    wake.notify_all();
    return true;
}

void CProtocol_v1::Shared::Run() {
    CppSQLite3DB catalog;
    try {
        // Without a catalogue file the database stays unopened; an open failure is shown, and the
        // loop runs either way.
        if (platform::PathExists(options.catalogPath)) {
            catalog.Open(options.catalogPath);
            catalog.SetBusyTimeout(options.busyTimeoutMs);
            catalog.Execute("PRAGMA synchronous=NORMAL;");
        }
    } catch (const CppSQLite3Exception& e) {
        platform::ShowMessageBox(e.ErrorMessage());
    }
    TransferSettings settings;
    settings.cookieFile = options.cookieFile;
    settings.caFile = options.caFile;
    settings.connectTimeoutSeconds = options.connectTimeoutSeconds;
    settings.stallSeconds = options.stallSeconds;
    {
        ServiceTransfer transfer(settings);
        for (;;) {
            CServerRequest* request = nullptr;
            {
                std::unique_lock lock(mutex);
                // quit is tested first, so a request still waiting when quit is set is never run.
                wake.wait(lock, [&] { return quit || (busy && current); });
                if (quit) {
                    break;
                }
                // Only the pointer is taken; current keeps ownership, so CancelCurrentRequest and
                // the destructor can reach the request under the lock while it runs unlocked.
                request = current.get();
            }
            RunRequest(*request, transfer, catalog);
        }
        // Session cookies are erased before the transfer object goes, and the catalogue closes
        // only after that.
        transfer.EraseSessionCookies();
    }
    catalog.Close();
    std::lock_guard lock(mutex);
    // Set under the lock, so Submit refuses from now on and the destructor's wait sees the end.
    threadEnded = true;
    ended.notify_all();
}

void CProtocol_v1::Shared::RunRequest(CServerRequest& request, ServiceTransfer& transfer,
                                      CppSQLite3DB& catalog) {
    platform::PostMessage(request.Window(), platform::kMsgRequestStarted,
                          static_cast<std::uintptr_t>(request.Kind()));
    request.Execute(transfer, catalog, {});
    const bool postDone = AfterResult(request, catalog);
    // finished keeps the request alive to the end of the function, so Window() and ResultCode()
    // still work for the done message.
    std::unique_ptr<CServerRequest> finished;
    {
        std::lock_guard lock(mutex);
        finished = std::move(current);
        // busy is cleared before the done message, so a window reacting to it can submit the next
        // request.
        busy = false;
    }
    if (postDone) {
        platform::PostMessage(request.Window(), platform::kMsgRequestDone,
                              static_cast<std::uintptr_t>(request.Kind()), request.ResultCode());
    }
}

bool CProtocol_v1::Shared::AfterResult(CServerRequest& request, CppSQLite3DB& catalog) {
    const int code = request.ResultCode();
    // Any successful request marks the account signed in; only a login also stores the view
    // address and checks the quota.
    if (code == kResultOk) {
        {
            std::lock_guard lock(mutex);
            loggedIn = true;
        }
        if (request.Kind() != kRequestLogin) {
            return true;
        }
        {
            std::lock_guard lock(mutex);
            viewUrl = static_cast<CServerRequestLogin&>(request).ViewUrl();
        }
        return QuotaWarning(catalog);
    }
    // An expired session signs out but keeps the email and password.
    if (code == kResultSessionExpired) {
        std::lock_guard lock(mutex);
        loggedIn = false;
        return true;
    }
    const ResultMessage* message = MessageFor(code);
    if (message == nullptr) {
        return true;
    }
    std::string text = message->text;
    // Code 9, the kEmailInvalidMessage entry, gets kSampleEmailAddress appended.
    if (code == 9) {
        text += kSampleEmailAddress;
    }
    if (message->signsOut) {
        std::lock_guard lock(mutex);
        email.clear();
        password.clear();
        loggedIn = false;
    }
    // The box holds the worker thread until it is answered, so no other request runs meanwhile.
    platform::ShowMessageBox(text, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Information);
    return true;
}

bool CProtocol_v1::Shared::QuotaWarning(CppSQLite3DB& catalog) {
    std::int64_t published = 0;
    try {
        CppSQLite3Query query = catalog.Query(sql::kCountPublishedPhotos);
        published = query.IsEnd() ? 0 : query.ColumnInt64(0);
    } catch (const CppSQLite3Exception& e) {
        platform::ShowMessageBox(e.ErrorMessage());
        return false;
    }
    const AccountInfo info = account->Snapshot();
    // fresh counts published photos not covered by photos_used_compid, never below zero. E.g.
    // quota 100, used 90, used_compid 20 and 35 published: fresh is 15, and 90 + 15 > 100 makes
    // the warning due; a negative quota always does.
    const std::int64_t fresh = std::max<std::int64_t>(0, published - info.photos_used_compid);
    const bool due = info.photos_quota < 0 || published > info.photos_quota ||
                     info.photos_used + fresh > info.photos_quota;
    if (!due) {
        return true;
    }
    const platform::MessageBoxAnswer answer =
        platform::ShowMessageBox(kQuotaWarningMessage, platform::MessageBoxButtons::OkCancel,
                                 platform::MessageBoxIcon::Information);
    // Only OK, with an openWebPage callback set, opens the quota page.
    if (answer == platform::MessageBoxAnswer::Ok && options.openWebPage) {
        options.openWebPage(options.quotaPageUrl);
    }
    return true;
}

// Fields not set here, such as the timeouts, keep the values ProtocolOptions gives them.
ProtocolOptions ProtocolOptions::FromSettings() {
    ProtocolOptions options;
    options.apiUrl = ServiceApiUrl();
    options.uploadUrl = ServiceUploadUrl();
    options.caFile = ServiceCaFile();
    options.catalogPath = catalogue::GetCatalogPath();
    options.cookieFile = platform::JoinPath(platform::AppDataDirectory(), "cookies.txt");
    options.computerId = platform::ComputerId();
    options.temporaryDirectory = platform::TempDirectory();
    options.quotaPageUrl = ServiceQuotaPageUrl();
    options.openWebPage = [](const std::string& url) { OpenWebPage(url); };
    return options;
}

CProtocol_v1::CProtocol_v1(ProtocolOptions options)
    : m_shared(std::make_shared<Shared>(std::move(options))) {
    // Global setup happens before the worker exists; the destructor undoes it only if that thread
    // has ended.
    curl_global_init(CURL_GLOBAL_ALL);
    // The thread holds its own copy of m_shared, so Shared lives as long as the thread, even past
    // this object.
    std::thread([shared = m_shared] { shared->Run(); }).detach();
}

CProtocol_v1::~CProtocol_v1() {
    std::unique_lock lock(m_shared->mutex);
    // quit and the cancel are set under one lock, so the worker cannot take a new request in
    // between.
    m_shared->quit = true;
    if (m_shared->current) {
        m_shared->current->Cancel();
    }
    m_shared->wake.notify_all();
    // A thread still held by a message box or a stalled transfer is left
    // to end on its own; it keeps what it uses alive itself.
    if (m_shared->ended.wait_for(lock, kThreadEndWait, [&] { return m_shared->threadEnded; })) {
        lock.unlock();
        curl_global_cleanup();
    }
}

void CProtocol_v1::Enable() {
    ORVANTA_ASSERT_UI_THREAD();
    std::lock_guard lock(m_shared->mutex);
    m_shared->enabled = true;
}

bool CProtocol_v1::IsEnabled() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->enabled;
}

bool CProtocol_v1::Login(const std::string& email, const std::string& password,
                         platform::WindowHandle window) {
    ORVANTA_ASSERT_UI_THREAD();
    {
        std::lock_guard lock(m_shared->mutex);
        // Refused while disabled or while a request is in hand.
        if (!m_shared->enabled || m_shared->busy) {
            return false;
        }
        // Credentials are stored before submission and stay even if Submit then refuses.
        m_shared->email = email;
        m_shared->password = password;
    }
    return m_shared->Submit(std::make_unique<CServerRequestLogin>(
        window, m_shared->options.apiUrl, m_shared->account, email, password));
}

bool CProtocol_v1::StartSync(platform::WindowHandle window) {
    ORVANTA_ASSERT_UI_THREAD();
    std::string email;
    std::string password;
    {
        std::lock_guard lock(m_shared->mutex);
        // A sync needs a signed-in session and stored credentials; they are copied out so the
        // request is built without the lock.
        if (!m_shared->enabled || m_shared->busy || !m_shared->loggedIn ||
            m_shared->email.empty() || m_shared->password.empty()) {
            return false;
        }
        email = m_shared->email;
        password = m_shared->password;
    }
    const ProtocolOptions& options = m_shared->options;
    SyncSettings settings;
    settings.uploadUrl = options.uploadUrl;
    settings.catalogPath = options.catalogPath;
    settings.busyTimeoutMs = options.busyTimeoutMs;
    settings.temporaryDirectory = options.temporaryDirectory;
    auto request =
        std::make_unique<CServerRequestSyncUp>(window, options.apiUrl, m_shared->account, settings);
    request->SetCredentials(email, password);
    return m_shared->Submit(std::move(request));
}

void CProtocol_v1::CancelCurrentRequest() {
    ORVANTA_ASSERT_UI_THREAD();
    std::lock_guard lock(m_shared->mutex);
    // With no request in the slot this does nothing.
    if (m_shared->current) {
        m_shared->current->Cancel();
    }
}

bool CProtocol_v1::IsLoggedIn() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->loggedIn;
}

bool CProtocol_v1::IsBusy() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->busy;
}

std::string CProtocol_v1::ViewUrl() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->viewUrl;
}

std::string CProtocol_v1::Email() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->email;
}

std::string CProtocol_v1::Password() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->password;
}

const std::string& CProtocol_v1::ComputerId() const {
    // No lock is needed: options never change after construction.
    return m_shared->options.computerId;
}

AccountInfo CProtocol_v1::Account() const {
    // A copy taken from the SharedAccount that login and sync requests are also given.
    return m_shared->account->Snapshot();
}

void CProtocol_v1::ClearAuthcode() {
    m_shared->account->ClearAuthcode();
}

const ProtocolOptions& CProtocol_v1::Options() const {
    return m_shared->options;
}

} // namespace online
