/*
 * Plays WMF records onto the canvas through the shared Player drawing operations. Play walks the
 * file record by record, gives each record's parameter bytes to Record as a reader of their own,
 * and Record dispatches to one handler per record type. The handlers read their parameters in file
 * order and change m_state, fill or clear slots of m_objects, or draw. Select and delete records
 * refer to objects by slot index, so each create record handled here takes a slot, even one that
 * draws nothing, to keep later indices in line with the file.
 */
#include "imaging/metafile/WmfPlayer.h"

#include <algorithm>

namespace imaging::metafile {
namespace {

// Each byte becomes the code point of the same value, up to the first zero byte; e.g. the bytes
// 'A', 'B', 0, 'C' give "AB".
std::u32string Latin1(std::span<const std::uint8_t> bytes) {
    std::u32string out;
    for (std::uint8_t b : bytes) {
        if (b == 0) {
            break;
        }
        out.push_back(b);
    }
    return out;
}

} // namespace

bool WmfPlayer::Play(ByteReader& r, std::int16_t left, std::int16_t top, std::int16_t right,
                     std::int16_t bottom, std::uint16_t objects, std::string& error) {
    // Mode 8 with the window on the bounding box and the viewport on the canvas stretches the box
    // over the whole canvas, each axis scaled on its own.
    m_state.mapMode = 8;
    m_state.windowOrg = {static_cast<double>(left), static_cast<double>(top)};
    m_state.windowExt = {static_cast<double>(right - left), static_cast<double>(bottom - top)};
    m_state.viewportExt = {static_cast<double>(m_canvas.Width()),
                           static_cast<double>(m_canvas.Height())};
    // One empty slot per object the header announces; Store never grows the table.
    m_objects.assign(objects, GdiObject{});
    // Six bytes is the record header: a 32-bit size counted in 16-bit words, then a 16-bit type.
    while (r.Remaining() >= 6) {
        const std::size_t start = r.Position();
        const std::uint32_t words = r.U32LE();
        const auto type = static_cast<WmfRecord>(r.U16LE());
        // The record spans words * 2 bytes from start, six of them already read, so it fits when
        // words * 2 - 6 <= Remaining(); e.g. with 10 bytes left after the header, words may be at
        // most 8. Fewer than 3 words could not hold the header itself.
        if (words < 3 || words > r.Remaining() / 2 + 3) {
            error = "WMF: record outside the file";
            return false;
        }
        if (type == WmfRecord::kEof) {
            return true;
        }
        // The handler sees only this record's parameters, so a record that claims more than it
        // holds cannot read into the next record.
        ByteReader params(r.Data().subspan(start + 6, std::size_t{words} * 2 - 6));
        Record(type, params);
        if (m_canvas.OverBudget()) {
            error = "WMF: picture too complex";
            return false;
        }
        // Seeking by the declared size, not by what the handler read, lands on the next header
        // even for skipped records or handlers that read only part of their parameters.
        r.Seek(start + std::size_t{words} * 2);
    }
    return true; // a missing end record is forgiven
}

// Points come as x, y pairs of signed 16-bit values, 4 bytes each; when the reader holds fewer
// than count pairs, no points come back rather than a partial list.
std::vector<Point> WmfPlayer::Points(ByteReader& p, std::size_t count) {
    std::vector<Point> pts;
    if (count > p.Remaining() / 4) {
        return pts;
    }
    pts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double x = S(p);
        const double y = S(p);
        pts.push_back({x, y});
    }
    return pts;
}

void WmfPlayer::Store(GdiObject o) {
    // Slots cleared by PlayDeleteObject are empty again, so a new object reuses the lowest freed
    // index; when every slot is taken the object is not stored.
    for (GdiObject& slot : m_objects) {
        if (slot.kind == GdiObject::kEmpty) {
            slot = std::move(o);
            return;
        }
    }
}

