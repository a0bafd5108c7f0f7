#include "widgets/web/NavigationPolicy.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace web {
namespace {

// Only ASCII A to Z change, whatever the locale. Casting to unsigned char keeps bytes above 127
// out of the comparison's sign trouble.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

// The path with every symbolic link and "." or ".." resolved, as far as
// it exists; "" when it cannot be made absolute.
std::string Resolved(const std::string& path) {
    // Relative paths give "", so they are neither allowed nor matched.
    if (path.empty() || path.front() != '/') {
        return {};
    }
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest as written;
    // lexically_normal then folds the remaining "." and "..".
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? std::string() : resolved.lexically_normal().string();
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "http") {
        return 80;
    }
    if (scheme == "https") {
        return 443;
    }
    return -1;
}

bool IsWeb(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

// "https://host:port/anything" taken apart; an empty scheme when it is none.
Address ParseOrigin(const std::string& origin) {
    Address address;
    const size_t colon = origin.find("://");
    if (colon == std::string::npos) {
        return address;
    }
    address.scheme = Lower(origin.substr(0, colon));
    std::string authority = origin.substr(colon + 3);
    authority = authority.substr(0, authority.find('/'));
    const size_t portColon = authority.rfind(':');
    if (portColon != std::string::npos && authority.find(']', portColon) == std::string::npos) {
        address.port = std::atoi(authority.c_str() + portColon + 1);
        authority.resize(portColon);
    }
    address.host = Lower(authority);
    return address;
}

} // namespace

std::string OriginOf(const Address& address) {
    if (!IsWeb(address.scheme) || address.host.empty()) {
        return {};
    }
    const int port = address.port >= 0 ? address.port : DefaultPort(address.scheme);
    return address.scheme + "://" + Lower(address.host) + ":" + std::to_string(port);
}

void NavigationPolicy::AllowLocalFolder(const std::string& folder) {
    std::string resolved = Resolved(folder);
    if (resolved.empty()) {
        return;
    }
    // The trailing '/' keeps "/help/" from matching "/helpx/page.html".
    if (resolved.back() != '/') {
        resolved += '/';
    }
    m_folders.push_back(resolved);
}

void NavigationPolicy::AllowLocalFile(const std::string& path) {
    const std::string resolved = Resolved(path);
    if (!resolved.empty()) {
        m_files.push_back(resolved);
    }
}

void NavigationPolicy::AllowOrigin(const std::string& origin) {
    const std::string normal = OriginOf(ParseOrigin(origin));
    if (!normal.empty()) {
        m_origins.push_back(normal);
    }
}

bool NavigationPolicy::IsAllowedFile(const std::string& path) const {
    const std::string resolved = Resolved(path);
    if (resolved.empty()) {
        return false;
    }
    if (std::find(m_files.begin(), m_files.end(), resolved) != m_files.end()) {
        return true;
    }
    return std::any_of(m_folders.begin(), m_folders.end(), [&](const std::string& folder) {
        // The second test admits the folder itself: "/data/help" plus '/' equals the stored
        // "/data/help/".
        return resolved.compare(0, folder.size(), folder) == 0 || resolved + '/' == folder;
    });
}

bool NavigationPolicy::IsAllowedOrigin(const Address& address) const {
    const std::string origin = OriginOf(address);
    // Even with any web origin allowed, an address without an origin (not http or https, or
    // without a host) is refused.
    if (!origin.empty() && m_anyWebOrigin) {
        return true;
    }
    return !origin.empty() &&
           std::find(m_origins.begin(), m_origins.end(), origin) != m_origins.end();
}

NavigationDecision NavigationPolicy::Decide(const Address& address, bool userClick) const {
    const std::string& scheme = address.scheme;
    // Each case is checked in order. An "app:" link never loads, and a file either loads or is
    // refused but never opens externally.
    if (scheme == "app") {
        return {NavigationAction::AppLink, address.rest};
    }
    if (scheme == "file") {
        return {IsAllowedFile(address.localPath) ? NavigationAction::Load
                                                 : NavigationAction::Refuse,
                {}};
    }
    if (IsWeb(scheme) && IsAllowedOrigin(address)) {
        return {NavigationAction::Load, {}};
    }
    if ((IsWeb(scheme) || scheme == "mailto") && userClick) {
        return {NavigationAction::OpenExternally, address.text};
    }
    // A document the host writes itself (and the empty page) has no
    // address to go to; a link to one is refused, so a page cannot dress
    // up content of its own as a new page.
    if ((scheme == "data" || (scheme == "about" && address.rest == "blank")) && !userClick) {
        return {NavigationAction::Load, {}};
    }
    return {NavigationAction::Refuse, {}};
}

bool NavigationPolicy::MayRequest(const Address& address) const {
    if (!m_confineRequests) {
        return true;
    }
    const std::string& scheme = address.scheme;
    if (scheme == "file") {
        return IsAllowedFile(address.localPath);
    }
    if (IsWeb(scheme) || scheme == "ws" || scheme == "wss") {
        Address web = address;
        if (scheme == "ws" || scheme == "wss") {
            web.scheme = scheme == "ws" ? "http" : "https";
        }
        return IsAllowedOrigin(web);
    }
    // Every other scheme is refused while requests are confined.
    return scheme == "data" || scheme == "blob" || scheme == "qrc";
}

} // namespace web
