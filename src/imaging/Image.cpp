/*
 * Implements CxImage's storage: creation with size limits checked before any allocation, copying
 * and moving, row and pixel access for 1-, 4-, 8- and 24-bit bitmaps, palette handling, the alpha
 * plane, the selection mask and the codec settings. Create validates the size and allocates into a
 * local vector, and only then overwrites header, palette and planes, so a refused or failed size
 * leaves the object as it was. Pixel rows are m_effWidth bytes apart and counted from the bottom.
 * The alpha and selection planes are unpadded, Width() bytes per row, also bottom-up. The
 * per-pixel accessors go through IsInside, so out-of-range reads give 0 and out-of-range writes
 * are dropped.
 */
#include "imaging/Image.h"

#include <algorithm>
#include <cstring>

namespace {

// width × height × bits must stay below 2^31 + 8 bits.
constexpr std::uint64_t kCreationLimitBits = (std::uint64_t{1} << 31) + 8;

// Files may claim any resolution; the header field saturates.
std::int32_t DpiToPelsPerMeter(std::int32_t dpi) {
    // Converts dots per inch to the header's pixels per metre as dpi × 10000 / 254, in 64 bits so
    // that the product cannot overflow. For example, 96 gives 960000 / 254 = 3779 after
    // truncation, and a negative dpi clamps to 0.
    const std::int64_t pels = std::int64_t{dpi} * 10000 / 254;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pels, 0, 0x7fffffff));
}

} // namespace

// A failed Create leaves a default, empty object with the reason in m_lastError, so callers check
// IsValid.
CxImage::CxImage(std::uint32_t width, std::uint32_t height, std::uint32_t bpp, int type) {
    Create(width, height, bpp, type);
}

CxImage::CxImage(const CxImage& other) {
    CopyFrom(other);
}

CxImage& CxImage::operator=(const CxImage& other) {
    if (this != &other) {
        CopyFrom(other);
    }
    return *this;
}

// Every member starts default-initialised and the move assignment then fills it, so `other` keeps
// its settings but loses its pixels.
CxImage::CxImage(CxImage&& other) noexcept {
    *this = std::move(other);
}

CxImage& CxImage::operator=(CxImage&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // Settings come first, then pixels, header, palette, planes and transparency through
    // TakePixels. The progress value and the escape flag stay as they were in this object.
    CopySettings(other);
    TakePixels(std::move(other));
    m_lastError = std::move(other.m_lastError);
    // Destroy clears other's pixel data and planes but keeps its settings, so the source remains
    // an empty, usable picture.
    other.Destroy();
    return *this;
}

// Maps any depth to the nearest stored depth at or above it: 0 gives 1, 2 gives 4, and anything
// above 8 (16 and 32 included) gives 24.
std::uint32_t CxImage::RoundBpp(std::uint32_t bpp) {
    if (bpp <= 1) {
        return 1;
    }
    if (bpp <= 4) {
        return 4;
    }
    if (bpp <= 8) {
        return 8;
    }
    return 24;
}

// Bits per row are rounded up to a multiple of 32 and returned as bytes. A 10-pixel 4-bit row is
// (40 + 31) / 32 × 4 = 8 bytes, and a 3-pixel 24-bit row is (72 + 31) / 32 × 4 = 12 bytes.
std::size_t CxImage::RowBytes(std::uint32_t width, std::uint32_t bpp) {
    return (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
}

bool CxImage::CheckDimensions(std::uint64_t width, std::uint64_t height, std::uint32_t bpp) {
    // Sizes above 0x7fffffff are refused because the header stores width and height as signed
    // 32-bit numbers.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) {
        return false;
    }
    // The depth is rounded the way Create will store it, so 2-bit and 32-bit requests are measured
    // at 4 and 24 bits.
    const std::uint64_t bits = RoundBpp(bpp);
    // Divide rather than multiply so that nothing overflows. Rows are
    // padded to 32 bits, so a narrow picture takes far more memory than
    // width × height × bits says (one pixel wide and two billion rows high
    // would be 8 GB): the stored size must stay below the limit too.
    const std::uint64_t rowBits = (width * bits + 31) / 32 * 32;
    // Both tests divide (kCreationLimitBits - 1) so that the products stay strictly below the
    // limit. At 24 bits and height 10000, width may be at most 2147483655 / 24 / 10000 = 8947, so
    // 10000 × 10000 is refused. A 1 × 2147483647 1-bit picture passes the first test, but its
    // 32-bit padded rows fail the second.
    return width <= (kCreationLimitBits - 1) / bits / height &&
           rowBits <= (kCreationLimitBits - 1) / height;
}

