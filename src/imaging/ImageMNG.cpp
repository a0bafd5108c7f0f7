/*
 * Decodes the first frame of an MNG stream into a 24-bit CxImage, adding an alpha plane only when
 * some pixel is not fully opaque. Decode checks the signature, then starts libmng with a Session
 * as its user data. The callbacks feed bytes from the input span, size an RGBA canvas when the
 * header arrives, hand out canvas rows, and record refreshes and error text. They also keep a
 * clock that moves only when the decoder asks for a timer. Once mng_readdisplay returns, Decode
 * checks the Session flags and copies the canvas into the image, flipping rows to bottom-up and
 * RGBA to BGR. HandleCloser releases the handle on every return path.
 */
#include "imaging/ImageMNG.h"

#include "imaging/ImageCodecs.h"

#include <libmng.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Compared with the first eight input bytes before any libmng state exists, so other data fails at
// once.
constexpr std::array<std::uint8_t, 8> kSignature = {0x8a, 'M', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// What the callbacks share: the input, the canvas (RGBA rows top-down) and
// what happened.
struct Session {
    std::span<const std::uint8_t> data;
    // Read offset into data, advanced only by ReadData; clamping there keeps it at most
    // data.size().
    std::size_t pos = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Holds width * height * 4 bytes, sized in ProcessHeader; it stays empty when no header was
    // accepted.
    std::vector<std::uint8_t> canvas;
    // Set by Refresh. If it is still false after reading, Decode treats the picture as never
    // drawn.
    bool refreshed = false;
    // Set when the header's size is refused, so that Decode can report that cause before any
    // library error text.
    bool tooLarge = false;
    // Keeps only the first message the decoder reports.
    std::string error;
    // Simulated milliseconds, starting at 0.
    std::uint32_t ticks = 0;
};

// Recovers the Session that Decode passed to mng_initialize; the reference is only usable while
// that Decode call runs.
Session& Of(mng_handle h) {
    return *static_cast<Session*>(mng_get_userdata(h));
}

mng_ptr MNG_DECL Alloc(mng_size_t len) {
    return std::calloc(1, len); // the library expects zeroed memory
}

void MNG_DECL Free(mng_ptr p, mng_size_t) {
    std::free(p);
}

// The whole input is already in memory, so opening and closing the stream need no work.
mng_bool MNG_DECL OpenStream(mng_handle) {
    return MNG_TRUE;
}

mng_bool MNG_DECL CloseStream(mng_handle) {
    return MNG_TRUE;
}

// Copies up to len bytes from pos. At the end of the input it reports 0 bytes read but still
// returns true. Example: a 100-byte input with pos 96 and len 8 gives n = 4 and leaves pos at 100.
mng_bool MNG_DECL ReadData(mng_handle h, mng_ptr buf, mng_uint32 len, mng_uint32p read) {
    Session& s = Of(h);
    const std::size_t n = std::min<std::size_t>(len, s.data.size() - s.pos);
    std::memcpy(buf, s.data.data() + s.pos, n);
    s.pos += n;
    *read = static_cast<mng_uint32>(n);
    return MNG_TRUE;
}

// Returning false here aborts the read. The check assumes 32 bits per pixel to match the canvas,
// and the zero fill leaves unpainted pixels at alpha 0.
mng_bool MNG_DECL ProcessHeader(mng_handle h, mng_uint32 width, mng_uint32 height) {
    Session& s = Of(h);
    if (!CxImage::CheckDimensions(width, height, 32)) {
        s.tooLarge = true;
        return MNG_FALSE;
    }
    s.width = width;
    s.height = height;
    s.canvas.assign(std::size_t{width} * height * 4, 0);
    // Asks for 8-bit RGBA, the 4-byte layout that CanvasLine and Decode index by.
    return mng_set_canvasstyle(h, MNG_CANVAS_RGBA8) == MNG_NOERROR ? MNG_TRUE : MNG_FALSE;
}

mng_ptr MNG_DECL CanvasLine(mng_handle h, mng_uint32 line) {
    Session& s = Of(h);
    if (line >= s.height) {
        return nullptr;
    }
    return s.canvas.data() + std::size_t{line} * s.width * 4;
}

// Only the fact of a refresh matters; the rectangle is ignored.
mng_bool MNG_DECL Refresh(mng_handle h, mng_uint32, mng_uint32, mng_uint32, mng_uint32) {
    Of(h).refreshed = true;
    return MNG_TRUE;
}

mng_uint32 MNG_DECL TickCount(mng_handle h) {
    // Time only moves when the decoder asks to wait, so nothing sleeps.
    return Of(h).ticks;
}

// Moves the clock forward by the requested delay at once, so the wait already counts as elapsed
// when TickCount is next read.
mng_bool MNG_DECL SetTimer(mng_handle h, mng_uint32 msecs) {
    Of(h).ticks += msecs;
    return MNG_TRUE;
}

// Keeps the first non-null message and returns false.
mng_bool MNG_DECL OnError(mng_handle h, mng_int32, mng_int8, mng_chunkid, mng_uint32, mng_int32,
                          mng_int32, mng_pchar text) {
    Session& s = Of(h);
    if (s.error.empty() && text) {
        s.error = text;
    }
    return MNG_FALSE;
}

using imaging::Fail;

// Owns the decoder handle. Its destructor runs mng_cleanup on every exit from Decode, early
// failures included, and skips a null handle.
struct HandleCloser {
    mng_handle handle;
    ~HandleCloser() {
        if (handle) {
            mng_cleanup(&handle);
        }
    }
};

} // namespace

