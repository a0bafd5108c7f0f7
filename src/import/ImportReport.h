#pragma once

// The message an import ends with when not every photo went where it was
// to go: the device removed during the copy, the destination disk full,
// photos the device could not read, photos the destination refused, moved
// photos the device kept. Any thread.

#include <string>

struct CopyReport;

namespace importing {

// Empty when every photo was imported (and, moved, left the device).
std::string ImportProblemText(const CopyReport& report);

} // namespace importing
