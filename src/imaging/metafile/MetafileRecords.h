#pragma once

// What the metafile players share: the record numbers they draw, as the
// files number them, and the drawing state and objects the records set.
// Private to the metafile decoder (ImageWMF.cpp and this folder).

#include <cstdint>
#include <string>

namespace imaging::metafile {

constexpr std::uint32_t kPlaceableKey = 0x9ac6cdd7;
constexpr std::uint32_t kEmfSignature = 0x464d4520; // " EMF"
// The longest side of a played picture, in pixels.
constexpr double kMaxSide = 4096;
// Pixels filled or copied per picture before it counts as too complex.
constexpr std::uint64_t kWorkBudget = 1ull << 28;

// The WMF records the player draws or keeps state for.
enum class WmfRecord : std::uint16_t {
    kEof = 0x0000,
    kSaveState = 0x001e,
    kCreatePalette = 0x00f7,
    kSetBkMode = 0x0102,
    kSetPolyFillMode = 0x0106,
    kRestoreState = 0x0127,
    kSelectObject = 0x012d,
    kSetTextAlign = 0x012e,
    kCreateBitmapPatternBrush = 0x0142,
    kDeleteObject = 0x01f0,
    kCreatePatternBrush = 0x01f9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020b,
    kSetWindowExt = 0x020c,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePen = 0x02fa,
    kCreateFont = 0x02fb,
    kCreateBrush = 0x02fc,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kEllipse = 0x0418,
    kRectangle = 0x041b,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061c,
    kPatternBlit = 0x061d,
    kCreateRegion = 0x06ff,
    kDibBlit = 0x0940,
    kExtTextOut = 0x0a32,
    kDibStretchBlit = 0x0b41,
    kStretchDib = 0x0f43,
};

// The EMF records the player draws or keeps state for.
enum class EmfRecord : std::uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyPolygon = 8,
    kSetWindowExt = 9,
    kSetWindowOrg = 10,
    kSetViewportExt = 11,
    kSetViewportOrg = 12,
    kEof = 14,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kMoveTo = 27,
    kSaveState = 33,
    kRestoreState = 34,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kLineTo = 54,
    kBitBlit = 76,
    kStretchBlit = 77,
    kStretchDibBits = 81,
    kCreateFont = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyPolygon16 = 91,
    kExtCreatePen = 95,
};

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

inline Color FromColorRef(std::uint32_t ref) {
    return {static_cast<std::uint8_t>(ref), static_cast<std::uint8_t>(ref >> 8),
            static_cast<std::uint8_t>(ref >> 16)};
}

struct Pen {
    std::uint32_t style = 0; // 5: none
    double width = 0;        // logical units; 0 is one pixel
    Color color{};
};

struct Brush {
    std::uint32_t style = 0; // 0 solid, 1 none, 2 hatched
    Color color{255, 255, 255};
    std::uint32_t hatch = 0;
};

struct Font {
    double height = 0; // logical units; negative: character height
    std::string face;
    bool bold = false;
};

struct GdiObject {
    enum Kind { kEmpty, kPen, kBrush, kFont, kOther } kind = kEmpty;
    Pen pen;
    Brush brush;
    Font font;
};

struct Point {
    double x = 0;
    double y = 0;
};

// The drawing state of the playback, saved and restored as a whole.
struct DcState {
    Pen pen{0, 0, {0, 0, 0}};
    Brush brush{};
    Font font{};
    Color textColor{0, 0, 0};
    Color bkColor{255, 255, 255};
    std::uint32_t bkMode = 2;   // 1 transparent, 2 opaque
    std::uint32_t polyFill = 1; // 1 alternate, 2 winding
    std::uint32_t textAlign = 0;
    std::uint32_t mapMode = 1; // 1 text, 7 isotropic, 8 anisotropic
    Point windowOrg{};
    Point windowExt{1, 1};
    Point viewportOrg{};
    Point viewportExt{1, 1};
    Point current{};
};

} // namespace imaging::metafile
