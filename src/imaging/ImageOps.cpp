// Geometry, colour and selection operations of the image object.

#include "imaging/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// Saturates to the byte range: 300 becomes 255 and -5 becomes 0.
std::uint8_t Clamp255(long v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
}

std::uint8_t GreyOf(const RgbQuad& c) {
    // The weights add up to 1024, so the shift by 10 divides by that sum. Pure white gives 255 *
    // 1024 >> 10 = 255.
    return static_cast<std::uint8_t>((306 * c.red + 601 * c.green + 117 * c.blue) >> 10);
}

// Recomputes a selection box from its mask (empty box when nothing is set).
ImageRect MaskBox(const imaging::PixelVector& mask, std::int32_t width, std::int32_t height) {
    // The box starts inverted (left = width, right = 0, bottom = height, top = 0), so every set
    // pixel widens it and an empty mask keeps it empty. Right and top are exclusive: a single set
    // pixel at (3, 5) gives left 3, right 4, bottom 5, top 6.
    ImageRect box{width, 0, 0, height};
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = mask.data() + static_cast<std::size_t>(y) * width;
        for (std::int32_t x = 0; x < width; ++x) {
            if (row[x]) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y + 1);
            }
        }
    }
    return box;
}

// Alpha of a pixel counting the transparent colour as fully transparent.
std::uint8_t PixelAlpha(const CxImage& picture, std::int64_t x, std::int64_t y, RgbQuad colour) {
    // An alpha plane takes precedence over the transparent index or colour. Paletted pictures
    // compare indexes; deeper ones compare RGB and ignore the reserved byte.
    if (picture.AlphaIsValid()) {
        return picture.AlphaGet(x, y);
    }
    if (!picture.IsTransparent()) {
        return 255;
    }
    if (picture.GetBpp() <= 8) {
        return picture.GetPixelIndex(x, y) == picture.GetTransIndex() ? 0 : 255;
    }
    const RgbQuad t = picture.GetTransColor();
    const bool same = colour.red == t.red && colour.green == t.green && colour.blue == t.blue;
    return same ? 0 : 255;
}

std::uint8_t OverWhite(std::uint8_t c, std::uint8_t a) {
    // Blends over white and rounds to nearest: a = 255 returns c, a = 0 returns 255, and c = 0
    // with a = 128 gives 32512 / 255 = 127.
    return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

} // namespace

// Only raises the depth. If the picture is already at the rounded target depth, it returns true
// without change; a lower target returns false.
bool CxImage::IncreaseBpp(std::uint32_t bpp) {
    bpp = RoundBpp(bpp);
    if (!IsValid() || bpp <= GetBpp()) {
        return IsValid() && bpp == GetBpp();
    }
    CxImage out;
    if (!out.Create(Width(), Height(), bpp, m_type)) {
        m_lastError = out.GetLastError();
        return false;
    }
    // A paletted target keeps the source palette and copies the indexes unchanged.
    if (bpp <= 8) {
        out.SetPalette(m_palette);
    }
    for (std::uint32_t y = 0; y < Height(); ++y) {
        if (Escaped()) {
            return false;
        }
        if (bpp <= 8) {
            for (std::uint32_t x = 0; x < Width(); ++x) {
                out.SetPixelIndex(x, y, GetPixelIndex(x, y));
            }
            continue;
        }
        std::uint8_t* dst = out.GetBits(y);
        // Deeper targets expand each palette index to its colour, written in BGR byte order.
        for (std::uint32_t x = 0; x < Width(); ++x) {
            const RgbQuad c = GetPaletteColor(GetPixelIndex(x, y));
            dst[3 * x] = c.blue;
            dst[3 * x + 1] = c.green;
            dst[3 * x + 2] = c.red;
        }
    }
    // Alpha, selection and selection box are carried over to the new pixels.
    out.m_alpha = m_alpha;
    out.m_selection = m_selection;
    out.m_selectionBox = m_selectionBox;
    // Captured before TakePixels replaces the pixels and palette, then put back afterwards. Above
    // 8 bits, the transparent colour is stored directly because no palette remains to resolve the
    // index.
    const std::int32_t trans = m_transIndex;
    const RgbQuad transColor = GetTransColor();
    TakePixels(std::move(out));
    m_transIndex = trans;
    if (bpp > 8 && trans >= 0) {
        m_transColor = transColor;
    }
    return true;
}

