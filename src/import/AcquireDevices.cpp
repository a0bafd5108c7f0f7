/*
 * Turns mounted volumes into device entries for the acquire wizard, matches a path to one of them,
 * and reads the folder tree below a device. Paths pass through WithoutTrailingSlash before they
 * are stored or compared, because PickDevice and Holds compare them as plain strings. Folder
 * reading goes through ForEachSubfolder, which opens the directory once and hands each visible
 * subfolder name to a callback that can stop it early.
 */
#include "import/AcquireDevices.h"

#include "platform/Paths.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace importing {
namespace {

std::string WithoutTrailingSlash(std::string path) {
    // A lone "/" is kept so the root stays a path; e.g. "/media/cam//" becomes "/media/cam".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string Child(const std::string& folder, const std::string& name) {
    // Avoids "//name" under the root.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Whether `inner` is `outer` or lies below it, path component by component.
bool Holds(const std::string& outer, const std::string& inner) {
    if (outer == "/" || outer == inner) {
        return true;
    }
    // The '/' after the prefix stops "/media/cam" from holding "/media/camera".
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
}

std::string DeviceName(const platform::Volume& volume) {
    const std::string path = WithoutTrailingSlash(volume.mountPoint);
    if (path == "/") {
        return "File System (/)";
    }
    // The last component, then the full path: "/media/CAM" gives "CAM (/media/CAM)". With no '/',
    // rfind's npos plus one wraps to 0 and the whole string is used.
    return path.substr(path.rfind('/') + 1) + " (" + path + ")";
}

struct CloseDir {
    // Closes the directory on every way out, including a callback that stops the walk.
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseDir>;

// Calls `visit` with each visible subfolder's name until it returns false.
void ForEachSubfolder(const std::string& folder, const auto& visit) {
    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') {
            continue; // ".", ".." and hidden entries
        }
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems leave the type unknown, and a link may point at a folder, so stat,
        // which follows links, decides.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            isFolder = ::stat(Child(folder, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isFolder && !visit(name)) {
            return;
        }
    }
}

} // namespace

std::vector<AcquireDevice> AcquireDevices(const std::vector<platform::Volume>& volumes) {
    std::vector<AcquireDevice> devices;
    for (const platform::Volume& volume : volumes) {
        devices.push_back({WithoutTrailingSlash(volume.mountPoint), DeviceName(volume),
                           platform::IsRemovableMount(volume)});
    }
    return devices;
}

int PickDevice(const std::vector<AcquireDevice>& devices, const std::string& devicePath) {
    if (devices.empty()) {
        return -1;
    }
    const std::string wanted = WithoutTrailingSlash(devicePath);
    int holder = -1;
    int inside = -1;
    for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
        const std::string& path = devices[static_cast<std::size_t>(i)].path;
        if (path == wanted) {
            return i;
        }
        // The longest holding path is the deepest mount: for "/media/cam/DCIM" among "/", "/media"
        // and "/media/cam", "/media/cam" wins. Equal lengths keep the earlier entry.
        if (Holds(path, wanted) &&
            (holder < 0 || path.size() > devices[static_cast<std::size_t>(holder)].path.size())) {
            holder = i;
        }
        // The first device lying below the wanted path is kept as the next fallback.
        if (inside < 0 && Holds(wanted, path)) {
            inside = i;
        }
    }
    return holder >= 0 ? holder : (inside >= 0 ? inside : 0);
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
    std::vector<std::string> names;
    ForEachSubfolder(folder, [&](const std::string& name) {
        names.push_back(name);
        return true;
    });
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = platform::LowerCase(a), lb = platform::LowerCase(b);
        // Names equal without case fall back to their bytes, so "Photos" comes before "photos" and
        // the order does not depend on readdir.
        return la != lb ? la < lb : a < b;
    });
    return names;
}

bool HasSubfolder(const std::string& folder) {
    bool found = false;
    ForEachSubfolder(folder, [&](const std::string&) {
        found = true;
        // Returning false stops the walk after the first subfolder.
        return false;
    });
    return found;
}

std::vector<std::string> CameraFolders(const std::string& root) {
    const std::string base = WithoutTrailingSlash(root);
    for (const std::string& name : ListSubfolders(base)) {
        if (!platform::EqualsIgnoringCase(name, "DCIM")) {
            continue;
        }
        // Only the first DCIM name in sorted order is used, since the loop returns from inside.
        const std::string dcim = Child(base, name);
        std::vector<std::string> folders;
        for (const std::string& sub : ListSubfolders(dcim)) {
            folders.push_back(Child(dcim, sub));
        }
        if (folders.empty()) {
            folders.push_back(dcim);
        }
        return folders;
    }
    return {};
}

} // namespace importing