bool CxImage::Create(std::uint32_t width, std::uint32_t height, std::uint32_t bpp, int type) {
    // This is also covered by CheckDimensions and is tested separately only to give a more
    // specific error text.
    if (width == 0 || height == 0) {
        m_lastError = "CxImage::Create : width and height must be greater than zero";
        return false;
    }
    if (!CheckDimensions(width, height, bpp)) {
        m_lastError = "CxImage::Create : dimensions too large";
        return false;
    }
    bpp = RoundBpp(bpp);
    const std::size_t effWidth = RowBytes(width, bpp);
    // Allocation goes into a local vector, so running out of memory returns false with the
    // previous pixels, header and palette intact.
    std::vector<std::uint8_t> bits;
    try {
        bits.assign(effWidth * height, 0);
    } catch (const std::bad_alloc&) {
        m_lastError = "CxImage::Create : can't allocate memory";
        return false;
    }
    m_bits = std::move(bits);
    m_effWidth = effWidth;
    // The header starts from its defaults, so compression is 0 and the resolution comes from the
    // DPI values this object already holds.
    m_head = BitmapInfoHeader{};
    m_head.width = static_cast<std::int32_t>(width);
    m_head.height = static_cast<std::int32_t>(height);
    m_head.bitCount = static_cast<std::uint16_t>(bpp);
    m_head.sizeImage = static_cast<std::uint32_t>(m_bits.size());
    m_head.xPelsPerMeter = DpiToPelsPerMeter(m_xDpi);
    m_head.yPelsPerMeter = DpiToPelsPerMeter(m_yDpi);
    // Palette pictures get 2^bpp entries (2, 16 or 256) filled with the grey ramp. A 24-bit
    // picture has no palette, so clrUsed ends up 0.
    m_palette.clear();
    if (bpp <= 8) {
        m_palette.resize(std::size_t{1} << bpp);
        SetGrayPalette();
    }
    m_head.clrUsed = static_cast<std::uint32_t>(m_palette.size());
    // The alpha and selection planes are dropped because their sizes matched the old dimensions;
    // quality, transparency and the other settings are kept.
    m_alpha.clear();
    m_selection.clear();
    m_selectionBox = ImageRect{};
    m_type = type;
    return true;
}

// Clears pixels, planes and geometry but keeps settings, type, DPI and error text. IsValid then
// turns false, and a later Create reuses those settings.
void CxImage::Destroy() {
    m_head = BitmapInfoHeader{};
    m_effWidth = 0;
    m_palette.clear();
    m_bits.clear();
    m_alpha.clear();
    m_selection.clear();
    m_selectionBox = ImageRect{};
}

// Copies only the codec and display settings: no pixels, header, palette or error text.
void CxImage::CopySettings(const CxImage& src) {
    m_jpegQuality = src.m_jpegQuality;
    m_pngCompression = src.m_pngCompression;
    m_xDpi = src.m_xDpi;
    m_yDpi = src.m_yDpi;
    m_transIndex = src.m_transIndex;
    m_transColor = src.m_transColor;
    m_bkColor = src.m_bkColor;
    m_alphaMax = src.m_alphaMax;
    m_type = src.m_type;
}

