/*
 * Carries logical coordinates through the current window/viewport mapping and the player's device
 * mapping into canvas pixels. It then turns shapes, lines, text, bitmaps and pattern fills into
 * Canvas calls, using the pen, brush, font, colours and modes held in m_state. Save and Restore
 * keep a bounded stack of whole m_state copies. Select copies a created object's pen, brush or
 * font into m_state, so later changes to that object do not affect what is already selected.
 * Bitmaps are wrapped as BMP files and decoded before being copied.
 */
#include "imaging/metafile/MetafilePlayer.h"

#include "imaging/ByteReader.h"
#include "imaging/ImageBMP.h"

#include <algorithm>
#include <cmath>

namespace imaging::metafile {
namespace {

// A device-independent bitmap (info header, colours, pixels) decoded by the
// BMP decoder behind a file header.
bool DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
               CxImage& out) {
    ByteReader r(info);
    const std::uint32_t headerSize = r.U32LE();
    if (!r.Ok() || headerSize < 12 || headerSize > info.size()) {
        return false;
    }
    // Builds the 14-byte BMP file header in little-endian order: "BM", the total size, four zero
    // bytes, then the pixel offset. Example: a 40-byte info block and 100 bytes of pixels give an
    // offset of 54 and a total of 154.
    std::vector<std::uint8_t> file = {'B', 'M'};
    const std::size_t offBits = 14 + info.size();
    const std::size_t total = offBits + bits.size();
    for (std::size_t v : {total, std::size_t{0}, offBits}) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), bits.begin(), bits.end());
    return CxImageBMP::Decode(file, out);
}

} // namespace

std::size_t DibColorBytes(std::span<const std::uint8_t> dib) {
    ByteReader r(dib);
    const std::uint32_t headerSize = r.U32LE();
    // A 12-byte header has 2-byte width, height and planes fields before the bit count, and its
    // colour entries are 3 bytes each.
    if (headerSize == 12) {
        r.Skip(6);
        const std::uint16_t bpp = r.U16LE();
        return bpp <= 8 ? (std::size_t{1} << bpp) * 3 : 0;
    }
    // Larger headers have 4-byte width and height and a 2-byte planes field. After the compression
    // field, 12 more bytes are skipped to reach the count of colours used.
    r.Skip(10);
    const std::uint16_t bpp = r.U16LE();
    const std::uint32_t compression = r.U32LE();
    r.Skip(12);
    const std::uint32_t used = r.U32LE();
    std::size_t bytes = 0;
    if (bpp <= 8) {
        // At 8 bits or fewer, the table holds the used count (capped at 2^bpp), or 2^bpp when the
        // count is 0, at 4 bytes each. Example: 8 bpp with 0 used gives 1024 bytes.
        bytes = std::size_t{used ? std::min<std::uint32_t>(used, 1u << bpp) : 1u << bpp} * 4;
    } else if (used) {
        bytes = std::size_t{std::min<std::uint32_t>(used, 256)} * 4;
    }
    // Only the 40-byte header is followed by masks before its colours: three 4-byte masks for
    // compression 3 and four for compression 6.
    if (headerSize == 40 && (compression == 3 || compression == 6)) {
        bytes += compression == 3 ? 12 : 16;
    }
    return bytes;
}

// Logical coordinates to device coordinates, then to canvas pixels.
Point Player::ToDevice(double x, double y) const {
    const DcState& s = m_state;
    // Modes 7 and 8 scale by viewport extent over window extent; a zero window extent is treated
    // as 1. Example: extent 1000 to 500 with viewport origin 10 maps x=200 to 110. All other modes
    // only translate.
    if (s.mapMode == 7 || s.mapMode == 8) {
        const double wx = s.windowExt.x ? s.windowExt.x : 1;
        const double wy = s.windowExt.y ? s.windowExt.y : 1;
        return {(x - s.windowOrg.x) * s.viewportExt.x / wx + s.viewportOrg.x,
                (y - s.windowOrg.y) * s.viewportExt.y / wy + s.viewportOrg.y};
    }
    return {x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y};
}

// Canvas pixels, kept finite and within a range the rasterizer's
// integer conversions can take, whatever the file's mapping says.
Point Player::Map(double x, double y) const {
    const Point d = ToDevice(x, y);
    return {Bounded((d.x - m_deviceOrigin.x) * m_deviceScale.x),
            Bounded((d.y - m_deviceOrigin.y) * m_deviceScale.y)};
}

