// orvanta_remembered_login_probe save EMAIL PASSWORD AUTOLOGIN | load
//
// Saves or loads the sync wizard's remembered login through the program's
// own code, in whatever session bus and keyring the test started it in, and
// prints what happened: "keyring", "file" or "none" after a save; the three
// values after a load.

#include "online/RememberedLogin.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "save") == 0) {
        online::RememberedLogin login{std::strcmp(argv[4], "1") == 0, argv[2], argv[3]};
        const online::PasswordPlace place = online::SaveRememberedLogin(login);
        std::printf("%s\n", place == online::PasswordPlace::Keyring        ? "keyring"
                            : place == online::PasswordPlace::SettingsFile ? "file"
                                                                           : "none");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "load") == 0) {
        const online::RememberedLogin login = online::LoadRememberedLogin();
        std::printf("autologin=%d email=%s password=%s\n", login.autoLogin ? 1 : 0,
                    login.email.c_str(), login.password.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: %s save EMAIL PASSWORD AUTOLOGIN | load\n", argv[0]);
    return 2;
}
