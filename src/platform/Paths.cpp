/*
 * Builds the program's and the user's standard locations from /proc/self/exe, HOME, the XDG_*
 * variables, TMPDIR and user-dirs.dirs, recomputing each one on every call. Resource lookup tries
 * the program directory first and falls back to an installation's share folder. A few thin stat,
 * mkdir and chdir wrappers and string helpers join and trim paths without touching the disk.
 */
#include "platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so callers never receive "".
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    return value;
}

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    // One byte is held back in the buffer, and readlink adds no terminator, so the result is built
    // from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    return std::string(buffer, static_cast<size_t>(n));
}

// Reads XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs.
std::string UserDirFromConfig(const std::string& key) {
    std::ifstream in(JoinPath(ConfigHome(), "user-dirs.dirs"));
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(in, line)) {
        // The key must start the line; matching the prefix with "=" keeps XDG_DESKTOP_DIR from
        // matching a longer key that merely starts with it.
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.rfind("$HOME", 0) == 0) {
            // For example, with HOME=/home/u the value "$HOME/Pictures" becomes "/home/u" plus
            // "/Pictures", giving "/home/u/Pictures".
            value = HomeDirectory() + value.substr(5);
        }
        // An empty or relative value is refused, so the caller falls back to its default below
        // HOME.
        if (value.empty() || value.front() != '/') {
            return {};
        }
        return value;
    }
    return {};
}

} // namespace

std::string ProgramDirectory() {
    std::string exe = ExecutablePath();
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return exe.substr(0, slash + 1);
}

std::string ResourceDirectoryFor(const std::string& programDirectory) {
    if (programDirectory.empty()) {
        return {};
    }
    // Any one marker beside the executable is enough to treat the program directory as the
    // resource directory.
    for (const char* marker : {"images", "FileTypes", "db.db3"}) {
        if (PathExists(JoinPath(programDirectory, marker))) {
            return programDirectory;
        }
    }
    // <prefix>/bin/ -> <prefix>/share/orvanta/
    std::string dir = programDirectory;
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) {
        return programDirectory;
    }
    // For example, "/usr/bin/" is trimmed to "/usr/bin", the last slash is at index 4, and the
    // result is "/usr/share/orvanta/".
    const std::string shared = dir.substr(0, slash + 1) + "share/orvanta/";
    // If no share folder exists, the program directory is still returned, so the result is "" only
    // when the input was "".
    return IsDirectory(shared) ? shared : programDirectory;
}

std::string ResourceDirectory() {
    return ResourceDirectoryFor(ProgramDirectory());
}

std::string ExecutableBaseName() {
    std::string exe = ExecutablePath();
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string HomeDirectory() {
    return EnvOr("HOME", "/");
}

std::string DataHome() {
    return EnvOr("XDG_DATA_HOME", JoinPath(HomeDirectory(), ".local/share"));
}

std::string ConfigHome() {
    return EnvOr("XDG_CONFIG_HOME", JoinPath(HomeDirectory(), ".config"));
}

std::string CacheHome() {
    return EnvOr("XDG_CACHE_HOME", JoinPath(HomeDirectory(), ".cache"));
}

std::string AppDataDirectory() {
    return JoinPath(DataHome(), "Orvanta");
}

std::string ConfigDirectory() {
    return JoinPath(ConfigHome(), "Orvanta");
}

std::string TempDirectory() {
    std::string dir = EnvOr("TMPDIR", "/tmp");
    // EnvOr never returns an empty string, so back() is always valid here.
    if (dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

std::string PicturesDirectory() {
    std::string dir = UserDirFromConfig("XDG_PICTURES_DIR");
    return dir.empty() ? JoinPath(HomeDirectory(), "Pictures") : dir;
}

std::string DesktopDirectory() {
    std::string dir = UserDirFromConfig("XDG_DESKTOP_DIR");
    return dir.empty() ? JoinPath(HomeDirectory(), "Desktop") : dir;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& path) {
    // An existing directory counts as success; an existing file of the same name does not.
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(path));
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    // Starting at index 1 skips the root slash. For "/a/b/c" the loop makes "/a" and "/a/b", and
    // the final call makes "/a/b/c".
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        std::string level = path.substr(0, pos);
        if (!IsDirectory(level) && !CreateDirectory(level)) {
            return false;
        }
    }
    return CreateDirectory(path);
}

bool SetWorkingDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    // This keeps a trailing slash from doubling: "/tmp/" and "x" give "/tmp/x".
    if (dir.back() == '/') {
        return dir + name;
    }
    return dir + "/" + name;
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string LastPathComponent(const std::string& path) {
    const std::string trimmed = WithoutTrailingSlash(path);
    const size_t slash = trimmed.rfind('/');
    // For "/" the trimmed path stays "/" and the slash is at 0, so the result is "".
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

} // namespace platform
