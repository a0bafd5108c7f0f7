// CCatalog: the assets, folders and image tables, kept in step with the file
// objects' catalogue records.

#include "catalogue/Catalog.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

// The id an asset or folder has before the catalogue assigns one. The folder lookups also return
// it when they fail.
constexpr std::int32_t kNone = -1;

// Used by the statements that format ids with %u. An id of -1 would print as 4294967295 and match
// no row.
unsigned AsUnsigned(std::int32_t id) {
    return static_cast<unsigned>(id);
}

// True only for a non-null record whose asset id was set by a lookup, listing or insert. The
// image, keyword, save and delete methods use it as their precondition.
bool HasAsset(const AssetRecord* object) {
    return object != nullptr && object->assetId != kNone;
}

// The image row's columns as ReadImage selects them, from `first` on.
constexpr const char* kImageColumns =
    "width, height,type, description,title, artist,copyright, usercomment, equipmake, "
    "equipmodel, orientation, exposuretime, exposurebios, exposureprog, fnumber, isospeed, "
    "shutterspeed, aperture, brightness, maxaperture, meteringmode, lightsource, flash, "
    "focallength, makernote,rating,datetaken";

// Copies the columns of the image row query into the record, in the query's
// order, starting at column `first`.
void ReadImageColumns(const CppSQLite3Query& row, AssetRecord& object, int first = 0) {
    // With first = 0, width, height and type come from columns 0 to 2, the 22 text fields from
    // columns 3 to 24, rating from 25 and datetaken from 26. That is 27 columns, in kImageColumns
    // order.
    object.width = row.ColumnInt(first);
    object.height = row.ColumnInt(first + 1);
    object.type = row.ColumnInt(first + 2);
    std::string* const texts[] = {
        &object.description,  &object.title,        &object.artist,       &object.copyright,
        &object.usercomment,  &object.equipmake,    &object.equipmodel,   &object.orientation,
        &object.exposuretime, &object.exposurebios, &object.exposureprog, &object.fnumber,
        &object.isospeed,     &object.shutterspeed, &object.aperture,     &object.brightness,
        &object.maxaperture,  &object.meteringmode, &object.lightsource,  &object.flash,
        &object.focallength,  &object.makernote,
    };
    // The texts array has to keep the same order as kImageColumns. Moving one entry would shift
    // every later field into its neighbour's column.
    int column = first + 3;
    for (std::string* text : texts) {
        row.ColumnTextInto(column++, *text);
    }
    // After the loop, column is first + 25. Rating is read there and datetaken one column further
    // on.
    object.rating = row.ColumnInt(column++);
    row.ColumnTextInto(column, object.datetaken);
}

// Inserts the record's image row. The statement is kept compiled: a first
// listing of a big folder inserts a row per file.
void InsertImageRow(CppSQLite3DB& db, const AssetRecord& o) {
    // The 28 placeholders are bound in list order, so the value list must follow the column list
    // one for one.
    db.ExecuteBound(
        "INSERT INTO image (assetid, width, height,type, description,title, artist,copyright, "
        "usercomment, equipmake, equipmodel, orientation, exposuretime, exposurebios, "
        "exposureprog, fnumber, isospeed, shutterspeed, aperture, brightness, maxaperture, "
        "meteringmode, lightsource, flash, focallength, makernote, rating, datetaken) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);",
        {o.assetId,     o.width,        o.height,       o.type,         o.description,
         o.title,       o.artist,       o.copyright,    o.usercomment,  o.equipmake,
         o.equipmodel,  o.orientation,  o.exposuretime, o.exposurebios, o.exposureprog,
         o.fnumber,     o.isospeed,     o.shutterspeed, o.aperture,     o.brightness,
         o.maxaperture, o.meteringmode, o.lightsource,  o.flash,        o.focallength,
         o.makernote,   o.rating,       o.datetaken});
}

