#pragma once

// What the WMF and EMF players share: the drawing state and its saved
// copies, the object table, the mapping from logical coordinates to canvas
// pixels, and the drawing operations the records come down to (shapes,
// lines, text, bitmaps, pattern fills). WmfPlayer and EmfPlayer read their
// records and call these. One player per decode.

#include "imaging/metafile/MetafileCanvas.h"
#include "imaging/metafile/MetafileRecords.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace imaging::metafile {

// The size of the colour table and masks after a DIB's info header.
std::size_t DibColorBytes(std::span<const std::uint8_t> dib);

class Player {
public:
    explicit Player(Canvas& canvas) : m_canvas(canvas) {}

protected:
    // Logical coordinates to device coordinates, then to canvas pixels.
    Point ToDevice(double x, double y) const;
    // Canvas pixels, kept finite and within a range the rasterizer's
    // integer conversions can take, whatever the file's mapping says.
    Point Map(double x, double y) const;
    static double Bounded(double v);
    double MapLength(double length) const;
    double MapHeight(double length) const;
    // Canvas-pixel polygons filled with the brush and outlined with the pen.
    void Shape(std::vector<std::vector<Point>> polygons, bool fill, bool stroke);
    // The drawing operations take logical coordinates.
    void Polygon(const std::vector<Point>& logical, bool closed);
    void Rectangle(double l, double t, double r, double b);
    void Ellipse(double l, double t, double r, double b);
    void RoundRect(double l, double t, double r, double b, double w, double h);
    // From the current position, which moves there.
    void LineTo(double x, double y);
    // Placed by the text alignment; an opaque box is filled with the
    // background colour first when the background mode is opaque.
    void Text(const std::u32string& text, double x, double y, bool opaqueBox);
    void Save();
    // Negative: relative to the newest saved state; positive: an absolute level.
    void Restore(std::int32_t which);
    void Select(const GdiObject& o);
    // A DIB's source rectangle (rows counted from its bottom; an empty one
    // is the whole bitmap) onto the destination rectangle.
    void Bitmap(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, double sx,
                double sy, double sw, double sh, double dx, double dy, double dw, double dh,
                std::uint32_t rop);
    // The brush over the rectangle; black or white for those raster operations.
    void PatternFill(double x, double y, double w, double h, std::uint32_t rop);

    Canvas& m_canvas;
    DcState m_state;
    std::vector<DcState> m_saved;
    std::vector<GdiObject> m_objects;
    Point m_deviceOrigin{};
    Point m_deviceScale{1, 1};
};

} // namespace imaging::metafile
