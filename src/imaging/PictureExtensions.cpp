/*
 * Maps file names to image format codes through a fixed table of lower-case extensions.
 * ExtensionOf cuts the extension from the last path part of the name, and the lookups compare it
 * with the table entries in order.
 */
#include "imaging/PictureExtensions.h"

#include "imaging/ImageFormats.h"
#include "platform/TextCase.h"

#include <string>

namespace imaging {

namespace {

// Several extensions share one format: wmf and emf both go to the metafile decoder, and every
// camera raw type goes to kFormatRaw.
constexpr PictureExtension kExtensions[] = {
    {"bmp", kFormatBmp},
    {"dib", kFormatBmp},
    {"jpg", kFormatJpg},
    {"jpeg", kFormatJpg},
    {"jpe", kFormatJpg},
    {"jfif", kFormatJpg},
    {"gif", kFormatGif},
    {"png", kFormatPng},
    {"ico", kFormatIco},
    {"cur", kFormatIco},
    {"tif", kFormatTif},
    {"tiff", kFormatTif},
    {"tga", kFormatTga},
    {"targa", kFormatTga},
    {"pcx", kFormatPcx},
    {"wbmp", kFormatWbmp},
    {"wmf", kFormatWmf},
    {"emf", kFormatWmf},
    {"jp2", kFormatJp2},
    {"j2k", kFormatJpc},
    {"jpc", kFormatJpc},
    {"j2c", kFormatJpc},
    {"pgx", kFormatPgx},
    {"pnm", kFormatPnm},
    {"pbm", kFormatPnm},
    {"pgm", kFormatPnm},
    {"ppm", kFormatPnm},
    {"ras", kFormatRas},
    {"mng", kFormatMng},
    {"ska", kFormatSka},
    // Camera raw, as far as the raw decoder reads them.
    {"nef", kFormatRaw},
    {"nrw", kFormatRaw},
    {"cr2", kFormatRaw},
    {"cr3", kFormatRaw},
    {"crw", kFormatRaw},
    {"arw", kFormatRaw},
    {"srf", kFormatRaw},
    {"sr2", kFormatRaw},
    {"dng", kFormatRaw},
    {"orf", kFormatRaw},
    {"raf", kFormatRaw},
    {"rw2", kFormatRaw},
    {"rwl", kFormatRaw},
    {"pef", kFormatRaw},
    {"srw", kFormatRaw},
    {"mrw", kFormatRaw},
    {"kdc", kFormatRaw},
    {"dcr", kFormatRaw},
    {"erf", kFormatRaw},
    {"mef", kFormatRaw},
    {"mos", kFormatRaw},
    {"3fr", kFormatRaw},
    {"iiq", kFormatRaw},
    {"x3f", kFormatRaw},
};

// The lower-cased text after the last dot of the file name part; empty
// when the name has no dot.
std::string ExtensionOf(std::string_view name) {
    // Only '/' ends a directory part, so a dot in a folder name is never taken: "dir.v2/README"
    // gives an empty extension, and "dir.v2/Photo.JPG" gives "jpg".
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    // A name ending in a dot gives an empty extension, which matches no entry.
    name.remove_prefix(dot + 1);
    return platform::LowerCase(std::string(name));
}

} // namespace

std::span<const PictureExtension> PictureExtensions() {
    return kExtensions;
}

int PictureFormatOfExtension(std::string_view name) {
    const std::string ext = ExtensionOf(name);
    // A linear scan in which the first matching entry wins. An empty or unknown extension falls
    // through to kFormatUnknown.
    for (const PictureExtension& e : kExtensions) {
        if (e.extension == ext) {
            return e.type;
        }
    }
    return kFormatUnknown;
}

bool IsPictureExtension(std::string_view name) {
    return PictureFormatOfExtension(name) != kFormatUnknown;
}

} // namespace imaging
