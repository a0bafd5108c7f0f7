/*
 * Deletes, renames, moves and copies files and folders, keeping the disk, the registry's map and
 * caches and the catalogue in step. Renames and moves run through MoveCore or MoveCoreWith into
 * MoveCoreUsing. That function moves the file on disk first, then relocates the object and, for a
 * folder, every live object below it, saves the object and repaths the folder rows. The two entry
 * points differ only in the catalogue object used and in how folder ids are found. A copy gets its
 * own object for the destination and takes over the source's metadata. The operations return 1 on
 * success and 0 otherwise; DeleteFile always returns 0.
 */
#include "files/operations/FileOperations.h"

#include "catalogue/Catalog.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "platform/FileOps.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using FolderIdLookup = std::function<std::int32_t(const std::string&)>;

std::string ParentFolder(const std::string& path) {
    // "/p/a/x.jpg" gives "/p/a/", keeping the slash; a path with no '/' gives an empty string.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool AskToReplace() {
    return platform::ShowMessageBox(kReplaceQuestion, platform::MessageBoxButtons::YesNo,
                                    platform::MessageBoxIcon::Question) ==
           platform::MessageBoxAnswer::Yes;
}

// Deletes the file already at `path` (through its own object) once the user agreed.
bool ReplaceExisting(CFileObjectRegistry& registry, const std::string& folder,
                     const std::string& path) {
    // When nothing is at the destination, the user is not asked; false comes back only when the
    // user declines.
    if (!platform::PathExists(path)) {
        return true;
    }
    if (!AskToReplace()) {
        return false;
    }
    // The existing file's object is fetched, and its catalogue row added if it has none, so
    // DeleteFile can remove its row and cached thumbnail before moving it to the trash.
    // DeleteFile's result is not checked.
    CFileObjectPtr existing = registry.GetFileObject(path, registry.FolderIdForPath(folder));
    DeleteFile(registry, existing);
    return true;
}

void Relocate(CFileObjectRegistry& registry, const CFileObjectPtr& object,
              const std::string& oldPath, const std::string& newPath,
              const FolderIdLookup& folderIdFor) {
    // The map is rekeyed after the path and name are set, and the folder id is taken from the new
    // parent, e.g. "/p/b/x.jpg" looks up "/p/b/". Neither the disk nor the catalogue is touched
    // here.
    object->SetFullPath(newPath);
    object->fileName = platform::LastPathComponent(newPath);
    object->timescanned = DateTime::Now();
    registry.RekeyFileObject(oldPath, newPath);
    object->folderId = folderIdFor(ParentFolder(newPath));
    if (object->isfolder) {
        registry.RekeyFolder(oldPath, newPath);
    }
}

int MoveCoreUsing(CFileObjectRegistry& registry, CCatalog& catalog, const CFileObjectPtr& object,
                  const std::string& oldPath, const std::string& newPath, bool replace,
                  const FolderIdLookup& folderIdFor) {
    if (!object) {
        return 0;
    }
    // A folder picked up by its path (a folder tree, a drop from another
    // program) may not be known as one yet; it still moves as a folder, with
    // the catalogue's rows below it. A link to a folder moves as a link.
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is not a directory here. When
    // the status cannot be read, the path is treated as a file.
    if (!object->isfolder &&
        std::filesystem::is_directory(std::filesystem::symlink_status(oldPath, error))) {
        object->isfolder = true;
    }
    // If the disk move fails, nothing else changes except the isfolder mark possibly set above.
    if (!platform::MoveFileOrFolder(oldPath, newPath, replace)) {
        return 0;
    }
    const std::int32_t movedFolderId =
        object->isfolder ? folderIdFor(CFileObjectRegistry::NormaliseFolderPath(oldPath)) : -1;
    Relocate(registry, object, oldPath, newPath, folderIdFor);
    const bool saved = catalog.SaveAsset(object.get());
    if (object->isfolder) {
        const std::string from = CFileObjectRegistry::NormaliseFolderPath(oldPath);
        const std::string to = CFileObjectRegistry::NormaliseFolderPath(newPath);
        catalog.UpdateFolderPath(movedFolderId, to);
        // Folders further down keep their rows too, so their photos keep
        // their metadata, albums and keywords.
        catalog.RepathFoldersBelow(from, to);
        for (const CFileObjectPtr& below : registry.LiveObjectsBelow(from)) {
            const std::string path = below->GetFullPath();
            // Each object below keeps its tail under the new prefix: from "/p/a/" to "/p/b/",
            // "/p/a/s/x.jpg" becomes "/p/b/s/x.jpg". These objects are relocated in memory only
            // and not saved here.
            Relocate(registry, below, path, to + path.substr(from.size()), folderIdFor);
        }
    }
    // A save that did not reach the catalogue keeps the marks, so the
    // metadata is written again when the object is released.
    if (saved) {
        object->metaModified = false;
        object->fileModified = false;
    }
    // Success is reported once the disk move worked, even when the catalogue save did not.
    return 1;
}

// "<folder><stem>- Copy<ext>", then "- Copy(1)", "- Copy(2)" ... until free.
std::string FreeCopyName(const std::string& path) {
    // "/p/x.jpg" gives "/p/x- Copy.jpg", then "/p/x- Copy(1).jpg" and so on. A dot before the last
    // '/' is not an extension, so "/p.d/file" gives "/p.d/file- Copy".
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : std::string();
    std::string candidate = stem + "- Copy" + extension;
    for (int n = 1; platform::PathExists(candidate); ++n) {
        candidate = stem + "- Copy(" + std::to_string(n) + ")" + extension;
    }
    return candidate;
}

