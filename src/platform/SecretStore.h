#pragma once

// Secrets kept by the desktop's Secret Service (a keyring), through
// libsecret. The program only uses a service that is already running: it
// never has the bus start one, because a keyring started that way may wait
// on an unlock prompt nobody answers. Calls block for a bus round trip
// (tens of milliseconds); any thread.

#include <optional>
#include <string>

namespace platform {

// True when a Secret Service owns its name on the session bus now.
bool SecretServiceRunning();

// Stores the secret under the key, replacing an earlier one; the label is
// what keyring managers show. False when no service took it.
bool StoreSecret(const std::string& key, const std::string& label, const std::string& secret);

// The secret stored under the key; nothing when there is none or no running
// service answered.
std::optional<std::string> LookupSecret(const std::string& key);

// Removes the secret under the key; true when none is left behind.
bool ClearSecret(const std::string& key);

} // namespace platform