// With copyPixels false, the buffer keeps the source's size but is zeroed, so header, palette and
// geometry still describe it: 24-bit pixels become black and palette pixels become index 0.
// Selection and alpha are either copied from the source or removed; this object's earlier planes
// never survive.
void CxImage::CopyFrom(const CxImage& src, bool copyPixels, bool copySelection, bool copyAlpha) {
    if (this == &src) {
        return;
    }
    m_head = src.m_head;
    m_effWidth = src.m_effWidth;
    m_palette = src.m_palette;
    if (copyPixels) {
        m_bits = src.m_bits;
    } else {
        m_bits.assign(src.m_bits.size(), 0);
    }
    m_selection = copySelection ? src.m_selection : std::vector<std::uint8_t>{};
    m_selectionBox = copySelection ? src.m_selectionBox : ImageRect{};
    m_alpha = copyAlpha ? src.m_alpha : std::vector<std::uint8_t>{};
    CopySettings(src);
    m_lastError = src.m_lastError;
}

// The header is copied and the vectors are moved, leaving other's vectors moved-from. The
// transparency index and colour come along because the index points into the palette taken here.
void CxImage::TakePixels(CxImage&& other) {
    m_head = other.m_head;
    m_effWidth = other.m_effWidth;
    m_palette = std::move(other.m_palette);
    m_bits = std::move(other.m_bits);
    m_alpha = std::move(other.m_alpha);
    m_selection = std::move(other.m_selection);
    m_selectionBox = other.m_selectionBox;
    m_transIndex = other.m_transIndex;
    m_transColor = other.m_transColor;
    m_bkColor = other.m_bkColor;
}

// Row 0 is the bottom row. Rows start m_effWidth bytes apart, padding included. An empty picture
// gives null for every row.
std::uint8_t* CxImage::GetBits(std::uint32_t row) {
    if (m_bits.empty() || row >= Height()) {
        return nullptr;
    }
    return m_bits.data() + m_effWidth * row;
}

const std::uint8_t* CxImage::GetBits(std::uint32_t row) const {
    if (m_bits.empty() || row >= Height()) {
        return nullptr;
    }
    return m_bits.data() + m_effWidth * row;
}

// Keeps the palette's size: extra colours are ignored, missing ones become black, and the reserved
// byte is forced to 0. A 24-bit picture, which has no palette, is left unchanged.
void CxImage::SetPalette(std::span<const RgbQuad> colors) {
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        m_palette[i] = i < colors.size() ? colors[i] : RgbQuad{};
        m_palette[i].reserved = 0;
    }
}

// An index beyond the palette reads as black with reserved 0.
RgbQuad CxImage::GetPaletteColor(std::uint32_t index) const {
    return index < m_palette.size() ? m_palette[index] : RgbQuad{};
}

// Writes beyond the palette are ignored, and the reserved byte is cleared as in SetPalette.
void CxImage::SetPaletteColor(std::uint32_t index, RgbQuad color) {
    if (index < m_palette.size()) {
        color.reserved = 0;
        m_palette[index] = color;
    }
}

// Fills the palette with an evenly spaced ramp. Sixteen entries give i × 17 (0, 17, …, 255), two
// give 0 and 255, and a single entry is black.
void CxImage::SetGrayPalette() {
    const std::size_t n = m_palette.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
        m_palette[i] = RgbQuad{v, v, v, 0};
    }
}

// Recomputes the ramp SetGrayPalette writes and compares red, green and blue entry by entry,
// ignoring the reserved byte. Greys in another order therefore do not count, and 24-bit pictures
// never do.
bool CxImage::IsGrayScale() const {
    const std::size_t n = m_palette.size();
    if (n == 0 || m_head.bitCount > 8) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
        const RgbQuad& c = m_palette[i];
        if (c.red != v || c.green != v || c.blue != v) {
            return false;
        }
    }
    return true;
}

