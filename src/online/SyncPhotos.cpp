// The upload step of a synchronisation: one POST per photo to the upload
// address, fed by the photo preparation thread.

#include "catalogue/CppSQLite3.h"
#include "online/ServerRequestSyncUp.h"
#include "online/SyncStatements.h"
#include "online/SyncStates.h"
#include "platform/Messages.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace online {
namespace {

constexpr std::chrono::milliseconds kReadyPoll{250};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// With the protocol's trace on, where the upload step's time went.
void TraceTimings(const SyncTimings& timings) {
    if (std::getenv("ORVANTA_PROTOCOL_TRACE") == nullptr) {
        return;
    }
    std::fprintf(stderr, "uploads: %d photos in %.2f s; preparing %.2f s, sending %.2f s\n",
                 timings.uploaded, timings.uploadStepSeconds, timings.preparingSeconds,
                 timings.uploadingSeconds);
}

} // namespace

bool CServerRequestSyncUp::CountUploads(CppSQLite3DB& catalog, std::uint32_t& limit) {
    CppSQLite3Query query = catalog.Query(sql::kCountPhotosToUpload);
    const std::int64_t files = query.IsEnd() ? 0 : query.ColumnInt64(0);
    const AccountInfo account = m_account->Snapshot();
    const std::int64_t allowance =
        std::max<std::int64_t>(0, account.photos_quota - account.photos_used);
    {
        std::lock_guard lock(m_transferInfo->mutex);
        m_transferInfo->values.fileCount = files;
        m_transferInfo->values.allowance = allowance;
    }
    limit = static_cast<std::uint32_t>(std::min<std::int64_t>(allowance, UINT32_MAX));
    return files > 0 && allowance > 0;
}

void CServerRequestSyncUp::StartPreparation(std::uint32_t limit) {
    m_job.catalogPath = m_settings.catalogPath;
    m_job.busyTimeoutMs = m_settings.busyTimeoutMs;
    BuildStepDocument("syncphotos");
    m_job.envelope = m_request.GetDocumentText();
    m_job.photoSizes = m_account->Snapshot().photoSizes;
    m_job.limit = limit;
    m_job.temporaryDirectory = m_settings.temporaryDirectory;
    m_job.cancelled = &m_cancelled;
    m_job.error = &m_error;
    m_job.info = &m_preparation;
    m_preparationThread = std::thread(RunPhotoPreparation, std::cref(m_job));
}

std::unique_ptr<assetItem> CServerRequestSyncUp::TakeReadyItem() {
    std::lock_guard lock(m_preparation.lock);
    if (m_preparation.readyCount <= 0 || m_preparation.queue.empty()) {
        return nullptr;
    }
    std::unique_ptr<assetItem> item = std::move(m_preparation.queue.front());
    m_preparation.queue.pop_front();
    --m_preparation.readyCount;
    if (m_preparation.readyCount >= 1 && m_preparation.readyCount <= 4) {
        m_preparation.space.Set();
    }
    return item;
}

void CServerRequestSyncUp::StepSyncPhotos(ServiceTransfer& transfer, CppSQLite3DB& catalog) {
    ClearForm();
    std::uint32_t limit = 0;
    try {
        if (!CountUploads(catalog, limit)) {
            return;
        }
    } catch (const CppSQLite3Exception& e) {
        CatalogError(e);
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    StartPreparation(limit);
    PostState(kSyncUploading);
    EnableProgress();
    const bool catalogFailed = !UploadLoop(transfer, catalog);
    EndUploads();
    if (m_preparationThread.joinable()) {
        m_preparationThread.join(); // its time counts to the step
    }
    m_timings.uploadStepSeconds = SecondsSince(started);
    m_timings.preparingSeconds = m_preparation.preparingNanoseconds / 1e9;
    TraceTimings(m_timings);
    if (!catalogFailed) {
        m_resetCache = true;
    }
    // Photos that did not reach the service stay marked for the next run;
    // this one did not finish, and says so.
    if (m_failedUploads > 0 && !Stopped()) {
        PostState(kSyncError);
        m_error = true;
    }
}

bool CServerRequestSyncUp::UploadLoop(ServiceTransfer& transfer, CppSQLite3DB& catalog) {
    std::int64_t number = 0;
    int failuresInRow = 0;
    while (!Stopped()) {
        std::unique_ptr<assetItem> item = TakeReadyItem();
        if (!item) {
            if (m_preparation.finished) {
                // The preparation may have readied its last photo just
                // before it finished.
                item = TakeReadyItem();
                if (!item) {
                    return true;
                }
            } else {
                m_preparation.ready.Wait(kReadyPoll);
                continue;
            }
        }
        const bool goOn = Upload(transfer, catalog, *item, ++number, failuresInRow);
        item->DeleteTemporaryFiles();
        ClearForm();
        if (!goOn) {
            return false;
        }
    }
    return true;
}

bool CServerRequestSyncUp::Upload(ServiceTransfer& transfer, CppSQLite3DB& catalog, assetItem& item,
                                  std::int64_t number, int& failuresInRow) {
    {
        std::lock_guard lock(m_transferInfo->mutex);
        m_transferInfo->values.fileIndex = number;
        m_transferInfo->values.path = item.path;
        m_transferInfo->values.bytesDone = 0;
        m_transferInfo->values.bytesTotal = 0;
    }
    m_request.SetDocumentText(item.document.GetDocumentText());
    for (const PreparedFile& file : item.files) {
        m_form.push_back({file.sizeName, file.path, item.fileName});
    }
    m_request.FindElement("request");
    m_request.SetAttribute("compid", m_computerId);
    const auto posted = std::chrono::steady_clock::now();
    const bool transferred = Post(transfer, m_settings.uploadUrl);
    m_timings.uploadingSeconds += SecondsSince(posted);
    if (!transferred) {
        // The photo stays marked for the next run; a service that answers
        // none of several uploads in a row is gone for this run.
        ++m_failedUploads;
        if (++failuresInRow >= m_settings.maxTransportFailures && !m_cancelled) {
            PostState(kSyncError);
            m_error = true;
        }
        return true;
    }
    failuresInRow = 0;
    if (ReadResult() != kResultOk) {
        PostState(kSyncError);
        m_error = true;
        return true;
    }
    ++m_timings.uploaded;
    try {
        catalog.Execute(FormatSql(sql::kPhotoUploaded, EscapeSql(item.newUniquehash).c_str(),
                                  static_cast<unsigned>(item.id)));
    } catch (const CppSQLite3Exception& e) {
        CatalogError(e);
        return false;
    }
    return true;
}

void CServerRequestSyncUp::EndUploads() {
    m_preparation.uploaderDone = true;
    m_preparation.space.Set();
    DisableProgress();
}

} // namespace online