// Only reduces to 8 bits or fewer. If the picture already has the rounded target depth, it returns
// true; any other refused request returns false.
bool CxImage::DecreaseBpp(std::uint32_t bpp, std::span<const RgbQuad> palette) {
    bpp = RoundBpp(bpp);
    if (!IsValid() || bpp > 8 || GetBpp() <= bpp) {
        return IsValid() && GetBpp() == bpp;
    }
    CxImage out;
    if (!out.Create(Width(), Height(), bpp, m_type)) {
        m_lastError = out.GetLastError();
        return false;
    }
    // Without a given palette, out keeps whatever palette Create gave it.
    if (!palette.empty()) {
        out.SetPalette(palette);
    }
    // Each distinct colour is matched once with GetNearestIndex; the key packs RGB into 24 bits,
    // so (10, 20, 30) becomes 660510.
    std::unordered_map<std::uint32_t, std::uint8_t> cache;
    for (std::uint32_t y = 0; y < Height(); ++y) {
        if (Escaped()) {
            return false;
        }
        for (std::uint32_t x = 0; x < Width(); ++x) {
            const RgbQuad c = GetPixelColor(x, y);
            const std::uint32_t key = (std::uint32_t{c.red} << 16) | (c.green << 8) | c.blue;
            auto it = cache.find(key);
            if (it == cache.end()) {
                it = cache.emplace(key, out.GetNearestIndex(c)).first;
            }
            out.SetPixelIndex(x, y, it->second);
        }
    }
    out.m_alpha = m_alpha;
    out.m_selection = m_selection;
    out.m_selectionBox = m_selectionBox;
    // The transparent colour maps to its nearest index in the new palette, or to -1 when there is
    // none.
    std::int32_t trans = -1;
    if (m_transIndex >= 0) {
        trans = out.GetNearestIndex(GetTransColor());
    }
    TakePixels(std::move(out));
    m_transIndex = trans;
    return true;
}

bool CxImage::RotateLeft90() {
    return RotateQuarter(true);
}

bool CxImage::RotateRight90() {
    return RotateQuarter(false);
}

