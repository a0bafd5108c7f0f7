#pragma once

// The login the sync wizard remembers: AUTOLOGIN, ACCOUNT_EMAIL and the
// password. The password goes to the desktop's keyring when one is running;
// otherwise it stays in the settings value ACCOUNT_PASSWORD, in a settings
// file only its owner can read. Any thread (the keyring calls block briefly).

#include "platform/Settings.h"

#include <string>

namespace online {

struct RememberedLogin {
    bool autoLogin = false;
    std::string email;
    std::string password;
};

enum class PasswordPlace { None, Keyring, SettingsFile };

RememberedLogin LoadRememberedLogin(platform::SettingsStore& settings = platform::AppSettings());

// Writes all three (an empty password removes the remembered one); tells
// where the password went.
PasswordPlace SaveRememberedLogin(const RememberedLogin& login,
                                  platform::SettingsStore& settings = platform::AppSettings());

} // namespace online
