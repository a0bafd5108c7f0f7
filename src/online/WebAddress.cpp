/*
 * Parses an address with libcurl's URL API and keeps it only when its scheme is http or https and
 * it has a host. The scheme and host are lowered and the query is joined to the path.
 */
#include "online/WebAddress.h"

#include "platform/TextCase.h"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>

namespace online {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};

// Copies the part out before curl_free releases it. Gives "" when libcurl has no such part, so a
// missing host reads as empty and is refused below.
std::string Part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, flags) != CURLUE_OK || raw == nullptr) {
        return {};
    }
    std::unique_ptr<char, PartDeleter> owned(raw);
    return owned.get();
}

} // namespace

std::optional<WebAddress> ParseWebAddress(std::string_view text) {
    // The parser takes a C string: an address with a NUL inside is not one.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    WebAddress address;
    address.scheme = platform::LowerCase(Part(url.get(), CURLUPART_SCHEME));
    if (address.scheme != "http" && address.scheme != "https") {
        return std::nullopt;
    }
    address.host = platform::LowerCase(Part(url.get(), CURLUPART_HOST));
    if (address.host.empty()) {
        return std::nullopt;
    }
    address.port = std::atoi(Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str());
    // libcurl gives "/" for an address without a path.
    address.path = Part(url.get(), CURLUPART_PATH);
    const std::string query = Part(url.get(), CURLUPART_QUERY);
    if (!query.empty()) {
        address.path.append(1, '?').append(query);
    }
    return address;
}

} // namespace online
