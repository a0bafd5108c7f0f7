#pragma once

// Writing a whole file so that a failure (a full disk, a killed process)
// leaves whatever was at the path before, and never a half-written file.
// Any thread.

#include <cstdint>
#include <span>
#include <string>

namespace batch {

// Writes `bytes` to an unnamed file in the target's folder and puts it in
// place with one rename. 0 on success, otherwise the errno of the failing
// step (ENOSPC, EFBIG, EACCES, ...); nothing is left behind on failure.
// The data is not flushed to the disk before the rename: these are copies
// that can be made again, and a flush per file would cost more than the
// resize. A power cut may lose the newest copy, never an original.
int WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace batch
