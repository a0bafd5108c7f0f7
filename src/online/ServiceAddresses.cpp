/*
 * Resolves each service address from an optional application setting, falling back to the address
 * built into the program. Web pages are formed by appending a path to the web address, which is
 * first made to end in a slash.
 */
#include "online/ServiceAddresses.h"

#include "online/NetworkText.h"
#include "online/ServiceResponse.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

namespace online {
namespace {

// Adds a slash only when one is missing, so "" becomes "/" and "x/" is left as it is.
std::string WithSlash(std::string url) {
    if (url.empty() || url.back() != '/') {
        url += '/';
    }
    return url;
}

} // namespace

std::string ConfiguredAddress(const char* setting, const char* builtIn) {
    const std::string configured = platform::AppSettings().GetString("", setting, "");
    // An empty setting counts as unset, so a setting can replace an address but never blank it.
    return configured.empty() ? std::string(builtIn) : configured;
}

std::string ServiceApiUrl() {
    return ConfiguredAddress("ServiceApiURL", ORVANTA_SERVICE_API_URL);
}

std::string ServiceUploadUrl() {
    return ConfiguredAddress("ServiceUploadURL", ORVANTA_SERVICE_UPLOAD_URL);
}

std::string ServiceWebUrl() {
    return WithSlash(ConfiguredAddress("ServiceWebURL", ORVANTA_SERVICE_WEB_URL));
}

std::string ServiceSignupUrl() {
    return ServiceWebUrl() + "signup";
}

std::string ServiceQuotaPageUrl() {
    return ServiceWebUrl() + "help/photo-limit";
}

std::string ServiceCaFile() {
    return platform::AppSettings().GetString("", "ServiceCAFile", "");
}

bool OpenWebPage(const std::string& url) {
    return IsWebAddress(url) && platform::ShellOpen(url);
}

} // namespace online