// Signed 64-bit coordinates let negative results of a caller's arithmetic fail this test instead
// of wrapping to large unsigned values.
bool CxImage::IsInside(std::int64_t x, std::int64_t y) const {
    return IsValid() && x >= 0 && y >= 0 && x < m_head.width && y < m_head.height;
}

std::uint8_t CxImage::GetPixelIndex(std::int64_t x, std::int64_t y) const {
    if (!IsInside(x, y) || m_head.bitCount > 8) {
        return 0;
    }
    const std::uint8_t* row = m_bits.data() + m_effWidth * static_cast<std::size_t>(y);
    switch (m_head.bitCount) {
    case 8:
        return row[x];
    case 4:
        // In 4-bit rows the even pixel sits in the high nibble, so x = 3 reads the low nibble of
        // byte 1.
        return (x & 1) ? row[x >> 1] & 0x0f : row[x >> 1] >> 4;
    default:
        // In 1-bit rows the leftmost pixel is the top bit, so x = 10 reads bit 5 of byte 1.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void CxImage::SetPixelIndex(std::int64_t x, std::int64_t y, std::uint8_t index) {
    if (!IsInside(x, y) || m_head.bitCount > 8) {
        return;
    }
    std::uint8_t* row = m_bits.data() + m_effWidth * static_cast<std::size_t>(y);
    switch (m_head.bitCount) {
    case 8:
        row[x] = index;
        return;
    case 4: {
        std::uint8_t& b = row[x >> 1];
        // Only the low 4 bits of the index are stored, and the other nibble of the byte is
        // preserved.
        b = (x & 1) ? static_cast<std::uint8_t>((b & 0xf0) | (index & 0x0f))
                    : static_cast<std::uint8_t>((b & 0x0f) | (index << 4));
        return;
    }
    default: {
        std::uint8_t& b = row[x >> 3];
        const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        // Only bit 0 of the index counts, so index 2 clears the pixel.
        b = (index & 1) ? static_cast<std::uint8_t>(b | mask)
                        : static_cast<std::uint8_t>(b & ~mask);
        return;
    }
    }
}

RgbQuad CxImage::GetPixelColor(std::int64_t x, std::int64_t y) const {
    if (!IsInside(x, y)) {
        return RgbQuad{0, 0, 0, 0};
    }
    RgbQuad c;
    // 24-bit pixels are stored blue, green, red, the same order as RgbQuad's fields.
    if (m_head.bitCount > 8) {
        const std::uint8_t* p = m_bits.data() + m_effWidth * static_cast<std::size_t>(y) +
                                static_cast<std::size_t>(x) * 3;
        c = RgbQuad{p[0], p[1], p[2], 0};
    } else {
        c = GetPaletteColor(GetPixelIndex(x, y));
    }
    // The reserved byte reports alpha: the plane's value when a plane exists, otherwise 255
    // (opaque). A palette entry's reserved byte, by contrast, is 0.
    c.reserved = AlphaIsValid() ? AlphaGet(x, y) : 255;
    return c;
}

void CxImage::SetPixelColor(std::int64_t x, std::int64_t y, RgbQuad color, bool setAlpha) {
    if (!IsInside(x, y)) {
        return;
    }
    if (m_head.bitCount > 8) {
        std::uint8_t* p = m_bits.data() + m_effWidth * static_cast<std::size_t>(y) +
                          static_cast<std::size_t>(x) * 3;
        p[0] = color.blue;
        p[1] = color.green;
        p[2] = color.red;
    } else {
        // A palette picture stores the index of the nearest palette entry, so the exact colour is
        // lost.
        SetPixelIndex(x, y, GetNearestIndex(color));
    }
    // Alpha is written only on request and only into an existing plane; no plane is created here.
    if (setAlpha && AlphaIsValid()) {
        AlphaSet(x, y, color.reserved);
    }
}

// Uses the squared distance over red, green and blue and ignores alpha. Ties keep the lower index,
// an exact match stops the search, and an empty palette gives 0. With the 2-entry grey palette,
// (100,100,100) is 30000 from black and 72075 from white, so the result is index 0.
std::uint8_t CxImage::GetNearestIndex(RgbQuad color) const {
    std::uint8_t best = 0;
    // The value -1 marks that no entry has been measured yet. The largest possible distance, 3 ×
    // 255² = 195075, fits easily.
    long bestDistance = -1;
    for (std::size_t i = 0; i < m_palette.size(); ++i) {
        const RgbQuad& p = m_palette[i];
        const long dr = long{p.red} - color.red;
        const long dg = long{p.green} - color.green;
        const long db = long{p.blue} - color.blue;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::uint8_t>(i);
            if (d == 0) {
                break;
            }
        }
    }
    return best;
}

