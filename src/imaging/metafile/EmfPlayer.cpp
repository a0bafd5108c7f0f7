/*
 * Plays the records of an enhanced metafile onto a canvas. Play walks the records by their 8-byte
 * type and size headers and hands each one to Record. Record dispatches to a Play method, which
 * reads the fields through a reader placed after the header and calls the drawing and state
 * members. Pens, brushes and fonts live in m_objects: the create records fill it and the select
 * records read it. The current pen, brush, font, colours, modes and window or viewport live in
 * m_state, and the canvas budget is checked after every record.
 */
#include "imaging/metafile/EmfPlayer.h"

namespace imaging::metafile {

bool EmfPlayer::Play(std::span<const std::uint8_t> data, std::uint32_t handles,
                     std::string& error) {
    // Handle indexes address this table. The header's count is capped at 65536 slots, and every
    // slot starts as a default object.
    m_objects.assign(std::min<std::uint32_t>(handles, 65536), GdiObject{});
    std::size_t pos = 0;
    while (pos + 8 <= data.size()) {
        ByteReader head(data.subspan(pos, 8));
        const auto type = static_cast<EmfRecord>(head.U32LE());
        const std::uint32_t size = head.U32LE();
        // A size must be at least the 8-byte header, a multiple of 4 and inside the data. The
        // subtraction cannot wrap, because pos + 8 <= size holds here.
        if (size < 8 || size % 4 != 0 || size > data.size() - pos) {
            error = "EMF: record outside the file";
            return false;
        }
        // The end record stops play at once. Running out of data without one, or with fewer than 8
        // bytes left, also counts as success.
        if (type == EmfRecord::kEof) {
            return true;
        }
        // Handlers get a reader past the header and also the whole record, because bitmap and text
        // offsets count from the start of the record.
        const auto record = data.subspan(pos, size);
        ByteReader p(record.subspan(8));
        Record(type, p, record);
        // A picture that goes over budget is not played to the end, and the decode fails with this
        // error.
        if (m_canvas.OverBudget()) {
            error = "EMF: picture too complex";
            return false;
        }
        pos += size;
    }
    return true;
}

EmfPlayer::Box EmfPlayer::ReadBox(ByteReader& p) {
    // Separate declarators are evaluated in order, so the values are read as left, top, right,
    // bottom.
    const double l = I(p), t = I(p), r = I(p), b = I(p);
    return {l, t, r, b};
}

void EmfPlayer::StoreAt(std::uint32_t index, const GdiObject& o, const ByteReader& p) {
    // The slot is written only if Slot finds one and the reader did not run out, so a truncated
    // create record leaves the slot as it was.
    if (GdiObject* slot = Slot(index); slot && p.Ok()) {
        *slot = o;
    }
}

std::vector<Point> EmfPlayer::Points(ByteReader& p, std::size_t count, bool shortPoints) {
    std::vector<Point> pts;
    // Short points take 4 bytes and long ones 8. A count the remaining bytes cannot hold, such as
    // 10 short points with 36 bytes left, gives no points at all.
    if (count > p.Remaining() / (shortPoints ? 4 : 8)) {
        return pts;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const double x = shortPoints ? static_cast<std::int16_t>(p.U16LE()) : I(p);
        const double y = shortPoints ? static_cast<std::int16_t>(p.U16LE()) : I(p);
        pts.push_back({x, y});
    }
    return pts;
}

void EmfPlayer::SelectStock(std::uint32_t index) {
    // Stock indexes 0 to 4 give style-0 brushes from white to black (index 2 gives grey 128).
    // Index 5 only sets brush style 1 and keeps the colour. Indexes 6 and 7 give white and black
    // pens, 8 only sets pen style 5, and 10 to 17 reset the font. Any other index changes nothing.
    const std::uint8_t greys[] = {255, 192, 128, 64, 0};
    if (index <= 4) {
        m_state.brush = {0, {greys[index], greys[index], greys[index]}, 0};
    } else if (index == 5) {
        m_state.brush.style = 1;
    } else if (index == 6 || index == 7) {
        const std::uint8_t v = index == 6 ? 255 : 0;
        m_state.pen = {0, 0, {v, v, v}};
    } else if (index == 8) {
        m_state.pen.style = 5;
    } else if (index >= 10 && index <= 17) {
        m_state.font = Font{};
    }
}

std::pair<EmfPlayer::Bytes, EmfPlayer::Bytes> EmfPlayer::DibOf(Bytes record, std::uint32_t offInfo,
                                                               std::uint32_t cbInfo,
                                                               std::uint32_t offBits,
                                                               std::uint32_t cbBits) {
    // Offsets count from the start of the whole record. A zero info size, or either range outside
    // the record, gives two empty spans, which callers treat as no bitmap. The comparisons
    // subtract rather than add, so large values cannot wrap.
    if (cbInfo == 0 || offInfo > record.size() || cbInfo > record.size() - offInfo ||
        offBits > record.size() || cbBits > record.size() - offBits) {
        return {};
    }
    return {record.subspan(offInfo, cbInfo), record.subspan(offBits, cbBits)};
}

void EmfPlayer::Record(EmfRecord type, ByteReader& p, Bytes record) {
    switch (type) {
    case EmfRecord::kPolyBezier:
    case EmfRecord::kPolyline:
        return PlayPolygon(p, false, false);
    case EmfRecord::kPolygon:
        return PlayPolygon(p, false, true);
    case EmfRecord::kPolyBezier16:
    case EmfRecord::kPolyline16:
        return PlayPolygon(p, true, false);
    case EmfRecord::kPolygon16:
        return PlayPolygon(p, true, true);
    case EmfRecord::kPolyPolygon:
        return PlayPolyPolygon(p, false);
    case EmfRecord::kPolyPolygon16:
        return PlayPolyPolygon(p, true);
    case EmfRecord::kSetWindowExt:
        return PlaySetPoint(p, m_state.windowExt);
    case EmfRecord::kSetWindowOrg:
        return PlaySetPoint(p, m_state.windowOrg);
    case EmfRecord::kSetViewportExt:
        return PlaySetPoint(p, m_state.viewportExt);
    case EmfRecord::kSetViewportOrg:
        return PlaySetPoint(p, m_state.viewportOrg);
    case EmfRecord::kSetMapMode:
        return PlaySetMode(p, m_state.mapMode);
    case EmfRecord::kSetBkMode:
        return PlaySetMode(p, m_state.bkMode);
    case EmfRecord::kSetPolyFillMode:
        return PlaySetMode(p, m_state.polyFill);
    case EmfRecord::kSetTextAlign:
        return PlaySetMode(p, m_state.textAlign);
    case EmfRecord::kSetTextColor:
        return PlaySetColor(p, m_state.textColor);
    case EmfRecord::kSetBkColor:
        return PlaySetColor(p, m_state.bkColor);
    case EmfRecord::kMoveTo:
        return PlayMoveTo(p);
    case EmfRecord::kLineTo:
        return PlayLineTo(p);
    case EmfRecord::kSaveState:
        return PlaySaveState();
    case EmfRecord::kRestoreState:
        return PlayRestoreState(p);
    case EmfRecord::kSelectObject:
        return PlaySelectObject(p);
    case EmfRecord::kCreatePen:
        return PlayCreatePen(p);
    case EmfRecord::kExtCreatePen:
        return PlayExtCreatePen(p);
    case EmfRecord::kCreateBrush:
        return PlayCreateBrush(p);
    case EmfRecord::kCreateFont:
        return PlayCreateFont(p);
    case EmfRecord::kDeleteObject:
        return PlayDeleteObject(p);
    case EmfRecord::kEllipse:
        return PlayEllipse(p);
    case EmfRecord::kRectangle:
        return PlayRectangle(p);
    case EmfRecord::kRoundRect:
        return PlayRoundRect(p);
    case EmfRecord::kExtTextOutA:
        return PlayExtTextOut(p, record, false);
    case EmfRecord::kExtTextOutW:
        return PlayExtTextOut(p, record, true);
    case EmfRecord::kBitBlit:
        return PlayBlit(p, record, false);
    case EmfRecord::kStretchBlit:
        return PlayBlit(p, record, true);
    case EmfRecord::kStretchDibBits:
        return PlayStretchDibBits(p, record);
    case EmfRecord::kHeader:
    case EmfRecord::kEof:
        return;
    }
    // Records that do not draw (or that we do not draw) are skipped.
}

// Bounds, then the count and the points.
void EmfPlayer::PlayPolygon(ByteReader& p, bool shortPoints, bool closed) {
    // Skips the 16-byte bounds. A count too large for the record hands Polygon an empty point
    // list.
    p.Skip(16);
    const std::uint32_t count = p.U32LE();
    Polygon(Points(p, count, shortPoints), closed);
}

// Bounds, the number of polygons, the number of points, each polygon's
// count, the points.
void EmfPlayer::PlayPolyPolygon(ByteReader& p, bool shortPoints) {
    p.Skip(16);
    const std::uint32_t polys = p.U32LE();
    const std::uint32_t total = p.U32LE();
    // Each count takes 4 bytes, and each point takes at least 4, so larger values cannot come from
    // this record.
    if (polys > p.Remaining() / 4 || total > p.Remaining()) {
        return;
    }
    std::vector<std::uint32_t> counts(polys);
    for (auto& c : counts) {
        c = p.U32LE();
    }
    std::vector<std::vector<Point>> shapes;
    for (std::uint32_t c : counts) {
        std::vector<Point> pts;
        // Points go through Map before Shape. A polygon whose count overruns the record comes back
        // empty.
        for (const Point& q : Points(p, c, shortPoints)) {
            pts.push_back(Map(q.x, q.y));
        }
        shapes.push_back(std::move(pts));
    }
    // Reading past the end leaves the reader not Ok, and then nothing is drawn.
    if (p.Ok()) {
        Shape(shapes, true, true);
    }
}

void EmfPlayer::PlaySetPoint(ByteReader& p, Point& target) {
    const double x = I(p);
    target = {x, I(p)};
}

void EmfPlayer::PlaySetMode(ByteReader& p, std::uint32_t& target) {
    target = p.U32LE();
}

void EmfPlayer::PlaySetColor(ByteReader& p, Color& target) {
    target = FromColorRef(p.U32LE());
}

void EmfPlayer::PlayMoveTo(ByteReader& p) {
    const double x = I(p);
    m_state.current = {x, I(p)};
}

void EmfPlayer::PlayLineTo(ByteReader& p) {
    const double x = I(p);
    // Function arguments are evaluated in no fixed order, so x is read before the call to keep it
    // ahead of y.
    LineTo(x, I(p));
}

void EmfPlayer::PlaySaveState() {
    Save();
}

void EmfPlayer::PlayRestoreState(ByteReader& p) {
    Restore(p.I32LE());
}

// A stock object has the high bit set.
void EmfPlayer::PlaySelectObject(ByteReader& p) {
    const std::uint32_t index = p.U32LE();
    // A stock index has bit 31 set, so 0x80000004 selects stock 4. Any other index selects the
    // stored object only if Slot returns one.
    if (index & 0x80000000u) {
        SelectStock(index & 0x7fffffffu);
    } else if (GdiObject* o = Slot(index)) {
        Select(*o);
    }
}

// Index, style, width (x, y), colour.
void EmfPlayer::PlayCreatePen(ByteReader& p) {
    const std::uint32_t index = p.U32LE();
    GdiObject o;
    o.kind = GdiObject::kPen;
    // Only the low four bits of the style are kept. The y part of the pen width is read and
    // dropped.
    o.pen.style = p.U32LE() & 0x0f;
    o.pen.width = I(p);
    p.U32LE();
    o.pen.color = FromColorRef(p.U32LE());
    StoreAt(index, o, p);
}

// Index, bitmap offsets, style, width, brush style, colour.
void EmfPlayer::PlayExtCreatePen(ByteReader& p) {
    const std::uint32_t index = p.U32LE();
    p.Skip(16);
    GdiObject o;
    o.kind = GdiObject::kPen;
    o.pen.style = p.U32LE() & 0x0f;
    o.pen.width = p.U32LE();
    const std::uint32_t brushStyle = p.U32LE();
    o.pen.color = FromColorRef(p.U32LE());
    // Brush style 1 turns the pen into style 5, the same style that stock pen 8 sets.
    if (brushStyle == 1) {
        o.pen.style = 5;
    }
    StoreAt(index, o, p);
}

// Index, style, colour, hatch.
void EmfPlayer::PlayCreateBrush(ByteReader& p) {
    const std::uint32_t index = p.U32LE();
    GdiObject o;
    o.kind = GdiObject::kBrush;
    o.brush.style = p.U32LE();
    o.brush.color = FromColorRef(p.U32LE());
    o.brush.hatch = p.U32LE();
    // Styles above 2 fall back to style 0 and keep the colour and hatch already read.
    if (o.brush.style > 2) {
        o.brush.style = 0;
    }
    StoreAt(index, o, p);
}

// Index, then the logical font with its wide face name; a short record
// still makes a font of what it has.
void EmfPlayer::PlayCreateFont(ByteReader& p) {
    const std::uint32_t index = p.U32LE();
    GdiObject o;
    o.kind = GdiObject::kFont;
    o.font.height = p.I32LE();
    p.Skip(12);
    // A weight of 600 or more makes the font bold. The 8 bytes after the weight are skipped before
    // the face name.
    o.font.bold = p.I32LE() >= 600;
    p.Skip(8);
    // The face takes at most 32 UTF-16 units and stops at a zero. Units outside ASCII become '?',
    // and a short record gives a shorter face.
    for (int i = 0; i < 32 && p.Remaining() >= 2; ++i) {
        const std::uint16_t c = p.U16LE();
        if (c == 0) {
            break;
        }
        o.font.face.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    // Unlike StoreAt, this writes the slot even if the reader ran out, so a truncated record still
    // replaces the object.
    if (GdiObject* slot = Slot(index)) {
        *slot = o;
    }
}

void EmfPlayer::PlayDeleteObject(ByteReader& p) {
    if (GdiObject* o = Slot(p.U32LE())) {
        *o = GdiObject{};
    }
}

void EmfPlayer::PlayEllipse(ByteReader& p) {
    const Box box = ReadBox(p);
    Ellipse(box.left, box.top, box.right, box.bottom);
}

void EmfPlayer::PlayRectangle(ByteReader& p) {
    const Box box = ReadBox(p);
    Rectangle(box.left, box.top, box.right, box.bottom);
}

// The box, then the corner size.
void EmfPlayer::PlayRoundRect(ByteReader& p) {
    const Box box = ReadBox(p);
    const double w = I(p);
    // The corner width is read before the call for the same reason as in PlayLineTo.
    RoundRect(box.left, box.top, box.right, box.bottom, w, I(p));
}

// Bounds, graphics mode, scales, the reference point, the character count,
// the text's offset in the record, the options; wide text may hold
// surrogate pairs.
void EmfPlayer::PlayExtTextOut(ByteReader& p, Bytes record, bool wide) {
    p.Skip(16 + 12);
    const double x = I(p);
    const double y = I(p);
    const std::uint32_t chars = p.U32LE();
    const std::uint32_t offString = p.U32LE();
    const std::uint32_t options = p.U32LE();
    const std::size_t unit = wide ? 2 : 1;
    // offString counts from the start of the record. Dividing by the unit keeps chars × unit
    // within the record without overflow.
    if (!p.Ok() || offString > record.size() || chars > (record.size() - offString) / unit) {
        return;
    }
    std::u32string text;
    for (std::uint32_t i = 0; i < chars; ++i) {
        const std::size_t at = offString + i * unit;
        char32_t c =
            unit == 2 ? static_cast<char32_t>(record[at] | (record[at + 1] << 8)) : record[at];
        // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600 and uses up both units. An unpaired surrogate is kept as it is.
        if (unit == 2 && c >= 0xd800 && c < 0xdc00 && i + 1 < chars) {
            const std::size_t next = at + 2;
            const char32_t low = record[next] | (record[next + 1] << 8);
            if (low >= 0xdc00 && low < 0xe000) {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }
        }
        text.push_back(c);
    }
    Text(text, x, y, (options & 0x0002) != 0);
}

// Bounds, destination x, y, width, height, raster operation, source x, y,
// transform, background colour, colour usage, the bitmap's offsets and
// sizes, and for a stretch the source width and height. Without a bitmap
// the blit fills with the brush.
void EmfPlayer::PlayBlit(ByteReader& p, Bytes record, bool stretch) {
    p.Skip(16);
    const double dx = I(p), dy = I(p), dw = I(p), dh = I(p);
    const std::uint32_t rop = p.U32LE();
    const double sx = I(p), sy = I(p);
    // Skips the 24-byte transform, then the background colour and colour usage (8 bytes).
    p.Skip(24 + 8);
    const std::uint32_t offInfo = p.U32LE(), cbInfo = p.U32LE();
    const std::uint32_t offBits = p.U32LE(), cbBits = p.U32LE();
    // A plain blit keeps the destination size as its source size, and a stretch reads its own.
    double sw = dw, sh = dh;
    if (stretch) {
        sw = I(p);
        sh = I(p);
    }
    if (!p.Ok()) {
        return;
    }
    auto [info, bits] = DibOf(record, offInfo, cbInfo, offBits, cbBits);
    // Without a bitmap, or with offsets outside the record, the destination is filled through
    // PatternFill with the raster operation.
    if (info.empty()) {
        PatternFill(dx, dy, dw, dh, rop);
    } else {
        Bitmap(info, bits, sx, sy, sw, sh, dx, dy, dw, dh, rop);
    }
}

// Bounds, destination x, y, source x, y, width, height, the bitmap's
// offsets and sizes, colour usage, raster operation, destination width and
// height.
void EmfPlayer::PlayStretchDibBits(ByteReader& p, Bytes record) {
    p.Skip(16);
    const double dx = I(p), dy = I(p), sx = I(p), sy = I(p), sw = I(p), sh = I(p);
    const std::uint32_t offInfo = p.U32LE(), cbInfo = p.U32LE();
    const std::uint32_t offBits = p.U32LE(), cbBits = p.U32LE();
    p.U32LE(); // usage
    const std::uint32_t rop = p.U32LE();
    const double dw = I(p), dh = I(p);
    if (!p.Ok()) {
        return;
    }
    auto [info, bits] = DibOf(record, offInfo, cbInfo, offBits, cbBits);
    // Unlike a blit, this record draws nothing when it has no usable bitmap.
    if (!info.empty()) {
        Bitmap(info, bits, sx, sy, sw, sh, dx, dy, dw, dh, rop);
    }
}

} // namespace imaging::metafile
