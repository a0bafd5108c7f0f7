/*
 * Makes text from files and the catalogue printable. EscapedText walks the input byte by byte: it
 * copies printable ASCII and each well-formed UTF-8 sequence whole, and writes a backslash escape
 * for everything else. BinaryValueText prints a byte count and the first 16 bytes in hex.
 */
#include "cli/CliText.h"

#include "platform/Utf8.h"

#include <cstdint>
#include <cstdio>

namespace cli {
namespace {

constexpr std::size_t kHexPrefixBytes = 16;

std::string Hex(unsigned value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string EscapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += Hex(c, "\\x%02x");
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (const std::size_t length = platform::Utf8SequenceLength(text, i); length == 0) {
            out += Hex(c, "\\x%02x");
        } else if (c == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0) {
            out += Hex(static_cast<std::uint8_t>(text[i + 1]), "\\u%04x"); // C1 control
            i += length;
            continue;
        } else {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        ++i;
    }
    return out;
}

std::string BinaryValueText(std::string_view bytes) {
    if (bytes.empty()) {
        return {};
    }
    std::string out = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte:" : " bytes:");
    for (std::size_t i = 0; i < bytes.size() && i < kHexPrefixBytes; ++i) {
        out += Hex(static_cast<std::uint8_t>(bytes[i]), " %02x");
    }
    if (bytes.size() > kHexPrefixBytes) {
        out += " ...";
    }
    return out;
}

} // namespace cli
