/*
 * Holds the codec table behind DetectionOrder and FindCodec, and the image object's file entry
 * points built on it. Loading reads the whole file into memory, then Decode tries the requested
 * type first and every other codec in table order. Each attempt decodes into a scratch image, so
 * this one changes only on success. Saving encodes into a byte buffer before anything touches the
 * disk, then writes it atomically and synced. The reduced loaders use a scaled JPEG decode or a
 * raw thumbnail when they can; otherwise they decode fully and resample down.
 */
#include "imaging/Image.h"

#include "imaging/ImageBMP.h"
#include "imaging/ImageCodecs.h"
#include "imaging/ImageGIF.h"
#include "imaging/ImageICO.h"
#include "imaging/ImageJAS.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImageMNG.h"
#include "imaging/ImagePCX.h"
#include "imaging/ImagePGX.h"
#include "imaging/ImagePNG.h"
#include "imaging/ImagePNM.h"
#include "imaging/ImageRAS.h"
#include "imaging/ImageRAW.h"
#include "imaging/ImageSKA.h"
#include "imaging/ImageTGA.h"
#include "imaging/ImageTIF.h"
#include "imaging/ImageWBMP.h"
#include "imaging/ImageWMF.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace imaging {

namespace {

// Detection order.
constexpr CodecEntry kCodecs[] = {
    {kFormatBmp, "BMP", CxImageBMP::Decode, CxImageBMP::Encode},
    {kFormatJpg, "JPEG", CxImageJPG::Decode, CxImageJPG::Encode},
    {kFormatRaw, "RAW", CxImageRAW::Decode, nullptr},
    {kFormatIco, "ICO", CxImageICO::Decode, nullptr},
    {kFormatGif, "GIF", CxImageGIF::Decode, nullptr},
    {kFormatPng, "PNG", CxImagePNG::Decode, CxImagePNG::Encode},
    {kFormatTif, "TIFF", CxImageTIF::Decode, CxImageTIF::Encode},
    {kFormatMng, "MNG", CxImageMNG::Decode, nullptr},
    {kFormatTga, "TGA", CxImageTGA::Decode, nullptr},
    {kFormatPcx, "PCX", CxImagePCX::Decode, nullptr},
    {kFormatWbmp, "WBMP", CxImageWBMP::Decode, nullptr},
    {kFormatWmf, "WMF", CxImageWMF::Decode, nullptr},
    {kFormatJp2, "JP2", CxImageJAS::DecodeJp2, nullptr},
    {kFormatJpc, "JPC", CxImageJAS::DecodeJpc, nullptr},
    {kFormatPgx, "PGX", CxImagePGX::Decode, nullptr},
    {kFormatPnm, "PNM", CxImagePNM::Decode, nullptr},
    {kFormatRas, "RAS", CxImageRAS::Decode, nullptr},
    {kFormatSka, "SKA", CxImageSKA::Decode, CxImageSKA::Encode},
};

} // namespace

std::span<const CodecEntry> DetectionOrder() {
    return kCodecs;
}

// Linear scan where the first entry with the type wins. Types not in the table give null, which
// callers report as "format not supported".
const CodecEntry* FindCodec(int type) {
    for (const CodecEntry& c : kCodecs) {
        if (c.type == type) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace imaging

namespace {

// Reads at most kMaxPictureFileBytes and turns each status into the error text. The system error
// number is shown only when the file cannot be opened.
bool ReadPictureFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    const platform::FileResult read =
        platform::ReadWholeFile(path, imaging::kMaxPictureFileBytes, out);
    switch (read.status) {
    case platform::FileStatus::Ok:
        return true;
    case platform::FileStatus::CannotOpen:
        error = "Decode: cannot open " + path + ": " + std::strerror(read.errorNumber);
        return false;
    case platform::FileStatus::NotAFile:
        error = "Decode: not a file: " + path;
        return false;
    case platform::FileStatus::TooLarge:
        error = "Decode: file too large";
        return false;
    default:
        error = "Decode: cannot read " + path;
        return false;
    }
}

// A saved picture is on disk before it replaces the old file.
bool WritePictureFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                      std::string& error) {
    const platform::FileResult written =
        platform::WriteFileAtomically(path, bytes, platform::Durability::Synced);
    // The result converts to true only on success.
    if (written) {
        return true;
    }
    // Every failure other than CannotCreate is reported as "cannot write".
    const char* step =
        written.status == platform::FileStatus::CannotCreate ? "cannot create " : "cannot write ";
    error = "Encode: " + (step + path) + ": " + std::strerror(written.errorNumber);
    return false;
}

} // namespace

// The codec fills a fresh image, so a failing codec leaves this image's pixels as they were and
// only m_lastError changes.
bool CxImage::DecodeWithType(std::span<const std::uint8_t> data, int type) {
    const imaging::CodecEntry* codec = imaging::FindCodec(type);
    if (!codec) {
        m_lastError = "Decode: format not supported";
        return false;
    }
    CxImage out;
    if (!codec->decode(data, out)) {
        m_lastError = out.GetLastError();
        return false;
    }
    out.SetType(type);
    // Settings chosen by the holder (quality, escape) stay; the rest comes
    // from the file.
    const float quality = m_jpegQuality;
    TakePixels(std::move(out));
    m_xDpi = out.m_xDpi;
    m_yDpi = out.m_yDpi;
    m_alphaMax = out.m_alphaMax;
    m_type = type;
    m_jpegQuality = quality;
    // Clears errors left by earlier failed attempts in Decode's loop.
    m_lastError.clear();
    return true;
}

