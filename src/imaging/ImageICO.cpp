/*
 * Decodes an icon or cursor file by reading the 6-byte header and choosing one directory entry
 * with PickEntry. It then cuts that entry's payload out of the file. A payload that starts with
 * the PNG signature goes to the PNG decoder. Any other payload goes to DecodeBitmapEntry, which
 * puts a 14-byte BMP file header in front of the bitmap, decodes it with the BMP decoder and then
 * builds alpha from the pixels' fourth bytes or from the AND mask. Error texts get the "ICO:"
 * prefix once, and the result is typed as kFormatIco.
 */
#include "imaging/ImageICO.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageBMP.h"
#include "imaging/ImageCodecs.h"
#include "imaging/ImagePNG.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using imaging::ByteReader;

// Each directory entry is 16 bytes long; Decode checks that the whole directory is present before
// PickEntry reads it.
constexpr std::size_t kEntryBytes = 16;
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct IconEntry {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bpp = 0;
    std::uint32_t bytes = 0;
    std::uint32_t offset = 0;
};

using imaging::Fail;

// Stores v little-endian at byte offset `at`; `out` must already hold at least at + 4 bytes.
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// The directory entry to show: the largest, then the deepest, then the first.
bool PickEntry(ByteReader& r, std::uint32_t count, IconEntry& best) {
    // Later entries replace the best one only with a strictly larger area, or the same area and a
    // strictly higher bpp. For example, a 32x32 entry at 32 bpp loses to a 0x0 (256x256) entry at
    // 8 bpp, because 65536 is greater than 1024.
    bool found = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        IconEntry e;
        const std::uint8_t w = r.U8();
        const std::uint8_t h = r.U8();
        r.U8();    // colour count
        r.U8();    // reserved
        r.U16LE(); // planes, or the cursor's hot spot
        e.bpp = r.U16LE();
        e.bytes = r.U32LE();
        e.offset = r.U32LE();
        if (!r.Ok()) {
            return false;
        }
        // A stored width or height byte of 0 means 256.
        e.width = w ? w : 256u;
        e.height = h ? h : 256u;
        const std::uint64_t area = std::uint64_t{e.width} * e.height;
        const std::uint64_t bestArea = std::uint64_t{best.width} * best.height;
        if (!found || area > bestArea || (area == bestArea && e.bpp > best.bpp)) {
            best = e;
            found = true;
        }
    }
    return found;
}

