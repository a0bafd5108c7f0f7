#include "online/ServiceTransfer.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace online {
namespace {

// The cookie file holds the service's sign-in: readable by its owner only.
// libcurl keeps the mode of an existing jar when it rewrites it.
void PrepareCookieFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        fchmod(fd, S_IRUSR | S_IWUSR);
        close(fd);
    }
}

} // namespace

ServiceTransfer::ServiceTransfer(const TransferSettings& settings)
    : m_curl(curl_easy_init()), m_stallSeconds(settings.stallSeconds) {
    if (m_curl == nullptr) {
        return;
    }
    // Only the web, and no redirects: every address comes from the settings.
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds);
    if (!settings.caFile.empty()) {
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, settings.caFile.c_str());
        curl_easy_setopt(m_curl, CURLOPT_CAPATH, nullptr);
    }
    if (settings.cookieFile.empty()) {
        curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, "");
        return;
    }
    PrepareCookieFile(settings.cookieFile);
    curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, settings.cookieFile.c_str());
    curl_easy_setopt(m_curl, CURLOPT_COOKIEJAR, settings.cookieFile.c_str());
}

ServiceTransfer::~ServiceTransfer() {
    if (m_curl != nullptr) {
        curl_easy_cleanup(m_curl);
    }
}

void ServiceTransfer::EraseSessionCookies() {
    if (m_curl != nullptr) {
        curl_easy_setopt(m_curl, CURLOPT_COOKIELIST, "SESS");
    }
}

} // namespace online
