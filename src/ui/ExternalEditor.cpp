/*
 * Picks the pictures of a selection and starts the chosen editor program, one detached process per
 * picture.
 */
#include "ui/ExternalEditor.h"

#include "platform/Shell.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ui {

bool IsProgramFile(const std::string& path) {
    struct stat info {};
    // Because stat follows links, a link to a program passes. An empty path is refused before any
    // system call.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> PicturePaths(const CFileObjectRefTable& selection) {
    std::vector<std::string> paths;
    for (const CFileObjectPtr& item : selection) {
        if (item && item->CountsAsPicture()) {
            paths.push_back(item->GetFullPath());
        }
    }
    return paths;
}

int OpenInEditor(const std::string& program, const std::vector<std::string>& pictures) {
    int started = 0;
    for (const std::string& picture : pictures) {
        // A start that fails is not counted, and an empty list starts nothing and returns 0.
        started += platform::StartDetached(program, {picture}) ? 1 : 0;
    }
    return started;
}

} // namespace ui
