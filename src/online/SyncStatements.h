#pragma once

// The catalogue statements of the synchronisation, exactly as the protocol
// thread and the photo preparation thread run them. The temporary tables
// t_assets and t_albums hold the ids the service reports it has; they live
// on the protocol thread's connection only.

namespace online::sql {

// Published photos: images in a published album that is not a system album.
constexpr const char* kCountPublishedPhotos =
    "SELECT COUNT(DISTINCT(a.id)) FROM assets AS a \t\t\t\t\t\t\t\t LEFT JOIN assettoalbum AS b "
    "ON a.id=b.assetid \t\t\t\t\t\t\t\t WHERE (a.isimage=1 AND \t\t\t\t\t\t\t\t b.albumid IN "
    "(SELECT id FROM albums AS c WHERE c.ispublished=1 and c.system=0))";

constexpr const char* kDropServerAssets = "DROP TABLE IF EXISTS t_assets;";
constexpr const char* kDropServerAlbums = "DROP TABLE IF EXISTS t_albums;";
constexpr const char* kCreateServerAssets = "CREATE TEMP TABLE t_assets (clientid INTEGER UNIQUE)";
constexpr const char* kCreateServerAlbums = "CREATE TEMP TABLE t_albums (clientid INTEGER UNIQUE)";
constexpr const char* kInsertServerAsset = "INSERT INTO t_assets VALUES(%u);";
constexpr const char* kInsertServerAlbum = "INSERT INTO t_albums VALUES(%u);";

// Every published photo the service does not have is to be uploaded.
constexpr const char* kMarkMissingPhotos =
    "UPDATE assets SET isfilemodified=1, ismetamodified=1 \t\t\t\t\t\t\t\t WHERE id IN (SELECT "
    "DISTINCT(a.id) FROM assets AS a \t\t\t\t\t\t\t\t LEFT JOIN assettoalbum AS b ON "
    "a.id=b.assetid \t\t\t\t\t\t\t\t WHERE a.isimage=1 AND b.albumid IN \t\t\t\t\t\t\t\t "
    "(SELECT id FROM albums AS c WHERE c.ispublished=1 and c.system=0) \t\t\t\t\t\t\t\t AND "
    "a.id NOT IN (SELECT clientid AS id FROM t_assets));";

// Photos the service has that are in no published album any more, and ids
// the catalogue no longer knows.
constexpr const char* kAssetsToRemove =
    "SELECT a.id FROM assets AS a WHERE a.id NOT IN \t\t\t\t(SELECT assetid FROM assettoalbum AS "
    "z LEFT JOIN albums AS y ON y.id=z.albumid WHERE y.ispublished=1) \t\t\t\tAND a.id IN (SELECT "
    "clientid FROM t_assets) \t\t\t\tUNION \t\t\t\tSELECT clientid AS id FROM t_assets WHERE "
    "clientid NOT IN (SELECT id FROM assets);";

// Albums the service has that are unpublished here, or gone.
constexpr const char* kAlbumsToRemove =
    "SELECT id FROM albums WHERE id IN (SELECT clientid FROM t_albums) AND ispublished=0 AND "
    "system=0 \t\t\t\t\t\t\t\t\t\t\t\t   UNION \t\t\t\t\t\t\t\t\t\t\t\t   SELECT clientid AS "
    "id FROM t_albums WHERE clientid NOT IN (SELECT id FROM albums);";

// Published photos whose metadata alone changed and that are not being removed.
constexpr const char* kMetadataChangedPhotos =
    "SELECT DISTINCT(a.id), d.path, a.filename, \t\t\t\t\t\ta.isfilemodified, a.ismetamodified, "
    "a.uniquehash \t\t\t\t\t\tFROM assets AS a \t\t\t\t\t\tLEFT JOIN folders as d ON "
    "d.id=a.folderid \t\t\t\t\t\tLEFT JOIN assettoalbum AS b ON a.id=b.assetid \t\t\t\t\t\tWHERE "
    "(a.isfilemodified<>1 AND a.ismetamodified=1 AND a.isimage=1 AND \t\t\t\t\t\tb.albumid IN "
    "(SELECT id FROM albums AS c WHERE c.ispublished=1 and c.system=0) AND \t\t\t\t\t\ta.id NOT "
    "IN (SELECT a.id FROM assets AS a WHERE a.id NOT IN \t\t\t\t\t\t(SELECT assetid FROM "
    "assettoalbum AS z LEFT JOIN albums AS y ON y.id=z.albumid WHERE y.ispublished=1) "
    "\t\t\t\t\t\tAND a.id IN (SELECT clientid FROM t_assets) \t\t\t\t\t\tUNION \t\t\t\t\t\tSELECT "
    "clientid AS id FROM t_assets WHERE clientid NOT IN (SELECT id FROM assets))) "
    "\t\t\t\t\t\tGROUP BY a.id;";

// The parts of one photo's image element.
constexpr const char* kPublishedAlbumsOfPhoto =
    "SELECT a.albumid FROM assettoalbum AS a LEFT JOIN albums AS b ON a.albumid=b.id WHERE "
    "a.assetid=%u AND b.ispublished=1";
constexpr const char* kImageRowOfPhoto = "SELECT * FROM image WHERE assetid=%u";
constexpr const char* kKeywordsOfPhoto =
    "SELECT a.keyword FROM keywords AS a LEFT JOIN assettokeyword AS b ON a.id=b.keywordid WHERE "
    "b.assetid=%u";

// Published albums the service does not have are to be sent.
constexpr const char* kMarkMissingAlbums =
    "UPDATE albums SET ismodified=1 WHERE id NOT IN (SELECT clientid FROM t_albums) AND "
    "ispublished=1 AND ismodified=0 AND system=0;";
constexpr const char* kAlbumsToSend =
    "SELECT id, title, description, parentalbum, serverprivacy FROM albums "
    "\t\t\t\t\t\t\t\t\t\t\t   WHERE ismodified=1 AND ispublished=1 AND system=0;";

// After the service took the metadata: the marks of what was sent (the ids
// are listed, so a mark raised meanwhile on anything else stays).
constexpr const char* kClearSentAlbums =
    "UPDATE albums SET ismodified=0 WHERE ismodified=1 AND ispublished=1 AND id IN (%s)";
constexpr const char* kClearSentPhotos =
    "UPDATE assets SET ismetamodified=0 WHERE ismetamodified=1 AND isfilemodified=0 AND id IN (%s)";

// The photos to upload.
constexpr const char* kCountPhotosToUpload =
    "SELECT COUNT(DISTINCT(a.id)) FROM assets AS a \t\t\t\t\t\t\t LEFT JOIN assettoalbum AS b ON "
    "a.id=b.assetid \t\t\t\t\t\t\t WHERE ((a.isfilemodified=1) AND a.isimage=1 AND "
    "\t\t\t\t\t\t\t b.albumid IN (SELECT id FROM albums AS c WHERE c.ispublished=1 and "
    "c.system=0))";
constexpr const char* kPhotosToUpload =
    "SELECT DISTINCT(a.id), d.path, a.filename, \t\t\t\t\t\ta.isfilemodified, a.ismetamodified, "
    "a.uniquehash \t\t\t\t\t\tFROM assets AS a \t\t\t\t\t\tLEFT JOIN folders as d ON "
    "d.id=a.folderid \t\t\t\t\t\tLEFT JOIN assettoalbum AS b ON a.id=b.assetid \t\t\t\t\t\tWHERE "
    "(a.isfilemodified=1 AND a.isimage=1 AND \t\t\t\t\t\tb.albumid IN (SELECT id FROM albums AS "
    "c WHERE c.ispublished=1 and c.system=0))";
constexpr const char* kUploadLimit = " LIMIT %u";
constexpr const char* kPhotoUploaded =
    "UPDATE assets SET uniquehash='%s', isfilemodified=0, ismetamodified=0 WHERE id=%u";

} // namespace online::sql
