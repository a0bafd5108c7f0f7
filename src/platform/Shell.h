#pragma once

// Opening a file, folder or web address with the desktop's program for it
// (the shell's "open" verb): xdg-open, started detached so the program
// never waits for it. Any thread.

#include <string>
#include <vector>

namespace platform {

// False when the opener could not be started; what the opened program
// does afterwards is not reported.
bool ShellOpen(const std::string& target);

// Starts `program` (a path, or a name looked up in PATH) with `arguments`
// as its own arguments, detached: no shell reads them, so quotes and spaces
// in a file name pass as they are. False when it could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

} // namespace platform
