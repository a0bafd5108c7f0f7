#pragma once

// The file-list payload of the clipboard and of drags, in its three forms:
// - "HarbinorFile": the file-drop structure (a 20-byte header whose first
//   32-bit field is 20, the offset of the names, and whose wide-character
//   flag is 1; then each full path in UTF-16 with its terminating zero, then
//   one more zero). Bytes of a path that are no UTF-8 travel as the lone
//   surrogates U+DC80-U+DCFF, so every path comes back byte for byte;
// - "text/uri-list": file URIs with every byte outside the unreserved set
//   percent-encoded (so newlines and '%' in names survive), CR LF after each;
// - "x-special/gnome-copied-files": the desktop file managers' clipboard
//   form, "copy" then the URIs.
// Decoding takes outside data: it never reads past the buffer and drops
// anything that is no absolute local path. Plain C++, any thread.

#include <string>
#include <string_view>
#include <vector>

namespace widgets {

inline constexpr char kHarbinorFileFormat[] = "HarbinorFile";
inline constexpr char kUriListFormat[] = "text/uri-list";
inline constexpr char kGnomeCopiedFilesFormat[] = "x-special/gnome-copied-files";

std::string EncodeFileDrop(const std::vector<std::string>& paths);
std::vector<std::string> DecodeFileDrop(std::string_view bytes);

std::string EncodeUriList(const std::vector<std::string>& paths);
std::vector<std::string> DecodeUriList(std::string_view text);

std::string EncodeGnomeCopiedFiles(const std::vector<std::string>& paths);

// One path as a file URI ("file:///...").
std::string FileUri(const std::string& path);

} // namespace widgets
