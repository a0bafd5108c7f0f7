#pragma once

// The external editor of Edit With: which files of a selection it gets and
// how it is started (directly, once per picture, with the picture's path as
// its one argument). Plain C++; any thread.

#include "files/objects/FileObject.h"

#include <string>
#include <vector>

namespace ui {

// An existing regular file the user may execute (a path the editor setting
// can hold; a folder or a plain document cannot be started).
bool IsProgramFile(const std::string& path);

// The pictures of `selection` in its order: folders, drives and files that
// are no picture are left out.
std::vector<std::string> PicturePaths(const CFileObjectRefTable& selection);

// Starts `program` once for each of `pictures`; the number started.
int OpenInEditor(const std::string& program, const std::vector<std::string>& pictures);

} // namespace ui