double Player::Bounded(double v) {
    constexpr double kFar = 1e7;
    // NaN and infinity become 0, and other values are clamped to ±1e7, so the canvas's int64
    // conversions stay in range.
    return std::isfinite(v) ? std::clamp(v, -kFar, kFar) : 0.0;
}

// Converts a logical length to pixels through the full mapping; the origins cancel and only the
// scale remains. The result is never negative.
double Player::MapLength(double length) const {
    const Point a = Map(0, 0);
    const Point b = Map(length, 0);
    return std::abs(b.x - a.x);
}

double Player::MapHeight(double length) const {
    const Point a = Map(0, 0);
    const Point b = Map(0, length);
    return std::abs(b.y - a.y);
}

void Player::Shape(std::vector<std::vector<Point>> polygons, bool fill, bool stroke) {
    if (fill) {
        // Polygon fill mode 2 selects the non-zero winding rule; any other mode uses even-odd.
        m_canvas.Fill(polygons, m_state.polyFill == 2, m_state.brush);
    }
    // Pen style 5 draws no outline. A filled shape's outline is closed, and an unfilled one stays
    // open. Pens narrower than one pixel are widened to one.
    if (stroke && m_state.pen.style != 5) {
        const double width = std::max(1.0, MapLength(m_state.pen.width));
        for (const auto& poly : polygons) {
            m_canvas.Stroke(poly, fill, width, m_state.pen.color);
        }
    }
}

void Player::Polygon(const std::vector<Point>& logical, bool closed) {
    std::vector<Point> pts;
    pts.reserve(logical.size());
    for (const Point& p : logical) {
        pts.push_back(Map(p.x, p.y));
    }
    // `closed` both fills the shape and closes its outline, so open polylines are only stroked.
    Shape({pts}, closed, true);
}

void Player::Rectangle(double l, double t, double r, double b) {
    const Point a = Map(l, t);
    const Point c = Map(r, b);
    Shape({{a, {c.x, a.y}, c, {a.x, c.y}}}, true, true);
}

void Player::Ellipse(double l, double t, double r, double b) {
    const Point a = Map(l, t);
    const Point c = Map(r, b);
    const double cx = (a.x + c.x) / 2;
    const double cy = (a.y + c.y) / 2;
    const double rx = std::abs(c.x - a.x) / 2;
    const double ry = std::abs(c.y - a.y) / 2;
    // The number of points grows with the radii, from 16 to 720. Example: radii of 50 and 50 give
    // 200 points.
    const int steps = static_cast<int>(std::clamp((rx + ry) * 2, 16.0, 720.0));
    std::vector<Point> pts;
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * M_PI * i / steps;
        pts.push_back({cx + rx * std::cos(angle), cy + ry * std::sin(angle)});
    }
    Shape({pts}, true, true);
}

void Player::RoundRect(double l, double t, double r, double b, double w, double h) {
    const Point a = Map(l, t);
    const Point c = Map(r, b);
    const double x0 = std::min(a.x, c.x), x1 = std::max(a.x, c.x);
    const double y0 = std::min(a.y, c.y), y1 = std::max(a.y, c.y);
    // Corner radii are half the mapped corner width and height, capped at half the rectangle so
    // opposite corners never overlap.
    const double rx = std::min(MapLength(w) / 2, (x1 - x0) / 2);
    const double ry = std::min(MapHeight(h) / 2, (y1 - y0) / 2);
    std::vector<Point> pts;
    const Point centres[4] = {
        {x1 - rx, y0 + ry}, {x0 + rx, y0 + ry}, {x0 + rx, y1 - ry}, {x1 - rx, y1 - ry}};
    // Nine points per quarter, 36 in all. Starting at the top-right corner's rightmost point, they
    // run counterclockwise on screen, because y is subtracted.
    for (int q = 0; q < 4; ++q) {
        for (int i = 0; i <= 8; ++i) {
            const double angle = M_PI / 2 * (q + i / 8.0);
            pts.push_back(
                {centres[q].x + rx * std::cos(angle), centres[q].y - ry * std::sin(angle)});
        }
    }
    Shape({pts}, true, true);
}

void Player::LineTo(double x, double y) {
    if (m_state.pen.style != 5) {
        const double width = std::max(1.0, MapLength(m_state.pen.width));
        m_canvas.Stroke({Map(m_state.current.x, m_state.current.y), Map(x, y)}, false, width,
                        m_state.pen.color);
    }
    // The current position moves even when the pen draws nothing.
    m_state.current = {x, y};
}

