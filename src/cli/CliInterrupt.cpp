/*
 * Turns SIGINT and SIGTERM into a stop request for long commands. InstallInterruptHandlers points
 * both signals at one handler. The first signal only sets an atomic flag and writes a note; the
 * running command polls that flag through Interrupted(). A second signal, arriving while the flag
 * is set, writes another note and ends the process with _exit.
 */
#include "cli/CliInterrupt.h"

#include "cli/CliSupport.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace cli {
namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written in a signal handler");

void Say(const char* text, std::size_t length) {
    // Nothing to do about a failed write to stderr from a signal handler.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, length);
}

void OnInterrupt(int) {
    // exchange returns the old value, so the test and the set are one step, and only a signal that
    // finds the flag already set reaches _exit.
    if (g_interrupted.exchange(true)) {
        static constexpr char kAtOnce[] = "\norvanta-cli: stopped at once\n";
        Say(kAtOnce, sizeof kAtOnce - 1);
        ::_exit(kExitInterrupted);
    }
    static constexpr char kAfter[] =
        "\norvanta-cli: stopping after the current file (interrupt again to stop at once)\n";
    Say(kAfter, sizeof kAfter - 1);
}

} // namespace

void InstallInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() {
    return g_interrupted.load();
}

} // namespace cli
