#pragma once

// What a new listing of the same place keeps of the grid: the selected and
// the focused entries by path, and how far the grid was scrolled.

#include <string>
#include <vector>

namespace widgets {

struct FileListKeptView {
    std::vector<std::string> selected;
    std::string focused;
    int scroll = 0;
};

} // namespace widgets
