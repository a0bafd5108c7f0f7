#pragma once

// The installation's computer id: a GUID made once and kept in the settings
// as "ServerGUID", sent with every request to the online photo service. Any
// thread; the first call may write the settings file.

#include "platform/Settings.h"

#include <string>
#include <string_view>

namespace platform {

// 128 random bits in the registry form {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX},
// upper-case hexadecimal.
std::string NewGuid();

// True for exactly the 38 characters of that form (either letter case).
bool IsGuidText(std::string_view text);

// The stored id; a missing value, or one that is not a GUID, is replaced by
// a new one, which is stored.
std::string ComputerId(SettingsStore& settings = AppSettings());

} // namespace platform
