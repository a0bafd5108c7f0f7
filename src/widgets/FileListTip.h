#pragma once

// The file list's tooltip text apart from its window: the file's and the
// catalogue's facts in the tooltip's markup (every value escaped, so a
// quote, '<' or '&' in a name or title shows as written), the size as the
// shell writes it, the album links, and what a clicked link means. Plain
// C++, any thread.

#include "catalogue/AlbumInfo.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileObject;

namespace widgets {

// Below 1024 "N bytes"; above, three significant digits (truncated) with
// KB, MB or GB: "1.50 KB", "12.0 KB", "123 KB".
std::string FormatByteSize(std::uint64_t size);

// "<a msg='_ALBUM_7'>Trip</a>, ..." or "None".
std::string AlbumLinks(const std::vector<AlbumRef>& albums);

// The tooltip of an image entry.
std::string FileTipText(const CFileObject& object, const std::vector<AlbumRef>& published,
                        const std::vector<AlbumRef>& unpublished);

struct TipLink {
    enum Kind { None, Album, Folder };
    Kind kind = None;
    std::int32_t albumId = -1;
    std::string folder;
};

// A link's message text (message 1922): "_ALBUM_<id>" or "_FOLDER_<path>".
TipLink ParseTipLink(const std::string& message);

} // namespace widgets
