#pragma once

// What the viewer asks of the main window. The main frame fills these in
// when it creates the viewer; the viewer never sees the frame itself.

#include "files/objects/FileObject.h"

#include <functional>
#include <string>
#include <vector>

namespace viewer {

struct ViewerHost {
    // The listing the browser shows, in its order.
    std::function<std::vector<CFileObjectPtr>()> listing;
    // The main window's title (string 139 with the file name).
    std::function<void(const std::string& title)> setTitle;
    // The main window's own step back to the browser, selecting `file`.
    std::function<void(const CFileObjectPtr& file)> returnToBrowser;
    std::function<void()> toggleFullScreen;
    std::function<bool()> isFullScreen;
};

} // namespace viewer
