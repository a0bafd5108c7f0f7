/*
 * Carries out one exchange with the service as a libcurl multipart POST. The constructor builds
 * the request document's envelope. Post turns the form's file parts and that document into a MIME
 * form, performs it on the transfer's handle and gathers the body through Receive. Meanwhile
 * Progress ends a cancelled, failed or stalled transfer and forwards upload progress. ReadResult
 * then parses the gathered body, so subclasses run ClearForm, build the document, then Post and
 * ReadResult once per step.
 */
#include "online/ServerRequest.h"

#include "platform/Messages.h"

#include <curl/curl.h>

#include <memory>

namespace online {
namespace {

constexpr const char* kEnvelope = "<?xml version=\"1.0\"?>\n<request></request>";
constexpr const char* kProtocolVersion = "0.1";
constexpr std::size_t kInitialBufferCapacity = 10000;

// Frees the MIME form on every return from Post, including the early one when a file cannot be
// attached.
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using MimePtr = std::unique_ptr<curl_mime, MimeDeleter>;

// Names and file names go into the part headers: no quotes, no line breaks.
std::string HeaderSafe(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Control bytes, DEL, quotes and backslashes become underscores: a"b followed by a line
        // break and c is sent as a_b_c.
        if (static_cast<unsigned char>(c) < ' ' || c == '"' || c == '\\' || c == 0x7F) {
            c = '_';
        }
    }
    return out;
}

} // namespace

CServerRequest::CServerRequest(int kind, platform::WindowHandle window, std::string url,
                               std::string action, std::shared_ptr<SharedAccount> account)
    : m_kind(kind), m_window(window), m_url(std::move(url)), m_action(std::move(action)),
      m_transferInfo(std::make_shared<FileTransferInfo>()), m_account(std::move(account)) {
    m_responseBuffer.reserve(kInitialBufferCapacity);
    // The computer id is still empty here; SetComputerId writes compid into the document at
    // submission.
    BuildEnvelope();
}

CServerRequest::~CServerRequest() = default;

void CServerRequest::SetCredentials(std::string email, std::string password) {
    m_email = std::move(email);
    m_password = std::move(password);
}

void CServerRequest::SetComputerId(const std::string& id) {
    m_computerId = id;
    // The position goes back to the root first, since later edits may have left it elsewhere.
    m_request.ResetPosition();
    if (m_request.FindElement("request")) {
        m_request.SetAttribute("compid", id);
    }
}

void CServerRequest::BuildEnvelope() {
    m_request.SetDocumentText(EnvelopeText());
    m_request.FindElement("request");
}

std::string CServerRequest::EnvelopeText() const {
    CXmlDocument document(kEnvelope);
    document.FindElement("request");
    document.SetAttribute("action", m_action);
    document.SetAttribute("version", kProtocolVersion);
    document.SetAttribute("compid", m_computerId);
    // The account is copied once for all attributes; the e-mail is only sent with a non-empty
    // authcode.
    const AccountInfo account = m_account->Snapshot();
    if (!account.authcode.empty()) {
        document.SetAttribute("authcode", account.authcode);
        document.SetAttribute("email", account.email);
    }
    return document.GetDocumentText();
}

bool CServerRequest::Execute(ServiceTransfer& transfer, CppSQLite3DB&, const std::string& url) {
    return Post(transfer, url.empty() ? m_url : url);
}

bool CServerRequest::Post(ServiceTransfer& transfer, const std::string& url) {
    m_responseBuffer.clear();
    m_responseTooLarge = false;
    CURL* curl = transfer.Handle();
    if (curl == nullptr) {
        return false;
    }
    MimePtr form(curl_mime_init(curl));
    for (const FormFile& file : m_form) {
        curl_mimepart* part = curl_mime_addpart(form.get());
        curl_mime_name(part, HeaderSafe(file.name).c_str());
        // A file libcurl cannot open ends the POST before anything is sent, and the caller sees it
        // as a failed transfer.
        if (curl_mime_filedata(part, file.path.c_str()) != CURLE_OK) {
            return false;
        }
        curl_mime_filename(part, HeaderSafe(file.shownName).c_str());
    }
    curl_mimepart* protocol = curl_mime_addpart(form.get());
    curl_mime_name(protocol, "protocol");
    const std::string& text = m_request.GetDocumentText();
    curl_mime_data(protocol, text.data(), text.size());

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CServerRequest::Receive);
    // The static callbacks get this request as their user pointer; curl_easy_perform is
    // synchronous, so the pointer stays valid for every call.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    // The progress callback watches every POST: it ends one that was
    // cancelled, or that has stalled, even while no data arrives.
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CServerRequest::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // The stall clock restarts for each POST: with a 60-second limit, a POST whose byte counts
    // stop changing at 10 s is aborted soon after 70 s.
    m_stallLimit = std::chrono::seconds(transfer.StallSeconds());
    m_lastActivity = std::chrono::steady_clock::now();
    m_lastMoved = 0;
    const CURLcode result = curl_easy_perform(curl);
    // The form goes with this POST; the handle must not point at it after.
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    // An answer refused for its size did arrive: it reads as one that is
    // not a response, not as a lost connection.
    return result == CURLE_OK || m_responseTooLarge;
}

