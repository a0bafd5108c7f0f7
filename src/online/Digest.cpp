/*
 * Hashes a byte range with OpenSSL's one-shot EVP_Digest and writes the result as lower-case
 * hexadecimal text. The MD5 and SHA-256 entry points share one helper, which returns an empty
 * string when OpenSSL reports a failure.
 */
#include "online/Digest.h"

#include <openssl/evp.h>

namespace online {
namespace {

std::string DigestHex(std::string_view bytes, const EVP_MD* kind) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, so the byte 0xA7 becomes "a7".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

} // namespace

std::string Md5Hex(std::string_view bytes) {
    return DigestHex(bytes, EVP_md5());
}

std::string Sha256Hex(std::string_view bytes) {
    return DigestHex(bytes, EVP_sha256());
}

} // namespace online
