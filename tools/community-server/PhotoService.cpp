/*
 * Implements the photo service's XML-over-multipart protocol on top of PhotoStore. Register
 * installs three routes, and each POST goes through Handle. Handle parses the "protocol" part,
 * asks ServiceFaults for an injected failure, and otherwise calls Dispatch. Dispatch checks the
 * version, action and session before routing to Login, Retrieve, SyncMeta, SyncPhotos or the cache
 * reset. Those handlers set a result code and child XML text on an Exchange, and Handle wraps both
 * into one response document. The helpers in the anonymous namespace check the form of every
 * client value and cap lengths and counts before anything reaches the store.
 */
#include "PhotoService.h"

#include "online/XmlDocument.h"
#include "online/XmlText.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace community {
namespace {

constexpr const char* kApiPath = "/api/v2/";
constexpr const char* kUploadPath = "/upload/v2/";
constexpr const char* kSessionCookie = "orvanta_session";
constexpr const char* kProtocolVersion = "0.1";
// 256 MiB, that is 256 × 2^20 = 268435456 bytes. It is used as the server's payload limit and as
// both post_maxsize values reported at login.
constexpr std::int64_t kPostMaxSize = std::int64_t{256} << 20;
// Length cap for client text fields and exif values. Exceeding it, like exceeding the exif or
// keyword counts, makes the reader fail and the request answer kCodeBadRequest.
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxExif = 64;
constexpr std::size_t kMaxKeywords = 500;
// Cap on the size of the vector ParseIdList fills, counting ids it already held before the call.
constexpr std::size_t kMaxListedIds = 1000000;

using online::CXmlDocument;
using online::XmlEscapeAttribute;
using online::XmlEscapeText;

// Accepts 1 to 10 decimal digits with no sign or spaces, and a value from 1 to 2147483647. For
// example, "0" and "2147483648" both give nullopt. The 10-digit limit keeps the accumulation well
// inside int64.
std::optional<std::int64_t> ParseId(const std::string& text) {
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    if (value <= 0 || value > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return value;
}

// A parent album id: 0 is the top level.
std::optional<std::int64_t> ParseParent(const std::string& text) {
    // Only the exact text "0" maps to zero. "00" goes to ParseId, whose value 0 is rejected.
    return text == "0" ? std::optional<std::int64_t>(0) : ParseId(text);
}

// Accepts up to 9 characters that strtol consumes completely, so a sign is allowed: "-5" gives -5,
// while "" and "5x" give nullopt. Nine characters keep the value within a 32-bit long.
std::optional<std::int64_t> ParseSmallInt(const std::string& text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') {
        return std::nullopt;
    }
    return value;
}

// "1,2,3" (or empty) into ids.
bool ParseIdList(const std::string& text, std::vector<std::int64_t>& ids) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<std::int64_t> id = ParseId(piece);
        if (!id || ids.size() >= kMaxListedIds) {
            return false;
        }
        ids.push_back(*id);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return true;
}

// Exactly 32 lowercase hex digits, the form Md5Hex produces. This lets the store compare the hash
// as a string with a file's digest.
bool IsMd5Hex(const std::string& text) {
    if (text.size() != 32) {
        return false;
    }
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool ValidEmail(const std::string& email) {
    const std::size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos ||
        email.size() > 254) {
        return false;
    }
    const std::size_t dot = email.find('.', at);
    if (dot == std::string::npos || dot == at + 1 || dot + 1 == email.size()) {
        return false;
    }
    for (char c : email) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '<' || c == '>') {
            return false;
        }
    }
    return true;
}

// At least six characters with no space, tab, CR or LF. Whether the password is correct is left to
// the store.
bool ValidPassword(const std::string& password) {
    return password.size() >= 6 && password.find_first_of(" \t\r\n") == std::string::npos;
}

// Enters the exif element and records each child as a pair of its tag name and its text. The loop
// stops once an entry would go past kMaxExif entries or kMaxText characters. Once entered, the
// element is left on every path, so the caller's cursor stays on the exif element.
bool ReadExif(CXmlDocument& doc, PhotoInput& photo) {
    if (!doc.EnterElement()) {
        return false;
    }
    bool ok = true;
    while (ok && doc.FindChildElement()) {
        std::string value = doc.GetChildElementText();
        ok = photo.exif.size() < kMaxExif && value.size() <= kMaxText;
        photo.exif.emplace_back(doc.GetChildTagName(), std::move(value));
    }
    doc.LeaveElement();
    return ok;
}

