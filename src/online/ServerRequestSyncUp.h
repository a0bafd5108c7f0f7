#pragma once

// CServerRequestSyncUp: one synchronisation of the catalogue's published
// albums and photos with the online photo service, run on the protocol
// thread in four steps: "retrieve" (what the service has), "syncmeta"
// (albums, removals and changed metadata), "syncphotos" (one upload per
// photo, prepared on a thread of its own) and "resetcache". The catalogue's
// change marks are cleared only for what the service accepted, so a run
// that stops anywhere leaves the rest for the next one.

#include "online/PhotoPreparation.h"
#include "online/ServerRequest.h"

#include <string>
#include <thread>
#include <vector>

class CppSQLite3Exception;

namespace online {

struct SyncSettings {
    std::string uploadUrl;
    std::string catalogPath; // for the preparation thread's own connection
    int busyTimeoutMs = 60000;
    std::string temporaryDirectory; // ends with '/'
    // Uploads that fail in a row before the service counts as gone.
    int maxTransportFailures = 3;
};

// Where the upload step's time went, for the trace and the benchmark: the
// preparation thread's busy time, the uploader's time in POSTs, and the
// step from start to end. Preparing and uploading overlap by what their
// sum exceeds the step.
struct SyncTimings {
    double preparingSeconds = 0;
    double uploadingSeconds = 0;
    double uploadStepSeconds = 0;
    int uploaded = 0; // photos the service accepted
};

class CServerRequestSyncUp : public CServerRequest {
public:
    CServerRequestSyncUp(platform::WindowHandle window, std::string apiUrl,
                         std::shared_ptr<SharedAccount> account, SyncSettings settings);
    ~CServerRequestSyncUp() override;

    bool Execute(ServiceTransfer& transfer, CppSQLite3DB& catalog, const std::string& url) override;

    const SyncTimings& Timings() const { return m_timings; }

private:
    // The envelope with action "sync", the step and the compid.
    void BuildStepDocument(const char* step);
    void PostState(int state) const;
    void CatalogError(const CppSQLite3Exception& error);
    bool Stopped() const { return m_cancelled || m_error; }
    // Posts state 1 or 2 and returns true when the run is cancelled or in error.
    bool ReportStop() const;

    void StepRetrieve(ServiceTransfer& transfer, CppSQLite3DB& catalog);
    bool ReadServerLists(CppSQLite3DB& catalog);

    void StepSyncMeta(ServiceTransfer& transfer, CppSQLite3DB& catalog);
    std::string AssetRemovals(CppSQLite3DB& catalog);
    std::string AlbumRemovals(CppSQLite3DB& catalog);
    std::vector<std::int32_t> AppendChangedImages(CppSQLite3DB& catalog);
    std::vector<std::int32_t> AppendAlbums(CppSQLite3DB& catalog);
    void SendMetadata(ServiceTransfer& transfer, CppSQLite3DB& catalog,
                      const std::vector<std::int32_t>& images,
                      const std::vector<std::int32_t>& albums);

    void StepSyncPhotos(ServiceTransfer& transfer, CppSQLite3DB& catalog);
    bool CountUploads(CppSQLite3DB& catalog, std::uint32_t& limit);
    void StartPreparation(std::uint32_t limit);
    std::unique_ptr<assetItem> TakeReadyItem();
    // False when a catalogue error ended it.
    bool UploadLoop(ServiceTransfer& transfer, CppSQLite3DB& catalog);
    // False when the loop must end (catalogue error).
    bool Upload(ServiceTransfer& transfer, CppSQLite3DB& catalog, assetItem& item,
                std::int64_t number, int& failuresInRow);
    void EndUploads();

    void StepResetCache(ServiceTransfer& transfer);
    void CleanUp(CppSQLite3DB& catalog);

    SyncSettings m_settings;
    PhotoGenerateInfo m_preparation;
    PreparationJob m_job;
    std::thread m_preparationThread;
    bool m_resetCache = false;
    bool m_serverHasAssets = false;
    bool m_serverHasAlbums = false;
    int m_failedUploads = 0; // uploads that did not get through this run
    SyncTimings m_timings;
};

} // namespace online