void WmfPlayer::Record(WmfRecord type, ByteReader& p) {
    switch (type) {
    case WmfRecord::kSetWindowOrg:
        return PlaySetWindowOrg(p);
    case WmfRecord::kSetWindowExt:
        return PlaySetWindowExt(p);
    case WmfRecord::kSetBkColor:
        return PlaySetBkColor(p);
    case WmfRecord::kSetTextColor:
        return PlaySetTextColor(p);
    case WmfRecord::kSetBkMode:
        return PlaySetBkMode(p);
    case WmfRecord::kSetPolyFillMode:
        return PlaySetPolyFillMode(p);
    case WmfRecord::kSetTextAlign:
        return PlaySetTextAlign(p);
    case WmfRecord::kSaveState:
        return PlaySaveState();
    case WmfRecord::kRestoreState:
        return PlayRestoreState(p);
    case WmfRecord::kCreatePen:
        return PlayCreatePen(p);
    case WmfRecord::kCreateBrush:
        return PlayCreateBrush(p);
    case WmfRecord::kCreateFont:
        return PlayCreateFont(p);
    case WmfRecord::kCreatePalette:
    case WmfRecord::kCreateRegion:
    case WmfRecord::kCreateBitmapPatternBrush:
    case WmfRecord::kCreatePatternBrush:
        return PlayCreatePlaceholder(type);
    case WmfRecord::kSelectObject:
        return PlaySelectObject(p);
    case WmfRecord::kDeleteObject:
        return PlayDeleteObject(p);
    case WmfRecord::kMoveTo:
        return PlayMoveTo(p);
    case WmfRecord::kLineTo:
        return PlayLineTo(p);
    case WmfRecord::kRectangle:
        return PlayRectangle(p);
    case WmfRecord::kRoundRect:
        return PlayRoundRect(p);
    case WmfRecord::kEllipse:
        return PlayEllipse(p);
    case WmfRecord::kPolygon:
        return PlayPolygon(p, true);
    case WmfRecord::kPolyline:
        return PlayPolygon(p, false);
    case WmfRecord::kPolyPolygon:
        return PlayPolyPolygon(p);
    case WmfRecord::kTextOut:
        return PlayTextOut(p);
    case WmfRecord::kExtTextOut:
        return PlayExtTextOut(p);
    case WmfRecord::kPatternBlit:
        return PlayPatternBlit(p);
    case WmfRecord::kStretchDib:
        return PlayStretchDib(p);
    case WmfRecord::kDibStretchBlit:
        return PlayDibStretchBlit(p);
    case WmfRecord::kDibBlit:
        return PlayDibBlit(p);
    case WmfRecord::kEof:
        return;
    }
    // Records that do not draw (or that we do not draw) are skipped.
}

// Points come as (y, x) in the window and move records.
void WmfPlayer::PlaySetWindowOrg(ByteReader& p) {
    // y goes into a local first so it is read before x, the order the file gives them.
    const double y = S(p);
    m_state.windowOrg = {S(p), y};
}

void WmfPlayer::PlaySetWindowExt(ByteReader& p) {
    const double y = S(p);
    m_state.windowExt = {S(p), y};
}

void WmfPlayer::PlaySetBkColor(ByteReader& p) {
    // Red sits in the low byte, then green and blue; the top byte is dropped.
    m_state.bkColor = FromColorRef(p.U32LE());
}

void WmfPlayer::PlaySetTextColor(ByteReader& p) {
    m_state.textColor = FromColorRef(p.U32LE());
}

void WmfPlayer::PlaySetBkMode(ByteReader& p) {
    m_state.bkMode = p.U16LE();
}

void WmfPlayer::PlaySetPolyFillMode(ByteReader& p) {
    m_state.polyFill = p.U16LE();
}

void WmfPlayer::PlaySetTextAlign(ByteReader& p) {
    m_state.textAlign = p.U16LE();
}

void WmfPlayer::PlaySaveState() {
    Save();
}

void WmfPlayer::PlayRestoreState(ByteReader& p) {
    // The 16-bit value is taken as signed so relative levels survive: 0xFFFF becomes -1, the
    // newest saved state.
    Restore(static_cast<std::int16_t>(p.U16LE()));
}

void WmfPlayer::PlayCreatePen(ByteReader& p) {
    GdiObject o;
    o.kind = GdiObject::kPen;
    // Only the low four bits of the style are kept, so a style of 5 reads as 5 whatever the higher
    // bits hold.
    o.pen.style = p.U16LE() & 0x0f;
    o.pen.width = S(p);
    // The word after the width is read and discarded.
    p.U16LE();
    o.pen.color = FromColorRef(p.U32LE());
    Store(o);
}

