#pragma once

// Message digests as lower-case hexadecimal text. Plain functions; any thread.

#include <string>
#include <string_view>

namespace online {

// MD5 (RFC 1321): 32 digits.
std::string Md5Hex(std::string_view bytes);
// SHA-256: 64 digits.
std::string Sha256Hex(std::string_view bytes);

} // namespace online
