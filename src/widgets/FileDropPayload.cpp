#include "widgets/FileDropPayload.h"

#include "platform/Utf8.h"

#include <QByteArray>
#include <QMimeData>

#include <cstdint>

namespace widgets {
namespace {

constexpr std::uint32_t kHeaderSize = 20;
constexpr std::size_t kWideFlagOffset = 16;
constexpr char16_t kEscapeBase = 0xDC00; // a stray byte b (0x80-0xFF) travels as U+DC00 + b

void PutU16(std::string& out, char16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::uint32_t GetU32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// UTF-8 (with stray bytes) to UTF-16 units.
void AppendUtf16(std::string& out, const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = platform::Utf8SequenceLength(text, pos);
        if (length == 0) {
            PutU16(out, static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(text[pos])));
            ++pos;
            continue;
        }
        std::uint32_t code = static_cast<unsigned char>(text[pos]);
        if (length > 1) {
            code &= 0xFFu >> (length + 1);
            for (std::size_t i = 1; i < length; ++i) {
                code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
            }
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            PutU16(out, static_cast<char16_t>(0xD800 + (code >> 10)));
            PutU16(out, static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            PutU16(out, static_cast<char16_t>(code));
        }
        pos += length;
    }
}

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

// UTF-16 units to UTF-8, the escapes back to their bytes.
std::string FromUtf16(const std::vector<char16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            out.push_back(static_cast<char>(unit - kEscapeBase));
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800u) << 10) + (units[i + 1] - 0xDC00u));
            ++i;
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD); // a lone surrogate of another writer
            continue;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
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
    return -1;
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::string EncodeFileDrop(const std::vector<std::string>& paths) {
    std::string out;
    PutU32(out, kHeaderSize); // offset of the names
    PutU32(out, 0);           // drop point x
    PutU32(out, 0);           // drop point y
    PutU32(out, 0);           // not in a non-client area
    PutU32(out, 1);           // wide characters
    for (const std::string& path : paths) {
        if (path.empty()) {
            continue; // an empty name would end the list early
        }
        AppendUtf16(out, path);
        PutU16(out, 0);
    }
    PutU16(out, 0);
    return out;
}

std::vector<std::string> DecodeFileDrop(const std::string& bytes) {
    std::vector<std::string> paths;
    if (bytes.size() < kHeaderSize) {
        return paths;
    }
    const std::uint32_t offset = GetU32(bytes, 0);
    if (offset < kHeaderSize || offset > bytes.size()) {
        return paths;
    }
    const bool wide = GetU32(bytes, kWideFlagOffset) != 0;
    if (!wide) {
        // Narrow names: bytes up to each zero.
        std::string name;
        for (std::size_t i = offset; i < bytes.size(); ++i) {
            if (bytes[i] != '\0') {
                name.push_back(bytes[i]);
                continue;
            }
            if (name.empty()) {
                break;
            }
            paths.push_back(name);
            name.clear();
        }
        return paths;
    }
    std::vector<char16_t> units;
    for (std::size_t i = offset; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit != 0) {
            units.push_back(unit);
            continue;
        }
        if (units.empty()) {
            break;
        }
        paths.push_back(FromUtf16(units));
        units.clear();
    }
    return paths;
}

std::string EncodeUriList(const std::vector<std::string>& paths) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const std::string& path : paths) {
        if (path.empty() || path.front() != '/') {
            continue;
        }
        out += "file://";
        for (const char c : path) {
            const auto byte = static_cast<unsigned char>(c);
            if (IsUnreserved(byte)) {
                out.push_back(c);
                continue;
            }
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> DecodeUriList(const std::string& text) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string rest;
        if (line.rfind("file:///", 0) == 0) {
            rest = line.substr(7);
        } else if (line.rfind("file://localhost/", 0) == 0) {
            rest = line.substr(16);
        } else {
            continue; // another host or scheme: not a local file
        }
        std::string path = PercentDecode(rest);
        if (!path.empty() && path.find('\0') == std::string::npos) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

QMimeData* MakeFileMimeData(const std::vector<std::string>& paths) {
    auto* data = new QMimeData();
    const std::string drop = EncodeFileDrop(paths);
    const std::string uris = EncodeUriList(paths);
    data->setData(QString::fromLatin1(kFileFormat),
                  QByteArray(drop.data(), static_cast<qsizetype>(drop.size())));
    data->setData(QString::fromLatin1(kUriListFormat),
                  QByteArray(uris.data(), static_cast<qsizetype>(uris.size())));
    return data;
}

bool HasProgramFiles(const QMimeData* data) {
    return data != nullptr && data->hasFormat(QString::fromLatin1(kFileFormat));
}

bool HasAnyFiles(const QMimeData* data) {
    return HasProgramFiles(data) ||
           (data != nullptr && data->hasFormat(QString::fromLatin1(kUriListFormat)));
}

std::vector<std::string> DroppedFiles(const QMimeData* data, bool acceptUriList) {
    if (data == nullptr) {
        return {};
    }
    if (HasProgramFiles(data)) {
        const QByteArray bytes = data->data(QString::fromLatin1(kFileFormat));
        return DecodeFileDrop(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
    if (!acceptUriList || !data->hasFormat(QString::fromLatin1(kUriListFormat))) {
        return {};
    }
    const QByteArray text = data->data(QString::fromLatin1(kUriListFormat));
    return DecodeUriList(std::string(text.constData(), static_cast<size_t>(text.size())));
}

} // namespace widgets
