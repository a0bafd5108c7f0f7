/*
 * Rasterizes metafile drawing onto an in-memory RGB buffer. Fill scans polygon edges row by row
 * and hands each inside run to Span, which applies a solid or hatched brush. Stroke breaks a path
 * into Segment calls: thin segments are plotted point by point, and wide ones become rectangles
 * filled through Fill. Copy resamples a decoded image with nearest-pixel lookup, and Text renders
 * glyphs from FontCache, a process-wide FreeType/fontconfig cache that is used only under its
 * mutex. Every routine adds its pixel or edge count to m_work, and the long loops stop once
 * OverBudget reports the limit is passed.
 */
#include "imaging/metafile/MetafileCanvas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace imaging::metafile {
namespace {

// The glyph rasterizer for text records: FreeType faces found through
// fontconfig, cached by family name. Shared by all decoding threads under
// one lock.
class FontCache {
public:
    // A function-local static is initialized once, even when several threads make the first call
    // together, so every decoder shares one library handle and one face map.
    static FontCache& Instance() {
        static FontCache cache;
        return cache;
    }
    std::mutex& Lock() { return m_lock; }
    // The face for a family (the default sans-serif face when the family is
    // unknown); null when no font is installed at all. The caller holds
    // Lock() while it uses the face.
    FT_Face Face(const std::string& family) {
        // A null face is cached like any other, so a family that fontconfig cannot resolve is
        // looked up only once.
        auto it = m_faces.find(family);
        if (it != m_faces.end()) {
            return it->second;
        }
        FT_Face face = Load(family);
        m_faces[family] = face;
        return face;
    }

private:
    FontCache() {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
        }
    }
    ~FontCache() {
        for (auto& [name, face] : m_faces) {
            if (face) {
                FT_Done_Face(face);
            }
        }
        if (m_library) {
            FT_Done_FreeType(m_library);
        }
    }
    FT_Face Load(const std::string& family) {
        if (!m_library) {
            return nullptr;
        }
        // Empty names, and names containing any of the characters shown, fall back to
        // "sans-serif", because FcNameParse would read those characters as pattern syntax rather
        // than as part of a family name.
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(
            family.empty() || family.find_first_of(":,-\\") != std::string::npos ? "sans-serif"
                                                                                 : family.c_str()));
        if (!pattern) {
            return nullptr;
        }
        // Applies the configuration's and the default substitutions that FcFontMatch expects to
        // have been done on the pattern.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        FT_Face face = nullptr;
        FcChar8* file = nullptr;
        // Opens face index 0 of the matched file; a failed open leaves the result null, and Face
        // caches that null.
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            if (FT_New_Face(m_library, reinterpret_cast<const char*>(file), 0, &face) != 0) {
                face = nullptr;
            }
        }
        if (match) {
            FcPatternDestroy(match);
        }
        return face;
    }

    std::mutex m_lock; // guards m_faces, the faces and the library
    FT_Library m_library = nullptr;
    std::map<std::string, FT_Face> m_faces;
};

} // namespace

// Fills the polygons (pixel centres inside, by the even-odd or the
// non-zero winding rule) with a solid or hatched brush.
void Canvas::Fill(const std::vector<std::vector<Point>>& polygons, bool winding,
                  const Brush& brush) {
    // A brush of style 1 paints nothing, so no scan is done.
    if (brush.style == 1) {
        return;
    }
    // The row range starts inverted (top at the canvas height, bottom at 0), so the min/max pass
    // both finds the points' extent and clips it to the canvas. With no points, y0 >= y1 and
    // nothing is drawn.
    double top = m_height;
    double bottom = 0;
    for (const auto& poly : polygons) {
        for (const Point& p : poly) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const auto y0 = static_cast<std::int64_t>(std::max(0.0, std::floor(top)));
    const auto y1 = static_cast<std::int64_t>(std::min<double>(m_height, std::ceil(bottom)));
    std::size_t edges = 0;
    for (const auto& poly : polygons) {
        edges += poly.size();
    }
    std::vector<std::pair<double, int>> crossings;
    // Samples at each row's pixel centre and checks the budget once per row.
    for (std::int64_t y = y0; y < y1 && !OverBudget(); ++y) {
        const double sy = y + 0.5;
        crossings.clear();
        for (const auto& poly : polygons) {
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const Point& a = poly[i];
                const Point& b = poly[(i + 1) % poly.size()];
                // Keeps only edges that straddle the centre line. The test is half-open, so a
                // vertex lying exactly on the line counts for one of its two edges and not both,
                // and horizontal edges are never crossed.
                if ((a.y <= sy) == (b.y <= sy)) {
                    continue;
                }
                const double x = a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y);
                // The sign records the edge's direction: +1 for downward, -1 for upward. Only the
                // non-zero rule uses it.
                crossings.emplace_back(x, b.y > a.y ? 1 : -1);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        int count = 0;
        // Fills between consecutive crossings while inside. Example: a square crossed at x=2 and
        // x=8 gives count 1 after the first crossing, so pixels with centres in [2,8) are filled.
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            count += winding ? crossings[i].second : 1;
            const bool inside = winding ? count != 0 : (count & 1) != 0;
            if (inside) {
                Span(y, crossings[i].first, crossings[i + 1].first, brush);
            }
        }
        // Charges the row for every edge tested and every crossing sorted, not only for pixels
        // set, so huge edge lists stop even when they cover little.
        m_work += edges + crossings.size() + 1;
    }
}

