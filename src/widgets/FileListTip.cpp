/*
 * Builds the markup of an image entry's tooltip and reads back its clicked links. FileTipText
 * escapes each text value, formats the size and the album links, and fills kFileTip's placeholders
 * in order through Fill. The links it writes carry "_FOLDER_" plus the folder, or "_ALBUM_" plus
 * an id. ParseTipLink turns such a message back into a TipLink, which CFileListModel::OnTipLink
 * acts on.
 */
#include "widgets/FileListTip.h"

#include "files/objects/FileObject.h"
#include "platform/HtmlText.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace widgets {
namespace {

// The tooltip's markup; each %s and %d is filled in order.
constexpr char kFileTip[] =
    "<table>\t\t\t\t\t   <tr><td Colspan=2><ul><b>File Info</b></ul></td></tr>\t\t\t\t\t"
    "<tr><td>File Name:</td><td>%s</td></tr>\t\t\t\t\t"
    "<tr><td>Location:</td><td><a msg='_FOLDER_%s'>%s</a></td></tr>\t\t\t\t\t"
    "<tr><td>Size:</td><td>%s</td></tr>\t\t\t\t\t"
    "<tr><td Colspan=2><br><ul><b>Database Info</b></ul></td></tr>\t\t\t\t\t"
    "<tr><td>Title:</td><td>%s</td></tr>\t\t\t\t\t"
    "<tr><td>Description:</td><td>%s</td></tr>\t\t\t\t\t"
    "<tr><td>Comments:</td><td>%s</td></tr>\t\t\t\t\t"
    "<tr><td>Date Taken:</td><td>%s</td></tr>\t\t\t\t\t"
    "<tr><td>Width:</td><td>%d</td></tr>\t\t\t\t\t"
    "<tr><td>Height:</td><td>%d</td></tr>\t\t\t\t\t"
    "</table>\t\t\t\t\t<br=2><ul><b>Published Albums</b></ul><br>%s\t\t\t\t\t"
    "<br=2><ul><b>UnPublished Albums</b></ul><br>%s";

// These are shared by the link writers below and ParseTipLink, so both sides agree on the
// prefixes.
constexpr char kAlbumPrefix[] = "_ALBUM_";
constexpr char kFolderPrefix[] = "_FOLDER_";

std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Fills the template's %s and %d in order.
std::string Fill(std::string_view format, const std::vector<std::string>& values) {
    // A %d also takes a ready-made string. A placeholder with no value left becomes empty, extra
    // values are ignored, and any other % sequence is copied as it is.
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() &&
            (format[i + 1] == 's' || format[i + 1] == 'd')) {
            out += next < values.size() ? values[next++] : std::string();
            ++i;
            continue;
        }
        out.push_back(format[i]);
    }
    return out;
}

} // namespace

std::string FormatByteSize(std::uint64_t size) {
    char text[64];
    if (size < 1024) {
        // For example, 1536 gives unit 1024 and hundredths 150, so "1.50 KB"; 12288 gives 1200, so
        // "12.0 KB"; 125952 gives 12300, so "123 KB".
        std::snprintf(text, sizeof text, "%" PRIu64 " bytes", size);
        return text;
    }
    static const char* const kUnits[] = {"KB", "MB", "GB"};
    std::uint64_t unit = 1024;
    int index = 0;
    // The unit stops at GB, so 2048 GB prints as "2048 GB".
    while (index < 2 && size >= unit * 1024) {
        unit *= 1024;
        ++index;
    }
    // Whole numbers only, so nothing rounds up: 1023.99 KB stays 1023 KB.
    const unsigned __int128 hundredths = static_cast<unsigned __int128>(size) * 100 / unit;
    if (hundredths < 1000) {
        const auto h = static_cast<unsigned>(hundredths);
        std::snprintf(text, sizeof text, "%u.%02u %s", h / 100, h % 100, kUnits[index]);
    } else if (hundredths < 10000) {
        const auto t = static_cast<unsigned>(hundredths / 10);
        std::snprintf(text, sizeof text, "%u.%u %s", t / 10, t % 10, kUnits[index]);
    } else {
        // Ten whole units or more: the quotient is truncated, not rounded.
        std::snprintf(text, sizeof text, "%" PRIu64 " %s", size / unit, kUnits[index]);
    }
    return text;
}

std::string AlbumLinks(const std::vector<AlbumRef>& albums) {
    if (albums.empty()) {
        return "None";
    }
    std::string out;
    for (const AlbumRef& album : albums) {
        if (!out.empty()) {
            out += ", ";
        }
        // The id is written in decimal for ParseTipLink to read back; only the title is escaped.
        out += "<a msg='" + std::string(kAlbumPrefix) + std::to_string(album.id) + "'>" +
               platform::EscapeHtml(album.title) + "</a>";
    }
    return out;
}

std::string FileTipText(const CFileObject& object, const std::vector<AlbumRef>& published,
                        const std::vector<AlbumRef>& unpublished) {
    // The folder is used twice in the template: once as the link's message and once as its visible
    // text.
    const std::string folder = ParentFolder(object.GetFullPath());
    // An unknown width or height (not read yet) shows as nothing rather than -1.
    const auto dimension = [](std::int32_t value) {
        return value > 0 ? std::to_string(value) : std::string();
    };
    return Fill(kFileTip,
                {platform::EscapeHtml(object.GetFileName()), platform::EscapeHtml(folder),
                 platform::EscapeHtml(folder), FormatByteSize(object.GetSize()),
                 platform::EscapeHtml(object.title), platform::EscapeHtml(object.description),
                 platform::EscapeHtml(object.usercomment), platform::EscapeHtml(object.datetaken),
                 dimension(object.width), dimension(object.height), AlbumLinks(published),
                 AlbumLinks(unpublished)});
}

TipLink ParseTipLink(const std::string& message) {
    TipLink link;
    // The album prefix may stand anywhere in the message and is cut out. strtol then reads the
    // digits that follow: "_ALBUM_7" gives 7. Text that is not a number, or is out of range,
    // leaves the kind None, and a folder is never tried.
    const auto album = message.find(kAlbumPrefix);
    if (album != std::string::npos) {
        std::string rest = message;
        rest.erase(album, sizeof kAlbumPrefix - 1);
        char* end = nullptr;
        const long id = std::strtol(rest.c_str(), &end, 10);
        if (end != rest.c_str() && id >= 0 && id <= INT32_MAX) {
            link.kind = TipLink::Album;
            link.albumId = static_cast<std::int32_t>(id);
        }
        return link;
    }
    // The folder prefix is removed if it is present. Any non-empty text that remains is taken as a
    // folder path, even with no prefix.
    std::string rest = message;
    const auto folder = rest.find(kFolderPrefix);
    if (folder != std::string::npos) {
        rest.erase(folder, sizeof kFolderPrefix - 1);
    }
    if (!rest.empty()) {
        link.kind = TipLink::Folder;
        link.folder = rest;
    }
    return link;
}

} // namespace widgets