bool CxImageMNG::Decode(std::span<const std::uint8_t> data, CxImage& image) {
    if (data.size() < kSignature.size() ||
        std::memcmp(data.data(), kSignature.data(), kSignature.size()) != 0) {
        return Fail(image, "MNG: not an MNG file");
    }
    Session s;
    s.data = data;
    // The Session is declared before h, so it is destroyed after the handle that points to it.
    HandleCloser h{mng_initialize(&s, Alloc, Free, MNG_NULL)};
    if (!h.handle) {
        return Fail(image, "MNG: cannot start the decoder");
    }
    // Every callback must register, or decoding stops before any data is read.
    if (mng_setcb_openstream(h.handle, OpenStream) != MNG_NOERROR ||
        mng_setcb_closestream(h.handle, CloseStream) != MNG_NOERROR ||
        mng_setcb_readdata(h.handle, ReadData) != MNG_NOERROR ||
        mng_setcb_processheader(h.handle, ProcessHeader) != MNG_NOERROR ||
        mng_setcb_getcanvasline(h.handle, CanvasLine) != MNG_NOERROR ||
        mng_setcb_refresh(h.handle, Refresh) != MNG_NOERROR ||
        mng_setcb_gettickcount(h.handle, TickCount) != MNG_NOERROR ||
        mng_setcb_settimer(h.handle, SetTimer) != MNG_NOERROR ||
        mng_setcb_errorproc(h.handle, OnError) != MNG_NOERROR) {
        return Fail(image, "MNG: cannot start the decoder");
    }
    // Reading stops at the first frame's delay (the decoder asks for a
    // timer) or at the end of a still picture.
    const mng_retcode rc = mng_readdisplay(h.handle);
    // Checked before rc because a refused header also makes the read fail.
    if (s.tooLarge) {
        return Fail(image, "MNG: dimensions too large");
    }
    // Success needs an accepted return code, at least one refresh and a canvas; otherwise the
    // first error text is used when there is one.
    if ((rc != MNG_NOERROR && rc != MNG_NEEDTIMERWAIT) || !s.refreshed || s.canvas.empty()) {
        return Fail(image, "MNG: " + (s.error.empty() ? std::string("cannot decode the picture")
                                                      : s.error));
    }
    CxImage out;
    if (!out.Create(s.width, s.height, 24, imaging::kFormatMng)) {
        return Fail(image, out.GetLastError());
    }
    bool translucent = false;
    // Scans the alpha bytes at offsets 3, 7, 11 and so on; a fully opaque picture gets no alpha
    // plane.
    for (std::size_t i = 3; i < s.canvas.size(); i += 4) {
        translucent = translucent || s.canvas[i] != 255;
    }
    if (translucent) {
        out.AlphaCreate();
    }
    for (std::uint32_t row = 0; row < s.height; ++row) {
        // The canvas is top-down and CxImage rows run bottom-up, so with height 4, canvas row 0
        // lands in row 3.
        const std::uint32_t y = s.height - 1 - row;
        const std::uint8_t* src = s.canvas.data() + std::size_t{row} * s.width * 4;
        std::uint8_t* dst = out.GetBits(y);
        for (std::uint32_t x = 0; x < s.width; ++x) {
            // Reorders RGBA source bytes into the BGR byte order of the 24-bit rows.
            dst[x * 3] = src[x * 4 + 2];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4];
            if (translucent) {
                out.AlphaSet(x, y, src[x * 4 + 3]);
            }
        }
    }
    image = std::move(out);
    return true;
}