// The path, file name, folder id, asset id and thumbnail are not copied; the destination keeps its
// own.
void CopyMetadata(const CFileObject& from, CFileObject& to) {
    to.description = from.description;
    to.artist = from.artist;
    to.title = from.title;
    to.copyright = from.copyright;
    to.usercomment = from.usercomment;
    to.rating = from.rating;
    to.equipmake = from.equipmake;
    to.equipmodel = from.equipmodel;
    to.orientation = from.orientation;
    to.datetaken = from.datetaken;
    to.exposuretime = from.exposuretime;
    to.fnumber = from.fnumber;
    to.exposureprog = from.exposureprog;
    to.isospeed = from.isospeed;
    to.shutterspeed = from.shutterspeed;
    to.aperture = from.aperture;
    to.brightness = from.brightness;
    to.exposurebios = from.exposurebios;
    to.maxaperture = from.maxaperture;
    to.meteringmode = from.meteringmode;
    to.lightsource = from.lightsource;
    to.flash = from.flash;
    to.focallength = from.focallength;
    to.makernote = from.makernote;
    to.keywordIds = from.keywordIds;
    to.SetSize(from.GetSize());
    to.SetCreated(from.GetCreated());
    to.SetModified(from.GetModified());
    to.SetAccessed(from.GetAccessed());
    to.isfolder = from.isfolder;
    to.SetHidden(from.IsHidden());
    to.SetSystem(from.IsSystem());
    to.SetReadOnly(from.IsReadOnly());
    to.isimage = from.isimage;
    to.SetDrive(from.IsDrive());
    to.width = from.width;
    to.height = from.height;
    to.type = from.type;
}

} // namespace

int DeleteFile(CFileObjectRegistry& registry, const CFileObjectPtr& object) {
    if (!object) {
        return 0;
    }
    // The cached thumbnail file exists only for an image that has a catalogue row, so only such an
    // object has one to remove.
    if (object->isimage && object->assetId != -1) {
        std::remove(thumbnails::CachePath(files::GetThumbnailDir(), object->assetId).c_str());
    }
    // This goes through the user-interface thread's catalogue object. The object stays registered
    // in the registry.
    registry.Catalog().DeleteAsset(object.get());
    // Into the trash, so the user can take it back; when there is no trash
    // the file stays where it is rather than being destroyed.
    platform::MoveToTrash(object->GetFullPath());
    return 0;
}

int RenameFile(CFileObjectRegistry& registry, const CFileObjectPtr& object,
               const std::string& newName) {
    if (!object) {
        return 0;
    }
    // Only the last component counts, so "sub/new.jpg" renames to "new.jpg" in the same folder.
    // The move is made without replacing an existing file.
    const std::string name = platform::LastPathComponent(newName);
    if (name.empty() || name == "." || name == "..") {
        return 0;
    }
    const std::string oldPath = object->GetFullPath();
    return MoveCore(registry, object, oldPath, ParentFolder(oldPath) + name, false);
}

int MoveFileTo(CFileObjectRegistry& registry, const CFileObjectPtr& object,
               const std::string& folder) {
    if (!object) {
        return 0;
    }
    const std::string destination = platform::JoinPath(folder, object->GetFileName());
    // Moving an object to where it already is makes a copy under a free name instead; for a
    // folder, CopyFileTo returns 0.
    if (destination == object->GetFullPath()) {
        return CopyFileTo(registry, object, folder);
    }
    if (!ReplaceExisting(registry, folder, destination)) {
        return 0;
    }
    const std::string source = object->GetFullPath();
    return MoveCore(registry, object, source, destination, true);
}

int CopyFileTo(CFileObjectRegistry& registry, const CFileObjectPtr& object,
               const std::string& folder) {
    // Folders are never copied.
    if (!object || object->isfolder) {
        return 0;
    }
    const std::string source = object->GetFullPath();
    std::string destination = platform::JoinPath(folder, object->GetFileName());
    if (destination == source) {
        // A copy into its own folder gets a free name and skips the replace question. Anywhere
        // else, an existing file was either trashed after the user agreed or was never there.
        destination = FreeCopyName(destination);
    } else if (!ReplaceExisting(registry, folder, destination)) {
        return 0;
    }
    if (!platform::CopyFileAtomically(source, destination, platform::Existing::Replace)) {
        return 0;
    }
    CFileObjectPtr copy =
        registry.GetFileObject(destination, registry.FolderIdForPath(ParentFolder(destination)));
    CopyMetadata(*object, *copy);
    registry.Catalog().SaveAsset(copy.get());
    return 1;
}

int MoveCore(CFileObjectRegistry& registry, const CFileObjectPtr& object,
             const std::string& oldPath, const std::string& newPath, bool replace) {
    // Uses the user-interface thread's catalogue and the registry's cached folder ids.
    return MoveCoreUsing(registry, registry.Catalog(), object, oldPath, newPath, replace,
                         [&registry](const std::string& f) { return registry.FolderIdForPath(f); });
}

int MoveCoreWith(CFileObjectRegistry& registry, CCatalog& catalog, const CFileObjectPtr& object,
                 const std::string& oldPath, const std::string& newPath, bool replace) {
    // Uses the caller's catalogue object and asks it for every folder id, by normalised path,
    // without going through the registry's folder cache.
    return MoveCoreUsing(
        registry, catalog, object, oldPath, newPath, replace, [&catalog](const std::string& f) {
            return catalog.LookupFolderId(CFileObjectRegistry::NormaliseFolderPath(f));
        });
}

void RelocateFileObject(CFileObjectRegistry& registry, const CFileObjectPtr& object,
                        const std::string& oldPath, const std::string& newPath) {
    // Changes the object and the registry only: there is no move on disk and no catalogue save.
    Relocate(registry, object, oldPath, newPath,
             [&registry](const std::string& f) { return registry.FolderIdForPath(f); });
}
