/*
 * Reads and writes the remembered sync login, keeping the password in the platform secret store
 * when that store accepts it and in the plain settings value otherwise. Loading prefers the secret
 * store's password over the settings value. Saving blanks the settings value whenever the secret
 * store takes the password, and clears both places for an empty password.
 */
#include "online/RememberedLogin.h"

#include "platform/SecretStore.h"

#include <optional>

namespace online {
namespace {

constexpr const char* kAutoLogin = "AUTOLOGIN";
constexpr const char* kAccountEmail = "ACCOUNT_EMAIL";
constexpr const char* kAccountPassword = "ACCOUNT_PASSWORD";
constexpr const char* kKeyringLabel = "Orvanta online photo service";

} // namespace

RememberedLogin LoadRememberedLogin(platform::SettingsStore& settings) {
    RememberedLogin login;
    login.autoLogin = settings.GetInt("", kAutoLogin, 0) == 1;
    login.email = settings.GetString("", kAccountEmail);
    login.password = settings.GetString("", kAccountPassword);
    // A password found in the secret store wins over the settings value, which a keyring save
    // leaves blank.
    if (std::optional<std::string> secret = platform::LookupSecret(kAccountPassword)) {
        login.password = std::move(*secret);
    }
    return login;
}

PasswordPlace SaveRememberedLogin(const RememberedLogin& login, platform::SettingsStore& settings) {
    settings.WriteInt("", kAutoLogin, login.autoLogin ? 1 : 0);
    settings.WriteString("", kAccountEmail, login.email);
    if (login.password.empty()) {
        platform::ClearSecret(kAccountPassword);
        settings.WriteString("", kAccountPassword, "");
        return PasswordPlace::None;
    }
    if (platform::StoreSecret(kAccountPassword, kKeyringLabel, login.password)) {
        settings.WriteString("", kAccountPassword, "");
        return PasswordPlace::Keyring;
    }
    settings.WriteString("", kAccountPassword, login.password);
    return PasswordPlace::SettingsFile;
}

} // namespace online
