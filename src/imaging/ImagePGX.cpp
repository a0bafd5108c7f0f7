/*
 * Decodes PGX greyscale pictures into 8-bit CxImage bitmaps. HeaderParser walks the single text
 * header line with one cursor and fills a PgxHeader, whose dataStart marks where the samples
 * begin. Decode then checks the depth and size and makes sure enough bytes remain. It reads each
 * sample as 1, 2 or 4 bytes in the header's byte order, masks it to the bit depth, recentres it
 * when signed and rounds it onto 0–255. File rows run top-down and are stored from the last bitmap
 * row upward.
 */
#include "imaging/ImagePGX.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageCodecs.h"

#include <cctype>

namespace {

using imaging::ByteReader;

using imaging::Fail;

// The header line: "PG", the byte order ("ML" big-endian, "LM"
// little-endian), an optional sign ('+' unsigned, '-' signed), the bit
// depth (1 to 32), the width and the height, then one line break.
struct PgxHeader {
    bool bigEndian = true;
    bool isSigned = false;
    std::uint32_t depth = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::size_t dataStart = 0;
};

class HeaderParser {
public:
    explicit HeaderParser(std::span<const std::uint8_t> data) : m_data(data) {}

    // Consumes the header left to right and fails at the first mismatch; blanks are mandatory
    // after "PG" and between the three numbers, optional around the sign. For "PG ML 12 640 480\n"
    // it yields big-endian, unsigned, depth 12, 640×480 and dataStart 17.
    bool Parse(PgxHeader& h) {
        if (!Literal('P') || !Literal('G') || !Blanks(true)) {
            return false;
        }
        if (Literal('M') && Literal('L')) {
            h.bigEndian = true;
        } else if (Literal('L') && Literal('M')) {
            h.bigEndian = false;
        } else {
            return false;
        }
        Blanks(false);
        if (Literal('-')) {
            h.isSigned = true;
        } else {
            Literal('+');
        }
        Blanks(false);
        if (!Number(h.depth) || !Blanks(true) || !Number(h.width) || !Blanks(true) ||
            !Number(h.height)) {
            return false;
        }
        // Trailing blanks before the line break are allowed; "\r", "\r\n" or "\n" ends the header
        // and the samples start right after it.
        while (m_pos < m_data.size() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t')) {
            ++m_pos;
        }
        if (Literal('\r')) {
            Literal('\n');
        } else if (!Literal('\n')) {
            return false;
        }
        h.dataStart = m_pos;
        return true;
    }

private:
    bool Literal(char c) {
        if (m_pos < m_data.size() && m_data[m_pos] == static_cast<std::uint8_t>(c)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool Blanks(bool required) {
        const std::size_t start = m_pos;
        while (m_pos < m_data.size() && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t')) {
            ++m_pos;
        }
        return !required || m_pos > start;
    }
    bool Number(std::uint32_t& value) {
        std::uint64_t v = 0;
        const std::size_t start = m_pos;
        // At most ten digits are read, so the 64-bit accumulator cannot overflow before the range
        // check rejects anything above 0x7fffffff.
        while (m_pos < m_data.size() && std::isdigit(m_data[m_pos]) && m_pos - start < 10) {
            v = v * 10 + (m_data[m_pos++] - '0');
        }
        if (m_pos == start || v > 0x7fffffff) {
            return false;
        }
        value = static_cast<std::uint32_t>(v);
        return true;
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos = 0;
};

} // namespace

bool CxImagePGX::Decode(std::span<const std::uint8_t> data, CxImage& image) {
    PgxHeader h;
    if (!HeaderParser(data).Parse(h)) {
        return Fail(image, "PGX: not a PGX file");
    }
    if (h.depth == 0 || h.depth > 32) {
        return Fail(image, "PGX: unsupported bit depth");
    }
    if (h.width == 0 || h.height == 0 || !CxImage::CheckDimensions(h.width, h.height, 8)) {
        return Fail(image, "PGX: invalid dimensions");
    }
    // Depth 1–8 uses one byte per sample, 9–16 two and 17–32 four, so depth 12 reads two bytes.
    const std::size_t sampleBytes = h.depth <= 8 ? 1 : (h.depth <= 16 ? 2 : 4);
    ByteReader r(data);
    r.Seek(h.dataStart);
    // Dividing rather than multiplying avoids overflow: 640×480 at two bytes per sample needs
    // 614400 remaining bytes.
    if (r.Remaining() / sampleBytes / h.width < h.height) {
        return Fail(image, "PGX: file is truncated");
    }
    CxImage out;
    if (!out.Create(h.width, h.height, 8, imaging::kFormatPgx)) {
        return Fail(image, out.GetLastError().c_str());
    }
    // range is 2^depth − 1, for example 4095 at depth 12; the 64-bit shift keeps depth 32 valid.
    const std::uint64_t range = (std::uint64_t{1} << h.depth) - 1;
    const std::uint64_t mask = range;
    for (std::uint32_t row = 0; row < h.height; ++row) {
        std::uint8_t* dst = out.GetBits(h.height - 1 - row);
        for (std::uint32_t x = 0; x < h.width; ++x) {
            std::uint64_t v = 0;
            for (std::size_t i = 0; i < sampleBytes; ++i) {
                const std::uint64_t b = r.U8();
                v |= h.bigEndian ? b << (8 * (sampleBytes - 1 - i)) : b << (8 * i);
            }
            // Bits above the depth are dropped before any scaling.
            v &= mask;
            // At depth 8, −128 (0x80) becomes 0, 0 becomes 128 and 127 (0x7f) becomes 255.
            if (h.isSigned) {
                // Two's complement of `depth` bits, shifted so that the most
                // negative value is black.
                v = (v + (std::uint64_t{1} << (h.depth - 1))) & mask;
            }
            // Rounds to the nearest grey: at depth 12, 2048 gives (2048×255 + 2047) / 4095 = 128.
            dst[x] = static_cast<std::uint8_t>((v * 255 + range / 2) / range);
        }
    }
    image = std::move(out);
    return true;
}
