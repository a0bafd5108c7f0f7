/*
 * Reads a folder's entries with readdir and each entry's file-system facts with statx, then copies
 * those facts into a file object. The jobs call ReadFileSystemFacts first and then
 * ApplyFileSystemFacts, and build each entry's path with ChildPath. The functions keep no state of
 * their own.
 */
#include "files/browse/FileSystemEntry.h"

#include "files/objects/FileObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

bool ReadFileSystemFacts(const std::string& path, FileSystemFacts& facts) {
    struct statx st;
    const unsigned mask =
        STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    // The first statx follows a link. When that fails, as for a broken or looping link, the second
    // describes the link itself, so a dangling link still gives facts rather than false.
    if (statx(AT_FDCWD, path.c_str(), 0, mask, &st) != 0 &&
        statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &st) != 0) {
        return false;
    }
    const bool folder = S_ISDIR(st.stx_mode);
    facts.isFolder = folder;
    facts.isSystem = !folder && !S_ISREG(st.stx_mode) && !S_ISLNK(st.stx_mode);
    // Read-only means no write bit for owner, group or others: mode 0444 gives true, while 0644
    // gives false.
    facts.isReadOnly = (st.stx_mode & 0222) == 0;
    facts.size = folder ? 0 : st.stx_size;
    facts.accessed = st.stx_atime.tv_sec;
    facts.modified = st.stx_mtime.tv_sec;
    facts.hasCreated = (st.stx_mask & STATX_BTIME) != 0;
    // When the file system reports no birth time, the modification time stands in as the creation
    // time.
    facts.created = facts.hasCreated ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
    size_t slash = path.rfind('/');
    // Only the first character of the last path component is compared. For "/a/.cache" the slash
    // is at 2, so the compare starts at 3 and finds ".". A path ending in '/' compares an empty
    // string and is not hidden.
    facts.isHidden = path.compare(slash == std::string::npos ? 0 : slash + 1, 1, ".") == 0;
    return true;
}

void ApplyFileSystemFacts(CFileObject& object, const std::string& name,
                          const FileSystemFacts& facts) {
    object.fileName = name;
    object.isfolder = facts.isFolder;
    object.SetHidden(facts.isHidden);
    object.SetSystem(facts.isSystem);
    object.SetReadOnly(facts.isReadOnly);
    object.SetSize(facts.size);
    object.SetCreated(DateTime::FromTimeT(static_cast<std::time_t>(facts.created)));
    object.SetAccessed(DateTime::FromTimeT(static_cast<std::time_t>(facts.accessed)));
    object.SetModified(DateTime::FromTimeT(static_cast<std::time_t>(facts.modified)));
}

bool EnumerateFolder(const std::string& folder,
                     const std::function<bool(const std::string&)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Only "." and ".." are skipped; other dot names such as ".cache" still reach `visit`.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
            continue;
        }
        if (!visit(name)) {
            break;
        }
    }
    ::closedir(dir);
    // True even when `visit` stopped the loop early; callers learn of a stop through their own
    // state.
    return true;
}

std::string ChildPath(const std::string& folder, const std::string& name) {
    // A folder that already ends in '/', such as "/", gives "/name" rather than "//name".
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}
