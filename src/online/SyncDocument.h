#pragma once

// The image element of the synchronisation's requests: one photo with its
// file name, stored hash, published albums, image metadata and keywords,
// read from the catalogue. Used by the metadata step (protocol thread) and
// the photo preparation thread, each on its own connection.

#include "online/XmlDocument.h"

#include <cstdint>
#include <string>

class CppSQLite3DB;
class CppSQLite3Query;

namespace online {

// A photo as the synchronisation's selections list it.
struct SyncPhotoRow {
    std::int32_t id = -1;
    std::string folderPath;
    std::string fileName;
    int fileModified = 0;
    int metaModified = 0;
    std::string uniquehash;

    // The folder path with one separator, then the file name.
    std::string FullPath() const;
};

// The row of the selections (id, folder path, file name, the two marks,
// the stored hash) at the query's position.
SyncPhotoRow ReadSyncPhotoRow(const CppSQLite3Query& query);

// Appends an image element as the child of the document's current element
// (after its current child), with the attributes id, filechanged and
// metachanged and the children filename, uniquehash, albums, exif and
// keywords. The new image is the document's child afterwards. Throws the
// catalogue's exception when a statement fails.
void AppendImageElement(CXmlDocument& document, CppSQLite3DB& catalog, const SyncPhotoRow& photo,
                        const std::string& fileChanged, const std::string& metaChanged);

// Image columns that never go out as metadata (compared without regard to case).
bool IsPrivateImageColumn(const std::string& column);

} // namespace online
