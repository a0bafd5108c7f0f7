#include "viewer/SavedFile.h"

#include "catalogue/Catalog.h"
#include "files/objects/FileObject.h"
#include "files/thumbnails/ThumbnailCache.h"

#include <cstdio>

#include <sys/stat.h>

namespace viewer {

bool FollowSavedFile(CFileObject& file, CCatalog& catalog, const std::string& thumbnailDir) {
    struct stat st {};
    if (::stat(file.GetFullPath().c_str(), &st) != 0) {
        return false;
    }
    file.SetSize(static_cast<std::uint64_t>(st.st_size));
    file.SetModified(DateTime::FromTimeT(st.st_mtime));
    {
        std::lock_guard lock(file.Lock());
        file.SetThumbnailLoaded(false);
    }
    if (file.assetId != -1) {
        const std::string cached = thumbnails::CachePath(thumbnailDir, file.assetId);
        if (!cached.empty()) {
            std::remove(cached.c_str());
        }
    }
    // Reads the new file: thumbnail, pixel size and metadata texts, with
    // the file and its metadata marked as changed.
    LoadThumbnail(file, thumbnailDir);
    file.fileModified = true;
    file.metaModified = true;
    if (file.assetId == -1) {
        return true; // not in the catalogue: nothing more to write
    }
    const bool saved = catalog.SaveAsset(&file);
    file.metaModified = false;
    file.fileModified = false;
    return saved;
}

} // namespace viewer
