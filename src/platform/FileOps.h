#pragma once

// Moving and trashing files and folders (a file is copied with
// CopyFileAtomically, platform/WholeFile.h). Any thread.

#include <string>

namespace platform {

// Renames in place, or across file systems copies (a folder with all it
// holds) and then removes the source. A failed copy removes what it wrote
// and leaves the source as it was. Without `replace` an existing target
// makes the move fail, even one that appears while the move runs.
bool MoveFileOrFolder(const std::string& from, const std::string& to, bool replace);

// Whether two paths name the same file (the same one under another letter
// case on a case-folding file system, or a hard link).
bool IsSameFile(const std::string& a, const std::string& b);

// Whether this process may create and rename entries in the folder.
bool IsFolderWritable(const std::string& folder);

// Moves a file or folder to the desktop's trash: the home trash when it is
// on the same file system, else the volume's own trash folder. False (and
// the file left where it is) when there is no trash to move it to.
bool MoveToTrash(const std::string& path);

// The home trash folder: $XDG_DATA_HOME/Trash.
std::string HomeTrashDirectory();

} // namespace platform