// One pass for either quarter turn (three left turns would do for a right
// one, three times slower).
bool CxImage::RotateQuarter(bool left) {
    if (!IsValid()) {
        return false;
    }
    // The output has swapped dimensions, h wide and w high.
    const std::uint32_t w = Width(), h = Height();
    CxImage out;
    if (!out.Create(h, w, GetBpp(), m_type)) {
        m_lastError = out.GetLastError();
        return false;
    }
    // The palette is copied as is; alpha and selection planes are only sized here and filled pixel
    // by pixel. Example: with w = 4 and h = 3, a left turn makes new (0, 1) show old (1, 2).
    out.m_palette = m_palette;
    if (!m_alpha.empty()) {
        out.m_alpha.resize(m_alpha.size());
    }
    if (!m_selection.empty()) {
        out.m_selection.resize(m_selection.size());
    }
    // Rows counted from the bottom. Left: new (x', y') shows old (y', h - 1 - x');
    // right: new (x', y') shows old (w - 1 - y', x'). Whole-byte pixels go
    // tile by tile, so that the column read of the source stays in cache.
    const std::size_t bytes = GetBpp() / 8;
    const std::uint8_t* source = m_bits.data();
    const std::size_t stride = m_effWidth;
    constexpr std::uint32_t kTile = 64;
    if (bytes == 3 && m_alpha.empty() && m_selection.empty()) {
        // The common case, one pointer stepping down (or up) a column.
        const std::ptrdiff_t step =
            left ? -static_cast<std::ptrdiff_t>(stride) : static_cast<std::ptrdiff_t>(stride);
        // Few source rows per tile and many columns: the rows' pages stay
        // in the address cache.
        constexpr std::uint32_t kRows = 16;
        constexpr std::uint32_t kColumns = 256;
        // Each band covers kColumns output rows, which are source columns. The escape flag is
        // checked once per band.
        for (std::uint32_t tileY = 0; tileY < w; tileY += kColumns) {
            if (Escaped()) {
                return false;
            }
            const std::uint32_t endY = std::min(w, tileY + kColumns);
            for (std::uint32_t tileX = 0; tileX < h; tileX += kRows) {
                const std::uint32_t endX = std::min(h, tileX + kRows);
                for (std::uint32_t ny = tileY; ny < endY; ++ny) {
                    const std::uint32_t ox = left ? ny : w - 1 - ny;
                    // oy is the source row of the tile's first output pixel; from then moves by
                    // step for each later pixel.
                    const std::uint32_t oy = left ? h - 1 - tileX : tileX;
                    const std::uint8_t* from = source + stride * oy + 3 * ox;
                    std::uint8_t* to = out.m_bits.data() + out.m_effWidth * ny + 3 * tileX;
                    for (std::uint32_t nx = tileX; nx < endX; ++nx, to += 3, from += step) {
                        to[0] = from[0];
                        to[1] = from[1];
                        to[2] = from[2];
                    }
                }
            }
        }
    } else {
        // Every other case comes here: 1-byte and sub-byte pixels, and any picture with alpha or a
        // selection, in 64 by 64 tiles.
        for (std::uint32_t tileY = 0; tileY < w; tileY += kTile) {
            if (Escaped()) {
                return false;
            }
            const std::uint32_t endY = std::min(w, tileY + kTile);
            for (std::uint32_t tileX = 0; tileX < h; tileX += kTile) {
                const std::uint32_t endX = std::min(h, tileX + kTile);
                for (std::uint32_t ny = tileY; ny < endY; ++ny) {
                    const std::uint32_t ox = left ? ny : w - 1 - ny;
                    std::uint8_t* target = out.m_bits.data() + out.m_effWidth * ny;
                    for (std::uint32_t nx = tileX; nx < endX; ++nx) {
                        const std::uint32_t oy = left ? h - 1 - nx : nx;
                        if (bytes == 3) {
                            const std::uint8_t* from = source + stride * oy + 3 * ox;
                            target[3 * nx] = from[0];
                            target[3 * nx + 1] = from[1];
                            target[3 * nx + 2] = from[2];
                        } else if (bytes == 1) {
                            target[nx] = source[stride * oy + ox];
                        } else {
                            // Depths below 8 bits go through the index accessors because pixels
                            // share bytes.
                            out.SetPixelIndex(nx, ny, GetPixelIndex(ox, oy));
                        }
                        if (m_alpha.empty() && m_selection.empty()) {
                            continue;
                        }
                        // The planes hold one byte per pixel with rows as wide as their picture,
                        // so the source stride is w and the output stride is h.
                        const std::size_t src = std::size_t{oy} * w + ox;
                        const std::size_t dst = std::size_t{ny} * h + nx;
                        if (!m_alpha.empty()) {
                            out.m_alpha[dst] = m_alpha[src];
                        }
                        if (!m_selection.empty()) {
                            out.m_selection[dst] = m_selection[src];
                        }
                    }
                }
            }
        }
    }
    if (!out.m_selection.empty()) {
        // The rotated mask gives the selection box again.
        out.m_selectionBox = MaskBox(out.m_selection, out.m_head.width, out.m_head.height);
    }
    out.m_transIndex = m_transIndex;
    out.m_transColor = m_transColor;
    out.m_bkColor = m_bkColor;
    // Swapped before TakePixels and applied through the setters after it, because a quarter turn
    // exchanges horizontal and vertical resolution.
    std::swap(m_xDpi, m_yDpi);
    TakePixels(std::move(out));
    SetXDPI(m_xDpi);
    SetYDPI(m_yDpi);
    return true;
}

