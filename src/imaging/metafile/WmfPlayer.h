#pragma once

// Plays the records of a WMF file onto a canvas: one named handler per
// record the picture draws or keeps state for; the others are skipped.

#include "imaging/ByteReader.h"
#include "imaging/metafile/MetafilePlayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace imaging::metafile {

class WmfPlayer : public Player {
public:
    using Player::Player;

    // The records from the reader's position to the end record; the window
    // first spans the bounding box and the object table has `objects`
    // slots. False with the reason when a record leaves the file or the
    // picture is too complex.
    bool Play(ByteReader& r, std::int16_t left, std::int16_t top, std::int16_t right,
              std::int16_t bottom, std::uint16_t objects, std::string& error);

private:
    // A signed 16-bit parameter.
    static double S(ByteReader& p) { return static_cast<std::int16_t>(p.U16LE()); }
    std::vector<Point> Points(ByteReader& p, std::size_t count);
    // Puts a new object into the first free slot of the table.
    void Store(GdiObject o);

    void Record(WmfRecord type, ByteReader& p);

    void PlaySetWindowOrg(ByteReader& p);
    void PlaySetWindowExt(ByteReader& p);
    void PlaySetBkColor(ByteReader& p);
    void PlaySetTextColor(ByteReader& p);
    void PlaySetBkMode(ByteReader& p);
    void PlaySetPolyFillMode(ByteReader& p);
    void PlaySetTextAlign(ByteReader& p);
    void PlaySaveState();
    void PlayRestoreState(ByteReader& p);
    void PlayCreatePen(ByteReader& p);
    void PlayCreateBrush(ByteReader& p);
    void PlayCreateFont(ByteReader& p);
    // Palettes, regions and pattern brushes take a slot; a pattern brush
    // fills grey.
    void PlayCreatePlaceholder(WmfRecord type);
    void PlaySelectObject(ByteReader& p);
    void PlayDeleteObject(ByteReader& p);
    void PlayMoveTo(ByteReader& p);
    void PlayLineTo(ByteReader& p);
    void PlayRectangle(ByteReader& p);
    void PlayRoundRect(ByteReader& p);
    void PlayEllipse(ByteReader& p);
    void PlayPolygon(ByteReader& p, bool closed);
    void PlayPolyPolygon(ByteReader& p);
    void PlayTextOut(ByteReader& p);
    void PlayExtTextOut(ByteReader& p);
    void PlayPatternBlit(ByteReader& p);
    void PlayStretchDib(ByteReader& p);
    void PlayDibStretchBlit(ByteReader& p);
    void PlayDibBlit(ByteReader& p);
    // The bitmap that follows a blit's parameters; none: a pattern blit in
    // disguise, which draws nothing.
    void DibRecord(ByteReader& p, double sx, double sy, double sw, double sh, double dx, double dy,
                   double dw, double dh, std::uint32_t rop);
};

} // namespace imaging::metafile
