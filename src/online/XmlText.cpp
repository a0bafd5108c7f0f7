/*
 * Escapes text for XML element content or attribute values, decodes named and numeric character
 * references, wraps values as CDATA, and measures or checks UTF-8 text. Both escapers share one
 * loop that differs only in whether quotes are replaced. Unescaping scans for "&" and passes each
 * candidate to the numeric decoder or the named table, copying it through unchanged when neither
 * accepts it.
 */
#include "online/XmlText.h"

#include "platform/Utf8.h"

#include <cstdint>

namespace online {
namespace {

std::string Escape(std::string_view text, bool quotes) {
    std::string out;
    // One-eighth headroom for the longer references, so a few escapes do not force a reallocation.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            quotes ? out += "&apos;" : out += c;
            break;
        case '"':
            quotes ? out += "&quot;" : out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Returns -1 for any character outside the base, which ends the number in NumericReference.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (hex && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (hex && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A character reference at text[amp]; returns the offset after its ";" or 0.
std::size_t NumericReference(std::string_view text, std::size_t amp, std::string& out) {
    // Only a lowercase "x" marks hexadecimal; the size check keeps the index in range for a
    // trailing "&#".
    const bool hex = amp + 2 < text.size() && text[amp + 2] == 'x';
    const std::size_t digits = amp + (hex ? 3 : 2);
    const std::size_t semicolon = text.find(';', digits);
    // At most seven digits keep the value within 32 bits (9999999 or 0xFFFFFFF), so the loop below
    // cannot overflow. Example: "&#x41;" at amp 0 gives digits 3, semicolon 5, code 0x41 and a
    // return of 6.
    if (semicolon == std::string_view::npos || semicolon - digits > 7) {
        return 0;
    }
    std::uint32_t code = 0;
    for (std::size_t i = digits; i < semicolon; ++i) {
        const int digit = DigitValue(text[i], hex);
        if (digit < 0) {
            break; // the number ends here; what follows up to ";" is ignored
        }
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // Code points that UTF-8 cannot carry stay as written, like zero.
    return platform::AppendUtf8(out, code) ? semicolon + 1 : 0;
}

struct NamedReference {
    std::string_view name; // without "&"
    char character;
};
// Each name includes its ";", so "&lt" without one is not decoded.
constexpr NamedReference kNamedReferences[] = {
    {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};

} // namespace

std::string XmlEscapeText(std::string_view text) {
    return Escape(text, false);
}

std::string XmlEscapeAttribute(std::string_view text) {
    return Escape(text, true);
}

std::string XmlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, amp - pos));
        // If nothing is decoded, the "&" is appended at the end of the loop and scanning resumes
        // at the next character, so "&foo" stays "&foo".
        pos = amp + 1;
        if (amp + 1 < text.size() && text[amp + 1] == '#') {
            if (std::size_t after = NumericReference(text, amp, out)) {
                pos = after;
                continue;
            }
        } else {
            const std::string_view rest = text.substr(amp + 1);
            bool matched = false;
            for (const auto& reference : kNamedReferences) {
                if (rest.starts_with(reference.name)) {
                    out += reference.character;
                    // Resuming after the whole reference means output is never rescanned:
                    // "&amp;lt;" becomes "&lt;", not "<".
                    pos = amp + 1 + reference.name.size();
                    matched = true;
                    break;
                }
            }
            if (matched) {
                continue;
            }
        }
        out += '&';
    }
    return out;
}

std::string XmlCData(std::string_view value) {
    std::string out = "<![CDATA[";
    std::size_t pos = 0;
    while (true) {
        // Example: "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>"; "]]" closes one section and
        // ">" opens the next.
        const std::size_t split = value.find("]]>", pos);
        if (split == std::string_view::npos) {
            out.append(value.substr(pos));
            break;
        }
        out.append(value.substr(pos, split - pos));
        out += "]]]]><![CDATA[>";
        pos = split + 3;
    }
    out += "]]>";
    return out;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing. Example: "é" (C3 A9) counts 1, and U+1F600
        // (F0 9F 98 80) counts 2.
        if ((u & 0xC0) != 0x80) {
            ++units; // an ASCII byte or the lead byte of a sequence
        }
        if (u >= 0xF0 && u <= 0xF4) {
            ++units; // beyond the basic plane: a surrogate pair
        }
    }
    return units;
}

bool IsXmlAttributeText(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t length = platform::Utf8SequenceLength(utf8, pos);
        // A length of zero is taken as invalid, which also keeps the loop from stalling; bytes
        // below 0x20 include tab and newline.
        if (length == 0 || static_cast<unsigned char>(utf8[pos]) < 0x20 ||
            utf8.substr(pos, length) == "\xEF\xBF\xBE" ||
            utf8.substr(pos, length) == "\xEF\xBF\xBF") {
            return false;
        }
        pos += length;
    }
    return true;
}

} // namespace online
