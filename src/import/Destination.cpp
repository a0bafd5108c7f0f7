/*
 * Turns a folder path typed into the picker into an absolute folder without a trailing slash,
 * makes the folder when only its parent exists, and gives back the error text to show when the
 * folder cannot be used or written to.
 */
#include "import/Destination.h"

#include "import/AcquireFlow.h"
#include "import/Strings.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace importing {
namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Normalised(const std::string& typed, const std::string& base) {
    std::string path = typed;
    // Only trailing spaces and tabs are cut, so "photos " with base "/home/a" becomes
    // "/home/a/photos"; leading blanks stay.
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) {
        path.pop_back();
    }
    if (!path.empty() && path.front() != '/') {
        // A base of "/" adds no second slash: "x" becomes "/x", not "//x".
        path = (base == "/" ? "" : base) + "/" + path;
    }
    // The size check keeps a lone "/" as the root.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

DestinationCheck PrepareDestination(const std::string& typed, const std::string& base) {
    DestinationCheck check{Normalised(typed, base), {}};
    const std::string& folder = check.folder;
    if (folder.empty()) {
        check.error = FormatText(kFolderNotUsable, typed.c_str());
        return check;
    }
    if (!IsFolder(folder)) {
        const std::size_t slash = folder.rfind('/');
        const std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
        // EEXIST lets a folder made in the meantime count; the last IsFolder rejects a plain file
        // of that name.
        if (!IsFolder(parent) || (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) ||
            !IsFolder(folder)) {
            check.error = FormatText(kFolderNotUsable, folder.c_str());
            return check;
        }
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        check.error = FormatText(kDestinationNotWritable, folder.c_str());
    }
    return check;
}

} // namespace importing
