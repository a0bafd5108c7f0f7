#pragma once

// What a new listing of the same place keeps of the grid: the selected and
// the focused entries by path, how far the grid was scrolled, and a rename
// under way with what was typed so far.

#include <string>
#include <vector>

namespace widgets {

struct FileListKeptView {
    std::vector<std::string> selected;
    std::string focused;
    int scroll = 0;
    std::string renaming;   // the path of the entry being renamed, or empty
    std::string renameText; // UTF-8
    int renameCursor = 0;
};

} // namespace widgets
