/*
 * Runs a synchronisation as a series of POSTs on the protocol thread. Retrieve first fetches the
 * service's asset and album ids into temporary catalogue tables; the metadata and photo steps
 * follow unless a cancel or an error stopped the run. Whatever happens, the temporary tables are
 * dropped, the preparation thread is joined and the queued temporary files are deleted. A
 * resetcache POST still goes out when m_resetCache is set. The window hears the progress as
 * sync-state messages, and a run that ends without a stop clears the authcode.
 */
#include "online/ServerRequestSyncUp.h"

#include "catalogue/CppSQLite3.h"
#include "online/SyncStatements.h"
#include "online/SyncStates.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"

#include <algorithm>
#include <optional>

namespace online {
namespace {

// The ids of the a children of the positioned response's child list, all
// checked before any is used; nothing when one is not a row id.
std::optional<std::vector<std::int32_t>> ReadIdList(CXmlDocument& response) {
    std::vector<std::int32_t> ids;
    // A list that cannot be entered yields no ids rather than a refusal.
    if (!response.EnterElement()) {
        return ids;
    }
    while (response.FindChildElement("a")) {
        const std::optional<std::int32_t> id = ParseRowId(response.GetChildAttribute("i"));
        if (!id) {
            // One bad id refuses the whole list; the position is restored first so the caller can
            // go on reading.
            response.LeaveElement();
            return std::nullopt;
        }
        ids.push_back(*id);
    }
    response.LeaveElement();
    return ids;
}

// Inserts the ids (an id listed twice once); true when at least one row went in.
bool InsertIds(CppSQLite3DB& catalog, const char* statement, std::vector<std::int32_t> ids) {
    std::sort(ids.begin(), ids.end());
    // Sorting then unique drops repeats: ids 5, 3, 5 insert rows for 3 and 5 only.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    bool inserted = false;
    for (std::int32_t id : ids) {
        catalog.Execute(FormatSql(statement, static_cast<unsigned>(id)));
        inserted = true;
    }
    return inserted;
}

} // namespace

CServerRequestSyncUp::CServerRequestSyncUp(platform::WindowHandle window, std::string apiUrl,
                                           std::shared_ptr<SharedAccount> account,
                                           SyncSettings settings)
    : CServerRequest(kRequestSync, window, std::move(apiUrl), "sync", std::move(account)),
      m_settings(std::move(settings)) {}

CServerRequestSyncUp::~CServerRequestSyncUp() {
    // A thread that is still joinable is flagged done, signalled through the space event and
    // joined; destroying a joinable std::thread would terminate the program.
    if (m_preparationThread.joinable()) {
        m_cancelled = true;
        m_preparation.uploaderDone = true;
        m_preparation.space.Set();
        m_preparationThread.join();
    }
}

void CServerRequestSyncUp::BuildStepDocument(const char* step) {
    BuildEnvelope();
    m_request.SetAttribute("step", step);
    m_request.SetAttribute("compid", m_computerId);
}

void CServerRequestSyncUp::PostState(int state) const {
    PostToWindow(platform::kMsgSyncState, static_cast<std::uintptr_t>(state));
}

void CServerRequestSyncUp::CatalogError(const CppSQLite3Exception& error) {
    // The catalogue's error text is shown and the run is marked failed.
    platform::ShowMessageBox(error.ErrorMessage());
    m_error = true;
}

bool CServerRequestSyncUp::ReportStop() const {
    if (m_cancelled) {
        PostState(kSyncCancelled);
        return true;
    }
    if (m_error) {
        PostState(kSyncError);
        return true;
    }
    return false;
}

bool CServerRequestSyncUp::Execute(ServiceTransfer& transfer, CppSQLite3DB& catalog,
                                   const std::string&) {
    StepRetrieve(transfer, catalog);
    if (!Stopped()) {
        StepSyncMeta(transfer, catalog);
        if (!Stopped()) {
            StepSyncPhotos(transfer, catalog);
        }
    }
    // A cancel is reported ahead of an error when both are set.
    if (m_cancelled) {
        PostState(kSyncCancelled);
    } else if (m_error) {
        PostState(kSyncError);
    }
    CleanUp(catalog);
    if (m_resetCache) {
        StepResetCache(transfer);
    }
    if (Stopped()) {
        return false;
    }
    PostState(kSyncFinishing);
    // With the authcode cleared, later envelopes carry neither an authcode nor the e-mail.
    m_account->ClearAuthcode();
    return true;
}

void CServerRequestSyncUp::CleanUp(CppSQLite3DB& catalog) {
    for (const char* statement : {sql::kDropServerAssets, sql::kDropServerAlbums}) {
        try {
            // Each drop is tried on its own, so a failing first drop does not skip the second.
            catalog.Execute(statement);
        } catch (const CppSQLite3Exception&) {
            // The tables go with the connection at the latest.
        }
    }
    if (m_preparationThread.joinable()) {
        m_preparation.uploaderDone = true;
        m_preparation.space.Set();
        m_preparationThread.join();
    }
    // The queue is emptied under the preparation lock, after the join, with each item's temporary
    // files deleted first.
    std::lock_guard lock(m_preparation.lock);
    for (const std::unique_ptr<assetItem>& item : m_preparation.queue) {
        item->DeleteTemporaryFiles();
    }
    m_preparation.queue.clear();
    m_preparation.readyCount = 0;
}

void CServerRequestSyncUp::StepRetrieve(ServiceTransfer& transfer, CppSQLite3DB& catalog) {
    ClearForm();
    PostState(kSyncStarting);
    PostState(kSyncRetrieving);
    BuildStepDocument("retrieve");
    // Without the service's lists nothing below can tell what to send.
    if (!Post(transfer, m_url) || ReadResult() != kResultOk) {
        m_error = true;
        return;
    }
    ClearForm();
    try {
        // Left over only if an earlier run could not drop them.
        catalog.Execute(sql::kDropServerAssets);
        catalog.Execute(sql::kDropServerAlbums);
        catalog.Execute(sql::kCreateServerAssets);
        catalog.Execute(sql::kCreateServerAlbums);
        // A malformed id list is reported as kResultNotXml; the tables just created are dropped
        // later by CleanUp.
        if (!ReadServerLists(catalog)) {
            m_resultCode = kResultNotXml;
            m_error = true;
            return;
        }
        catalog.Execute(sql::kMarkMissingPhotos);
    } catch (const CppSQLite3Exception& e) {
        CatalogError(e);
    }
}

bool CServerRequestSyncUp::ReadServerLists(CppSQLite3DB& catalog) {
    std::vector<std::int32_t> assets;
    std::vector<std::int32_t> albums;
    if (m_response.FindChildElement("assetlist")) {
        std::optional<std::vector<std::int32_t>> ids = ReadIdList(m_response);
        if (!ids) {
            return false;
        }
        assets = std::move(*ids);
    }
    if (m_response.FindChildElement("albumlist")) {
        std::optional<std::vector<std::int32_t>> ids = ReadIdList(m_response);
        if (!ids) {
            return false;
        }
        albums = std::move(*ids);
    }
    // An empty or absent list leaves its flag false; duplicate ids count once.
    m_serverHasAssets = InsertIds(catalog, sql::kInsertServerAsset, assets);
    m_serverHasAlbums = InsertIds(catalog, sql::kInsertServerAlbum, albums);
    return true;
}

void CServerRequestSyncUp::StepResetCache(ServiceTransfer& transfer) {
    ClearForm();
    BuildStepDocument("resetcache");
    // What was sent before a cancel or an error is on the service: it is
    // told to refresh its pages all the same.
    m_finishing = true;
    // ReadResult only records the result code; it sets neither the cancelled nor the error flag.
    if (Post(transfer, m_url)) {
        ReadResult();
    }
    // Cleared again so that data is refused as usual after a cancel or an error.
    m_finishing = false;
}

} // namespace online