// Same pattern as ReadExif, with kMaxKeywords as the count limit.
bool ReadKeywords(CXmlDocument& doc, PhotoInput& photo) {
    if (!doc.EnterElement()) {
        return false;
    }
    bool ok = true;
    while (ok && doc.FindChildElement("keyword")) {
        std::string keyword = doc.GetChildElementText();
        ok = photo.keywords.size() < kMaxKeywords && keyword.size() <= kMaxText;
        photo.keywords.push_back(std::move(keyword));
    }
    doc.LeaveElement();
    return ok;
}

// The image element that is the document's child, entered and read.
bool ReadImage(CXmlDocument& doc, PhotoInput& photo, std::string* newHash) {
    // The id attribute is read while the image element is still the current child, before entering
    // it. A missing or invalid id fails the whole image.
    const std::optional<std::int64_t> id = ParseId(doc.GetChildAttribute("id"));
    if (!id || !doc.EnterElement()) {
        return false;
    }
    photo.clientId = *id;
    bool ok = true;
    while (ok && doc.FindChildElement()) {
        const std::string tag = doc.GetChildTagName();
        if (tag == "filename") {
            photo.fileName = doc.GetChildElementText();
            ok = photo.fileName.size() <= kMaxText;
        } else if (tag == "uniquehash") {
            photo.uniquehash = doc.GetChildElementText();
            // uniquehash has its own 64-character limit, unlike the kMaxText limit on the other
            // text fields.
            ok = photo.uniquehash.size() <= 64;
        } else if (tag == "albums") {
            ok = ParseIdList(doc.GetChildElementText(), photo.albums);
        } else if (tag == "exif") {
            ok = ReadExif(doc, photo);
        } else if (tag == "keywords") {
            ok = ReadKeywords(doc, photo);
        } else if (tag == "newuniquehash" && newHash != nullptr) {
            *newHash = doc.GetChildElementText();
        }
    }
    doc.LeaveElement();
    return ok;
}

bool ReadAlbum(CXmlDocument& doc, AlbumInput& album) {
    // All three attributes must parse: id as a ParseId id, pid as 0 or an id, and privacy as
    // ParseSmallInt, so privacy may be negative.
    const std::optional<std::int64_t> id = ParseId(doc.GetChildAttribute("id"));
    const std::optional<std::int64_t> parent = ParseParent(doc.GetChildAttribute("pid"));
    const std::optional<std::int64_t> privacy = ParseSmallInt(doc.GetChildAttribute("privacy"));
    if (!id || !parent || !privacy || !doc.EnterElement()) {
        return false;
    }
    album.clientId = *id;
    album.parentId = *parent;
    album.privacy = *privacy;
    while (doc.FindChildElement()) {
        const std::string tag = doc.GetChildTagName();
        if (tag == "name") {
            album.name = doc.GetChildElementText();
        } else if (tag == "description") {
            album.description = doc.GetChildElementText();
        }
    }
    doc.LeaveElement();
    // The length limits are checked only after the element has been left, so an over-long name or
    // description still leaves the cursor where the caller expects it.
    return album.name.size() <= kMaxText && album.description.size() <= kMaxText;
}

// Walks the Cookie header's ';'-separated pairs, trimming leading spaces, and returns the value of
// the first pair that starts with name followed by '='. For example, "a=1; s=ff" with name "s"
// gives "ff". No match or an empty header gives an empty string.
std::string CookieValue(const std::string& header, const std::string& name) {
    std::size_t pos = 0;
    while (pos < header.size()) {
        const std::size_t end = header.find(';', pos);
        std::string pair = header.substr(pos, end == std::string::npos ? end : end - pos);
        const std::size_t begin = pair.find_first_not_of(' ');
        pair = begin == std::string::npos ? "" : pair.substr(begin);
        if (pair.compare(0, name.size() + 1, name + "=") == 0) {
            return pair.substr(name.size() + 1);
        }
        if (end == std::string::npos) {
            break;
        }
        pos = end + 1;
    }
    return {};
}

} // namespace

// One request: what was posted and what goes back.
struct PhotoService::Exchange {
    // The request and response are held by reference. An Exchange lives only inside one Handle
    // call, so both outlive it.
    const httplib::Request& request;
    httplib::Response& response;
    CXmlDocument document;
    // action and compid are attributes of the request element. step is "login" for logins and the
    // step attribute otherwise, and it is the key that faults are looked up by.
    std::string action;
    std::string step;
    std::string compid;
    // Set by Authenticate from the session, and 0 until then.
    std::int64_t accountId = 0;
    // Becomes the response's resultcode attribute. Handlers overwrite it only on failure.
    int code = kCodeOk;
    std::string children; // the response's children, as text