// Strokes a line through the points, `width` pixels wide.
void Canvas::Stroke(const std::vector<Point>& points, bool closed, double width, Color color) {
    const std::size_t n = points.size();
    if (n == 0) {
        return;
    }
    // A closed path adds the segment from the last point back to the first.
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Segment(points[i], points[(i + 1) % n], width, color);
    }
    // A single point still gets a zero-length segment, drawn as a dot or, for a wide pen, a
    // square.
    if (n == 1) {
        Segment(points[0], points[0], width, color);
    }
}

// Copies `src` (its rectangle in top-down pixels) stretched onto the
// rectangle from `a` to `b` (either may be the larger corner, which
// mirrors), combining by the raster operation.
void Canvas::Copy(const CxImage& src, double sx, double sy, double sw, double sh, Point a, Point b,
                  std::uint32_t rop) {
    const double dx0 = std::min(a.x, b.x);
    const double dx1 = std::max(a.x, b.x);
    const double dy0 = std::min(a.y, b.y);
    const double dy1 = std::max(a.y, b.y);
    // ceil(d - 0.5) selects pixels whose centres lie in [d0, d1). Example: 2.3 to 5.7 gives pixels
    // 2 through 5, with centres 2.5 to 5.5.
    const auto x0 = static_cast<std::int64_t>(std::max(0.0, std::ceil(dx0 - 0.5)));
    const auto x1 = static_cast<std::int64_t>(std::min<double>(m_width, std::ceil(dx1 - 0.5)));
    const auto y0 = static_cast<std::int64_t>(std::max(0.0, std::ceil(dy0 - 0.5)));
    const auto y1 = static_cast<std::int64_t>(std::min<double>(m_height, std::ceil(dy1 - 0.5)));
    // Nothing is drawn when the rectangle is under a thousandth of a pixel across, which also
    // keeps the divisions below away from near-zero denominators.
    if (x0 >= x1 || y0 >= y1 || dx1 - dx0 < 1e-3 || dy1 - dy0 < 1e-3) {
        return;
    }
    const std::int64_t srcW = src.Width();
    const std::int64_t srcH = src.Height();
    for (std::int64_t y = y0; y < y1; ++y) {
        // The source coordinate is interpolated from corner a toward b. When b lies left of or
        // above a, both differences are negative, so the image is mirrored. The clamp keeps the
        // value small enough for the integer conversion.
        const double v = std::clamp((y + 0.5 - a.y) / (b.y - a.y) * sh + sy, -1.0, srcH + 1.0);
        const auto row =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(v)), 0, srcH - 1);
        for (std::int64_t x = x0; x < x1; ++x) {
            const double u = std::clamp((x + 0.5 - a.x) / (b.x - a.x) * sw + sx, -1.0, srcW + 1.0);
            const auto col =
                std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(u)), 0, srcW - 1);
            // Turns the top-down row into the bottom-up row index passed to GetPixelColor.
            const RgbQuad s = src.GetPixelColor(col, srcH - 1 - row);
            Color c{s.red, s.green, s.blue};
            const Color d = Get(x, y);
            switch (rop) {
            case 0x008800c6: // source and destination
                c = {static_cast<std::uint8_t>(c.r & d.r), static_cast<std::uint8_t>(c.g & d.g),
                     static_cast<std::uint8_t>(c.b & d.b)};
                break;
            case 0x00ee0086: // source or destination
                c = {static_cast<std::uint8_t>(c.r | d.r), static_cast<std::uint8_t>(c.g | d.g),
                     static_cast<std::uint8_t>(c.b | d.b)};
                break;
            case 0x00660046: // source xor destination
                c = {static_cast<std::uint8_t>(c.r ^ d.r), static_cast<std::uint8_t>(c.g ^ d.g),
                     static_cast<std::uint8_t>(c.b ^ d.b)};
                break;
            // Any other raster operation copies the source pixel as it is.
            default:
                break;
            }
            Plot(x, y, c);
        }
    }
    m_work += static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
}

