#pragma once

// Whole files in one call: a read bounded in size, and a write that a
// failure at any point leaves without effect (what was under the name
// stays). Any thread.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class FileStatus {
    Ok,
    CannotOpen,   // the file to read cannot be opened
    NotAFile,     // a folder, pipe or device
    TooLarge,     // past the caller's limit
    CannotRead,   // a read failed or the file shrank meanwhile
    CannotCreate, // the new file cannot be made beside the target
    CannotWrite,  // writing, flushing or naming the new file failed
    Exists,       // the target is there and was to be kept
};

struct FileResult {
    FileStatus status = FileStatus::Ok;
    int errorNumber = 0; // errno of the call that failed, 0 when none did
    explicit operator bool() const { return status == FileStatus::Ok; }
};

// Writes all the bytes to the descriptor, going on after an interruption;
// false (errno tells why) when a write fails.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);

// Reads the whole of a regular file of at most maxBytes bytes into out.
// Folders, pipes and devices are refused (a pipe would block), and so is
// a named pipe, without waiting for a writer. On failure out is empty.
FileResult ReadWholeFile(const std::string& path, std::uint64_t maxBytes,
                         std::vector<std::uint8_t>& out);

enum class Durability {
    // On disk before it takes the name: the user's own files.
    Synced,
    // Named atomically but not flushed: files made again when lost, and
    // small files rewritten often.
    Unsynced,
};

enum class Existing { Replace, Keep };

// The atomic write: `fill` writes the new content to the descriptor it is
// handed (true when all went well; errno tells otherwise), into a new file
// beside path: an unnamed one where the file system offers it (so that even
// a process killed while writing leaves nothing), otherwise one under a
// temporary name unique per process and thread. Only then does the new
// file take the name; on any failure it is removed.
// With Existing::Keep a file already under the name stays and the result is
// Exists. The new file is made with mode 0666 less the umask.
FileResult WriteFileAtomically(const std::string& path, Durability durability, Existing existing,
                               const std::function<bool(int fd)>& fill);

// The same for bytes in memory, replacing what is there.
FileResult WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                               Durability durability);

// Copies a regular file's bytes and permission bits through the atomic
// write: a failed copy leaves no half-written target. CannotOpen and
// CannotRead tell that the source failed, the other failures the target
// (ENOSPC in errorNumber: the disk is full).
FileResult CopyFileAtomically(const std::string& from, const std::string& to, Existing existing,
                              Durability durability = Durability::Unsynced);

} // namespace platform