void WmfPlayer::PlayCreateBrush(ByteReader& p) {
    GdiObject o;
    o.kind = GdiObject::kBrush;
    o.brush.style = p.U16LE();
    o.brush.color = FromColorRef(p.U32LE());
    o.brush.hatch = p.U16LE();
    if (o.brush.style > 2) {
        o.brush.style = 0; // patterns: their colour as a solid fill
    }
    Store(o);
}

void WmfPlayer::PlayCreateFont(ByteReader& p) {
    GdiObject o;
    o.kind = GdiObject::kFont;
    // Signed, so a negative height keeps its meaning as a character height.
    o.font.height = S(p);
    // Six bytes before the weight and eight after it are skipped, so the face name starts at
    // parameter offset 18.
    p.Skip(6);
    o.font.bold = p.U16LE() >= 600;
    p.Skip(8);
    // At most 32 bytes, fewer when the record is shorter; the name ends at the first zero byte, or
    // at the end of those bytes when there is none.
    auto face = p.Bytes(std::min<std::size_t>(32, p.Remaining()));
    o.font.face = std::string(face.begin(), std::find(face.begin(), face.end(), 0));
    Store(o);
}

void WmfPlayer::PlayCreatePlaceholder(WmfRecord type) {
    GdiObject o;
    const bool pattern =
        type == WmfRecord::kCreateBitmapPatternBrush || type == WmfRecord::kCreatePatternBrush;
    o.kind = pattern ? GdiObject::kBrush : GdiObject::kOther;
    // Pattern brushes become solid grey brushes; palettes and regions keep kind kOther with the
    // same brush data.
    o.brush = {0, {128, 128, 128}, 0};
    Store(o);
}

void WmfPlayer::PlaySelectObject(ByteReader& p) {
    const std::uint16_t index = p.U16LE();
    // An index past the table is ignored.
    if (index < m_objects.size()) {
        Select(m_objects[index]);
    }
}

void WmfPlayer::PlayDeleteObject(ByteReader& p) {
    const std::uint16_t index = p.U16LE();
    if (index < m_objects.size()) {
        // Clearing the slot both drops the object and frees the index for Store.
        m_objects[index] = GdiObject{};
    }
}

void WmfPlayer::PlayMoveTo(ByteReader& p) {
    const double y = S(p);
    // Moves the current position without drawing; LineTo draws from it.
    m_state.current = {S(p), y};
}

void WmfPlayer::PlayLineTo(ByteReader& p) {
    const double y = S(p);
    LineTo(S(p), y);
}

// Rectangles come as bottom, right, top, left.
void WmfPlayer::PlayRectangle(ByteReader& p) {
    // The initialisers of one declaration run left to right, matching the file's order of bottom,
    // right, top, left.
    const double b = S(p), r = S(p), t = S(p), l = S(p);
    Rectangle(l, t, r, b);
}

// Corner height and width, then bottom, right, top, left.
void WmfPlayer::PlayRoundRect(ByteReader& p) {
    const double h = S(p), w = S(p), b = S(p), r = S(p), t = S(p), l = S(p);
    RoundRect(l, t, r, b, w, h);
}

void WmfPlayer::PlayEllipse(ByteReader& p) {
    const double b = S(p), r = S(p), t = S(p), l = S(p);
    Ellipse(l, t, r, b);
}

void WmfPlayer::PlayPolygon(ByteReader& p, bool closed) {
    const std::uint16_t count = p.U16LE();
    // An empty point list comes back when count overruns the record.
    Polygon(Points(p, count), closed);
}

void WmfPlayer::PlayPolyPolygon(ByteReader& p) {
    const std::uint16_t polys = p.U16LE();
    std::vector<std::uint16_t> counts;
    // Stops reading counts once the reader has failed.
    for (std::uint16_t i = 0; i < polys && p.Ok(); ++i) {
        counts.push_back(p.U16LE());
    }
    std::vector<std::vector<Point>> shapes;
    for (std::uint16_t c : counts) {
        std::vector<Point> pts;
        for (const Point& q : Points(p, c)) {
            // Shape takes canvas pixels, so each point is mapped here, unlike Polygon, which takes
            // logical points.
            pts.push_back(Map(q.x, q.y));
        }
        shapes.push_back(std::move(pts));
    }
    // Draws only while the reader has not failed; a poly-polygon is always both filled and
    // outlined.
    if (p.Ok()) {
        Shape(shapes, true, true);
    }
}