// Draws UTF-32 text with its pen position at `origin` (left edge,
// baseline), `pixels` high.
void Canvas::Text(const std::u32string& text, Point origin, double pixels, const Font& font,
                  Color color, double& advance, double& ascent, double& descent, bool measureOnly) {
    advance = ascent = descent = 0;
    FontCache& cache = FontCache::Instance();
    // The lock covers the face lookup, sizing and every glyph load, because faces and their glyph
    // slots are shared between threads.
    std::lock_guard<std::mutex> lock(cache.Lock());
    FT_Face face = cache.Face(font.face);
    // When no font is installed or the size is out of range, nothing is drawn and all three
    // metrics stay 0.
    if (!face || pixels < 1 || pixels > kMaxSide) {
        return;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(pixels))) != 0) {
        return;
    }
    // FreeType metrics are 26.6 fixed point, hence the division by 64. The descender is negative
    // in FreeType, so it is negated here to give a positive depth below the baseline.
    ascent = face->size->metrics.ascender / 64.0;
    descent = -face->size->metrics.descender / 64.0;
    double penX = origin.x;
    for (char32_t ch : text) {
        if (OverBudget()) {
            break;
        }
        // Measuring loads the glyph without rendering a bitmap. A character that fails to load is
        // skipped and adds no advance.
        if (FT_Load_Char(face, ch, measureOnly ? FT_LOAD_DEFAULT : FT_LOAD_RENDER) != 0) {
            continue;
        }
        const FT_GlyphSlot g = face->glyph;
        if (!measureOnly) {
            const FT_Bitmap& bm = g->bitmap;
            const auto left = static_cast<std::int64_t>(std::lround(penX)) + g->bitmap_left;
            const auto top = static_cast<std::int64_t>(std::lround(origin.y)) - g->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row) {
                for (unsigned col = 0; col < bm.width; ++col) {
                    // Each bitmap byte is the glyph's coverage, used as the blend weight. Rows are
                    // `pitch` bytes apart, which may differ from the width.
                    Blend(left + col, top + row, color, bm.buffer[row * bm.pitch + col]);
                }
            }
            m_work += std::uint64_t{bm.rows} * bm.width;
        }
        penX += g->advance.x / 64.0;
    }
    // After a budget stop, the advance covers only the glyphs placed so far.
    advance = penX - origin.x;
}

void Canvas::Span(std::int64_t y, double xa, double xb, const Brush& brush) {
    // Uses the same pixel-centre rule as Copy: pixels whose centres lie in [xa, xb).
    const auto x0 = static_cast<std::int64_t>(std::max(0.0, std::ceil(xa - 0.5)));
    const auto x1 = static_cast<std::int64_t>(std::min<double>(m_width, std::ceil(xb - 0.5)));
    for (std::int64_t x = x0; x < x1; ++x) {
        // Style 2 draws only the pixels on the hatch pattern; any other style that gets this far
        // paints every pixel.
        if (brush.style != 2 || Hatched(brush.hatch, x, y)) {
            Plot(x, y, brush.color);
        }
    }
    m_work += static_cast<std::uint64_t>(std::max<std::int64_t>(0, x1 - x0));
}

bool Canvas::Hatched(std::uint32_t hatch, std::int64_t x, std::int64_t y) {
    switch (hatch) {
    case 0: // horizontal
        return y % 8 == 0;
    case 1: // vertical
        return x % 8 == 0;
    case 2: // forward diagonal
        return (x - y) % 8 == 0;
    case 3: // backward diagonal
        return (x + y) % 8 == 0;
    case 4: // cross
        return x % 8 == 0 || y % 8 == 0;
    default: // diagonal cross
        return (x - y) % 8 == 0 || (x + y) % 8 == 0;
    }
}

void Canvas::Segment(Point a, Point b, double width, Color color) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // Thin lines are traced as a simple DDA. Example: (0,0) to (3,1) takes 3 steps at t = 0, 1/3,
    // 2/3, 1 and plots (0,0), (1,0), (2,0), (3,1).
    if (width <= 1.5) {
        const auto steps =
            static_cast<std::int64_t>(std::ceil(std::max(std::abs(dx), std::abs(dy))));
        // The step count is capped, so a very long segment costs bounded work but its points may
        // spread out with gaps.
        const std::int64_t clamped = std::min<std::int64_t>(steps, 4 * kMaxSide);
        for (std::int64_t i = 0; i <= clamped; ++i) {
            const double t = clamped ? static_cast<double>(i) / clamped : 0;
            Plot(static_cast<std::int64_t>(std::floor(a.x + dx * t)),
                 static_cast<std::int64_t>(std::floor(a.y + dy * t)), color);
        }
        m_work += static_cast<std::uint64_t>(clamped + 1);
        return;
    }
    // A wide line: the rectangle around the segment, with square ends.
    const double half = width / 2;
    // A zero-length segment takes a horizontal direction, so a dot becomes a width-by-width
    // square.
    const double ux = length > 0 ? dx / length : 1;
    const double uy = length > 0 ? dy / length : 0;
    const double nx = -uy * half;
    const double ny = ux * half;
    const double ex = ux * half;
    const double ey = uy * half;
    Brush solid{0, color, 0};
    // The rectangle runs half a width beyond each end. Example: (0,0) to (10,0) at width 4 fills
    // from (-2,-2) to (12,2).
    Fill({{{a.x - ex + nx, a.y - ey + ny},
           {b.x + ex + nx, b.y + ey + ny},
           {b.x + ex - nx, b.y + ey - ny},
           {a.x - ex - nx, a.y - ey - ny}}},
         true, solid);
}

} // namespace imaging::metafile
