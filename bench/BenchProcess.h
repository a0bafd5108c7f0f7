#pragma once

// What the benchmark programs share about processes: the load average they
// print beside their figures, CPU time of this process and of another, and
// the reference service started on a free loopback port.

#include "ServiceLaunch.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The one-, five- and fifteen-minute load averages, as /proc gives them.
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// CPU time of this process, every thread.
inline double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// User and system time of another process, from /proc.
inline double ProcessCpuSeconds(pid_t pid) {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stoul(field);
        } else if (i == 15) {
            stime = std::stoul(field);
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The reference service (orvanta-community-server) on a free port, its
// output in `log`; stopped with SIGTERM when this goes.
struct ReferenceService {
    pid_t pid = -1;
    std::string baseUrl;

    ReferenceService() = default;
    ReferenceService(const ReferenceService&) = delete;
    ReferenceService& operator=(const ReferenceService&) = delete;

    // Waits up to five seconds for the service's "Listening on" line.
    bool Start(const std::string& program, const std::string& data, const std::string& log,
               const std::vector<std::string>& extra = {}) {
        pid = community::SpawnService(program, 0, data, extra, log);
        if (pid < 0) {
            return false;
        }
        for (int i = 0; i < 500; ++i) {
            baseUrl = community::ListeningAddress(ReadText(log));
            if (!baseUrl.empty()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    ~ReferenceService() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

} // namespace bench
