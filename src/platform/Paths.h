#pragma once

// Where the program and the user's data live. Every path is derived from the
// environment (HOME, XDG_*, TMPDIR) when asked, so tests can point them at
// temporary directories. Safe to call from any thread.

#include <string>

namespace platform {

// Directory of the running executable with a trailing '/', or "" when it is unknown.
std::string ProgramDirectory();

// Where the program's resources (images/, FileTypes/, the template
// catalogue) are: the program directory when they sit beside the
// executable, as in the build tree, else <program directory>/../share/orvanta/
// of an installation. Always ends in '/' unless it is "".
std::string ResourceDirectory();
std::string ResourceDirectoryFor(const std::string& programDirectory);

// Base name of the running executable ("orvanta"), or "" when it is unknown.
std::string ExecutableBaseName();

std::string HomeDirectory();

// $XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_CACHE_HOME, or their defaults below HOME.
std::string DataHome();
std::string ConfigHome();
std::string CacheHome();

// The per-user local application data folder: DataHome() joined with "Orvanta".
std::string AppDataDirectory();

// The configuration folder: ConfigHome() joined with "Orvanta".
std::string ConfigDirectory();

// $TMPDIR (or /tmp), always ending in '/'.
std::string TempDirectory();

// The user's pictures and desktop folders from user-dirs.dirs, falling back
// to ~/Pictures and ~/Desktop.
std::string PicturesDirectory();
std::string DesktopDirectory();

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);

// One level, like the platform's directory creation: fails when the parent is missing.
bool CreateDirectory(const std::string& path);

// Creates every missing level.
bool CreateDirectories(const std::string& path);

bool SetWorkingDirectory(const std::string& path);

// Joins a directory and a name with exactly one '/' between them.
std::string JoinPath(const std::string& dir, const std::string& name);

// The path without trailing '/'; the root "/" stays as it is.
std::string WithoutTrailingSlash(std::string path);

// The last component of a path, a trailing '/' ignored: "/media/card/"
// gives "card"; a path without '/' is its own last component.
std::string LastPathComponent(const std::string& path);

} // namespace platform
