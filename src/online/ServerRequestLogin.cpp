/*
 * Carries out the login: the credentials go into the request document, and an accepted answer is
 * read into a copy of the account. That copy replaces the shared record only when every value is
 * acceptable. Each reader returns true when its element is absent and false when a present value
 * is out of range, so one bad value refuses the whole answer.
 */
#include "online/ServerRequestLogin.h"

#include "online/NetworkText.h"

#include <optional>

namespace online {
namespace {

// A number attribute: missing reads 0, anything present must be a number.
bool ReadNumber(const CXmlDocument& response, const char* name, std::int64_t& out,
                std::int64_t minimum) {
    const std::string text = response.GetChildAttribute(name);
    if (text.empty()) {
        out = 0;
        return true;
    }
    const std::optional<std::int32_t> value = ParseInt32(text);
    // An absent or empty attribute reads as 0; text that is not a 32-bit integer, or is below the
    // minimum, is refused, so "-1" fails with minimum 0.
    if (!value || *value < minimum) {
        return false;
    }
    out = *value;
    return true;
}

bool ReadText(CXmlDocument& response, const char* name, std::string& out) {
    // A missing element leaves the field holding the current account's value.
    if (!response.FindChildElement(name)) {
        return true;
    }
    std::string text = response.GetChildElementText();
    if (text.size() > kMaxAccountTextLength) {
        return false;
    }
    out = std::move(text);
    return true;
}

bool ReadServerConfig(CXmlDocument& response, AccountInfo& account) {
    if (!response.FindChildElement("serverconfig")) {
        return true;
    }
    return ReadNumber(response, "post_maxsize", account.post_maxsize, 0) &&
           ReadNumber(response, "post_maxsize_fileupload", account.post_maxsize_fileupload, 0);
}

bool ReadPhotoSizes(CXmlDocument& response, AccountInfo& account) {
    // Photo sizes are searched inside photoconfig; the position is left again before returning,
    // and failing to enter refuses the answer.
    if (!response.EnterElement()) {
        return false;
    }
    bool usable = true;
    while (usable && response.FindChildElement("photosize")) {
        const std::string name = response.GetChildAttribute("name");
        std::int64_t size = 0;
        // The count is checked before each insert, so once 16 names are stored any further
        // photosize, even a repeated name, makes the answer unusable.
        usable = IsUsableSizeName(name) && ReadNumber(response, "size", size, 0) &&
                 account.photoSizes.size() < kMaxPhotoSizes;
        if (usable) {
            account.photoSizes[name] = static_cast<std::int32_t>(size);
        }
    }
    response.LeaveElement();
    return usable;
}

bool ReadPhotoConfig(CXmlDocument& response, AccountInfo& account) {
    if (!response.FindChildElement("photoconfig")) {
        return true;
    }
    std::int64_t quality = 0;
    if (!ReadNumber(response, "photos_quota", account.photos_quota, 0) ||
        !ReadNumber(response, "photos_used", account.photos_used, 0) ||
        !ReadNumber(response, "photos_used_compid", account.photos_used_compid, 0) ||
        !ReadNumber(response, "jpeg_quality", quality, 0) || quality > 100) {
        return false;
    }
    account.jpeg_quality = static_cast<std::int32_t>(quality);
    return ReadPhotoSizes(response, account);
}

} // namespace

CServerRequestLogin::CServerRequestLogin(platform::WindowHandle window, std::string apiUrl,
                                         std::shared_ptr<SharedAccount> account, std::string email,
                                         std::string password)
    : CServerRequest(kRequestLogin, window, std::move(apiUrl), "login", std::move(account)) {
    SetCredentials(std::move(email), std::move(password));
    m_request.AppendChildElement("email", m_email);
    m_request.AppendChildElement("password", m_password);
}

bool CServerRequestLogin::Execute(ServiceTransfer& transfer, CppSQLite3DB&, const std::string&) {
    if (!Post(transfer, m_url)) {
        return false;
    }
    if (ReadResult() != kResultOk) {
        return false;
    }
    // Starting from the current account keeps what the answer omits; the shared record is replaced
    // in one Update only after everything read cleanly.
    AccountInfo account = m_account->Snapshot();
    std::string urlView;
    if (!ReadAccount(m_response, account, urlView)) {
        // An answer with an unacceptable value is reported like one that is not XML.
        m_resultCode = kResultNotXml;
        return false;
    }
    m_account->Update([&](AccountInfo& shared) { shared = account; });
    m_urlView = urlView;
    return true;
}

bool CServerRequestLogin::ReadAccount(CXmlDocument& response, AccountInfo& account,
                                      std::string& urlView) {
    AccountInfo read = account;
    // The answer's sizes replace the old list rather than merging with it.
    read.photoSizes.clear();
    const bool usable = ReadText(response, "authcode", read.authcode) &&
                        ReadText(response, "email", read.email) &&
                        ReadText(response, "firstname", read.firstname) &&
                        ReadText(response, "lastname", read.lastname) &&
                        ReadServerConfig(response, read) && ReadPhotoConfig(response, read);
    if (!usable) {
        return false;
    }
    std::string view;
    if (response.FindChildElement("urlView")) {
        view = response.GetChildElementText();
        // The view address is opened in a browser: only a web page will do.
        if (view.size() > kMaxAccountTextLength || !IsWebAddress(view)) {
            // An unusable address is kept as empty, so no earlier view address survives either.
            view.clear();
        }
        read.urlView = view;
    }
    account = std::move(read);
    urlView = std::move(view);
    return true;
}

} // namespace online