// Runs head + the condition that `column` is one of the ids + tail: a kept
// statement when the ids make a range (a listing reads batch after batch),
// the connection's listed ids skipping the others, else one with the list of
// them.
CppSQLite3Query QueryIds(CppSQLite3DB& db, const std::string& head, const char* column,
                         std::span<const std::int32_t> sortedIds, const char* tail) {
    // The BETWEEN form binds only the first and last ids. The listed(column) test drops the ids
    // inside that span that were not asked for. This relies on SetListedIds having been called on
    // the connection first.
    if (IdsFormRange(sortedIds)) {
        return db.QueryBound(head + "(" + column + " BETWEEN ? AND ?) AND listed(" + column + ")" +
                                 tail,
                             {sortedIds.front(), sortedIds.back()});
    }
    // Otherwise the ids are written into the SQL text by SqlIdCondition, which gives a new
    // statement for every different id set.
    return db.Query(head + SqlIdCondition(column, sortedIds) + tail);
}

// Builds one literal UPDATE for the record's image row. Numbers are written bare and every text
// field goes through EscapeSql inside single quotes. The row is matched by assetid alone.
std::string UpdateImageStatement(const AssetRecord& o) {
    return FormatSql(
        "update image set width=%d, height=%d,type=%d, description='%s',title='%s', "
        "artist='%s',copyright='%s', usercomment='%s', equipmake='%s', equipmodel='%s', "
        "orientation='%s', exposuretime='%s', exposurebios='%s', exposureprog='%s', "
        "fnumber='%s', isospeed='%s', shutterspeed='%s', aperture='%s', brightness='%s', "
        "maxaperture='%s', meteringmode='%s', lightsource='%s', flash='%s', focallength='%s', "
        "makernote='%s', rating=%d, datetaken='%s' where assetid=%d;",
        o.width, o.height, o.type, EscapeSql(o.description).c_str(), EscapeSql(o.title).c_str(),
        EscapeSql(o.artist).c_str(), EscapeSql(o.copyright).c_str(),
        EscapeSql(o.usercomment).c_str(), EscapeSql(o.equipmake).c_str(),
        EscapeSql(o.equipmodel).c_str(), EscapeSql(o.orientation).c_str(),
        EscapeSql(o.exposuretime).c_str(), EscapeSql(o.exposurebios).c_str(),
        EscapeSql(o.exposureprog).c_str(), EscapeSql(o.fnumber).c_str(),
        EscapeSql(o.isospeed).c_str(), EscapeSql(o.shutterspeed).c_str(),
        EscapeSql(o.aperture).c_str(), EscapeSql(o.brightness).c_str(),
        EscapeSql(o.maxaperture).c_str(), EscapeSql(o.meteringmode).c_str(),
        EscapeSql(o.lightsource).c_str(), EscapeSql(o.flash).c_str(),
        EscapeSql(o.focallength).c_str(), EscapeSql(o.makernote).c_str(), o.rating,
        EscapeSql(o.datetaken).c_str(), o.assetId);
}

} // namespace

