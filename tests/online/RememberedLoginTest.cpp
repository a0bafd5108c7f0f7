// Where the remembered password goes: a real gnome-keyring in a private
// session bus, a bus without any Secret Service, and no bus at all. The
// program's own code runs in a probe started inside each session; the
// keyring is always unlocked and no display is set, so it never prompts.

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// The process environment that Run copies and filters to build each child's environment.
extern char** environ;

namespace {

// Piped to gnome-keyring-daemon --unlock, which creates and unlocks the login keyring with it, so
// saving a secret never needs a prompt.
constexpr const char* kKeyringPassword = "keyring-test-password";

// Each test gets its own home holding a private runtime directory, an empty services directory and
// a session bus config that looks only in that empty directory.
class RememberedLoginTest : public testing::Test {
protected:
    void SetUp() override {
        // Restricted to owner_all, mode 0700, before it is handed to the probe as XDG_RUNTIME_DIR.
        std::filesystem::create_directories(m_home.Root() + "/run");
        std::filesystem::permissions(m_home.Root() + "/run", std::filesystem::perms::owner_all);
        // Left empty on purpose: a bus started with no-secrets.conf can activate no service from
        // here, so no Secret Service exists on it.
        std::filesystem::create_directories(m_home.Root() + "/services");
        std::ifstream in("/usr/share/dbus-1/session.conf");
        std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The standard service directories are swapped for the empty one; 32 is the length of
        // "<standard_session_servicedirs />". The ASSERT stops the test if the installed config
        // lacks that tag, since replace at npos would throw.
        const std::size_t at = config.find("<standard_session_servicedirs />");
        ASSERT_NE(at, std::string::npos);
        config.replace(at, 32, "<servicedir>" + m_home.Root() + "/services</servicedir>");
        testsupport::WriteFile(m_home.Root() + "/no-secrets.conf", config);
    }

    // Runs the shell command with the test's home and no display; its output.
    std::string Run(const std::string& command, bool withRuntimeDir = true) {
        // Display and bus variables from the caller's session are removed, so the probe can
        // neither reach that session's keyring nor prompt on a display; rfind at position 0 is a
        // prefix test.
        const auto dropped = [](const std::string& text) {
            for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=",
                                     "XDG_RUNTIME_DIR="}) {
                if (text.rfind(name, 0) == 0) {
                    return true;
                }
            }
            return false;
        };
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!dropped(*entry)) {
                env.push_back(*entry);
            }
        }
        // Without a runtime directory, and with DBUS_SESSION_BUS_ADDRESS already removed, the
        // probe has no session bus to find at all.
        if (withRuntimeDir) {
            env.push_back("XDG_RUNTIME_DIR=" + m_home.Root() + "/run");
        }
        // envp points into the strings held by env, so env must stay alive and unchanged until
        // posix_spawn returns.
        std::vector<char*> envp;
        for (std::string& text : env) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        const std::string output = m_home.Root() + "/probe.out";
        std::string shell = "/bin/sh";
        std::string flag = "-c";
        // stdout goes to probe.out in the test home and stderr is discarded; the exit status is
        // not checked, so the result is only what the command printed, minus trailing newlines.
        std::string full = command + " >'" + output + "' 2>/dev/null";
        char* argv[] = {shell.data(), flag.data(), full.data(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, envp.data()) != 0) {
            return "spawn failed";
        }
        int status = 0;
        waitpid(pid, &status, 0);
        std::string text = testsupport::ReadFile(output);
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }

    std::string Probe(const std::string& arguments) const {
        return "'" + testsupport::BinDir() + "/orvanta_remembered_login_probe' " + arguments;
    }

    bool KeyringFileExists() const {
        // The keyring file under the test's data home shows the secret was written to disk inside
        // this test's home.
        return std::filesystem::exists(m_home.DataHome() + "/keyrings/login.keyring");
    }

    // The probe inside a session bus with an unlocked gnome-keyring, once the
    // keyring has taken its name on the bus.
    std::string InKeyringSession(const std::string& arguments) {
        // Each call starts a fresh dbus-run-session and keyring daemon, which end when the command
        // exits, so a later load in a new session reads what the previous save left on disk. gdbus
        // wait blocks up to 10 seconds until org.freedesktop.secrets has an owner, so the probe
        // does not race the daemon's start.
        return Run("dbus-run-session -- sh -c \"printf " + std::string(kKeyringPassword) +
                   " | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "
                   "gdbus wait --session --timeout 10 org.freedesktop.secrets && " +
                   Probe(arguments) + "\"");
    }

    std::string SettingsText() const {
        return testsupport::ReadFile(m_home.ConfigHome() + "/Orvanta/Orvanta.conf");
    }

    testsupport::ScopedTestHome m_home;
};

TEST_F(RememberedLoginTest, TheKeyringKeepsThePasswordOutOfTheSettingsFile) {
    // A space and a semicolon in the password check that it passes through the shell quoting and
    // the keyring unchanged.
    EXPECT_EQ(InKeyringSession("save pat@example.org 'pa ss;word' 1"), "keyring");
    EXPECT_EQ(SettingsText().find("pa ss;word"), std::string::npos) << SettingsText();
    EXPECT_TRUE(KeyringFileExists());
    EXPECT_EQ(InKeyringSession("load"), "autologin=1 email=pat@example.org password=pa ss;word");

    // Unchecked: everything is forgotten, in the keyring too.
    EXPECT_EQ(InKeyringSession("save '' '' 0"), "none");
    EXPECT_EQ(InKeyringSession("load"), "autologin=0 email= password=");
}

TEST_F(RememberedLoginTest, WithoutASecretServiceTheFileHoldsItForItsOwnerOnly) {
    const std::string privateBus =
        "dbus-run-session --config-file='" + m_home.Root() + "/no-secrets.conf' -- ";
    // busRuns true runs the probe on a private bus with no Secret Service; false gives it no bus
    // and no runtime directory. Both must fall back to the settings file.
    for (const bool busRuns : {true, false}) {
        SCOPED_TRACE(busRuns ? "a bus without the service" : "no bus");
        const std::string prefix = busRuns ? privateBus : "";
        EXPECT_EQ(Run(prefix + Probe("save pat@example.org s3cret-pw 1"), busRuns), "file");
        EXPECT_NE(SettingsText().find("ACCOUNT_PASSWORD=s3cret-pw"), std::string::npos);
        // Exact comparison: the file must be mode 0600, with no group or other bits.
        EXPECT_EQ(
            std::filesystem::status(m_home.ConfigHome() + "/Orvanta/Orvanta.conf").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(Run(prefix + Probe("load"), busRuns),
                  "autologin=1 email=pat@example.org password=s3cret-pw");
    }
}

} // namespace
