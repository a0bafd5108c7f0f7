/*
 * Saves an edited picture to a path whose extension picks the encoder. It refuses read-only
 * targets and folders before encoding. Encoding works on a copy of the picture adjusted for the
 * format. The source file's metadata is carried into the encoded bytes, which are then written
 * through an atomic replace that keeps an existing file's permission bits.
 */
#include "viewer/PictureSaver.h"

#include "files/properties/ImageProperties.h"
#include "imaging/ImageFormats.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace viewer {
namespace {

// The encoders the program offers and the extensions each lists.
struct Encoder {
    int format;
    std::string_view extensions;
};

// Extensions are uppercase, which is why SaveFormatFor uppercases the pattern; the first encoder
// listing it wins.
constexpr Encoder kEncoders[] = {
    {imaging::kFormatBmp, "*.BMP;*.DIB;*.RLE"},
    {imaging::kFormatJpg, "*.JPG;*.JPEG;*.JPE;*.JFIF"},
    {imaging::kFormatGif, "*.GIF"},
    {imaging::kFormatTif, "*.TIF;*.TIFF"},
    {imaging::kFormatPng, "*.PNG"},
};

// Exact match against each ';'-separated item: "*.JPEG" fails on "*.JPG" and matches the next
// item.
bool ListsExtension(std::string_view list, std::string_view pattern) {
    while (!list.empty()) {
        // With no ';' left, find returns npos, and the min turns that into the rest of the list.
        const std::size_t end = std::min(list.find(';'), list.size());
        if (list.substr(0, end) == pattern) {
            return true;
        }
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

// "photo.jpg" gives ".", "/photo.jpg" gives "/", and "/a/b.jpg" gives "/a".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The bytes of the picture in the target's format.
bool EncodePicture(const CxImage& picture, int format, std::vector<std::uint8_t>& bytes) {
    // Works on a copy, so the caller's picture keeps its selection, alpha and depth.
    CxImage out(picture);
    out.DeleteSelection();
    // JPEG gets the program's quality and loses alpha, which it cannot store.
    if (format == imaging::kFormatJpg) {
        out.SetJpegQuality(kSaveJpegQuality);
        out.AlphaDelete();
    }
    // Colour palette pictures go to 24 bits except for GIF, which needs a palette; greyscale stays
    // as it is.
    if (format != imaging::kFormatGif && out.GetBpp() < 24 && !out.IsGrayScale() &&
        !out.IncreaseBpp(24)) {
        return false;
    }
    return out.Encode(bytes, format);
}

} // namespace

int SaveFormatFor(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, as in "/a.b/c", so there is no
    // extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return imaging::kFormatUnknown;
    }
    // "/x/photo.jpeg" gives "*.JPEG".
    std::string pattern(1, '*');
    for (std::size_t i = dot; i < path.size(); ++i) {
        pattern.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(path[i]))));
    }
    for (const Encoder& encoder : kEncoders) {
        if (ListsExtension(encoder.extensions, pattern)) {
            return encoder.format;
        }
    }
    return imaging::kFormatUnknown;
}

SaveResult SavePicture(const CxImage& picture, const std::string& source, const std::string& target,
                       const std::string& software) {
    SaveResult result;
    const int format = SaveFormatFor(target);
    if (format == imaging::kFormatUnknown) {
        result.error = SaveError::NoEncoder;
        return result;
    }
    // A read-only file is not replaced behind the user's back, though its
    // folder would let a new file take its name.
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    // (Its mode counts even for a user whom access() lets write anything.)
    const bool fileReadOnly =
        replacing && ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0);
    if (fileReadOnly || ::access(FolderOf(target).c_str(), W_OK | X_OK) != 0) {
        result.error = SaveError::ReadOnly;
        // For the folder case, errno comes from the failed access call.
        result.errorNumber = fileReadOnly ? EACCES : errno;
        return result;
    }
    ImageMetadata metadata;
    // Metadata is read before anything is written, as the target may be the source file itself.
    const bool haveMetadata = !source.empty() && metadata.ReadFile(source);
    std::vector<std::uint8_t> bytes;
    if (!picture.IsValid() || !EncodePicture(picture, format, bytes)) {
        result.error = SaveError::EncodeFailed;
        return result;
    }
    if (haveMetadata) {
        CImageProperties(metadata).SetSoftware(software);
        // A format without room for the items (BMP, GIF) is saved without them.
        result.metadataKept = metadata.WriteBytes(bytes);
    }
    // Only permission bits are kept. They are set inside the write callback, so the new file has
    // them before it takes the target's name.
    const mode_t mode = replacing ? (existing.st_mode & 07777) : 0;
    const platform::FileResult written = platform::WriteFileAtomically(
        target, platform::Durability::Synced, platform::Existing::Replace, [&](int fd) {
            if (!platform::WriteAll(fd, bytes)) {
                return false;
            }
            return !replacing || ::fchmod(fd, mode) == 0;
        });
    if (!written) {
        result.error = SaveError::WriteFailed;
        result.errorNumber = written.errorNumber;
    }
    return result;
}

} // namespace viewer
