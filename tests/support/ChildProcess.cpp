/*
 * Starts a program with fork and execv and collects its standard output and error through two
 * pipes. A second thread can send the child a signal once the caller's condition holds. The parent
 * reads both pipes to their end, joins that thread and only then reaps the child, so the pid stays
 * valid for as long as the thread may signal it.
 */
#include "ChildProcess.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

// Loops until read returns 0 at end of file, or -1, so it returns only once every writer has
// closed its end.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

} // namespace

ChildRun RunChild(const std::string& executable, const std::vector<std::string>& args,
                  const SignalWhen& when) {
    ChildRun run;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) {
        return run;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    std::thread signaller;
    if (when.signal != 0) {
        // Joined below, after the child is gone: the condition may use the
        // caller's state, and a signal to a reaped pid could hit another process.
        signaller = std::thread([&] {
            // 3000 polls 5 ms apart make the 15 seconds; if the condition never holds, no signal
            // is sent.
            for (int i = 0; i < 3000; ++i) {
                siginfo_t info{};
                // WNOWAIT looks at the child without reaping it, so its pid cannot be reused
                // before the kill.
                if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) !=
                        0 ||
                    info.si_pid != 0) {
                    return; // ended by itself (and not reaped yet)
                }
                if (when.condition()) {
                    ::kill(pid, when.signal);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    run.out = ReadAll(out[0]);
    run.err = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    if (signaller.joinable()) {
        signaller.join();
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by SIGTERM (15) gives 143; a failed execv gives 127.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

} // namespace testsupport
