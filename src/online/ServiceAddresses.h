#pragma once

// Where the online photo service is: addresses the program was built with,
// each overridable by a setting (for a private service, or our reference
// service on loopback). Any thread.

#include <string>

namespace online {

// The setting's address when it is set, else the one the program was built with.
std::string ConfiguredAddress(const char* setting, const char* builtIn);

// The API address: the setting "ServiceApiURL", else the build's.
std::string ServiceApiUrl();
// The upload address: the setting "ServiceUploadURL", else the build's.
std::string ServiceUploadUrl();
// The service's web site ("ServiceWebURL"), ending in "/"; the sign-up page
// and the page about the photo limit are below it.
std::string ServiceWebUrl();
std::string ServiceSignupUrl();
std::string ServiceQuotaPageUrl();
// The setting "ServiceCAFile": certificates that sign the service's https
// addresses, trusted in place of the system's list; "" uses the system's.
std::string ServiceCaFile();

// Hands an http or https address to the desktop's browser without waiting
// for it; anything else is refused (false).
bool OpenWebPage(const std::string& url);

} // namespace online