void Player::Text(const std::u32string& text, double x, double y, bool opaqueBox) {
    const Font& font = m_state.font;
    const double pixels =
        font.height == 0 ? 16 : MapHeight(std::abs(font.height)) * (font.height > 0 ? 0.8 : 1.0);
    Point origin = Map(x, y);
    double advance = 0, ascent = 0, descent = 0;
    // The first pass only measures, so the alignment and the background box can be worked out
    // before any glyph is drawn.
    m_canvas.Text(text, origin, pixels, font, m_state.textColor, advance, ascent, descent, true);
    const std::uint32_t align = m_state.textAlign;
    // With both bits of 6 set the text is centred on x, and bit 2 alone puts x at its right end.
    // Otherwise x is the left edge.
    if ((align & 6) == 6) {
        origin.x -= advance / 2;
    } else if (align & 2) {
        origin.x -= advance;
    }
    // With both bits of 24 set, y is the baseline. Bit 8 alone makes y the bottom, so the baseline
    // moves up by the descent; otherwise y is the top and the baseline moves down by the ascent.
    if ((align & 24) == 24) {
        // baseline: the origin is the baseline already
    } else if (align & 8) {
        origin.y -= descent;
    } else {
        origin.y += ascent;
    }
    // The box behind the text is filled only when the caller asks for it and the background mode
    // is 2.
    if (opaqueBox && m_state.bkMode == 2) {
        Brush bk{0, m_state.bkColor, 0};
        m_canvas.Fill({{{origin.x, origin.y - ascent},
                        {origin.x + advance, origin.y - ascent},
                        {origin.x + advance, origin.y + descent},
                        {origin.x, origin.y + descent}}},
                      false, bk);
    }
    m_canvas.Text(text, origin, pixels, font, m_state.textColor, advance, ascent, descent, false);
}

void Player::Save() {
    // Saves beyond 1024 levels are dropped without notice, and the Restore calls that match them
    // then reach older levels.
    if (m_saved.size() < 1024) {
        m_saved.push_back(m_state);
    }
}

void Player::Restore(std::int32_t which) {
    // Negative: relative to the newest; positive: an absolute level.
    std::size_t level = 0;
    if (which < 0) {
        const auto back = static_cast<std::size_t>(-static_cast<std::int64_t>(which));
        if (back > m_saved.size()) {
            return;
        }
        level = m_saved.size() - back;
    } else {
        // A positive value n restores the n-th save (1-based). Zero and levels beyond the stack do
        // nothing.
        if (which == 0 || static_cast<std::size_t>(which) > m_saved.size()) {
            return;
        }
        level = static_cast<std::size_t>(which) - 1;
    }
    m_state = m_saved[level];
    // The restored entry and every newer one are discarded. Example: with 3 saves, -1 restores
    // m_saved[2] and leaves 2 saves.
    m_saved.resize(level);
}

void Player::Select(const GdiObject& o) {
    switch (o.kind) {
    case GdiObject::kPen:
        m_state.pen = o.pen;
        break;
    case GdiObject::kBrush:
        m_state.brush = o.brush;
        break;
    case GdiObject::kFont:
        m_state.font = o.font;
        break;
    default:
        break;
    }
}

void Player::Bitmap(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                    double sx, double sy, double sw, double sh, double dx, double dy, double dw,
                    double dh, std::uint32_t rop) {
    CxImage dib;
    if (!DecodeDib(info, bits, dib)) {
        return; // a broken bitmap leaves its rectangle as it was
    }
    // A zero source width or height means the whole bitmap.
    if (sw == 0 || sh == 0) {
        sw = dib.Width();
        sh = dib.Height();
    }
    // Source rows count from the bottom of the bitmap.
    const double top = dib.Height() - sy - sh;
    m_canvas.Copy(dib, sx, top, sw, sh, Map(dx, dy), Map(dx + dw, dy + dh), rop);
}

void Player::PatternFill(double x, double y, double w, double h, std::uint32_t rop) {
    Brush brush = m_state.brush;
    // These two raster operations paint black or white. Any other uses the selected brush,
    // including its hatch and its no-paint style.
    if (rop == 0x00000042) { // blackness
        brush = {0, {0, 0, 0}, 0};
    } else if (rop == 0x00ff0062) { // whiteness
        brush = {0, {255, 255, 255}, 0};
    }
    const Point a = Map(x, y);
    const Point c = Map(x + w, y + h);
    m_canvas.Fill({{a, {c.x, a.y}, c, {a.x, c.y}}}, false, brush);
}

} // namespace imaging::metafile
