#pragma once

// Opening a file, folder or web address with the desktop's program for it
// (the shell's "open" verb): xdg-open, started detached so the program
// never waits for it. Any thread.

#include <string>

namespace platform {

// False when the opener could not be started; what the opened program
// does afterwards is not reported.
bool ShellOpen(const std::string& target);

} // namespace platform