bool CxImage::Invert() {
    if (!IsValid()) {
        return false;
    }
    CxImage out(*this);
    const RgbQuad bk = m_bkColor;
    // The background colour is inverted along with the pixels.
    out.m_bkColor =
        RgbQuad{static_cast<std::uint8_t>(255 - bk.blue), static_cast<std::uint8_t>(255 - bk.green),
                static_cast<std::uint8_t>(255 - bk.red), bk.reserved};
    // A colour palette is inverted entry by entry, which changes the whole picture whatever the
    // selection is.
    if (GetBpp() <= 8 && !IsGrayScale()) {
        for (RgbQuad& c : out.m_palette) {
            c = RgbQuad{static_cast<std::uint8_t>(255 - c.blue),
                        static_cast<std::uint8_t>(255 - c.green),
                        static_cast<std::uint8_t>(255 - c.red), 0};
        }
        TakePixels(std::move(out));
        return true;
    }
    // Grey palettes invert by index: with 256 colours, index 10 becomes 245; with 2 colours, 0 and
    // 1 swap. Only pixels inside the selection change.
    const auto last = static_cast<std::uint8_t>(GetNumColors() - 1);
    for (std::uint32_t y = 0; y < Height(); ++y) {
        if (Escaped()) {
            return false;
        }
        std::uint8_t* row = out.GetBits(y);
        for (std::uint32_t x = 0; x < Width(); ++x) {
            if (!SelectionIsInside(x, y)) {
                continue;
            }
            if (GetBpp() == 24) {
                for (int i = 0; i < 3; ++i) {
                    row[3 * x + i] = static_cast<std::uint8_t>(255 - row[3 * x + i]);
                }
            } else {
                out.SetPixelIndex(x, y, static_cast<std::uint8_t>(last - GetPixelIndex(x, y)));
            }
        }
    }
    TakePixels(std::move(out));
    return true;
}

bool CxImage::ToGrayscale() {
    if (!IsValid()) {
        return false;
    }
    CxImage out;
    // The result is always 8 bits per pixel, whatever the source depth.
    if (!out.Create(Width(), Height(), 8, m_type)) {
        m_lastError = out.GetLastError();
        return false;
    }
    std::uint8_t map[256] = {};
    // Grey levels of the palette entries, indexed by pixel index for paletted sources.
    for (std::uint32_t i = 0; i < GetNumColors(); ++i) {
        map[i] = GreyOf(m_palette[i]);
    }
    for (std::uint32_t y = 0; y < Height(); ++y) {
        if (Escaped()) {
            return false;
        }
        std::uint8_t* dst = out.GetBits(y);
        const std::uint8_t* src = GetBits(y);
        for (std::uint32_t x = 0; x < Width(); ++x) {
            if (GetBpp() == 24) {
                // The 24-bit rows hold BGR, which matches the blue, green, red order of RgbQuad's
                // fields.
                dst[x] = GreyOf(RgbQuad{src[3 * x], src[3 * x + 1], src[3 * x + 2], 0});
            } else {
                dst[x] = map[GetPixelIndex(x, y)];
            }
        }
    }
    out.m_alpha = m_alpha;
    out.m_selection = m_selection;
    out.m_selectionBox = m_selectionBox;
    out.m_bkColor = m_bkColor;
    // The transparent colour's grey level becomes the transparent index, or -1 when the picture is
    // not transparent.
    out.m_transIndex = IsTransparent() ? GreyOf(GetTransColor()) : -1;
    TakePixels(std::move(out));
    return true;
}

namespace {

// Applies a per-channel mapping to the palette, or to the pixels of a
// 24-bit picture inside its selection; stops (false) on the escape flag.
template <typename Map> bool MapChannels(CxImage& image, CxImage& out, Map map) {
    // Paletted pictures map their palette, so every pixel changes regardless of selection. In
    // 24-bit pictures only selected pixels change. Channel 0 is red and 2 is blue, and the BGR
    // byte order puts channel 2 in byte 0. Pixels are read from and written to out, the copy.
    if (image.GetBpp() <= 8) {
        for (std::uint32_t i = 0; i < image.GetNumColors(); ++i) {
            RgbQuad c = image.GetPaletteColor(i);
            c.red = map(0, c.red);
            c.green = map(1, c.green);
            c.blue = map(2, c.blue);
            out.SetPaletteColor(i, c);
        }
        return true;
    }
    for (std::uint32_t y = 0; y < image.Height(); ++y) {
        if (image.GetEscape()) {
            return false;
        }
        std::uint8_t* row = out.GetBits(y);
        for (std::uint32_t x = 0; x < image.Width(); ++x) {
            if (!image.SelectionIsInside(x, y)) {
                continue;
            }
            row[3 * x] = map(2, row[3 * x]);
            row[3 * x + 1] = map(1, row[3 * x + 1]);
            row[3 * x + 2] = map(0, row[3 * x + 2]);
        }
    }
    return true;
}

} // namespace

