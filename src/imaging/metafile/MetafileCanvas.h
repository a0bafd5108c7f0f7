#pragma once

// The raster the metafile players draw on: a top-down 24-bit canvas with
// the fills, strokes, bitmap copies and text the records need. Every
// operation counts its pixels against the work budget, so a hostile file
// stops as "too complex" instead of running for minutes. One canvas per
// decode; text goes through a font cache shared by all decoding threads
// under its own lock.

#include "imaging/Image.h"
#include "imaging/metafile/MetafileRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imaging::metafile {

class Canvas {
public:
    Canvas(std::uint32_t width, std::uint32_t height)
        : m_width(width), m_height(height), m_rgb(std::size_t{width} * height * 3, 255) {}

    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    bool OverBudget() const { return m_work > kWorkBudget; }
    const std::uint8_t* Row(std::uint32_t y) const {
        return m_rgb.data() + std::size_t{y} * m_width * 3;
    }

    void Plot(std::int64_t x, std::int64_t y, Color c) {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height) {
            std::uint8_t* p = m_rgb.data() + (static_cast<std::size_t>(y) * m_width + x) * 3;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    Color Get(std::int64_t x, std::int64_t y) const {
        const std::uint8_t* p = m_rgb.data() + (static_cast<std::size_t>(y) * m_width + x) * 3;
        return {p[0], p[1], p[2]};
    }
    void Blend(std::int64_t x, std::int64_t y, Color c, unsigned coverage) {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage == 0) {
            return;
        }
        std::uint8_t* p = m_rgb.data() + (static_cast<std::size_t>(y) * m_width + x) * 3;
        const unsigned keep = 255 - coverage;
        p[0] = static_cast<std::uint8_t>((c.r * coverage + p[0] * keep + 127) / 255);
        p[1] = static_cast<std::uint8_t>((c.g * coverage + p[1] * keep + 127) / 255);
        p[2] = static_cast<std::uint8_t>((c.b * coverage + p[2] * keep + 127) / 255);
    }

    // Fills the polygons (pixel centres inside, by the even-odd or the
    // non-zero winding rule) with a solid or hatched brush.
    void Fill(const std::vector<std::vector<Point>>& polygons, bool winding, const Brush& brush);
    // Strokes a line through the points, `width` pixels wide.
    void Stroke(const std::vector<Point>& points, bool closed, double width, Color color);
    // Copies `src` (its rectangle in top-down pixels) stretched onto the
    // rectangle from `a` to `b` (either may be the larger corner, which
    // mirrors), combining by the raster operation.
    void Copy(const CxImage& src, double sx, double sy, double sw, double sh, Point a, Point b,
              std::uint32_t rop);
    // Draws UTF-32 text with its pen position at `origin` (left edge,
    // baseline), `pixels` high.
    void Text(const std::u32string& text, Point origin, double pixels, const Font& font,
              Color color, double& advance, double& ascent, double& descent, bool measureOnly);

private:
    void Span(std::int64_t y, double xa, double xb, const Brush& brush);
    static bool Hatched(std::uint32_t hatch, std::int64_t x, std::int64_t y);
    void Segment(Point a, Point b, double width, Color color);

    std::uint32_t m_width;
    std::uint32_t m_height;
    std::vector<std::uint8_t> m_rgb;
    std::uint64_t m_work = 0;
};

} // namespace imaging::metafile