// Example: type PNG but the bytes are JPEG. PNG fails and its error is kept; the loop skips PNG,
// BMP fails, JPEG succeeds and returns true. If every codec fails, the requested type's error
// wins, then the error of the format the content names, then the generic text.
bool CxImage::Decode(std::span<const std::uint8_t> data, int type) {
    std::string firstError;
    if (type != imaging::kFormatUnknown) {
        if (DecodeWithType(data, type)) {
            return true;
        }
        firstError = m_lastError;
    }
    // Every decoder gets its try, in detection order; when none reads the
    // file, the error is the one of the format its first bytes name, so a
    // picture we recognise but cannot decode says what failed.
    const int named = imaging::FormatFromContent(data);
    std::string namedError;
    for (const imaging::CodecEntry& codec : imaging::DetectionOrder()) {
        // The requested type was already tried above, so it is not decoded twice.
        if (codec.type == type) {
            continue;
        }
        if (DecodeWithType(data, codec.type)) {
            return true;
        }
        if (codec.type == named) {
            namedError = m_lastError;
        }
    }
    if (firstError.empty()) {
        firstError = namedError;
    }
    m_lastError = firstError.empty() ? "Decode: Unknown or wrong format" : firstError;
    return false;
}

// A read failure returns before any codec runs, with the error set by ReadPictureFile.
bool CxImage::LoadFile(const std::string& path, int type) {
    std::vector<std::uint8_t> data;
    if (!ReadPictureFile(path, data, m_lastError)) {
        return false;
    }
    return Decode(data, type);
}

// Read-only formats have a null encoder, so they fail here the same way unknown types do. An image
// that is not valid is refused before any codec is called.
bool CxImage::Encode(std::vector<std::uint8_t>& out, int type) {
    const imaging::CodecEntry* codec = imaging::FindCodec(type);
    if (!codec || !codec->encode) {
        m_lastError = "Encode: format not supported";
        return false;
    }
    if (!IsValid()) {
        m_lastError = "Encode: no picture";
        return false;
    }
    return codec->encode(*this, out, m_lastError);
}

bool CxImage::SaveFile(const std::string& path, int type) {
    std::vector<std::uint8_t> bytes;
    if (!Encode(bytes, type)) {
        return false;
    }
    // Nothing is written unless encoding succeeded in full, so a failed encode leaves any existing
    // file untouched.
    return WritePictureFile(path, bytes, m_lastError);
}

bool CxImage::DecodeReduced(std::span<const std::uint8_t> data, std::uint32_t minWidth,
                            std::uint32_t minHeight, int type) {
    // JPEG is chosen when asked for, or when the type is unknown and the data starts with the JPEG
    // start-of-image marker FF D8 followed by FF.
    const bool jpeg =
        type == imaging::kFormatJpg || (type == imaging::kFormatUnknown && data.size() >= 3 &&
                                        data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff);
    if (jpeg) {
        CxImage out;
        // If the scaled decode fails, control falls through to the general path below.
        if (CxImageJPG::DecodeScaled(data, out, minWidth, minHeight)) {
            const float quality = m_jpegQuality;
            *this = std::move(out);
            m_jpegQuality = quality;
            m_type = imaging::kFormatJpg;
            return true;
        }
    }
    CxImage full;
    full.SetJpegQuality(m_jpegQuality);
    // Camera raw files skip the full demosaic: embedded preview or half size.
    const bool raw = (type == imaging::kFormatRaw ||
                      (type == imaging::kFormatUnknown && CxImageRAW::LooksLikeRaw(data))) &&
                     CxImageRAW::DecodeThumbnail(data, full, minWidth, minHeight);
    // A raw thumbnail that decodes skips the full Decode; otherwise Decode tries every codec as
    // usual.
    if (!raw && !full.Decode(data, type)) {
        m_lastError = full.GetLastError();
        return false;
    }
    full.SetJpegQuality(m_jpegQuality);
    // The smallest proportional size that still covers the request.
    const double scale = std::max(static_cast<double>(minWidth) / full.Width(),
                                  static_cast<double>(minHeight) / full.Height());
    // A scale of 1 or more means the picture is no larger than needed, so it is kept and never
    // enlarged. Example: 4000×3000 with a 800×800 minimum gives scale max(0.2, 0.2667). Width is
    // ceil(1066.67) = 1067 and height is 800; the 1e-9 keeps a product such as 800.0000001 from
    // rounding up to 801. Both minimums zero give 1×1.
    if (scale < 1.0) {
        const auto w = std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>(std::ceil(full.Width() * scale - 1e-9)));
        const auto h = std::max<std::uint32_t>(
            1, static_cast<std::uint32_t>(std::ceil(full.Height() * scale - 1e-9)));
        if (!full.ResampleTo(w, h)) {
            m_lastError = full.GetLastError();
            return false;
        }
    }
    *this = std::move(full);
    return true;
}

// Same read step as LoadFile, then the reduced decode.
bool CxImage::LoadFileReduced(const std::string& path, std::uint32_t minWidth,
                              std::uint32_t minHeight, int type) {
    std::vector<std::uint8_t> data;
    if (!ReadPictureFile(path, data, m_lastError)) {
        return false;
    }
    return DecodeReduced(data, minWidth, minHeight, type);
}
