#pragma once

// PackedPicture: an undo snapshot kept small. The picture's pixels (and its
// alpha plane) are compressed without loss; the compressed bytes stay in
// memory or move to an unnamed temporary file of their own, which the
// system frees when the snapshot goes. Unpacking gives back exactly the
// pixels, palette and settings that were packed (a selection is not kept:
// snapshots carry none). Plain C++; one thread at a time.

#include "imaging/Image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace viewer {

class PackedPicture {
public:
    ~PackedPicture();
    PackedPicture(const PackedPicture&) = delete;
    PackedPicture& operator=(const PackedPicture&) = delete;

    // Null when the picture is not valid or compressing failed.
    static std::unique_ptr<PackedPicture> Pack(const CxImage& picture);
    // The picture again; into `reuse` (whose pixels are overwritten) when
    // it has the same size and depth, saving a fresh allocation. Null when
    // the bytes cannot be read back.
    std::shared_ptr<CxImage> Unpack(std::shared_ptr<CxImage> reuse = nullptr) const;

    // Moves the compressed bytes to a temporary file. False (and nothing
    // changed) when no file could take them.
    bool Spill();
    bool IsSpilled() const { return m_fd >= 0; }
    // What the snapshot holds in memory.
    std::size_t MemoryBytes() const { return m_data.capacity(); }
    // The compressed size, wherever it is.
    std::size_t PackedBytes() const { return m_bitsSize + m_alphaSize; }

private:
    PackedPicture() = default;
    bool ReadPacked(std::vector<std::uint8_t>& out) const;

    // The picture without its pixels.
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_bpp = 0;
    std::vector<RgbQuad> m_palette;
    float m_jpegQuality = 0;
    int m_pngCompression = -1;
    std::int32_t m_xDpi = 0;
    std::int32_t m_yDpi = 0;
    std::int32_t m_transIndex = -1;
    RgbQuad m_transColor{};
    RgbQuad m_bkColor{};
    int m_type = 0;
    bool m_hasAlpha = false;

    // The compressed pixels, then the compressed alpha plane.
    std::vector<std::uint8_t> m_data;
    std::size_t m_bitsSize = 0;
    std::size_t m_alphaSize = 0;
    int m_fd = -1; // the temporary file once spilled
};

} // namespace viewer
