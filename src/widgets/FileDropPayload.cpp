/*
 * Encodes and decodes the three file-list forms. The binary form is written as a little-endian
 * header followed by UTF-16LE names and read back with GetU32 and PathFromUnits. Invalid UTF-8
 * bytes go out as lone low surrogates and come back as the same bytes, which makes the round trip
 * exact. The URI forms share FileUri for output; DecodeUriList passes each line through PathOfUri,
 * which accepts only local file URIs and undoes percent escapes. Both list decoders discard any
 * result not starting with '/'.
 */
#include "widgets/FileDropPayload.h"

#include "platform/TextCase.h"
#include "platform/Utf8.h"

#include <cstdint>

namespace widgets {
namespace {

// Five 32-bit fields: names offset, drop x, drop y, non-client flag, wide flag. The names start
// right after them, at byte 20.
constexpr std::uint32_t kHeaderSize = 20;

// Least significant byte first: 20 is written as 14 00 00 00.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Assembles from the highest byte down, so bytes[at] ends up as the low byte. The caller must
// ensure at + 4 <= size; DecodeFileDrop calls it only at 0 and 16, after checking that size >= 20.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// One UTF-16 unit, low byte first; bits above 16 are dropped.
void PutUnit(std::string& out, std::uint32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// UTF-8 to UTF-16 little-endian; a byte that starts no valid sequence
// becomes U+DC00 + byte.
void PutPath(std::string& out, const std::string& path) {
    std::size_t pos = 0;
    while (pos < path.size()) {
        const std::size_t length = platform::Utf8SequenceLength(path, pos);
        // Only the offending byte is consumed, so the next byte is tried as a fresh sequence
        // start.
        if (length == 0) {
            // A byte of 0x80 or above lands in U+DC80-U+DCFF, the range PathFromUnits turns back
            // into bytes; for example, a lone 0xE9 becomes unit 0xDCE9.
            PutUnit(out, 0xDC00u + static_cast<unsigned char>(path[pos]));
            ++pos;
            continue;
        }
        std::uint32_t code = static_cast<unsigned char>(path[pos]);
        if (length > 1) {
            // Keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F for 3
            // and 0x07 for 4. For example, "é" as C3 A9 gives 0xC3 & 0x1F = 0x03, then (0x03 << 6)
            // | 0x29 = 0xE9.
            code &= 0xFFu >> (length + 1);
            for (std::size_t i = 1; i < length; ++i) {
                code = (code << 6) | (static_cast<unsigned char>(path[pos + i]) & 0x3F);
            }
        }
        // Beyond the BMP a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600, giving 0xD800
        // + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            PutUnit(out, 0xD800 + (code >> 10));
            PutUnit(out, 0xDC00 + (code & 0x3FF));
        } else {
            PutUnit(out, code);
        }
        pos += length;
    }
    // Each path's own terminator; EncodeFileDrop writes one more zero after the last path.
    PutUnit(out, 0);
}

// UTF-8 for one code point. PathFromUnits passes it at most 0x10FFFF and never a lone surrogate.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// UTF-16 units to the path's bytes: a lone U+DC80-U+DCFF is the byte it
// stands for; any other lone surrogate becomes U+FFFD.
std::string PathFromUnits(const std::vector<std::uint32_t>& units) {
    std::string path;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t unit = units[i];
        // A high unit followed by a low unit is a pair, and both are consumed. For example, 0xD83D
        // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            AppendUtf8(path, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            path.push_back(static_cast<char>(unit - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(path, 0xFFFD);
        } else {
            AppendUtf8(path, unit);
        }
    }
    return path;
}

// Copied into a URI as they are; '/' is included so separators stay readable. FileUri escapes
// everything else, including space, '%', newline and every byte above 0x7F.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // PathOfUri treats -1 as "not an escape" and keeps the '%' literally.
    return -1;
}

