/*
 * Builds the image element of a sync request from catalogue queries: the photo's published album
 * ids as a comma list, its image row as exif children with the private columns left out, and its
 * keywords. Each helper enters the element it has just added and leaves it again, so the
 * document's position returns to the caller's level when AppendImageElement finishes.
 */
#include "online/SyncDocument.h"

#include "catalogue/CppSQLite3.h"
#include "online/SyncStatements.h"
#include "platform/TextCase.h"

namespace online {
namespace {

std::string PublishedAlbumsOf(CppSQLite3DB& catalog, std::int32_t id) {
    std::string albums;
    CppSQLite3Query query =
        catalog.Query(FormatSql(sql::kPublishedAlbumsOfPhoto, static_cast<unsigned>(id)));
    for (; !query.IsEnd(); query.Next()) {
        // The separator goes only between entries, so one album gives "7" and no albums give an
        // empty albums element.
        if (!albums.empty()) {
            albums += ',';
        }
        albums += std::to_string(query.ColumnInt(0));
    }
    return albums;
}

void AppendExif(CXmlDocument& document, CppSQLite3DB& catalog, std::int32_t id) {
    document.AppendChildElement("exif");
    document.EnterElement();
    CppSQLite3Query query =
        catalog.Query(FormatSql(sql::kImageRowOfPhoto, static_cast<unsigned>(id)));
    // A photo with no image row still gets an empty exif element, and only the first row is read.
    if (!query.IsEnd()) {
        for (int column = 0; column < query.ColumnCount(); ++column) {
            const std::string name = query.ColumnName(column);
            if (!IsPrivateImageColumn(name)) {
                // Each child is named after its column, so the exif children follow the image
                // table's column names.
                document.AppendChildElement(name, query.ColumnText(column), true);
            }
        }
    }
    document.LeaveElement();
}

void AppendKeywords(CXmlDocument& document, CppSQLite3DB& catalog, std::int32_t id) {
    document.AppendChildElement("keywords");
    document.EnterElement();
    CppSQLite3Query query =
        catalog.Query(FormatSql(sql::kKeywordsOfPhoto, static_cast<unsigned>(id)));
    for (; !query.IsEnd(); query.Next()) {
        document.AppendChildElement("keyword", query.ColumnText(0), true);
    }
    document.LeaveElement();
}

} // namespace

std::string SyncPhotoRow::FullPath() const {
    // Example: folder "/a" or "/a/" with file "b.jpg" both give "/a/b.jpg", and an empty folder
    // gives just "b.jpg".
    if (folderPath.empty() || folderPath.back() == '/') {
        return folderPath + fileName;
    }
    return folderPath + '/' + fileName;
}

SyncPhotoRow ReadSyncPhotoRow(const CppSQLite3Query& query) {
    SyncPhotoRow row;
    row.id = query.ColumnInt(0);
    row.folderPath = query.ColumnText(1);
    row.fileName = query.ColumnText(2);
    row.fileModified = query.ColumnInt(3);
    row.metaModified = query.ColumnInt(4);
    row.uniquehash = query.ColumnText(5);
    return row;
}

bool IsPrivateImageColumn(const std::string& column) {
    for (const char* name : {"assetid", "makernote", "type", "orientation"}) {
        if (platform::EqualsIgnoringCase(column, name)) {
            return true;
        }
    }
    return false;
}

void AppendImageElement(CXmlDocument& document, CppSQLite3DB& catalog, const SyncPhotoRow& photo,
                        const std::string& fileChanged, const std::string& metaChanged) {
    document.AppendChildElement("image");
    document.SetChildAttribute("id", std::to_string(static_cast<std::uint32_t>(photo.id)));
    document.SetChildAttribute("filechanged", fileChanged);
    document.SetChildAttribute("metachanged", metaChanged);
    // The children below go under the new image, which stays current until LeaveElement returns to
    // its parent.
    document.EnterElement();
    document.AppendChildElement("filename", photo.fileName, true);
    document.AppendChildElement("uniquehash", photo.uniquehash, true);
    document.AppendChildElement("albums", PublishedAlbumsOf(catalog, photo.id), true);
    AppendExif(document, catalog, photo.id);
    AppendKeywords(document, catalog, photo.id);
    document.LeaveElement();
}

} // namespace online