    // children is inserted verbatim, so every handler must escape any client or stored text it
    // appends.
    void Answer() {
        std::string body = "<?xml version=\"1.0\"?>\n<response resultcode=\"" +
                           std::to_string(code) + "\">\n" + children + "</response>\n";
        response.set_content(body, "text/xml; charset=utf-8");
    }
};

PhotoService::PhotoService(std::shared_ptr<PhotoStore> store, std::shared_ptr<ServiceFaults> faults)
    : m_store(std::move(store)), m_faults(std::move(faults)) {}

// CommunityServer::Bind calls this after the port is bound, so m_baseUrl holds the real port, and
// its https prefix decides whether session cookies get Secure. The payload limit is a server-wide
// setting, so it also applies to the other services' routes.
void PhotoService::Register(httplib::Server& server, const std::string& baseUrl) {
    m_baseUrl = baseUrl;
    m_secure = baseUrl.rfind("https://", 0) == 0;
    server.set_payload_max_length(static_cast<std::size_t>(kPostMaxSize));
    server.Post(kApiPath, [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response, false);
    });
    server.Post(kUploadPath, [this](const httplib::Request& request, httplib::Response& response) {
        Handle(request, response, true);
    });
    // The capture is limited to 1 to 10 digits, so View's std::stoll always gets a plain number
    // that fits.
    server.Get(R"(/view/(\d{1,10}))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   View(request.matches[1], response);
               });
}

void PhotoService::Handle(const httplib::Request& request, httplib::Response& response,
                          bool upload) {
    // Aggregate initialisation in field order: the four empty braces are document, action, step
    // and compid.
    Exchange exchange{request, response, {}, {}, {}, {}, 0, kCodeOk, {}};
    const std::string protocol =
        request.has_file("protocol") ? request.get_file_value("protocol").content : std::string();
    // A missing "protocol" part is parsed as empty text. A document that does not parse, or has no
    // request element, answers kCodeBadRequest before any fault is consulted.
    if (!exchange.document.SetDocumentText(protocol) || !exchange.document.FindElement("request")) {
        exchange.code = kCodeBadRequest;
        exchange.Answer();
        return;
    }
    exchange.action = exchange.document.GetAttribute("action");
    exchange.step = exchange.action == "login" ? "login" : exchange.document.GetAttribute("step");
    exchange.compid = exchange.document.GetAttribute("compid");

    // Faults are looked up by step before the version, action or session are checked, so a test
    // can make any step fail whatever the request carries.
    const FaultAction fault = m_faults->Before(exchange.step);
    if (fault.exit) {
        std::_Exit(0); // as a service that went away mid-request
    }
    // An injected 500 is plain text with no XML body, the same as the store-failure path below.
    if (fault.status500) {
        response.status = 500;
        response.set_content("Internal Server Error\n", "text/plain");
        return;
    }
    // Removes every session of the requesting account, and the request then carries on. A sync
    // step therefore answers kCodeNotSignedIn when Dispatch authenticates again, while a login
    // still creates a fresh session.
    if (fault.expire && Authenticate(exchange)) {
        m_store->ExpireSessions(exchange.accountId);
    }
    // Only a non-negative fault code forces the answer, which then skips all real handling.
    if (fault.code >= 0) {
        exchange.code = fault.code;
        exchange.Answer();
        return;
    }
    // A DatabaseError from the store becomes an HTTP 500 without an XML body, and any children
    // built so far are dropped.
    try {
        Dispatch(exchange, upload);
    } catch (const DatabaseError&) {
        response.status = 500;
        response.set_content("Internal Server Error\n", "text/plain");
        return;
    }
    exchange.Answer();
}