// Creates a fully opaque, unpadded plane of Width() × Height() bytes, only if none exists; an
// existing plane is kept as it is. Fails on an empty picture.
bool CxImage::AlphaCreate() {
    if (!IsValid()) {
        return false;
    }
    if (m_alpha.empty()) {
        m_alpha.assign(static_cast<std::size_t>(Width()) * Height(), 255);
    }
    return true;
}

// A missing plane or an out-of-range point reads 0, which is transparent, so callers check
// AlphaIsValid first, as GetPixelColor does.
std::uint8_t CxImage::AlphaGet(std::int64_t x, std::int64_t y) const {
    if (m_alpha.empty() || !IsInside(x, y)) {
        return 0;
    }
    return m_alpha[static_cast<std::size_t>(y) * Width() + static_cast<std::size_t>(x)];
}

void CxImage::AlphaSet(std::int64_t x, std::int64_t y, std::uint8_t value) {
    if (m_alpha.empty() || !IsInside(x, y)) {
        return;
    }
    m_alpha[static_cast<std::size_t>(y) * Width() + static_cast<std::size_t>(x)] = value;
}

// Alpha rows are Width() bytes apart, not GetEffWidth(), so the row above the returned pointer
// starts Width() bytes further on.
std::uint8_t* CxImage::AlphaGetPointer(std::uint32_t x, std::uint32_t y) {
    if (m_alpha.empty() || !IsInside(x, y)) {
        return nullptr;
    }
    return m_alpha.data() + static_cast<std::size_t>(y) * Width() + x;
}

const std::uint8_t* CxImage::AlphaGetPointer(std::uint32_t x, std::uint32_t y) const {
    if (m_alpha.empty() || !IsInside(x, y)) {
        return nullptr;
    }
    return m_alpha.data() + static_cast<std::size_t>(y) * Width() + x;
}

// The new mask is all 0, and its box is inverted (left = width, right = 0, bottom = height, top =
// 0). It therefore contains nothing, and the min/max in the first AddSelectionRect replaces it
// with that rectangle.
bool CxImage::SelectionCreate() {
    if (!IsValid()) {
        return false;
    }
    if (m_selection.empty()) {
        m_selection.assign(static_cast<std::size_t>(Width()) * Height(), 0);
        m_selectionBox = ImageRect{m_head.width, 0, 0, m_head.height};
    }
    return true;
}

void CxImage::DeleteSelection() {
    m_selection.clear();
    m_selectionBox = ImageRect{};
}

// Fails without a mask, since the mask is not created here.
bool CxImage::SetSelectionLevel(std::uint8_t level) {
    if (m_selection.empty()) {
        m_lastError = "CxImage::SetSelectionLevel : no selection";
        return false;
    }
    std::fill(m_selection.begin(), m_selection.end(), level);
    // Level 0 empties the selection, so the box goes back to the inverted empty box. Any other
    // level covers the whole picture, with bottom 0 and top at the height.
    if (level == 0) {
        m_selectionBox = ImageRect{m_head.width, 0, 0, m_head.height};
    } else {
        m_selectionBox = ImageRect{0, m_head.height, m_head.width, 0};
    }
    return true;
}

