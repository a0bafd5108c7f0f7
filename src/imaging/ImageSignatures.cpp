// The formats a file's first bytes name for certain. Formats without a
// signature of their own (TGA, WBMP) are never named: only trying their
// decoders tells.

#include "imaging/ImageCodecs.h"
#include "imaging/ImageRAW.h"

#include <cstring>
#include <string_view>

namespace imaging {
namespace {

bool At(std::span<const std::uint8_t> data, std::size_t offset, std::string_view bytes) {
    return data.size() >= offset + bytes.size() &&
           std::memcmp(data.data() + offset, bytes.data(), bytes.size()) == 0;
}

std::uint32_t U32LE(std::span<const std::uint8_t> data, std::size_t offset) {
    if (data.size() < offset + 4) {
        return 0;
    }
    const std::uint8_t* p = data.data() + offset;
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

bool IsTiff(std::span<const std::uint8_t> data) {
    return At(data, 0, std::string_view("II*\0", 4)) || At(data, 0, std::string_view("MM\0*", 4));
}

bool IsIcon(std::span<const std::uint8_t> data) {
    // Reserved 0, type 1 (icon) or 2 (cursor), at least one image.
    return data.size() >= 6 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) &&
           data[3] == 0 && (data[4] != 0 || data[5] != 0);
}

bool IsPcx(std::span<const std::uint8_t> data) {
    // Maker 10, a known version, RLE or none, a bit depth PCX has.
    return data.size() >= 4 && data[0] == 0x0a &&
           (data[1] == 0 || (data[1] >= 2 && data[1] <= 5)) && data[2] <= 1 &&
           (data[3] == 1 || data[3] == 2 || data[3] == 4 || data[3] == 8);
}

bool IsMetafile(std::span<const std::uint8_t> data) {
    const std::uint32_t first = U32LE(data, 0);
    if (first == 0x9ac6cdd7) { // placeable key
        return true;
    }
    if ((first == 0x00090001 || first == 0x00090002) && data.size() >= 6 && data[4] == 0 &&
        (data[5] == 1 || data[5] == 3)) {
        return true;
    }
    return first == 1 && At(data, 40, " EMF");
}

bool IsPnm(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6' &&
           (data[2] == ' ' || data[2] == '\t' || data[2] == '\n' || data[2] == '\r');
}

} // namespace

int FormatFromContent(std::span<const std::uint8_t> data) {
    if (At(data, 0, "\xff\xd8\xff")) {
        return kFormatJpg;
    }
    if (At(data, 0, "\x89PNG\r\n\x1a\n")) {
        return kFormatPng;
    }
    if (At(data, 0, "GIF87a") || At(data, 0, "GIF89a")) {
        return kFormatGif;
    }
    if (At(data, 0, "\x8aMNG\r\n\x1a\n")) {
        return kFormatMng;
    }
    if (At(data, 0, std::string_view("\0\0\0\x0cjP  \r\n\x87\n", 12))) {
        return kFormatJp2;
    }
    if (At(data, 0, "\xff\x4f\xff\x51")) {
        return kFormatJpc;
    }
    // The raw formats built on TIFF carry its header: they are named TIFF
    // here, and the raw decoder still gets the first try at them.
    if (IsTiff(data)) {
        return kFormatTif;
    }
    if (CxImageRAW::LooksLikeRaw(data)) {
        return kFormatRaw;
    }
    if (At(data, 0, "BM")) {
        return kFormatBmp;
    }
    if (At(data, 0, "\x59\xa6\x6a\x95")) {
        return kFormatRas;
    }
    if (At(data, 0, "SKA\x1a")) {
        return kFormatSka;
    }
    if (At(data, 0, "PG ML") || At(data, 0, "PG LM")) {
        return kFormatPgx;
    }
    if (IsPnm(data)) {
        return kFormatPnm;
    }
    if (IsIcon(data)) {
        return kFormatIco;
    }
    if (IsMetafile(data)) {
        return kFormatWmf;
    }
    if (IsPcx(data)) {
        return kFormatPcx;
    }
    return kFormatUnknown;
}

} // namespace imaging