bool CxImage::ShiftChannels(int red, int green, int blue) {
    if (!IsValid()) {
        return false;
    }
    const int shift[3] = {red, green, blue};
    CxImage out(*this);
    if (!MapChannels(*this, out, [&](int channel, std::uint8_t v) {
            // Each channel shift is clamped: red 230 shifted by +40 gives 255.
            return Clamp255(long{v} + shift[channel]);
        })) {
        return false;
    }
    TakePixels(std::move(out));
    return true;
}

std::vector<std::uint8_t> CxImage::LightTable(int brightness, int contrast) {
    std::vector<std::uint8_t> table(256);
    // Contrast scales distances from 128 and brightness is then added. With brightness 10 and
    // contrast 50 the factor is 1.5: i = 200 gives 246.5, truncated to 246, while i = 0 gives
    // -53.5, which clamps to 0.
    const double factor = (100.0 + contrast) / 100.0;
    for (int i = 0; i < 256; ++i) {
        const double v = (i - 128) * factor + brightness + 128 + 0.5;
        table[static_cast<std::size_t>(i)] = Clamp255(static_cast<long>(std::trunc(v)));
    }
    return table;
}

bool CxImage::AdjustLight(int brightness, int contrast) {
    if (!IsValid()) {
        return false;
    }
    const std::vector<std::uint8_t> table = LightTable(brightness, contrast);
    CxImage out(*this);
    if (!MapChannels(*this, out, [&](int, std::uint8_t v) { return table[v]; })) {
        return false;
    }
    TakePixels(std::move(out));
    return true;
}

bool CxImage::CropTo(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    if (!IsValid()) {
        return false;
    }
    // Coordinates count rows from the top. Edges are clamped into the picture and swapped when
    // reversed; equal edges after clamping fail as an empty rectangle.
    left = std::clamp(left, 0, m_head.width);
    right = std::clamp(right, 0, m_head.width);
    top = std::clamp(top, 0, m_head.height);
    bottom = std::clamp(bottom, 0, m_head.height);
    if (left == right || top == bottom) {
        m_lastError = "CxImage::CropTo : empty rectangle";
        return false;
    }
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    const auto w = static_cast<std::uint32_t>(right - left);
    const auto h = static_cast<std::uint32_t>(bottom - top);
    CxImage out;
    if (!out.Create(w, h, GetBpp(), m_type)) {
        m_lastError = out.GetLastError();
        return false;
    }
    out.m_palette = m_palette;
    // Top-down rows top … bottom - 1 are bottom-up rows from height - bottom.
    const std::uint32_t yOffset = Height() - static_cast<std::uint32_t>(bottom);
    const auto xOffset = static_cast<std::uint32_t>(left);
    for (std::uint32_t y = 0; y < h; ++y) {
        if (Escaped()) {
            return false;
        }
        // Byte-aligned depths copy whole row slices; smaller ones go pixel by pixel through the
        // index accessors.
        if (GetBpp() >= 8) {
            const std::size_t bytes = GetBpp() / 8;
            std::memcpy(out.GetBits(y), GetBits(y + yOffset) + xOffset * bytes, w * bytes);
            continue;
        }
        for (std::uint32_t x = 0; x < w; ++x) {
            out.SetPixelIndex(x, y, GetPixelIndex(x + xOffset, y + yOffset));
        }
    }
    // Alpha and selection planes use the same bottom-up row order as the pixels, one byte per
    // pixel.
    auto cropPlane = [&](const imaging::PixelVector& plane) {
        imaging::PixelVector result(std::size_t{w} * h);
        for (std::uint32_t y = 0; y < h; ++y) {
            const std::uint8_t* src = plane.data() + std::size_t{y + yOffset} * Width() + xOffset;
            std::memcpy(result.data() + std::size_t{y} * w, src, w);
        }
        return result;
    };
    if (!m_alpha.empty()) {
        out.m_alpha = cropPlane(m_alpha);
    }
    if (!m_selection.empty()) {
        out.m_selection = cropPlane(m_selection);
        out.m_selectionBox = MaskBox(out.m_selection, out.m_head.width, out.m_head.height);
    }
    out.m_transIndex = m_transIndex;
    out.m_transColor = m_transColor;
    out.m_bkColor = m_bkColor;
    TakePixels(std::move(out));
    return true;
}