void PhotoService::Dispatch(Exchange& exchange, bool upload) {
    // Checks run in this order: version, then login (which is refused on the upload path by the
    // sync test below), then a sync action with a compid of 1 to 64 characters, then the session,
    // and last the step.
    if (exchange.document.GetAttribute("version") != kProtocolVersion) {
        exchange.code = kCodeOutdatedVersion;
        return;
    }
    if (exchange.action == "login" && !upload) {
        Login(exchange);
        return;
    }
    if (exchange.action != "sync" || exchange.compid.empty() || exchange.compid.size() > 64) {
        exchange.code = kCodeBadRequest;
        return;
    }
    if (!Authenticate(exchange)) {
        exchange.code = kCodeNotSignedIn;
        return;
    }
    const bool uploadStep = exchange.step == "syncphotos";
    // syncphotos must arrive on the upload path and every other step on the API path. A mismatch
    // either way is kCodeBadRequest.
    if (uploadStep != upload) {
        exchange.code = kCodeBadRequest;
    } else if (exchange.step == "retrieve") {
        Retrieve(exchange);
    } else if (exchange.step == "syncmeta") {
        SyncMeta(exchange);
    } else if (uploadStep) {
        SyncPhotos(exchange);
    } else if (exchange.step == "resetcache") {
        // Only bumps the account's reset counter and adds no children.
        m_store->ResetCache(exchange.accountId);
    } else {
        exchange.code = kCodeBadRequest;
    }
}

void PhotoService::Login(Exchange& exchange) {
    CXmlDocument& doc = exchange.document;
    // A missing child gives an empty string, which the validators below reject.
    const std::string email = doc.FindChildElement("email") ? doc.GetChildElementText() : "";
    const std::string password = doc.FindChildElement("password") ? doc.GetChildElementText() : "";
    if (!ValidEmail(email)) {
        exchange.code = kCodeEmailInvalid;
        return;
    }
    if (!ValidPassword(password)) {
        exchange.code = kCodePasswordInvalid;
        return;
    }
    // Checks run cheapest first. Each failure (unknown email, unverified account, wrong password)
    // has its own result code and creates no session.
    const std::optional<Account> account = m_store->FindAccount(email);
    if (!account) {
        exchange.code = kCodeEmailUnknown;
        return;
    }
    if (!account->verified) {
        exchange.code = kCodeEmailUnverified;
        return;
    }
    if (!m_store->CheckPassword(account->id, password)) {
        exchange.code = kCodePasswordIncorrect;
        return;
    }
    // The new authcode is returned twice: as a cookie here and as an element in the body. A client
    // may send back either one.
    const std::string authcode = m_store->NewSession(account->id);
    exchange.response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + authcode +
                                                   "; Path=/; HttpOnly" +
                                                   (m_secure ? "; Secure" : ""));
    // photos_used counts all of the account's photos, while photos_used_compid counts only those
    // stored under this request's compid.
    const std::int64_t used = m_store->CountPhotos(account->id);
    const std::int64_t usedHere = m_store->CountPhotos(account->id, &exchange.compid);
    std::string& out = exchange.children;
    out += "<authcode>" + authcode + "</authcode>\n";
    out += "<email>" + XmlEscapeText(account->email) + "</email>\n";
    out += "<firstname>" + XmlEscapeText(account->firstname) + "</firstname>\n";
    out += "<lastname>" + XmlEscapeText(account->lastname) + "</lastname>\n";
    out += "<serverconfig post_maxsize=\"" + std::to_string(kPostMaxSize) +
           "\" post_maxsize_fileupload=\"" + std::to_string(kPostMaxSize) + "\"/>\n";
    out += "<photoconfig photos_quota=\"" + std::to_string(account->quota) + "\" photos_used=\"" +
           std::to_string(used) + "\" photos_used_compid=\"" + std::to_string(usedHere) +
           "\" jpeg_quality=\"" + std::to_string(account->jpegQuality) + "\">\n";
    for (const PhotoSize& size : account->sizes) {
        out += "<photosize size=\"" + std::to_string(size.size) + "\" name=\"" +
               XmlEscapeAttribute(size.name) + "\"/>\n";
    }
    out += "</photoconfig>\n";
    // Built from the base URL captured at registration and the numeric account id, so it matches
    // the /view/ route's digit pattern.
    out += "<urlView>" + XmlEscapeText(m_baseUrl + "/view/" + std::to_string(account->id)) +
           "</urlView>\n";
}

bool PhotoService::Authenticate(Exchange& exchange) {
    // An authcode attribute on the request element takes precedence. The session cookie is used
    // only when the attribute is absent or empty.
    const std::string authcode = exchange.document.GetAttribute("authcode");
    const std::string code =
        !authcode.empty()
            ? authcode
            : CookieValue(exchange.request.get_header_value("Cookie"), kSessionCookie);
    if (code.empty()) {
        return false;
    }
    // The code must name an unexpired session. Only then is accountId set for the handlers that
    // follow.
    const std::optional<std::int64_t> account = m_store->SessionAccount(code);
    if (!account) {
        return false;
    }
    exchange.accountId = *account;
    return true;
}

