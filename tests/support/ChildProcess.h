#pragma once

// Runs one of the built programs as a child process and collects what it
// prints; optionally sends it a signal once a condition holds, to test what
// an interrupted or killed run leaves behind.

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ChildRun {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

struct SignalWhen {
    int signal = 0; // 0: none is sent
    // Polled every few milliseconds while the child runs (for up to 15 s);
    // the signal goes as soon as it returns true.
    std::function<bool()> condition;
};

ChildRun RunChild(const std::string& executable, const std::vector<std::string>& args,
                  const SignalWhen& when = {});

} // namespace testsupport
