#include "cli/CliText.h"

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

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t c = byte(at);
    const std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                               : c >= 0xE0 && c <= 0xEF ? 3
                               : c >= 0xF0 && c <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // No overlong forms, surrogates or code points past U+10FFFF.
    const std::uint8_t second = byte(at + 1);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) ||
        (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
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
        } else if (const std::size_t length = Utf8Length(text, i); length == 0) {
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