bool CxImage::AddSelectionRect(ImageRect rect, std::uint8_t level) {
    // Creates the mask on first use; this fails only for an empty picture.
    if (!SelectionCreate()) {
        return false;
    }
    // Corners may come in either order: they are sorted with top as the larger row number and
    // clamped to the picture. On a 4 × 4 picture, {left 5, top 2, right 1, bottom 8} becomes
    // columns 1–3 and rows 2–3.
    const std::int32_t left = std::clamp(std::min(rect.left, rect.right), 0, m_head.width);
    const std::int32_t right = std::clamp(std::max(rect.left, rect.right), 0, m_head.width);
    const std::int32_t bottom = std::clamp(std::min(rect.top, rect.bottom), 0, m_head.height);
    const std::int32_t top = std::clamp(std::max(rect.top, rect.bottom), 0, m_head.height);
    // The box grows only for a non-empty rectangle. An empty one also leaves the mask alone, since
    // the loop below then fills nothing.
    if (left < right && bottom < top) {
        m_selectionBox.left = std::min(m_selectionBox.left, left);
        m_selectionBox.right = std::max(m_selectionBox.right, right);
        m_selectionBox.bottom = std::min(m_selectionBox.bottom, bottom);
        m_selectionBox.top = std::max(m_selectionBox.top, top);
    }
    for (std::int32_t y = bottom; y < top; ++y) {
        std::uint8_t* row = m_selection.data() + static_cast<std::size_t>(y) * Width();
        std::fill(row + left, row + right, level);
    }
    return true;
}

std::uint8_t CxImage::SelectionGet(std::int64_t x, std::int64_t y) const {
    if (m_selection.empty() || !IsInside(x, y)) {
        return 0;
    }
    return m_selection[static_cast<std::size_t>(y) * Width() + static_cast<std::size_t>(x)];
}

bool CxImage::SelectionIsInside(std::int64_t x, std::int64_t y) const {
    if (m_selection.empty()) {
        return true;
    }
    const ImageRect& b = m_selectionBox;
    // The box test rejects points quickly, and it rejects every point while the box is the
    // inverted empty one.
    if (x < b.left || x >= b.right || y < b.bottom || y >= b.top) {
        return false;
    }
    return SelectionGet(x, y) != 0;
}

void CxImage::SetJpegQuality(float quality) {
    // Out-of-range qualities are clamped to 0–100 rather than refused.
    m_jpegQuality = std::clamp(quality, 0.0f, 100.0f);
}

void CxImage::SetXDPI(std::int32_t dpi) {
    // A non-positive DPI falls back to 96, and the header's pixels per metre is updated at once so
    // that anything reading the header sees the new value.
    m_xDpi = dpi > 0 ? dpi : 96;
    m_head.xPelsPerMeter = DpiToPelsPerMeter(m_xDpi);
}

void CxImage::SetYDPI(std::int32_t dpi) {
    m_yDpi = dpi > 0 ? dpi : 96;
    m_head.yPelsPerMeter = DpiToPelsPerMeter(m_yDpi);
}

bool CxImage::IsTransparent() const {
    if (m_transIndex < 0) {
        return false;
    }
    // In a palette picture the index must also name an existing entry. A 24-bit picture counts as
    // transparent for any non-negative index, with the colour set by SetTransColor.
    return m_head.bitCount > 8 || static_cast<std::size_t>(m_transIndex) < m_palette.size();
}

RgbQuad CxImage::GetTransColor() const {
    // A palette picture with a negative index falls through to m_transColor.
    if (m_head.bitCount <= 8 && m_transIndex >= 0) {
        return GetPaletteColor(static_cast<std::uint32_t>(m_transIndex));
    }
    return m_transColor;
}
