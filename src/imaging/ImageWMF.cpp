/*
 * Decodes Windows metafiles and enhanced metafiles into 24-bit images. Decode looks at the first
 * bytes and passes the data to DecodeWmf, with or without the placeable header, or to DecodeEmf.
 * Each of these reads its header and works out a picture size in pixels, which OutputSize then
 * limits. It plays the records onto a Canvas of that size, and ToImage turns the canvas into the
 * image.
 */
#include "imaging/ImageWMF.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageCodecs.h"
#include "imaging/metafile/EmfPlayer.h"
#include "imaging/metafile/WmfPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

// The headers, the picture's size and the conversion to an image; the
// records are played by imaging/metafile/WmfPlayer and EmfPlayer.

namespace {

using imaging::ByteReader;
using imaging::Fail;
using namespace imaging::metafile;

// The output size for a picture `w` × `h` pixels at 96 dots per inch,
// scaled down to fit kMaxSide.
bool OutputSize(double w, double h, std::uint32_t& width, std::uint32_t& height) {
    // The negated comparisons also reject NaN, and a side under half a pixel would round to zero.
    if (!(w >= 0.5) || !(h >= 0.5)) {
        return false;
    }
    // It only shrinks, never enlarges, and keeps the aspect ratio: the longer side becomes
    // kMaxSide and the other side shrinks by the same factor. A picture already within the limit
    // keeps scale 1.
    const double scale = std::min(1.0, kMaxSide / std::max(w, h));
    width = static_cast<std::uint32_t>(std::max(1.0, std::round(w * scale)));
    height = static_cast<std::uint32_t>(std::max(1.0, std::round(h * scale)));
    return true;
}

bool ToImage(const Canvas& canvas, int type, CxImage& image) {
    CxImage out;
    if (!out.Create(canvas.Width(), canvas.Height(), 24, type)) {
        return Fail(image, out.GetLastError());
    }
    // Canvas row 0 goes to GetBits(height - 1), the bottom-up addressing also used by the WBMP
    // decoder, and the three bytes of each pixel are written in reverse order.
    for (std::uint32_t row = 0; row < canvas.Height(); ++row) {
        const std::uint8_t* src = canvas.Row(row);
        std::uint8_t* dst = out.GetBits(canvas.Height() - 1 - row);
        for (std::uint32_t x = 0; x < canvas.Width(); ++x) {
            dst[x * 3] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3];
        }
    }
    image = std::move(out);
    return true;
}

// A metafile without the placeable header sizes itself by its first window
// origin and extent; its logical units are taken as pixels.
bool WindowOfRecords(std::span<const std::uint8_t> data, std::size_t pos, std::int16_t box[4]) {
    std::int16_t org[2] = {0, 0};
    // Each record starts with its size in 16-bit words (4 bytes) and its function (2 bytes), so
    // six bytes must remain to read a header.
    while (pos + 6 <= data.size()) {
        ByteReader r(data.subspan(pos));
        const std::uint32_t words = r.U32LE();
        const std::uint16_t function = r.U16LE();
        // A size under the 3-word header, a size past the end of the data, or a zero function ends
        // the search with no size.
        if (words < 3 || words > (data.size() - pos) / 2 || function == 0) {
            return false;
        }
        const auto type = static_cast<WmfRecord>(function);
        // Both records hold y before x. A record of fewer than 5 words has no arguments, so it is
        // passed over.
        if ((type == WmfRecord::kSetWindowOrg || type == WmfRecord::kSetWindowExt) && words >= 5) {
            const auto y = static_cast<std::int16_t>(r.U16LE());
            const auto x = static_cast<std::int16_t>(r.U16LE());
            if (type == WmfRecord::kSetWindowOrg) {
                org[0] = x;
                org[1] = y;
            } else {
                // The extent is added to the latest origin: origin (10, 20) and extent (100, 50)
                // give the box 10, 20, 110, 70.
                box[0] = org[0];
                box[1] = org[1];
                box[2] = static_cast<std::int16_t>(org[0] + x);
                box[3] = static_cast<std::int16_t>(org[1] + y);
                return true;
            }
        }
        pos += std::size_t{words} * 2;
    }
    return false;
}

