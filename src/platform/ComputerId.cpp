/*
 * Makes and checks braced GUID text and keeps one such id per installation in the settings.
 * ComputerId reads the stored value and keeps it when IsGuidText accepts it; otherwise it writes a
 * fresh NewGuid back, so later calls return the same id.
 */
#include "platform/ComputerId.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sys/random.h>

namespace platform {
namespace {

constexpr const char* kComputerIdName = "ServerGUID";

// getrandom may fill less than asked, so it is called until the buffer is full. On an error or a
// zero return it stops, and /dev/urandom refills the whole buffer from the start. The result tells
// whether the buffer was filled.
bool RandomBytes(std::uint8_t* out, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = getrandom(out + filled, size - filled, 0);
        if (n <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    if (filled == size) {
        return true;
    }
    std::ifstream urandom("/dev/urandom", std::ios::binary);
    return static_cast<bool>(urandom.read(reinterpret_cast<char*>(out), std::streamsize(size)));
}

} // namespace

std::string NewGuid() {
    std::uint8_t bytes[16] = {};
    RandomBytes(bytes, sizeof bytes);
    // Marked as a random (version 4, variant 1) GUID, as GUID makers do.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    // 36 GUID characters plus the two braces and the terminating null.
    char text[39];
    std::snprintf(
        text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
        bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

bool IsGuidText(std::string_view text) {
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') {
        return false;
    }
    // With the opening brace at 0, the hyphens follow 8, 4, 4 and 4 hex digits, at 9, 14, 19 and
    // 24.
    for (std::size_t i = 1; i < 37; ++i) {
        const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
        if (hyphen ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

std::string ComputerId(SettingsStore& settings) {
    const std::string stored = settings.GetString("", kComputerIdName);
    // A stored id in lower case passes and is returned as stored, not rewritten in upper case.
    if (IsGuidText(stored)) {
        return stored;
    }
    std::string id = NewGuid();
    settings.WriteString("", kComputerIdName, id);
    return id;
}

} // namespace platform