// An entry stored as a device-independent bitmap: the colour (XOR) bitmap
// of half the stored height followed by the 1-bit AND mask. It is handed to
// the BMP decoder behind a file header, and the mask (or, for 32-bit
// entries, the fourth byte of each pixel) becomes the alpha plane.
bool DecodeBitmapEntry(std::span<const std::uint8_t> dib, CxImage& image) {
    ByteReader r(dib);
    const std::uint32_t headerSize = r.U32LE();
    const std::int32_t width = r.I32LE();
    const std::int32_t storedHeight = r.I32LE();
    r.U16LE(); // planes
    const std::uint16_t bpp = r.U16LE();
    const std::uint32_t compression = r.U32LE();
    // Skips the image size and the two pixels-per-metre fields of the BITMAPINFOHEADER to reach
    // the colours-used count.
    r.Skip(12);
    const std::uint32_t clrUsed = r.U32LE();
    if (!r.Ok()) {
        return Fail(image, "ICO: file is truncated");
    }
    if (headerSize != 40 || compression != 0) {
        return Fail(image, "ICO: unsupported icon bitmap");
    }
    // The stored height counts both the colour bitmap and the mask, so it must be even and at
    // least 2; the picture's height is half of it.
    if (width <= 0 || storedHeight <= 1 || storedHeight % 2 != 0 ||
        !CxImage::CheckDimensions(static_cast<std::uint32_t>(width),
                                  static_cast<std::uint32_t>(storedHeight / 2), 24)) {
        return Fail(image, "ICO: invalid dimensions");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        return Fail(image, "ICO: unsupported bit count");
    }
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(storedHeight / 2);
    // A colours-used count of 0 means the full 1 << bpp table, and larger counts are capped there.
    // For example, bpp 4 with clrUsed 0 gives 16 colours, which is 64 palette bytes.
    const std::uint32_t colors =
        bpp <= 8 ? (clrUsed ? std::min(clrUsed, 1u << bpp) : 1u << bpp) : 0;
    const std::size_t paletteBytes = std::size_t{colors} * 4;
    const std::size_t xorBytes = CxImage::RowBytes(w, bpp) * h;
    const std::size_t maskStride = CxImage::RowBytes(w, 1);
    // Only the colour bitmap must be complete; a short or missing mask is handled later through
    // hasMask.
    if (dib.size() < headerSize + paletteBytes + xorBytes) {
        return Fail(image, "ICO: file is truncated");
    }
    // Bytes 6 to 9 (reserved) stay zero from the vector's initialisation; the pixel data offset
    // written at 10 skips this header, the info header and the palette.
    std::vector<std::uint8_t> file(14);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, static_cast<std::uint32_t>(14 + dib.size()));
    PutU32(file, 10, static_cast<std::uint32_t>(14 + headerSize + paletteBytes));
    file.insert(file.end(), dib.begin(), dib.end());
    // Overwrites the copied info header's height (offset 8) with the halved height, so the BMP
    // decoder reads only the colour bitmap and not the mask.
    PutU32(file, 14 + 8, h);
    PutU32(file, 14 + 32, colors); // the colours used, so the palette size is plain
    CxImage out;
    if (!CxImageBMP::Decode(file, out)) {
        return Fail(image, ("ICO: " + out.GetLastError()).c_str());
    }
    const std::uint8_t* xorBits = dib.data() + headerSize + paletteBytes;
    const std::size_t xorStride = CxImage::RowBytes(w, bpp);
    bool pixelAlpha = false;
    // A 32-bit entry whose fourth bytes are all zero carries no alpha, so the mask is used
    // instead.
    if (bpp == 32) {
        for (std::size_t i = 3; i < xorBytes && !pixelAlpha; i += 4) {
            pixelAlpha = xorBits[i] != 0;
        }
    }
    const bool hasMask = dib.size() >= headerSize + paletteBytes + xorBytes + maskStride * h;
    const std::uint8_t* mask = xorBits + xorBytes;
    if (pixelAlpha || hasMask) {
        out.AlphaCreate();
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                std::uint8_t a = 255;
                if (pixelAlpha) {
                    a = xorBits[y * xorStride + x * 4 + 3];
                } else if ((mask[y * maskStride + x / 8] >> (7 - x % 8)) & 1) {
                    a = 0;
                }
                out.AlphaSet(x, y, a);
            }
        }
    }
    image = std::move(out);
    return true;
}

} // namespace

bool CxImageICO::Decode(std::span<const std::uint8_t> data, CxImage& image) {
    ByteReader r(data);
    const std::uint16_t reserved = r.U16LE();
    const std::uint16_t type = r.U16LE();
    const std::uint16_t count = r.U16LE();
    if (!r.Ok() || reserved != 0 || (type != 1 && type != 2) || count == 0) {
        return Fail(image, "ICO: not an icon file");
    }
    if (r.Remaining() < std::size_t{count} * kEntryBytes) {
        return Fail(image, "ICO: file is truncated");
    }
    IconEntry entry;
    if (!PickEntry(r, count, entry)) {
        return Fail(image, "ICO: file is truncated");
    }
    // The image data must begin after the directory that was just read and inside the file.
    if (entry.offset < r.Position() || entry.offset >= data.size()) {
        return Fail(image, "ICO: image data outside the file");
    }
    // Writers often get the stored size wrong; the data runs to the file's end at most.
    const std::size_t bytes = std::min<std::size_t>(entry.bytes, data.size() - entry.offset);
    auto payload = data.subspan(entry.offset, bytes);
    CxImage out;
    const bool png = payload.size() >= kPngSignature.size() &&
                     std::memcmp(payload.data(), kPngSignature.data(), kPngSignature.size()) == 0;
    if (png ? !CxImagePNG::Decode(payload, out) : !DecodeBitmapEntry(payload, out)) {
        const std::string& why = out.GetLastError();
        // DecodeBitmapEntry's messages already begin with "ICO:", so only messages from the PNG
        // decoder get the prefix here.
        return Fail(image, (why.rfind("ICO:", 0) == 0 ? why : "ICO: " + why).c_str());
    }
    out.SetType(imaging::kFormatIco);
    image = std::move(out);
    return true;
}