bool CxImage::RemoveRedEye() {
    if (!IsValid()) {
        return false;
    }
    // With no valid selection the box is the whole picture; right and top are exclusive.
    ImageRect box{0, m_head.height, m_head.width, 0};
    if (SelectionIsValid()) {
        box = m_selectionBox;
    }
    const double xmin = box.left, xmax = box.right, ymin = box.bottom, ymax = box.top;
    if (xmax <= xmin || ymax <= ymin) {
        m_lastError = "CxImage::RemoveRedEye : empty selection";
        return false;
    }
    CxImage out(*this);
    // Works on a 24-bit copy, so the result is 24-bit even for a paletted source.
    if (out.GetBpp() != 24 && !out.IncreaseBpp(24)) {
        m_lastError = out.GetLastError();
        return false;
    }
    const double cx = (xmin + xmax) / 2, cy = (ymin + ymax) / 2;
    const double area = (xmax - xmin) * (ymax - ymin);
    for (auto y = static_cast<std::uint32_t>(box.bottom); y < static_cast<std::uint32_t>(box.top);
         ++y) {
        if (Escaped()) {
            return false;
        }
        std::uint8_t* row = out.GetBits(y);
        for (auto x = static_cast<std::uint32_t>(box.left);
             x < static_cast<std::uint32_t>(box.right); ++x) {
            // With a selection, only pixels whose mask byte is non-zero change inside its box.
            if (SelectionIsValid() && SelectionGet(x, y) == 0) {
                continue;
            }
            // The weight falls from 1 at the box centre to 0 where 5 * d² reaches the area. In a
            // 10 by 10 box centred at (5, 5), pixel (7, 5) gets 1 - 20 / 100 = 0.8, so red becomes
            // 0.8 * min(green, blue) + 0.2 * red.
            const double a =
                std::max(0.0, 1.0 - 5.0 * ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / area);
            std::uint8_t* p = row + 3 * x;
            const double low = std::min(p[1], p[0]);
            p[2] = static_cast<std::uint8_t>(std::trunc(a * low + (1 - a) * p[2]));
        }
    }
    TakePixels(std::move(out));
    return true;
}

// Always produces 24-bit BGR rows with the stride RowBytes gives. Paletted pixels expand through
// the palette, and alpha and transparency are dropped.
std::unique_ptr<DeviceBitmap> CxImage::ToDeviceBitmap() const {
    if (!IsValid()) {
        return nullptr;
    }
    auto bitmap = std::make_unique<DeviceBitmap>();
    bitmap->width = m_head.width;
    bitmap->height = m_head.height;
    bitmap->stride = RowBytes(Width(), 24);
    bitmap->bits.resize(bitmap->stride * Height());
    for (std::uint32_t y = 0; y < Height(); ++y) {
        std::uint8_t* dst = bitmap->bits.data() + bitmap->stride * y;
        if (GetBpp() == 24) {
            std::memcpy(dst, GetBits(y), std::size_t{Width()} * 3);
            continue;
        }
        for (std::uint32_t x = 0; x < Width(); ++x) {
            const RgbQuad c = GetPaletteColor(GetPixelIndex(x, y));
            dst[3 * x] = c.blue;
            dst[3 * x + 1] = c.green;
            dst[3 * x + 2] = c.red;
        }
    }
    return bitmap;
}

CxImage CxImage::FlattenedOnWhite() const {
    // Pictures with no alpha plane and no transparency come back as a plain copy.
    if (!AlphaIsValid() && !IsTransparent()) {
        return *this;
    }
    CxImage out;
    // If creation fails, that unfilled image is returned.
    if (!out.Create(Width(), Height(), 24)) {
        return out;
    }
    for (std::uint32_t y = 0; y < Height(); ++y) {
        for (std::uint32_t x = 0; x < Width(); ++x) {
            const RgbQuad c = GetPixelColor(x, y);
            const std::uint8_t a = PixelAlpha(*this, x, y, c);
            // Each channel is composited over white with the pixel's effective alpha.
            out.SetPixelColor(
                x, y, MakeRgb(OverWhite(c.red, a), OverWhite(c.green, a), OverWhite(c.blue, a)));
        }
    }
    return out;
}