void CServerRequest::ClearForm() {
    m_form.clear();
    m_responseBuffer.clear();
    m_responseTooLarge = false;
}

int CServerRequest::ReadResult() {
    // A body refused for its size reads as kResultNotXml without parsing; otherwise ReadResponse
    // parses the buffer into the response document.
    m_resultCode = m_responseTooLarge ? kResultNotXml : ReadResponse(m_responseBuffer, m_response);
    return m_resultCode;
}

std::size_t CServerRequest::Receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<CServerRequest*>(self);
    const std::size_t bytes = size * count;
    // A closing POST, marked by m_finishing, still takes its answer after a cancel or an error.
    if ((request->m_cancelled || request->m_error) && !request->m_finishing) {
        return 0; // refused: libcurl ends the transfer
    }
    // Taking fewer bytes than offered makes libcurl stop with a write error; the flag lets Post
    // still count the transfer as answered.
    if (request->m_responseBuffer.size() + bytes > kMaxResponseBytes) {
        request->m_responseTooLarge = true;
        return 0;
    }
    request->m_responseBuffer.append(data, bytes);
    return bytes;
}

int CServerRequest::Progress(void* self, long long downloadTotal, long long downloadNow,
                             long long uploadTotal, long long uploadNow) {
    return static_cast<CServerRequest*>(self)->OnProgress(
        static_cast<double>(downloadTotal), static_cast<double>(downloadNow),
        static_cast<double>(uploadTotal), static_cast<double>(uploadNow));
}

int CServerRequest::OnProgress(double downloadTotal, double downloadNow, double uploadTotal,
                               double uploadNow) {
    if ((m_cancelled || m_error) && !m_finishing) {
        return 1; // aborts the transfer
    }
    const auto now = std::chrono::steady_clock::now();
    // Activity is the sum of the downloaded and uploaded byte counts; any change restarts the
    // stall clock, and only an unchanged sum held past the limit aborts.
    if (downloadNow + uploadNow != m_lastMoved) {
        m_lastMoved = downloadNow + uploadNow;
        m_lastActivity = now;
    } else if (now - m_lastActivity > m_stallLimit) {
        return 1;
    }
    if (m_reportProgress) {
        ReportProgress(downloadTotal, downloadNow, uploadTotal, uploadNow);
    }
    return 0;
}

void CServerRequest::ReportProgress(double downloadTotal, double downloadNow, double uploadTotal,
                                    double uploadNow) {
    bool uploading = false;
    {
        std::lock_guard lock(m_transferInfo->mutex);
        FileTransferInfo::Values& values = m_transferInfo->values;
        if (downloadNow > 0) {
            values.bytesDone = downloadNow;
            values.bytesTotal = downloadTotal;
        }
        if (uploadNow > 0) {
            values.bytesDone = uploadNow;
            values.bytesTotal = uploadTotal;
            uploading = true;
        }
    }
    // libcurl calls many times a second, mostly with nothing new; the
    // window hears of each percent that went out.
    const bool newPercent = uploadNow - m_lastProgressPosted >= uploadTotal / 100 ||
                            uploadNow < m_lastProgressPosted || uploadNow == uploadTotal;
    // Only upload progress is posted, and only once the position has moved by a hundredth of the
    // total, moved backwards or reached the end: with 5,000,000 bytes in all and 100,000 last
    // posted, 140,000 stays silent and 150,000 is posted.
    if (!uploading || !newPercent || uploadNow == m_lastProgressPosted) {
        return;
    }
    m_lastProgressPosted = uploadNow;
    platform::PostMessage(m_window, platform::kMsgTransferProgress, 0,
                          reinterpret_cast<std::intptr_t>(m_transferInfo.get()), m_transferInfo);
}

void CServerRequest::PostToWindow(unsigned message, std::uintptr_t wParam) const {
    platform::PostMessage(m_window, message, wParam);
}

} // namespace online
