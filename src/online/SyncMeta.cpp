// The metadata step of a synchronisation: removals, changed photo metadata
// and the albums to add or update, in one POST to the API address.

#include "catalogue/CppSQLite3.h"
#include "online/ServerRequestSyncUp.h"
#include "online/SyncDocument.h"
#include "online/SyncStatements.h"
#include "online/SyncStates.h"

namespace online {
namespace {

// Decimal ids joined by commas with no spaces; an empty vector gives an empty string.
std::string JoinIds(const std::vector<std::int32_t>& ids) {
    std::string joined;
    for (std::int32_t id : ids) {
        if (!joined.empty()) {
            joined += ',';
        }
        joined += std::to_string(id);
    }
    return joined;
}

// Collects column 0 of every row; a failing statement throws the catalogue exception, which the
// step's try block catches.
std::vector<std::int32_t> IdColumn(CppSQLite3DB& catalog, const char* statement) {
    std::vector<std::int32_t> ids;
    for (CppSQLite3Query query = catalog.Query(statement); !query.IsEnd(); query.Next()) {
        ids.push_back(query.ColumnInt(0));
    }
    return ids;
}

} // namespace

std::string CServerRequestSyncUp::AssetRemovals(CppSQLite3DB& catalog) {
    // When m_serverHasAssets is false, no statement runs and the account's counts are left
    // untouched.
    if (!m_serverHasAssets) {
        return {};
    }
    const std::vector<std::int32_t> ids = IdColumn(catalog, sql::kAssetsToRemove);
    // Lowers both used counts by one per removed id, never below zero: 2 used and 3 removals leave
    // 0. This happens before the POST, whatever its outcome.
    m_account->Update([&](AccountInfo& account) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (account.photos_used > 0) {
                --account.photos_used;
            }
            if (account.photos_used_compid > 0) {
                --account.photos_used_compid;
            }
        }
    });
    return JoinIds(ids);
}

std::string CServerRequestSyncUp::AlbumRemovals(CppSQLite3DB& catalog) {
    if (!m_serverHasAlbums) {
        return {};
    }
    return JoinIds(IdColumn(catalog, sql::kAlbumsToRemove));
}

std::vector<std::int32_t> CServerRequestSyncUp::AppendChangedImages(CppSQLite3DB& catalog) {
    std::vector<SyncPhotoRow> rows;
    CppSQLite3Query query = catalog.Query(sql::kMetadataChangedPhotos);
    for (; !query.IsEnd(); query.Next()) {
        rows.push_back(ReadSyncPhotoRow(query));
    }
    // Every row is read and the query finalized before any element is built, so no query is still
    // open while AppendImageElement runs its own queries per photo.
    query.Finalize();

    std::vector<std::int32_t> sent;
    m_request.AppendChildElement("images");
    m_request.EnterElement();
    for (const SyncPhotoRow& row : rows) {
        AppendImageElement(m_request, catalog, row, std::to_string(row.fileModified),
                           std::to_string(row.metaModified));
        // Only the ids added to the document are returned, and only these have their marks cleared
        // once the service accepts the POST.
        sent.push_back(row.id);
    }
    m_request.LeaveElement();
    return sent;
}

std::vector<std::int32_t> CServerRequestSyncUp::AppendAlbums(CppSQLite3DB& catalog) {
    // Runs before kAlbumsToSend, so its changes are already in place when the albums to send are
    // selected.
    catalog.Execute(sql::kMarkMissingAlbums);
    std::vector<std::int32_t> sent;
    m_request.AppendChildElement("albumaddition");
    m_request.EnterElement();
    for (CppSQLite3Query query = catalog.Query(sql::kAlbumsToSend); !query.IsEnd(); query.Next()) {
        const std::int32_t id = query.ColumnInt(0);
        m_request.AppendChildElement("album");
        m_request.SetChildAttribute("id", std::to_string(id));
        // Columns used: 0 id, 1 name, 2 description, 3 pid, 4 privacy.
        m_request.SetChildAttribute("pid", std::to_string(query.ColumnInt(3)));
        m_request.SetChildAttribute("privacy", std::to_string(query.ColumnInt(4)));
        m_request.EnterElement();
        m_request.AppendChildElement("name", query.ColumnText(1));
        m_request.AppendChildElement("description", query.ColumnText(2));
        m_request.LeaveElement();
        sent.push_back(id);
    }
    m_request.LeaveElement();
    return sent;
}

void CServerRequestSyncUp::StepSyncMeta(ServiceTransfer& transfer, CppSQLite3DB& catalog) {
    PostState(kSyncSendingAlbums);
    std::vector<std::int32_t> images;
    std::vector<std::int32_t> albums;
    bool removals = false;
    try {
        const std::string assetRemovals = AssetRemovals(catalog);
        if (ReportStop()) {
            return;
        }
        const std::string albumRemovals = AlbumRemovals(catalog);
        if (ReportStop()) {
            return;
        }
        BuildStepDocument("syncmeta");
        images = AppendChangedImages(catalog);
        // A list is added only when it is non-empty; adding either one sets removals, so a run
        // with only removals still posts.
        for (const auto& [name, list] : {std::pair{"assetremoval", &assetRemovals},
                                         std::pair{"albumremoval", &albumRemovals}}) {
            if (!list->empty()) {
                m_request.AppendChildElement(name, *list);
                removals = true;
            }
        }
        albums = AppendAlbums(catalog);
    } catch (const CppSQLite3Exception& e) {
        CatalogError(e);
        return;
    }
    if (ReportStop()) {
        return;
    }
    ClearForm();
    // Nothing to send at all: no POST is made and m_resetCache keeps its earlier value.
    if (images.empty() && albums.empty() && !removals) {
        return;
    }
    SendMetadata(transfer, catalog, images, albums);
}

void CServerRequestSyncUp::SendMetadata(ServiceTransfer& transfer, CppSQLite3DB& catalog,
                                        const std::vector<std::int32_t>& images,
                                        const std::vector<std::int32_t>& albums) {
    // A POST that did not go through leaves every mark for the next run.
    if (!Post(transfer, m_url)) {
        return;
    }
    // A refused answer still sets m_resetCache, and it puts the run in error so that Stopped()
    // holds for the later steps.
    if (ReadResult() != kResultOk) {
        m_error = true;
        m_resetCache = true;
        return;
    }
    // Marks are cleared only for the ids this POST carried; other rows keep theirs.
    m_resetCache = true;
    try {
        if (!albums.empty()) {
            catalog.Execute(FormatSql(sql::kClearSentAlbums, JoinIds(albums).c_str()));
        }
        if (!images.empty()) {
            catalog.Execute(FormatSql(sql::kClearSentPhotos, JoinIds(images).c_str()));
        }
    } catch (const CppSQLite3Exception& e) {
        // A failure here leaves the service updated while the marks stay set, so the next run
        // sends the same rows again.
        CatalogError(e);
    }
}

} // namespace online
