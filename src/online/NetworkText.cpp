/*
 * Checks web addresses and turns bytes from the network into UTF-8. Valid UTF-8 sequences are
 * copied as they are, and each byte that starts none is re-encoded as the two-byte UTF-8 form of
 * that Latin-1 character.
 */
#include "online/NetworkText.h"

#include "platform/TextCase.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace online {

bool IsWebAddress(std::string_view address) {
    const bool web = platform::StartsWithIgnoringCase(address, "http://") ||
                     platform::StartsWithIgnoringCase(address, "https://");
    return web && std::none_of(address.begin(), address.end(), [](char c) {
               // Space, every byte below it, and DEL anywhere in the address reject it.
               return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
           });
}

std::string DecodeNetworkText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = platform::Utf8SequenceLength(bytes, pos);
        if (length > 0) {
            out.append(bytes.substr(pos, length));
            pos += length;
            continue;
        }
        const auto latin1 = static_cast<unsigned char>(bytes[pos++]);
        // The top two bits go into the lead byte and the low six into the continuation byte, so
        // Latin-1 0xE9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | (latin1 >> 6));
        out += static_cast<char>(0x80 | (latin1 & 0x3F));
    }
    return out;
}

} // namespace online