bool CCatalog::LookupAsset(AssetRecord* object) {
    // The lookup key is the folder id plus the file name, so a record with no folder cannot be
    // found.
    if (object == nullptr || object->folderId == kNone) {
        return false;
    }
    try {
        {
            // The inner block ends this query before ReadImage opens its own. If duplicates share
            // the key, the first row the query returns is used.
            CppSQLite3Query row = m_mainDb.Query(
                FormatSql("SELECT assets.id,assets.timesynced,assets.timescanned,assets.isimage,"
                          "assets.isfolder FROM assets WHERE (assets.folderid = %d) AND "
                          "(assets.filename = '%s')",
                          object->folderId, EscapeSql(object->fileName).c_str()));
            if (row.IsEnd()) {
                return false;
            }
            object->assetId = row.ColumnInt(0);
            object->timesynced.ParseDateTime(row.ColumnText(1));
            object->timescanned.ParseDateTime(row.ColumnText(2));
            object->isimage = row.ColumnInt(3) != 0;
            object->isfolder = row.ColumnInt(4) != 0;
        }
        // The image row and its keyword ids are loaded as well. ReadImage's result is not checked,
        // so a missing image row still gives true with the image fields unchanged.
        if (object->isimage) {
            ReadImage(object, false);
        }
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Returns true only when an image row exists for the asset id. It also returns false when the
// query throws, so callers cannot tell those two cases apart.
bool CCatalog::ReadImage(AssetRecord* object, bool existsOnly) {
    if (!HasAsset(object)) {
        return false;
    }
    try {
        {
            CppSQLite3Query row = m_mainDb.Query(FormatSql(
                "SELECT width, height,type, description,title, artist,copyright, usercomment, "
                "equipmake, equipmodel, orientation, exposuretime, exposurebios, exposureprog, "
                "fnumber, isospeed, shutterspeed, aperture, brightness, maxaperture, "
                "meteringmode, lightsource, flash, focallength, makernote,rating,datetaken FROM "
                "image WHERE (image.assetid = %d)",
                object->assetId));
            if (row.IsEnd()) {
                return false;
            }
            // Existence check only: the record is left untouched. SaveImage uses this to choose
            // between update and insert.
            if (existsOnly) {
                return true;
            }
            ReadImageColumns(row, *object);
        }
        // Runs after the query's block has closed. A failed keyword read keeps the old keyword
        // list and still returns true.
        ReadKeywordIds(object);
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

long long CCatalog::DataVersion() {
    try {
        CppSQLite3Query row = m_mainDb.Query("PRAGMA data_version;");
        // -1 means unknown, both when no row comes back and on error.
        return row.IsEnd() ? -1 : row.ColumnInt64(0);
    } catch (const CppSQLite3Exception&) {
        return -1;
    }
}

// Fills folder.byName with every asset in the folder, keyed by file name, together with image
// fields and keyword ids. It then records the data version. On failure the map is empty and the
// version is -1.
bool CCatalog::ReadFolderAssets(std::int32_t folderId, FolderAssets& folder) {
    auto& assets = folder.byName;
    assets.clear();
    folder.dataVersion = -1;
    // The rows, the links and the data version from one snapshot of the file.
    const bool own = !m_mainDb.InTransaction();
    try {
        // When a caller already holds a transaction, the reads join it, and that caller commits or
        // rolls back.
        if (own) {
            m_mainDb.Execute("BEGIN;");
        }
        // Images whose image row was read: their keyword ids follow.
        std::unordered_map<std::int32_t, AssetRecord*> withImageRow;
        {
            // The LEFT JOIN keeps assets that have no image row. Column 6 (image.assetid) is NULL
            // for them, and the image columns start at index 7.
            CppSQLite3Query rows = m_mainDb.Query(FormatSql(
                "SELECT assets.id,assets.filename,assets.timesynced,assets.timescanned,"
                "assets.isimage,assets.isfolder,image.assetid,%s FROM assets LEFT JOIN image ON "
                "(image.assetid = assets.id) WHERE (assets.folderid = %d)",
                kImageColumns, folderId));
            for (; !rows.IsEnd(); rows.Next()) {
                const std::int32_t id = rows.ColumnInt(0);
                // Duplicate file names in one folder keep the row with the lowest id. Example: id
                // 9 then id 4 for a.jpg. Row 9 is stored first, then 4 replaces it, because 9 < 4
                // is false.
                auto [at, added] = assets.try_emplace(rows.ColumnText(1));
                AssetRecord& record = at->second;
                if (!added && record.assetId < id) {
                    continue;
                }
                // The replaced id's map entry is dropped so its keyword links are not added to the
                // record that replaced it. The record is also reset so no fields from the dropped
                // row are left behind.
                if (!added) {
                    withImageRow.erase(record.assetId);
                    record = AssetRecord();
                }
                record.fileName = at->first;
                record.folderId = folderId;
                record.assetId = id;
                record.timesynced.ParseDateTime(rows.ColumnText(2));
                record.timescanned.ParseDateTime(rows.ColumnText(3));
                record.isimage = rows.ColumnInt(4) != 0;
                record.isfolder = rows.ColumnInt(5) != 0;
                // A record flagged as an image but with no image row keeps default image fields
                // and is not collected for keywords.
                if (record.isimage && !rows.ColumnIsNull(6)) {
                    ReadImageColumns(rows, record, 7);
                    // The pointers stay valid while more names are added, because unordered_map
                    // does not move its elements on rehash.
                    withImageRow.emplace(id, &record);
                }
            }
        }
        // All keyword links of the folder come in one query and are matched by asset id. Links of
        // dropped duplicates and of non-image assets find no entry and are skipped.
        CppSQLite3Query links = m_mainDb.Query(FormatSql(
            "SELECT assettokeyword.assetid, keywords.id FROM assets,assettokeyword,keywords WHERE "
            "(assets.folderid = %d) AND (assettokeyword.assetid = assets.id) AND "
            "(assettokeyword.keywordid = keywords.id)",
            folderId));
        for (; !links.IsEnd(); links.Next()) {
            auto found = withImageRow.find(links.ColumnInt(0));
            if (found != withImageRow.end()) {
                found->second->keywordIds.push_back(links.ColumnInt(1));
            }
        }
        // Ends the link statement before the data version is read and the transaction is
        // committed.
        links.Finalize();
        folder.dataVersion = DataVersion();
        if (own) {
            m_mainDb.Execute("COMMIT;");
        }
        return true;
    } catch (const CppSQLite3Exception&) {
        // A record with part of its keyword links would write the rest away
        // on its next save.
        assets.clear();
        folder.dataVersion = -1;
        // BEGIN itself may have thrown, so a rollback is tried only when a transaction is actually
        // open. A failing rollback is ignored so that false is still returned.
        if (own && m_mainDb.InTransaction()) {
            try {
                m_mainDb.Execute("ROLLBACK;");
            } catch (const CppSQLite3Exception&) {
            }
        }
        return false;
    }
}

// Takes over only the image-row fields and keyword ids from row. Numbers are copied and the 23
// strings moved; id, name, folder, times and flags stay as they were.
void AssetRecord::TakeImageRow(AssetRecord&& row) {
    width = row.width;
    height = row.height;
    type = row.type;
    // Same text fields as ReadImageColumns plus datetaken, as pointers to members, so one loop
    // moves them all.
    std::string AssetRecord::*const texts[] = {
        &AssetRecord::description,  &AssetRecord::title,        &AssetRecord::artist,
        &AssetRecord::copyright,    &AssetRecord::usercomment,  &AssetRecord::equipmake,
        &AssetRecord::equipmodel,   &AssetRecord::orientation,  &AssetRecord::exposuretime,
        &AssetRecord::exposurebios, &AssetRecord::exposureprog, &AssetRecord::fnumber,
        &AssetRecord::isospeed,     &AssetRecord::shutterspeed, &AssetRecord::aperture,
        &AssetRecord::brightness,   &AssetRecord::maxaperture,  &AssetRecord::meteringmode,
        &AssetRecord::lightsource,  &AssetRecord::flash,        &AssetRecord::focallength,
        &AssetRecord::makernote,    &AssetRecord::datetaken,
    };
    for (std::string AssetRecord::*text : texts) {
        this->*text = std::move(row.*text);
    }
    rating = row.rating;
    keywordIds = std::move(row.keywordIds);
}

// Appends one row per asset found among sortedIds, which must be in ascending order. Image fields
// and keyword ids are added only to image rows. Rows already in the vector before the call are
// never touched.
bool CCatalog::ReadListedAssets(std::span<const std::int32_t> sortedIds,
                                std::vector<ListedAssetRow>& rows) {
    // An empty id list succeeds and appends nothing.
    if (sortedIds.empty()) {
        return true;
    }
    // Rows from this call start here. The binary search and the rollback on failure both use this
    // index.
    const std::size_t firstRow = rows.size();
    rows.reserve(firstRow + sortedIds.size());
    // The rows of this call, by id (both are read in id order).
    auto rowOf = [&](std::int32_t id) -> ListedAssetRow* {
        // Binary search over this call's rows. It relies on the assets query's ORDER BY id, so
        // rows are ascending by id. Ids that are missing give nullptr.
        auto at = std::lower_bound(
            rows.begin() + static_cast<std::ptrdiff_t>(firstRow), rows.end(), id,
            [](const ListedAssetRow& row, std::int32_t value) { return row.id < value; });
        return at != rows.end() && at->id == id ? &*at : nullptr;
    };
    try {
        // QueryIds' range form filters through listed(), so the ids must be set before any query.
        // The Unlist guard clears them on every exit, exceptions included.
        m_mainDb.SetListedIds(sortedIds);
        struct Unlist {
            CppSQLite3DB& db;
            ~Unlist() { db.SetListedIds({}); }
        } unlist{m_mainDb};
        {
            CppSQLite3Query query = QueryIds(m_mainDb,
                                             "SELECT folderid, filename,id,timesynced,"
                                             "timescanned,isimage,isfolder FROM assets WHERE ",
                                             "id", sortedIds, " ORDER BY id");
            for (; !query.IsEnd(); query.Next()) {
                const std::int32_t id = query.ColumnInt(2);
                ListedAssetRow& row = rows.emplace_back();
                row.folderId = query.ColumnInt(0);
                query.ColumnTextInto(1, row.fileName);
                row.id = id;
                query.ColumnTextInto(3, row.timesynced);
                query.ColumnTextInto(4, row.timescanned);
                row.isimage = query.ColumnInt(5) != 0;
                row.isfolder = query.ColumnInt(6) != 0;
            }
        }
        {
            // The image columns come first so ReadImageColumns can read from 0. That puts assetid
            // at index 27.
            CppSQLite3Query query = QueryIds(
                m_mainDb, std::string("SELECT ") + kImageColumns + ",assetid FROM image WHERE ",
                "image.assetid", sortedIds, " ORDER BY assetid");
            for (; !query.IsEnd(); query.Next()) {
                ListedAssetRow* row = rowOf(query.ColumnInt(27));
                // An image row for an asset not flagged as an image is ignored.
                if (row != nullptr && row->isimage) {
                    ReadImageColumns(query, row->image);
                    row->imageRead = true;
                }
            }
        }
        CppSQLite3Query links =
            QueryIds(m_mainDb,
                     "SELECT assettokeyword.assetid, keywords.id FROM keywords,assettokeyword "
                     "WHERE (assettokeyword.keywordid = keywords.id) AND ",
                     "assettokeyword.assetid", sortedIds, "");
        for (; !links.IsEnd(); links.Next()) {
            ListedAssetRow* row = rowOf(links.ColumnInt(0));
            // Keyword ids are collected only for rows whose image fields were read, as in
            // ReadFolderAssets.
            if (row != nullptr && row->imageRead) {
                row->image.keywordIds.push_back(links.ColumnInt(1));
            }
        }
        return true;
    } catch (const CppSQLite3Exception&) {
        // Rows without all their keyword ids would write the rest away on a save.
        rows.resize(firstRow);
        // The vector is cut back to its size on entry, so a failure drops everything this call
        // appended.
        return false;
    }
}

// Replaces object->keywordIds with the asset's current links. It returns false, leaving the list
// unchanged, when the record has no asset id or the query fails.
bool CCatalog::ReadKeywordIds(AssetRecord* object) {
    if (!HasAsset(object)) {
        return false;
    }
    try {
        // Collected aside and handed over whole: a read that fails halfway must
        // not leave the object with a partial list that a later save would
        // write back over the links.
        std::vector<std::int32_t> ids;
        CppSQLite3Query row = m_mainDb.Query(
            FormatSql("SELECT keywords.id, keywords.keyword FROM keywords,assettokeyword WHERE "
                      "(assettokeyword.keywordid = keywords.id) AND (assettokeyword.assetid = %d)",
                      object->assetId));
        // Only column 0 (the keyword id) is used; the keyword text is read but not kept.
        for (; !row.IsEnd(); row.Next()) {
            ids.push_back(row.ColumnInt(0));
        }
        object->keywordIds = std::move(ids);
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Inserts only folder, name and the two flags. The new row id becomes the record's asset id. For
// images, an image row follows.
bool CCatalog::InsertAsset(AssetRecord* object) {
    if (object == nullptr) {
        return false;
    }
    try {
        m_mainDb.ExecuteBound(
            "INSERT INTO assets (folderid, filename, isfolder,isimage) VALUES (?,?,?,?);",
            {object->folderId, object->fileName, object->isfolder ? 1 : 0,
             object->isimage ? 1 : 0});
        // LastRowId is the rowid of this connection's latest insert, narrowed to 32 bits.
        object->assetId = static_cast<std::int32_t>(m_mainDb.LastRowId());
        // InsertImage's result is not checked, so true means only that the assets row was written.
        if (object->isimage) {
            InsertImage(object);
        }
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Wraps InsertImageRow and turns a database error into false. It needs an assigned asset id.
bool CCatalog::InsertImage(AssetRecord* object) {
    if (!HasAsset(object)) {
        return false;
    }
    try {
        InsertImageRow(m_mainDb, *object);
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Writes every asset column from the record, including the times formatted back to text. It throws
// on error; callers catch the exception.
void CCatalog::UpdateAssetRow(const AssetRecord& object) {
    m_mainDb.Execute(FormatSql("UPDATE assets SET filename='%s', folderid=%d, timesynced='%s', "
                               "timescanned='%s', isfolder=%d, isimage=%d WHERE id=%d;",
                               EscapeSql(object.fileName).c_str(), object.folderId,
                               EscapeSql(object.timesynced.Format()).c_str(),
                               EscapeSql(object.timescanned.Format()).c_str(),
                               object.isfolder ? 1 : 0, object.isimage ? 1 : 0, object.assetId));
}

// Throws on error like UpdateAssetRow. Writing to an asset id with no image row changes nothing
// and raises no error.
void CCatalog::UpdateImageRow(const AssetRecord& object) {
    m_mainDb.Execute(UpdateImageStatement(object));
}

// No id check here; callers pass an assigned asset id.
void CCatalog::MarkMetaModified(std::int32_t assetId) {
    m_mainDb.Execute(
        FormatSql("UPDATE assets SET ismetamodified=1 WHERE id=%u", AsUnsigned(assetId)));
}

// The marks of a saved image: its metadata changed, and its file too when
// the object says so.
void CCatalog::MarkSavedImage(const AssetRecord& object) {
    // The metadata mark is written first, so if the file mark throws, the metadata mark is already
    // stored.
    MarkMetaModified(object.assetId);
    if (object.fileModified) {
        m_mainDb.Execute(FormatSql("UPDATE assets SET isfilemodified=1 WHERE id=%u",
                                   AsUnsigned(object.assetId)));
    }
}

bool CCatalog::SaveAsset(AssetRecord* object) {
    // An object that never reached the catalogue has no row to update, and
    // its image row and links would be written under the id -1.
    if (!HasAsset(object)) {
        return false;
    }
    try {
        // A failed assets-row update returns false before any image data is written.
        UpdateAssetRow(*object);
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    // The image row and its links are part of the save: the info bar tells
    // the user when they did not reach the catalogue.
    return !object->isimage || SaveImage(object);
}

// Writes the image row, replacing or inserting it, and the keyword links. True only when both the
// row and the links were stored.
bool CCatalog::SaveImage(AssetRecord* object) {
    if (!HasAsset(object)) {
        return false;
    }
    // When no row is found, or the check itself fails, the row is inserted instead of updated.
    // This path sets no modified marks.
    if (!ReadImage(object, true)) {
        // The links are written before the insert and their result is kept aside, so a link
        // failure does not skip the insert.
        const bool linked = WriteKeywordRows(*object);
        return InsertImage(object) && linked;
    }
    try {
        // If the update throws, links and marks are skipped. A link failure still lets the marks
        // be written.
        UpdateImageRow(*object);
        // Failed links do not stop the rest of the save, but make it a failed one.
        const bool linked = WriteKeywordRows(*object);
        MarkSavedImage(*object);
        return linked;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Saves the asset row and, for images, the image row, links and marks. Unlike SaveImage it updates
// first and inserts only when the update touched nothing.
bool CCatalog::SaveAssetOnRelease(AssetRecord* object) {
    if (!HasAsset(object)) {
        return false;
    }
    try {
        UpdateAssetRow(*object);
        if (!object->isimage) {
            return true;
        }
        UpdateImageRow(*object);
        // RowsChanged counts rows changed by the last statement, here the image update. Zero means
        // no image row exists for this asset id.
        if (m_mainDb.RowsChanged() == 0) {
            // The image row went missing (its insert failed earlier): the
            // changed metadata would otherwise be dropped without a trace.
            InsertImageRow(m_mainDb, *object);
        }
        // A link failure makes the result false, but the marks are still written.
        const bool linked = WriteKeywordRows(*object);
        MarkSavedImage(*object);
        return linked;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Rewrites the links only for images that have an asset id. The result is dropped, so failures are
// silent here.
void CCatalog::WriteKeywordLinks(AssetRecord* object) {
    if (HasAsset(object) && object->isimage) {
        WriteKeywordRows(*object);
    }
}

// Deletes all the asset's links and inserts one per entry of keywordIds. An empty list leaves the
// asset with no links.
bool CCatalog::WriteKeywordRows(const AssetRecord& object) {
    // The links are replaced as one step: a process killed or a write failing
    // between the delete and the inserts would otherwise leave the picture
    // without its keywords. A savepoint nests inside a caller's transaction.
    try {
        // If the savepoint cannot be opened, nothing is deleted and false is returned.
        m_mainDb.Execute("SAVEPOINT keywordlinks");
    } catch (const CppSQLite3Exception&) {
        return false;
    }
    try {
        m_mainDb.Execute(FormatSql("DELETE from assettokeyword where assetid=%d", object.assetId));
        for (std::int32_t keywordId : object.keywordIds) {
            m_mainDb.Execute(FormatSql("INSERT OR REPLACE INTO assettokeyword (keywordid,assetid) "
                                       "VALUES('%d', '%d')",
                                       keywordId, object.assetId));
        }
        m_mainDb.Execute("RELEASE keywordlinks");
        return true;
    } catch (const CppSQLite3Exception&) {
        try {
            // ROLLBACK TO undoes the delete and any inserts but leaves the savepoint open. The
            // RELEASE after it removes the savepoint, so it does not stay on the transaction
            // stack.
            m_mainDb.Execute("ROLLBACK TO keywordlinks");
            m_mainDb.Execute("RELEASE keywordlinks");
        } catch (const CppSQLite3Exception&) {
        }
        return false;
    }
}

// Removes the asset's rows from the four tables in this order, outside any transaction. If one
// delete throws, the ones already run stay done and the rest are skipped.
void CCatalog::DeleteAssetRows(std::int32_t assetId) {
    const unsigned id = AsUnsigned(assetId);
    m_mainDb.Execute(FormatSql("DELETE from assets where id=%u", id));
    m_mainDb.Execute(FormatSql("DELETE from assettoalbum where assetid=%u", id));
    m_mainDb.Execute(FormatSql("DELETE from assettokeyword where assetid=%u", id));
    m_mainDb.Execute(FormatSql("DELETE from image where assetid=%u", id));
}

// Requires an assigned asset id. The record itself is not changed, and its asset id keeps its old
// value.
bool CCatalog::DeleteAsset(AssetRecord* object) {
    if (!HasAsset(object)) {
        return false;
    }
    try {
        DeleteAssetRows(object->assetId);
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

// Returns an empty string both when the folder id has no row and on error.
std::string CCatalog::LookupFolderPath(std::int32_t folderId) {
    try {
        // Kept: a search listing asks it for every folder its hits are in.
        CppSQLite3Query row = m_mainDb.QueryBound(
            "SELECT folders.path FROM folders WHERE (folders.id = ?)", {folderId});
        return row.IsEnd() ? std::string() : row.ColumnText(0);
    } catch (const CppSQLite3Exception&) {
        return {};
    }
}

// Returns the id of the folder with exactly this path. It creates the folder when none exists, so
// -1 comes back only on failure.
std::int32_t CCatalog::LookupFolderId(const std::string& path) {
    try {
        {
            CppSQLite3Query row = m_mainDb.Query(FormatSql(
                "SELECT folders.id, folders.path FROM folders WHERE (folders.path = '%s')",
                EscapeSql(path).c_str()));
            // The inner block ends the lookup query before InsertFolder writes.
            if (!row.IsEnd()) {
                return row.ColumnInt(0);
            }
        }
        return InsertFolder(path);
    } catch (const CppSQLite3Exception&) {
        return kNone;
    }
}

// The id comes from LastRowId, so it is the row this insert just created. Returns -1 on error.
std::int32_t CCatalog::InsertFolder(const std::string& path) {
    try {
        m_mainDb.Execute(
            FormatSql("INSERT INTO folders (path) VALUES('%s')", EscapeSql(path).c_str()));
        return static_cast<std::int32_t>(m_mainDb.LastRowId());
    } catch (const CppSQLite3Exception&) {
        return kNone;
    }
}

// Errors are swallowed; the caller gets no signal that the path was not changed.
void CCatalog::UpdateFolderPath(std::int32_t folderId, const std::string& path) {
    try {
        m_mainDb.Execute(FormatSql("update folders set path='%s' where id=%d",
                                   EscapeSql(path).c_str(), folderId));
    } catch (const CppSQLite3Exception&) {
    }
}

// Rewrites every folder path that begins with oldPrefix so it begins with newPrefix instead.
// Errors are swallowed.
void CCatalog::RepathFoldersBelow(const std::string& oldPrefix, const std::string& newPrefix) {
    // Every path that starts with oldPrefix sorts from oldPrefix up to (not
    // including) the prefix with its last byte raised by one.
    if (oldPrefix.empty() || static_cast<unsigned char>(oldPrefix.back()) == 0xFF) {
        // An empty prefix, or one ending in byte 0xFF, has no upper bound that this byte increment
        // could form, so nothing is changed.
        return;
    }
    std::string upper = oldPrefix;
    // Example: oldPrefix "C:/a/" gives upper "C:/a0", because '/' is followed by '0'. "C:/a/b"
    // falls in the range, and so does "C:/a/" itself.
    upper.back() = static_cast<char>(upper.back() + 1);
    try {
        std::vector<std::pair<std::int32_t, std::string>> rows;
        CppSQLite3Query query = m_mainDb.Query(
            FormatSql("SELECT id, path FROM folders WHERE path >= '%s' AND path < '%s'",
                      EscapeSql(oldPrefix).c_str(), EscapeSql(upper).c_str()));
        for (; !query.IsEnd(); query.Next()) {
            rows.emplace_back(query.ColumnInt(0), query.ColumnText(1));
        }
        // All matches are read and the select is finalized before any update. This way the updates
        // never change the table under a select that is still stepping through it.
        query.Finalize();
        for (const auto& [id, path] : rows) {
            // Example: "C:/a/b" with oldPrefix "C:/a/" and newPrefix "D:/x/" becomes "D:/x/b". If
            // one update fails, the loop stops and paths already updated keep their new value.
            m_mainDb.Execute(FormatSql("update folders set path='%s' where id=%d",
                                       EscapeSql(newPrefix + path.substr(oldPrefix.size())).c_str(),
                                       id));
        }
    } catch (const CppSQLite3Exception&) {
    }
}
