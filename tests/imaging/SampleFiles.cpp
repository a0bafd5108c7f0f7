/*
 * Builds small sample files in memory for the imaging tests: a raw mosaic DNG, a WMF and an EMF
 * that draw the same 100 × 60 scene, and an animated cursor whose icon is cut short. TiffWriter
 * keeps tag entries in the order they are added, and Finish lays them out as header, IFD,
 * out-of-line values and strip, patching the strip-offset tag once that offset is known. Bytes is
 * a chainable little-endian writer used by the record helpers, the shared 2 × 2 bitmap and both
 * metafile builders.
 */
#include "SampleFiles.h"

#include <string>
#include <utility>

namespace imagingtest {

namespace {

// A little-endian TIFF with one IFD, the tags given in ascending order.
class TiffWriter {
public:
    // Packs each value low byte first as type 3; the count is the number of values, so {2, 2}
    // gives count 2 and four bytes, which still fit inside the entry.
    void Short(std::uint16_t tag, std::vector<std::uint16_t> values) {
        std::vector<std::uint8_t> bytes;
        for (auto v : values) {
            bytes.push_back(static_cast<std::uint8_t>(v));
            bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        Add(tag, 3, static_cast<std::uint32_t>(values.size()), bytes);
    }
    void Long(std::uint16_t tag, std::uint32_t v) { Add(tag, 4, 1, Le32(v)); }
    void Byte(std::uint16_t tag, std::vector<std::uint8_t> values) {
        Add(tag, 1, static_cast<std::uint32_t>(values.size()), values);
    }
    // The terminating zero is counted: a 7-character string gives count 8, more than 4 bytes, so
    // Finish stores it outside the IFD.
    void Ascii(std::uint16_t tag, const std::string& text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        Add(tag, 2, static_cast<std::uint32_t>(bytes.size()), bytes);
    }
    // Type 10, each pair numerator then denominator in 8 bytes, so any rational lands out of line;
    // the nine-pair identity matrix takes 72 bytes.
    void SRational(std::uint16_t tag, std::vector<std::pair<std::int32_t, std::int32_t>> values) {
        std::vector<std::uint8_t> bytes;
        for (auto [n, d] : values) {
            for (auto v : {n, d}) {
                auto le = Le32(static_cast<std::uint32_t>(v));
                bytes.insert(bytes.end(), le.begin(), le.end());
            }
        }
        Add(tag, 10, static_cast<std::uint32_t>(values.size()), bytes);
    }
    // Header, IFD, the values that do not fit an entry, then the strip.
    std::vector<std::uint8_t> Finish(const std::vector<std::uint8_t>& strip,
                                     std::uint16_t stripTag) {
        // Two bytes of entry count, 12 per entry and a 4-byte next-IFD offset: the DNG's 21
        // entries give 258, so out-of-line values start at 8 + 258 = 266.
        const std::uint32_t ifdSize = 2 + 12 * static_cast<std::uint32_t>(m_entries.size()) + 4;
        std::uint32_t extra = 8 + ifdSize;
        std::vector<std::uint8_t> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
        std::vector<std::uint8_t> values;
        // Only the low byte of the count is written, so this layout holds at most 255 entries.
        out.push_back(static_cast<std::uint8_t>(m_entries.size()));
        out.push_back(0);
        // The strip follows every out-of-line value, each padded to even length as the loop below
        // pads them; in the DNG, strings of 8, 12 and 20 bytes plus the 72-byte matrix put it at
        // 266 + 112 = 378.
        std::uint32_t stripOffset = extra;
        for (const Entry& e : m_entries) {
            if (e.bytes.size() > 4) {
                stripOffset += static_cast<std::uint32_t>(e.bytes.size() + (e.bytes.size() & 1));
            }
        }
        for (const Entry& e : m_entries) {
            auto put16 = [&](std::uint16_t v) {
                out.push_back(static_cast<std::uint8_t>(v));
                out.push_back(static_cast<std::uint8_t>(v >> 8));
            };
            put16(e.tag);
            put16(e.type);
            auto count = Le32(e.count);
            out.insert(out.end(), count.begin(), count.end());
            std::vector<std::uint8_t> field = e.bytes;
            // The placeholder is replaced by the real offset; the strip tag has to be added as a
            // 4-byte Long so the sizes summed above still hold.
            if (e.tag == stripTag) {
                field = Le32(stripOffset);
            }
            // Values of up to 4 bytes sit left-justified in the entry and zero-filled: Short {16}
            // becomes 10 00 00 00.
            if (field.size() <= 4) {
                field.resize(4, 0);
                out.insert(out.end(), field.begin(), field.end());
            } else {
                auto offset = Le32(extra + static_cast<std::uint32_t>(values.size()));
                out.insert(out.end(), offset.begin(), offset.end());
                values.insert(values.end(), field.begin(), field.end());
                // Keeps each following value on an even offset, matching the padding counted for
                // stripOffset.
                if (values.size() & 1) {
                    values.push_back(0);
                }
            }
        }
        out.insert(out.end(), 4, 0);
        out.insert(out.end(), values.begin(), values.end());
        out.insert(out.end(), strip.begin(), strip.end());
        return out;
    }

private:
    struct Entry {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        std::vector<std::uint8_t> bytes;
    };
    static std::vector<std::uint8_t> Le32(std::uint32_t v) {
        return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    }
    void Add(std::uint16_t tag, std::uint16_t type, std::uint32_t count,
             std::vector<std::uint8_t> bytes) {
        m_entries.push_back({tag, type, count, std::move(bytes)});
    }
    std::vector<Entry> m_entries;
};

// Little-endian record writer for the metafiles.
class Bytes {
public:
    // Takes 32 bits but writes only the low 16, low byte first; U32 relies on this by passing each
    // half.
    Bytes& U16(std::uint32_t v) {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    Bytes& U32(std::uint32_t v) { return U16(v & 0xffff).U16(v >> 16); }
    Bytes& S16(int v) { return U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    Bytes& S32(int v) { return U32(static_cast<std::uint32_t>(v)); }
    Bytes& Raw(const std::vector<std::uint8_t>& b) {
        m_bytes.insert(m_bytes.end(), b.begin(), b.end());
        return *this;
    }
    std::vector<std::uint8_t>& Data() { return m_bytes; }
    std::size_t Size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The 2 × 2 24-bit bitmap (info header and rows) the metafiles show.
std::vector<std::uint8_t> TestDib() {
    Bytes b;
    // A 40-byte info header: 2 × 2 with positive height so rows run bottom-up, one plane, 24 bits,
    // no compression, and 16 bytes of bits because each 6-byte row is padded to 8.
    b.U32(40).S32(2).S32(2).U16(1).U16(24).U32(0).U32(16).U32(0).U32(0).U32(0).U32(0);
    // Bottom row: green, yellow; top row: cyan, magenta (blue, green, red).
    b.Raw({0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 0});
    return b.Data();
}

// One WMF record: size in words, function, parameters.
void WmfRecord(Bytes& out, std::uint16_t function, Bytes params) {
    // Sizes count 16-bit words: 3 for the 4-byte size and 2-byte function plus half the
    // parameters, so parameters must be an even number of bytes; a SelectObject with one word is 4
    // words.
    out.U32(static_cast<std::uint32_t>(3 + params.Size() / 2)).U16(function).Raw(params.Data());
}

void EmfRecord(Bytes& out, std::uint32_t type, Bytes params) {
    out.U32(type).U32(static_cast<std::uint32_t>(8 + params.Size())).Raw(params.Data());
}

} // namespace

// The mosaic (RGGB) of a picture whose left half is red and right half
// blue, at a quarter of the white level.
std::vector<std::uint8_t> MakeTestDng() {
    // Samples are 16-bit little-endian in row order; red sites are at even row and column and blue
    // at odd row and column, matching the R G G B pattern of tag 33422.
    std::vector<std::uint8_t> strip;
    for (std::uint32_t y = 0; y < kTestDngSide; ++y) {
        for (std::uint32_t x = 0; x < kTestDngSide; ++x) {
            const bool redSite = y % 2 == 0 && x % 2 == 0;
            const bool blueSite = y % 2 == 1 && x % 2 == 1;
            const bool left = x < kTestDngSide / 2;
            // 16000 against the white level of 65535 set below is about a quarter; every other
            // site reads 500.
            const std::uint16_t v = (left && redSite) || (!left && blueSite) ? 16000 : 500;
            strip.push_back(static_cast<std::uint8_t>(v));
            strip.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    TiffWriter w;
    // Tags go in ascending number; 262 marks the data as a colour filter array, and 50717 and
    // 50721 give the white level and an identity colour matrix.
    w.Long(254, 0);
    w.Short(256, {kTestDngSide});
    w.Short(257, {kTestDngSide});
    w.Short(258, {16});
    w.Short(259, {1});
    w.Short(262, {32803}); // colour filter array
    w.Ascii(271, "Orvanta");
    w.Ascii(272, "Test Camera");
    w.Long(273, 0); // strip offset, filled in by Finish
    w.Short(274, {1});
    w.Short(277, {1});
    w.Short(278, {kTestDngSide});
    w.Long(279, static_cast<std::uint32_t>(strip.size()));
    w.Short(284, {1});
    w.Short(33421, {2, 2});
    w.Byte(33422, {0, 1, 1, 2});
    w.Byte(50706, {1, 4, 0, 0});
    w.Ascii(50708, "Orvanta Test Camera");
    w.Short(50717, {65535});
    w.SRational(50721, {{1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}});
    w.Short(50778, {21});
    return w.Finish(strip, 273);
}

std::vector<std::uint8_t> MakeTestWmf() {
    Bytes records;
    // COLORREF is 0x00BBGGRR, so 0x0000ff is red; no object is deleted, so each created object
    // takes the next slot, 0 to 4, which SelectObject (0x012d) then names.
    WmfRecord(records, 0x02fc, Bytes().U16(0).U32(0x0000ff).U16(0)); // red brush: object 0
    WmfRecord(records, 0x012d, Bytes().U16(0));
    WmfRecord(records, 0x02fa, Bytes().U16(5).S16(0).S16(0).U32(0)); // no pen: object 1
    WmfRecord(records, 0x012d, Bytes().U16(1));
    // WMF gives rectangle coordinates as bottom, right, top, left, so this is (10, 10) to (50,
    // 30); the ellipse below is (60, 10) to (90, 40).
    WmfRecord(records, 0x041b, Bytes().S16(30).S16(50).S16(10).S16(10)); // rectangle
    WmfRecord(records, 0x02fc, Bytes().U16(0).U32(0xff0000).U16(0));     // blue brush: object 2
    WmfRecord(records, 0x012d, Bytes().U16(2));
    WmfRecord(records, 0x0418, Bytes().S16(40).S16(90).S16(10).S16(60)); // ellipse
    WmfRecord(records, 0x02fc, Bytes().U16(0).U32(0x00ff00).U16(0));     // green brush: object 3
    WmfRecord(records, 0x012d, Bytes().U16(3));
    // A count of 3 then x, y pairs: (0, 59), (20, 59) and (0, 39).
    WmfRecord(records, 0x0324,
              Bytes().U16(3).S16(0).S16(59).S16(20).S16(59).S16(0).S16(39)); // triangle
    WmfRecord(records, 0x02fa, Bytes().U16(0).S16(3).S16(0).U32(0)); // black pen, 3 wide: object 4
    WmfRecord(records, 0x012d, Bytes().U16(4));
    // MoveTo, LineTo and TextOut take y before x.
    WmfRecord(records, 0x0214, Bytes().S16(5).S16(0));  // move to (0, 5)
    WmfRecord(records, 0x0213, Bytes().S16(5).S16(99)); // line to (99, 5)
    WmfRecord(records, 0x0209, Bytes().U32(0));         // black text
    WmfRecord(records, 0x0102, Bytes().U16(1));         // transparent background
    WmfRecord(records, 0x0521, Bytes().U16(2).Raw({'W', 'W'}).S16(34).S16(20)); // "WW" at (20, 34)
    // The bitmap stretched onto (70, 45)-(90, 55).
    WmfRecord(records, 0x0f43,
              Bytes()
                  .U32(0x00cc0020)
                  .U16(0)
                  .S16(2)
                  .S16(2)
                  .S16(0)
                  .S16(0)
                  .S16(10)
                  .S16(20)
                  .S16(45)
                  .S16(70)
                  .Raw(TestDib()));
    WmfRecord(records, 0x0000, Bytes());

    Bytes file;
    file.U32(0x9ac6cdd7).U16(0).S16(0).S16(0).S16(100).S16(60).U16(96).U32(0).U16(0);
    // Standard header: in memory, 9 words, version 0x300; the size in words is the 18 header bytes
    // plus the records, halved; 5 objects match slots 0 to 4.
    file.U16(1)
        .U16(9)
        .U16(0x300)
        .U32(static_cast<std::uint32_t>((18 + records.Size()) / 2))
        .U16(5)
        .U32(64)
        .U16(0);
    file.Raw(records.Data());
    return file.Data();
}

std::vector<std::uint8_t> MakeTestEmf() {
    Bytes records;
    EmfRecord(records, 39, Bytes().U32(1).U32(0).U32(0x0000ff).U32(0)); // red brush: handle 1
    EmfRecord(records, 37, Bytes().U32(1));
    EmfRecord(records, 37, Bytes().U32(0x80000008));                    // the stock null pen
    EmfRecord(records, 43, Bytes().S32(10).S32(10).S32(50).S32(30));    // rectangle
    EmfRecord(records, 39, Bytes().U32(2).U32(0).U32(0xff0000).U32(0)); // blue brush: handle 2
    EmfRecord(records, 37, Bytes().U32(2));
    EmfRecord(records, 42, Bytes().S32(60).S32(10).S32(90).S32(40));    // ellipse
    EmfRecord(records, 39, Bytes().U32(3).U32(0).U32(0x00ff00).U32(0)); // green brush: handle 3
    EmfRecord(records, 37, Bytes().U32(3));
    // Polygon16 (86): empty bounds, count 3, then the same 16-bit points as the WMF triangle.
    EmfRecord(
        records, 86,
        Bytes().S32(0).S32(0).S32(0).S32(0).U32(3).S16(0).S16(59).S16(20).S16(59).S16(0).S16(39));
    EmfRecord(records, 38, Bytes().U32(4).U32(0).S32(3).S32(0).U32(0)); // black pen, 3 wide
    EmfRecord(records, 37, Bytes().U32(4));
    // Move to (0, 5), line to (99, 5), then black text and a transparent background; unlike WMF, x
    // comes first.
    EmfRecord(records, 27, Bytes().S32(0).S32(5));
    EmfRecord(records, 54, Bytes().S32(99).S32(5));
    EmfRecord(records, 24, Bytes().U32(0));
    EmfRecord(records, 18, Bytes().U32(1));
    // Text "WW" at (20, 34): bounds, mode, scales, then the text block;
    // the string sits 76 bytes into the record.
    EmfRecord(records, 84,
              Bytes()
                  .S32(0)
                  .S32(0)
                  .S32(0)
                  .S32(0)
                  .U32(1)
                  .U32(0)
                  .U32(0)
                  .S32(20)
                  .S32(34)
                  .U32(2)
                  .U32(76)
                  .U32(0)
                  .S32(0)
                  .S32(0)
                  .S32(0)
                  .S32(0)
                  .U32(0)
                  .U16('W')
                  .U16('W'));
    // The bitmap stretched onto (70, 45)-(90, 55): info at 80, bits at 120.
    const auto dib = TestDib();
    // 80 is the 8-byte record header, 16 of bounds, 24 of destination and source values, 24 of
    // offsets, counts, usage and operation, and 8 of destination size; the 40-byte info header
    // then puts the bits at 120.
    EmfRecord(records, 81,
              Bytes()
                  .S32(0)
                  .S32(0)
                  .S32(0)
                  .S32(0)
                  .S32(70)
                  .S32(45)
                  .S32(0)
                  .S32(0)
                  .S32(2)
                  .S32(2)
                  .U32(80)
                  .U32(40)
                  .U32(120)
                  .U32(16)
                  .U32(0)
                  .U32(0x00cc0020)
                  .S32(20)
                  .S32(10)
                  .Raw(dib));
    // End of file with no palette; its last value repeats this record's own size, 8 + 12 = 20.
    EmfRecord(records, 14, Bytes().U32(0).U32(0).U32(20));

    // 100 × 60 pixels at 96 dots per inch on a 960 × 960 pixel, 254 × 254 mm device.
    Bytes header;
    // Bounds in pixels, frame in hundredths of a millimetre: 100 px at 96 dpi is 26.46 mm, giving
    // 2646, and 60 px gives 1588.
    header.U32(1).U32(88).S32(0).S32(0).S32(99).S32(59).S32(0).S32(0).S32(2646).S32(1588);
    header.U32(0x464d4520)
        .U32(0x10000)
        .U32(static_cast<std::uint32_t>(88 + records.Size()))
        .U32(19);
    // Five handles, no description or palette, then the reference device in pixels and
    // millimetres, bringing the header to its stated 88 bytes.
    header.U16(5).U16(0).U32(0).U32(0).U32(0).S32(960).S32(960).S32(254).S32(254);
    header.Raw(records.Data());
    return header.Data();
}

std::vector<std::uint8_t> MakeTruncatedAnimatedCursor() {
    std::vector<std::uint8_t> file;
    const auto text = [&](const char* fourcc) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<std::uint8_t>(fourcc[i]));
        }
    };
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    // 138 covers ACON (4), the anih chunk (8 + 36) and the LIST chunk (8 + 82).
    text("RIFF");
    u32(138); // the size of the whole animation
    text("ACON");
    // The animation header: its size, then frames, steps, 0, 0, bits,
    // planes, rate and flags.
    text("anih");
    u32(36);
    for (std::uint32_t v : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 10u, 1u}) {
        u32(v);
    }
    text("LIST");
    // 82 is the fram tag (4) plus the icon chunk header (8) and its claimed 70 bytes.
    u32(82);
    text("fram");
    text("icon");
    u32(70);
    // The icon's directory, cut off in its first entry.
    for (std::uint8_t b : {0, 0, 2, 0, 1, 0, 1, 1, 0, 0, 0}) {
        file.push_back(b);
    }
    return file;
}

} // namespace imagingtest
