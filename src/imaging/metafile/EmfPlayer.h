#pragma once

// Plays the records of an EMF file onto a canvas: one named handler per
// record the picture draws or keeps state for; the others are skipped.

#include "imaging/ByteReader.h"
#include "imaging/metafile/MetafilePlayer.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace imaging::metafile {

class EmfPlayer : public Player {
public:
    using Player::Player;

    // Device units to canvas pixels: (device - origin) * scale.
    void SetDeviceMapping(Point origin, Point scale) {
        m_deviceOrigin = origin;
        m_deviceScale = scale;
    }

    // The records after the header up to the end record, with an object
    // table of `handles` slots. False with the reason when a record leaves
    // the data or the picture is too complex.
    bool Play(std::span<const std::uint8_t> data, std::uint32_t handles, std::string& error);

private:
    using Bytes = std::span<const std::uint8_t>;
    struct Box {
        double left, top, right, bottom;
    };

    static double I(ByteReader& p) { return p.I32LE(); }
    static Box ReadBox(ByteReader& p);
    GdiObject* Slot(std::uint32_t index) {
        return index < m_objects.size() ? &m_objects[index] : nullptr;
    }
    // Puts a new object into its slot when the record was read whole.
    void StoreAt(std::uint32_t index, const GdiObject& o, const ByteReader& p);
    std::vector<Point> Points(ByteReader& p, std::size_t count, bool shortPoints);
    void SelectStock(std::uint32_t index);
    // A bitmap whose info and bits are given by offsets into the record;
    // empty spans when they lie outside it.
    std::pair<Bytes, Bytes> DibOf(Bytes record, std::uint32_t offInfo, std::uint32_t cbInfo,
                                  std::uint32_t offBits, std::uint32_t cbBits);

    void Record(EmfRecord type, ByteReader& p, Bytes record);

    // Bézier curves are drawn through their points.
    void PlayPolygon(ByteReader& p, bool shortPoints, bool closed);
    void PlayPolyPolygon(ByteReader& p, bool shortPoints);
    // Window and viewport origins and extents: x, y.
    void PlaySetPoint(ByteReader& p, Point& target);
    // Mapping, background and fill modes, text alignment.
    void PlaySetMode(ByteReader& p, std::uint32_t& target);
    void PlaySetColor(ByteReader& p, Color& target);
    void PlayMoveTo(ByteReader& p);
    void PlayLineTo(ByteReader& p);
    void PlaySaveState();
    void PlayRestoreState(ByteReader& p);
    void PlaySelectObject(ByteReader& p);
    void PlayCreatePen(ByteReader& p);
    void PlayExtCreatePen(ByteReader& p);
    void PlayCreateBrush(ByteReader& p);
    void PlayCreateFont(ByteReader& p);
    void PlayDeleteObject(ByteReader& p);
    void PlayEllipse(ByteReader& p);
    void PlayRectangle(ByteReader& p);
    void PlayRoundRect(ByteReader& p);
    void PlayExtTextOut(ByteReader& p, Bytes record, bool wide);
    void PlayBlit(ByteReader& p, Bytes record, bool stretch);
    void PlayStretchDibBits(ByteReader& p, Bytes record);
};

} // namespace imaging::metafile
