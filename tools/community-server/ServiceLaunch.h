#pragma once

// Starting the reference service from another program (the tests and the
// benchmarks): the command line it takes, and the line it prints once it
// listens. Header-only, so that its users need not link the service.

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace community {

// The service's first line of output, followed by the address it serves
// ("http://127.0.0.1:<port>", https with a certificate).
inline constexpr std::string_view kListeningOn = "Listening on ";

// Starts the service `program` on `port` (0: a free one) with its data
// folder and the further arguments, its output and errors going to
// `logPath`. The child's pid, or -1 when it could not be started.
inline pid_t SpawnService(const std::string& program, int port, const std::string& data,
                          const std::vector<std::string>& extra, const std::string& logPath) {
    std::vector<std::string> args{program, "--port", std::to_string(port), "--data", data};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The address of the service's "Listening on" line in its output so far;
// empty until the whole line is there.
inline std::string ListeningAddress(const std::string& log) {
    const std::size_t line = log.find(kListeningOn);
    if (line == std::string::npos) {
        return {};
    }
    const std::size_t begin = line + kListeningOn.size();
    const std::size_t end = log.find('\n', begin);
    return end == std::string::npos ? std::string() : log.substr(begin, end - begin);
}

} // namespace community
