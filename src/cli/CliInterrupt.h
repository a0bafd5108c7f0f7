#pragma once

// Ctrl-C and SIGTERM during a long command. The first asks the command to
// stop after the current file (Interrupted() turns true); a second one ends
// the process at once with kExitInterrupted, for a file whose reading does
// not end: the catalogue's journal keeps what was written sound.

namespace cli {

void InstallInterruptHandlers();
bool Interrupted();

} // namespace cli