bool DecodeWmf(std::span<const std::uint8_t> data, bool placeable, CxImage& image) {
    ByteReader r(data);
    std::int16_t box[4] = {0, 0, 0, 0}; // left, top, right, bottom
    std::uint16_t inch = 96;
    // The placeable header takes 22 bytes, so the reader is just past it when the metafile header
    // starts.
    if (placeable) {
        r.U32LE(); // the placeable key
        r.U16LE(); // handle
        for (std::int16_t& v : box) {
            v = static_cast<std::int16_t>(r.U16LE());
        }
        inch = r.U16LE();
        r.U32LE(); // reserved
        r.U16LE(); // checksum
    }
    const std::size_t headerStart = r.Position();
    const std::uint16_t fileType = r.U16LE();
    const std::uint16_t headerWords = r.U16LE();
    r.U16LE(); // version
    // The total size is counted in 16-bit words from headerStart. Comparing it with half the
    // remaining bytes needs no multiplication, so it cannot overflow.
    const std::uint32_t words = r.U32LE();
    const std::uint16_t objects = r.U16LE();
    r.U32LE(); // largest record
    r.U16LE(); // unused
    if (!r.Ok()) {
        return Fail(image, "WMF: file is truncated");
    }
    if ((fileType != 1 && fileType != 2) || headerWords != 9) {
        return Fail(image, "WMF: invalid header");
    }
    // The size covers the metafile header and every record.
    if (words < 9 || (data.size() - headerStart) / 2 < words) {
        return Fail(image, "WMF: file is truncated");
    }
    // Without a placeable header the box comes from the records after the 18-byte header. inch
    // stays 96, so logical units map one to one onto pixels.
    if (!placeable && !WindowOfRecords(data, r.Position(), box)) {
        return Fail(image, "WMF: the metafile gives no picture size");
    }
    const auto [left, top, right, bottom] =
        std::array<std::int16_t, 4>{box[0], box[1], box[2], box[3]};
    if (inch == 0 || right == left || bottom == top) {
        return Fail(image, "WMF: invalid bounding box");
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Box units become pixels at 96 per inch: a box 1440 units wide at 1440 units per inch gives
    // 96 pixels. abs accepts boxes given right to left or bottom to top.
    const double w = std::abs(static_cast<double>(right) - left) * 96.0 / inch;
    const double h = std::abs(static_cast<double>(bottom) - top) * 96.0 / inch;
    if (!OutputSize(w, h, width, height)) {
        return Fail(image, "WMF: invalid bounding box");
    }
    Canvas canvas(width, height);
    WmfPlayer player(canvas);
    std::string error;
    if (!player.Play(r, left, top, right, bottom, objects, error)) {
        return Fail(image, error);
    }
    return ToImage(canvas, imaging::kFormatWmf, image);
}

bool DecodeEmf(std::span<const std::uint8_t> data, CxImage& image) {
    ByteReader r(data);
    // The header fields sit at fixed offsets: bounds at 8, frame at 24, the signature at 40 (which
    // Decode also checks). After them come the size in bytes, the handle count, and the reference
    // device in pixels and millimetres.
    r.U32LE(); // record type 1
    const std::uint32_t headerSize = r.U32LE();
    const std::int32_t boundsLeft = r.I32LE();
    const std::int32_t boundsTop = r.I32LE();
    const std::int32_t boundsRight = r.I32LE();
    const std::int32_t boundsBottom = r.I32LE();
    const std::int32_t frameLeft = r.I32LE();
    const std::int32_t frameTop = r.I32LE();
    const std::int32_t frameRight = r.I32LE();
    const std::int32_t frameBottom = r.I32LE();
    const std::uint32_t signature = r.U32LE();
    r.U32LE(); // version
    const std::uint32_t bytes = r.U32LE();
    r.U32LE(); // records
    const std::uint16_t handles = r.U16LE();
    r.U16LE();
    r.Skip(12); // description, palette
    const std::int32_t deviceX = r.I32LE();
    const std::int32_t deviceY = r.I32LE();
    const std::int32_t millimetresX = r.I32LE();
    const std::int32_t millimetresY = r.I32LE();
    if (!r.Ok()) {
        return Fail(image, "EMF: file is truncated");
    }
    // headerSize must cover the fields read here, lie inside the data and be a multiple of 4, so
    // the records start on a 4-byte boundary inside the file.
    if (signature != kEmfSignature || headerSize < 88 || headerSize > data.size() ||
        headerSize % 4) {
        return Fail(image, "EMF: invalid header");
    }
    if (bytes > data.size()) {
        return Fail(image, "EMF: file is truncated");
    }
    // Device pixels per 0.01 mm of the reference device; without one, the
    // bounds (in device pixels) cover the frame.
    double perX = 0;
    double perY = 0;
    const double frameW = static_cast<double>(frameRight) - frameLeft;
    const double frameH = static_cast<double>(frameBottom) - frameTop;
    // Example: a device 1920 pixels wide over 508 mm gives 1920 / 50800, about 0.0378 pixels per
    // 0.01 mm. The fallback counts the bounds inclusively, hence the + 1.
    if (deviceX > 0 && deviceY > 0 && millimetresX > 0 && millimetresY > 0) {
        perX = deviceX / (millimetresX * 100.0);
        perY = deviceY / (millimetresY * 100.0);
    } else if (frameW > 0 && frameH > 0) {
        perX = (static_cast<double>(boundsRight) - boundsLeft + 1) / frameW;
        perY = (static_cast<double>(boundsBottom) - boundsTop + 1) / frameH;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (perX <= 0 || perY <= 0 ||
        !OutputSize(frameW * 96.0 / 2540.0, frameH * 96.0 / 2540.0, width, height)) {
        return Fail(image, "EMF: invalid frame");
    }
    Canvas canvas(width, height);
    EmfPlayer player(canvas);
    // The frame's top-left corner, in device pixels, becomes the canvas origin. The frame's size
    // in device pixels is stretched over the output width and height.
    player.SetDeviceMapping({frameLeft * perX, frameTop * perY},
                            {width / (frameW * perX), height / (frameH * perY)});
    std::string error;
    // A byte count smaller than the header is ignored, and the records then run to the end of the
    // data. Both values were checked against data.size(), so the subspan stays inside.
    const std::size_t end = bytes >= headerSize ? bytes : data.size();
    if (!player.Play(data.subspan(headerSize, end - headerSize), handles, error)) {
        return Fail(image, error);
    }
    return ToImage(canvas, imaging::kFormatWmf, image);
}

} // namespace

bool CxImageWMF::Decode(std::span<const std::uint8_t> data, CxImage& image) {
    ByteReader r(data);
    const std::uint32_t first = r.U32LE();
    if (!r.Ok()) {
        return Fail(image, "WMF: not a metafile");
    }
    if (first == kPlaceableKey) {
        return DecodeWmf(data, true, image);
    }
    // A plain metafile header: memory or disk type, 9 words, version 1 or 3.
    if ((first == 0x00090001 || first == 0x00090002) && data.size() >= 6 && data[4] == 0 &&
        (data[5] == 1 || data[5] == 3)) {
        // Read little-endian, the first four bytes hold the file type (1 or 2) in the low word and
        // the header size 9 in the high word, the same values DecodeWmf checks.
        return DecodeWmf(data, false, image);
    }
    // An EMF starts with record type 1 and has its signature at byte 40, so 44 bytes are needed to
    // see it.
    if (first == 1 && data.size() >= 44) {
        ByteReader s(data.subspan(40, 4));
        if (s.U32LE() == kEmfSignature) {
            return DecodeEmf(data, image);
        }
    }
    return Fail(image, "WMF: not a metafile");
}
