#pragma once

// The data that files and albums carry when they are dragged or copied
// inside the program and to other programs. A list of files travels as the
// file-drop structure (a 20-byte header whose first field is 20, the offset
// of the names, and whose wide-character flag is 1, then each full path in
// UTF-16 with its terminating zero, then one more zero) under the program's
// own format "HarbinorFile", and as text/uri-list for other programs. An
// album being dragged inside the album tree carries the format
// "HarbinorAlbum". User-interface thread (the mime data); the codec is plain
// C++ and any thread may use it.
//
// File names on Linux are bytes, not always UTF-8: a byte that is no part of
// valid UTF-8 travels as the lone surrogate U+DC00 + byte, and comes back as
// that byte, so every path survives the trip.

#include <string>
#include <vector>

class QMimeData;

namespace widgets {

inline constexpr char kFileFormat[] = "HarbinorFile";
inline constexpr char kAlbumFormat[] = "HarbinorAlbum";
inline constexpr char kUriListFormat[] = "text/uri-list";

// The file-drop structure of `paths`.
std::string EncodeFileDrop(const std::vector<std::string>& paths);
// The paths of a file-drop structure: wide or narrow names, read up to the
// empty name or the end of the data; empty for anything malformed (an
// offset outside the data, a header cut short).
std::vector<std::string> DecodeFileDrop(const std::string& bytes);

// text/uri-list of local files ("file:///a%20b"), one per line, CR LF ended.
std::string EncodeUriList(const std::vector<std::string>& paths);
// The local files of a text/uri-list: comments and other schemes are
// skipped, "file://localhost/" is taken as "file:///".
std::vector<std::string> DecodeUriList(const std::string& text);

// New mime data with the paths under both formats; the caller owns it
// (a QDrag or the clipboard takes it over).
QMimeData* MakeFileMimeData(const std::vector<std::string>& paths);
// Whether the data holds the program's own file list.
bool HasProgramFiles(const QMimeData* data);
// Whether the data holds a file list in either format.
bool HasAnyFiles(const QMimeData* data);
// The dropped paths: the program's own list first; text/uri-list only when
// `acceptUriList` (some targets take only the program's own format).
std::vector<std::string> DroppedFiles(const QMimeData* data, bool acceptUriList);

} // namespace widgets