// Count, the text (padded to an even length), y, x.
void WmfPlayer::PlayTextOut(ByteReader& p) {
    const std::uint16_t count = p.U16LE();
    auto text = p.Bytes(count);
    // A pad byte follows an odd count so y and x start on a 16-bit boundary; e.g. 5 characters
    // take 6 bytes.
    p.Skip(count & 1);
    const double y = S(p);
    const double x = S(p);
    if (p.Ok()) {
        // TextOut always asks for the opaque box; Text fills it only when the background mode is
        // opaque.
        Text(Latin1(text), x, y, true);
    }
}

// y, x, count, options, the clipping or opaque rectangle when the options
// say so, the text.
void WmfPlayer::PlayExtTextOut(ByteReader& p) {
    const double y = S(p);
    const double x = S(p);
    const std::uint16_t count = p.U16LE();
    const std::uint16_t options = p.U16LE();
    // Either option bit means four 16-bit values precede the text; only bit 0x0002 asks for the
    // opaque box.
    if (options & 0x0006) {
        p.Skip(8);
    }
    auto text = p.Bytes(count);
    if (p.Ok()) {
        Text(Latin1(text), x, y, (options & 0x0002) != 0);
    }
}

// Raster operation, height, width, y, x.
void WmfPlayer::PlayPatternBlit(ByteReader& p) {
    const std::uint32_t rop = p.U32LE();
    const double h = S(p), w = S(p), y = S(p), x = S(p);
    PatternFill(x, y, w, h, rop);
}

// Raster operation, colour usage, source height, width, y, x, destination
// height, width, y, x, the bitmap.
void WmfPlayer::PlayStretchDib(ByteReader& p) {
    const std::uint32_t rop = p.U32LE();
    // The colour usage word is read and ignored.
    p.U16LE();
    const double sh = S(p), sw = S(p), sy = S(p), sx = S(p);
    const double dh = S(p), dw = S(p), dy = S(p), dx = S(p);
    DibRecord(p, sx, sy, sw, sh, dx, dy, dw, dh, rop);
}

// As a stretched DIB without the colour usage.
void WmfPlayer::PlayDibStretchBlit(ByteReader& p) {
    const std::uint32_t rop = p.U32LE();
    const double sh = S(p), sw = S(p), sy = S(p), sx = S(p);
    const double dh = S(p), dw = S(p), dy = S(p), dx = S(p);
    DibRecord(p, sx, sy, sw, sh, dx, dy, dw, dh, rop);
}

// Raster operation, source y, x, height, width, destination y, x, the bitmap.
void WmfPlayer::PlayDibBlit(ByteReader& p) {
    const std::uint32_t rop = p.U32LE();
    const double sy = S(p), sx = S(p), h = S(p), w = S(p), dy = S(p), dx = S(p);
    // The source size serves as the destination size too, so this record copies without
    // stretching.
    DibRecord(p, sx, sy, w, h, dx, dy, w, h, rop);
}

void WmfPlayer::DibRecord(ByteReader& p, double sx, double sy, double sw, double sh, double dx,
                          double dy, double dw, double dh, std::uint32_t rop) {
    // A failed parameter read leaves the coordinates unreliable, so nothing is drawn.
    if (!p.Ok()) {
        return;
    }
    // The bitmap is everything left in the record after the parameters.
    auto dib = p.Data().subspan(p.Position());
    // The info header starts with its own size as a little-endian 32-bit value; the top byte is
    // widened to size_t before its shift so a set high bit cannot overflow int. Fewer than 4 bytes
    // give 0, which the check below rejects.
    const std::size_t headerSize =
        dib.size() >= 4 ? dib[0] | (dib[1] << 8) | (dib[2] << 16) | (std::size_t{dib[3]} << 24) : 0;
    // The bits follow the header and the colour table with masks; e.g. a 40-byte header with 1024
    // colour bytes puts the bits at offset 1064.
    const std::size_t infoSize = headerSize + DibColorBytes(dib);
    // 12 bytes is the smallest header accepted; a header and table longer than the data leave no
    // bits to draw.
    if (dib.size() < 4 || headerSize < 12 || infoSize > dib.size()) {
        return; // no bitmap: a pattern blit in disguise
    }
    Bitmap(dib.first(infoSize), dib.subspan(infoSize), sx, sy, sw, sh, dx, dy, dw, dh, rop);
}

} // namespace imaging::metafile