// "file:///p", "file://localhost/p" or "file:/p" to "/p"; "" for anything else.
std::string PathOfUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file:";
    if (uri.size() < kScheme.size() ||
        !platform::EqualsIgnoringCase(uri.substr(0, kScheme.size()), kScheme)) {
        return {};
    }
    std::string_view rest = uri.substr(kScheme.size());
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return {};
        }
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && host != "localhost") {
            return {}; // another machine's file
        }
        rest = rest.substr(slash);
    }
    // Also refuses relative forms such as "file:p".
    if (rest.empty() || rest.front() != '/') {
        return {};
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // i + 2 < size keeps both hex digits inside the view. "%41" becomes 'A', while "%4" or
        // "%zz" is kept as typed.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 &&
            HexValue(rest[i + 2]) >= 0) {
            path.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
            i += 2;
            continue;
        }
        path.push_back(rest[i]); // a file manager's URI carries no query or fragment
    }
    // A "%00" would put a zero byte into the path, so the whole URI is dropped.
    if (path.find('\0') != std::string::npos) {
        return {};
    }
    return path;
}

} // namespace

// An empty list gives the 20-byte header plus one zero unit, 22 bytes, which decodes to no paths.
// {"/a"} gives the header, 2F 00 61 00 00 00, then 00 00, 28 bytes in all.
std::string EncodeFileDrop(const std::vector<std::string>& paths) {
    std::string out;
    PutU32(out, kHeaderSize); // offset of the names
    PutU32(out, 0);           // the drop point, x and y
    PutU32(out, 0);
    PutU32(out, 0); // not in a non-client area
    PutU32(out, 1); // wide characters
    for (const std::string& path : paths) {
        PutPath(out, path);
    }
    PutUnit(out, 0);
    return out;
}

std::vector<std::string> DecodeFileDrop(std::string_view bytes) {
    std::vector<std::string> paths;
    // Input shorter than a header yields nothing rather than a read past the end.
    if (bytes.size() < kHeaderSize) {
        return paths;
    }
    const std::uint32_t offset = GetU32(bytes, 0);
    const bool wide = GetU32(bytes, 16) != 0;
    // An offset pointing into the header or past the data is refused. An offset equal to the size
    // is allowed and simply yields no names.
    if (offset < kHeaderSize || offset > bytes.size()) {
        return paths;
    }
    std::size_t pos = offset;
    // Narrow names are zero-separated bytes taken without conversion. The list ends at an empty
    // name (two zeros in a row) or at the end of the data.
    if (!wide) {
        // Eight-bit names, as some older programs put them.
        while (pos < bytes.size() && bytes[pos] != '\0') {
            const auto end = bytes.find('\0', pos);
            const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
            paths.emplace_back(bytes.substr(pos, stop - pos));
            pos = stop + 1;
        }
        std::erase_if(paths, [](const std::string& p) { return p.empty() || p.front() != '/'; });
        return paths;
    }
    std::vector<std::uint32_t> units;
    // pos + 1 < size guarantees a whole unit, so an odd trailing byte is ignored. Only a zero unit
    // flushes a name, so a final name without its terminator is lost. A zero that arrives with no
    // units collected is an empty name and ends the list.
    while (pos + 1 < bytes.size()) {
        const std::uint32_t unit =
            static_cast<unsigned char>(bytes[pos]) |
            (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[pos + 1])) << 8);
        pos += 2;
        if (unit != 0) {
            units.push_back(unit);
            continue;
        }
        if (units.empty()) {
            break; // the closing zero
        }
        std::string path = PathFromUnits(units);
        units.clear();
        if (!path.empty() && path.front() == '/') {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            uri.push_back(ch);
            continue;
        }
        uri.push_back('%');
        uri.push_back(kHex[c >> 4]);
        uri.push_back(kHex[c & 0xF]);
    }
    return uri;
}

// CR LF follows every URI, the last one included; an empty list gives "".
std::string EncodeUriList(const std::vector<std::string>& paths) {
    std::string out;
    for (const std::string& path : paths) {
        out += FileUri(path) + "\r\n";
    }
    return out;
}

std::vector<std::string> DecodeUriList(std::string_view text) {
    std::vector<std::string> paths;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Lines are split at LF, and trailing CRs and spaces are trimmed, so both CR LF and bare
        // LF endings work.
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        // When the last line has no LF, end equals the size and pos moves one past it, which ends
        // the loop.
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        // '#' lines are comments in text/uri-list. URIs that PathOfUri refuses are left out
        // silently.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string path = PathOfUri(line);
        if (!path.empty()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

std::string EncodeGnomeCopiedFiles(const std::vector<std::string>& paths) {
    std::string out = "copy";
    for (const std::string& path : paths) {
        out.push_back('\n');
        out += FileUri(path);
    }
    return out;
}

} // namespace widgets
