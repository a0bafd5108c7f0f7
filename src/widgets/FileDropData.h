#pragma once

// Files and albums as drag data inside the program: the file list's
// payload (FileDropPayload.h) as mime data, what a drop holds, and the
// format of an album dragged within the album tree ("HarbinorAlbum").
// User-interface thread.

#include <string>
#include <vector>

class QMimeData;

namespace widgets {

inline constexpr char kHarbinorAlbumFormat[] = "HarbinorAlbum";

// New mime data with the paths under "HarbinorFile" and text/uri-list; the
// caller owns it (a QDrag or the clipboard takes it over).
QMimeData* MakeFileMimeData(const std::vector<std::string>& paths);
// Whether the data holds the program's own file list.
bool HasProgramFiles(const QMimeData* data);
// Whether the data holds a file list in either format.
bool HasAnyFiles(const QMimeData* data);
// The dropped paths: the program's own list first; text/uri-list only when
// `acceptUriList` (some targets take only the program's own format).
std::vector<std::string> DroppedFiles(const QMimeData* data, bool acceptUriList);

} // namespace widgets