void PhotoService::Retrieve(Exchange& exchange) {
    std::string& out = exchange.children;
    out += "<assetlist>\n";
    // Client ids stored under this account and compid, in ascending order as the store sorts them.
    // Photos and albums from other compids are not listed.
    for (std::int64_t id : m_store->PhotoIds(exchange.accountId, exchange.compid)) {
        out += "<a i=\"" + std::to_string(id) + "\"/>\n";
    }
    out += "</assetlist>\n<albumlist>\n";
    for (std::int64_t id : m_store->AlbumIds(exchange.accountId, exchange.compid)) {
        out += "<a i=\"" + std::to_string(id) + "\"/>\n";
    }
    out += "</albumlist>\n";
}

void PhotoService::SyncMeta(Exchange& exchange) {
    CXmlDocument& doc = exchange.document;
    // The whole request is collected before the store is touched. A bad element anywhere answers
    // kCodeBadRequest and nothing is applied; otherwise the store applies everything in one call.
    std::vector<PhotoInput> images;
    std::vector<std::int64_t> assetRemovals;
    std::vector<std::int64_t> albumRemovals;
    std::vector<AlbumInput> albums;
    bool ok = true;
    while (ok && doc.FindChildElement()) {
        const std::string tag = doc.GetChildTagName();
        if (tag == "assetremoval") {
            ok = ParseIdList(doc.GetChildElementText(), assetRemovals);
        } else if (tag == "albumremoval") {
            ok = ParseIdList(doc.GetChildElementText(), albumRemovals);
        } else if (tag == "images" || tag == "albumaddition") {
            // images and albumaddition share one loop: the element is entered, its image or album
            // children are read until one fails, and the element is left after the loop.
            const bool isImages = tag == "images";
            ok = doc.EnterElement();
            while (ok && doc.FindChildElement(isImages ? "image" : "album")) {
                if (isImages) {
                    // emplace_back adds a default entry for the reader to fill. If the reader
                    // fails, the request is rejected, so a half-filled entry never reaches the
                    // store.
                    ok = ReadImage(doc, images.emplace_back(), nullptr);
                } else {
                    ok = ReadAlbum(doc, albums.emplace_back());
                }
            }
            doc.LeaveElement();
        }
    }
    if (!ok) {
        exchange.code = kCodeBadRequest;
        return;
    }
    m_store->ApplyMetadata(exchange.accountId, exchange.compid, images, assetRemovals,
                           albumRemovals, albums);
}

void PhotoService::SyncPhotos(Exchange& exchange) {
    CXmlDocument& doc = exchange.document;
    PhotoInput photo;
    std::string newHash;
    // Only the first image child describes the upload. Its newuniquehash must be 32 lowercase hex
    // digits, because the store compares it with a file's MD5.
    if (!doc.FindChildElement("image") || !ReadImage(doc, photo, &newHash) || !IsMd5Hex(newHash)) {
        exchange.code = kCodeBadRequest;
        return;
    }
    std::vector<UploadFile> files;
    // Every multipart part other than protocol is a candidate rendition named by its part name.
    // Names unfit to be file names and empty parts are dropped here, and the store keeps only the
    // account's configured sizes.
    for (const auto& [name, part] : exchange.request.files) {
        if (name != "protocol" && IsStorableSizeName(name) && !part.content.empty()) {
            files.push_back({name, part.content});
        }
    }
    // NoFiles and HashMismatch both answer kCodeBadRequest. A new photo over the quota answers
    // kCodeQuotaReached, and nothing is stored in either case.
    switch (m_store->StorePhoto(exchange.accountId, exchange.compid, photo, newHash, files)) {
    case UploadOutcome::Stored:
        break;
    case UploadOutcome::QuotaReached:
        exchange.code = kCodeQuotaReached;
        break;
    case UploadOutcome::NoFiles:
    case UploadOutcome::HashMismatch:
        exchange.code = kCodeBadRequest;
        break;
    }
}

void PhotoService::View(const std::string& account, httplib::Response& response) {
    // An unknown account id still gets a page, with an empty album list.
    response.set_content(m_store->ViewHtml(std::stoll(account)), "text/html; charset=utf-8");
}

} // namespace community
