#pragma once

// The folder half of a path, as batch naming puts a new name into it. Any thread.

#include <string>

namespace batch {

// "/p/a.jpg" gives "/p/" (with its slash); a bare name gives "".
inline std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace batch
