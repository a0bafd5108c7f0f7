#pragma once

// Saving an edited picture: the encoder chosen by the target's extension,
// JPEG at quality 90 and TIFF with LZW, the source file's metadata carried
// over with the software tag set to the program's name, and a write that
// never leaves a half-written file under the target's name (a new file
// beside it takes the name only when it is complete and on disk). Plain
// C++; any one thread.

#include "imaging/Image.h"

#include <string>

namespace viewer {

enum class SaveError {
    None,
    NoEncoder, // no encoder lists the target's extension
    ReadOnly,  // the target file (or its folder) may not be written
    EncodeFailed,
    WriteFailed, // creating, writing or naming the new file failed (a full disk)
};

struct SaveResult {
    SaveError error = SaveError::None;
    int errorNumber = 0; // errno of the call that failed, when one did
    bool metadataKept = false;
    explicit operator bool() const { return error == SaveError::None; }
};

inline constexpr float kSaveJpegQuality = 90.0f;

// The image format whose encoder lists the path's extension (taken from
// the last "." on, as "*.EXT"): BMP, JPEG, GIF, TIFF or PNG; 0 for none.
int SaveFormatFor(const std::string& path);

// Writes `picture` to `target`, replacing a file there (keeping its
// permissions). The metadata of `source` (the file the picture came from,
// read before anything is written; none when it cannot be read) goes into
// the new file with the software tag set to `software`; width, height and
// orientation stay as the source had them.
SaveResult SavePicture(const CxImage& picture, const std::string& source, const std::string& target,
                       const std::string& software);

} // namespace viewer
