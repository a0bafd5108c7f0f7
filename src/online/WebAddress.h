#pragma once

// Web addresses that come from outside (a print company's pages, the
// provider list): taken apart by libcurl's parser so that the program and
// the transfer agree on what an address means. Only http and https count.
// Any thread.

#include <optional>
#include <string>
#include <string_view>

namespace online {

struct WebAddress {
    std::string scheme; // "http" or "https"
    std::string host;   // lower case
    int port = 0;       // the scheme's default when the address names none
    std::string path;   // path and query, at least "/"
};

// Nothing for a malformed address, one that is not http or https, or one
// without a host.
std::optional<WebAddress> ParseWebAddress(std::string_view text);
inline bool IsWebAddress(std::string_view text) {
    return ParseWebAddress(text).has_value();
}

} // namespace online
