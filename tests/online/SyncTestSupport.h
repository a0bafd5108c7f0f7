#pragma once

// What the protocol and synchronisation tests share: the reference photo
// service with its control routes and an account, a catalogue with photo
// files, a window that records the protocol's messages, and the service's
// state read back for comparison with the catalogue's published set.

#include "CommunityServerProcess.h"
#include "catalogue/Catalog.h"
#include "online/Protocol.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"

#include "TestEnv.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

constexpr const char* kAccountEmail = "pat@example.org";
constexpr const char* kAccountPassword = "s3cret-pw";

// The reference service started with --control in <root>/service.
class PhotoServiceProcess {
public:
    explicit PhotoServiceProcess(const std::string& root, int port = 0,
                                 const std::vector<std::string>& extraArguments = {});

    bool Started() const { return m_process->Started(); }
    int Port() const { return m_process->Port(); }
    std::string Log() const { return m_process->Log(); }
    std::string BaseUrl() const { return m_process->BaseUrl(); }
    // Where the service keeps its data.
    std::string DataDirectory() const { return m_root + "/service"; }
    std::string ApiUrl() const { return m_process->BaseUrl() + "/api/v2/"; }
    std::string UploadUrl() const { return m_process->BaseUrl() + "/upload/v2/"; }
    bool Running() { return m_process->Running(); }
    void Stop() { m_process->Stop(); }
    // A new server process on the same port and data.
    void Restart();

    // The account, with the given photo sizes ("Large:320,Original:0") and quota.
    bool AddAccount(const std::string& sizes = "Large:320,Thumbnail:64", int quota = 1000,
                    const std::string& extra = {});
    // A fault for a step (the control route's fields after "step=…&kind=…").
    bool AddFault(const std::string& step, const std::string& kind, const std::string& extra = {});
    bool Release();
    // Waits until a request is held (a few seconds at most).
    bool WaitUntilHeld();

private:
    std::string m_root;
    std::vector<std::string> m_extra;
    std::unique_ptr<CommunityServerProcess> m_process;
};

// What the service holds for the account.
struct ServerPhoto {
    std::string fileName;
    std::string uniquehash;
    std::set<int> albums;
    std::map<std::string, std::string> exif;
    std::vector<std::string> keywords;
    std::map<std::string, std::string> files; // size name → MD5
};
struct ServerAlbum {
    int parent = 0;
    int privacy = 0;
    std::string name;
    std::string description;
};
struct ServerState {
    std::map<int, ServerAlbum> albums;
    std::map<int, ServerPhoto> photos;
    int cacheResets = 0;
    bool read = false;
};
ServerState ReadServerState(const PhotoServiceProcess& service);

// A catalogue copied from the template, with a folder of photo files.
class SyncCatalog {
public:
    explicit SyncCatalog(const ScopedTestHome& home);

    const std::string& Path() const { return m_path; }
    CCatalog& Catalog() { return *m_catalog; }
    const std::string& PhotoFolder() const { return m_folder; }

    // A JPEG of the size written to the photo folder and recorded as an image.
    std::int32_t AddPhoto(const std::string& name, int width = 96, int height = 64);
    std::string PhotoPath(std::int32_t assetId) const;
    // Writes new pixels into the photo's file and marks it as changed.
    void ChangePhotoFile(std::int32_t assetId, int seed);
    // Title and keywords saved as the info bar saves them.
    void SetTitleAndKeywords(std::int32_t assetId, const std::string& title,
                             const std::vector<std::string>& keywords);
    std::int32_t AddAlbum(const std::string& title, bool published, std::int32_t parent = 0);
    void AddToAlbum(std::int32_t albumId, std::int32_t assetId);
    void RemoveFromAlbum(std::int32_t albumId, std::int32_t assetId);

    std::string Value(const std::string& sql) const;
    std::vector<std::string> Column(const std::string& sql) const;
    void Exec(const std::string& sql) const;

private:
    AssetRecord Record(std::int32_t assetId);

    std::string m_path;
    std::string m_folder;
    std::unique_ptr<CCatalog> m_catalog;
    std::map<std::int32_t, std::string> m_files;
};

// The checks that the service holds exactly the catalogue's published set:
// its published albums, the published photos whose files exist (with their
// albums, title, keywords, current MD5 and one file per photo size), and
// nothing else; and that none of those is still marked as changed.
void ExpectServiceHoldsPublishedSet(SyncCatalog& catalog, const ServerState& state,
                                    const std::vector<std::string>& sizeNames);

// No session bus for as long as it lives, and a private runtime folder: a
// test that remembers a login never reaches the keyring of whoever runs it.
class ScopedNoSessionBus {
public:
    explicit ScopedNoSessionBus(const std::string& runtimeDirectory);
    ~ScopedNoSessionBus();
    ScopedNoSessionBus(const ScopedNoSessionBus&) = delete;
    ScopedNoSessionBus& operator=(const ScopedNoSessionBus&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A window that records what the protocol posts to it.
class RecordingWindow {
public:
    RecordingWindow();
    ~RecordingWindow();
    platform::WindowHandle Handle() const { return m_handle; }

    std::vector<int> States() const { return m_states; }
    int ProgressMessages() const { return m_progress; }
    bool Done(int kind) const;
    int ResultOf(int kind) const; // -1 before the request is done
    void Reset();

    // Drains the message loop until the request of the kind is done (the
    // limit only keeps a broken run from hanging the suite).
    bool PumpUntilDone(int kind);
    // Drains the message loop until the predicate holds.
    bool PumpUntil(const std::function<bool()>& condition);

private:
    platform::WindowHandle m_handle = 0;
    std::vector<int> m_states;
    std::map<int, int> m_done;
    int m_progress = 0;
};

// Options of a protocol talking to the service about the catalogue.
online::ProtocolOptions OptionsFor(const PhotoServiceProcess& service, const SyncCatalog& catalog,
                                   const ScopedTestHome& home);

// Login then sync on the protocol with the window; each waits for its done
// message. True when both were accepted and answered.
bool LoginAndWait(online::CProtocol_v1& protocol, RecordingWindow& window);
bool SyncAndWait(online::CProtocol_v1& protocol, RecordingWindow& window);

// The pixel size of the copy the service stored under <root>/service whose
// MD5 is given; 0 × 0 when there is none.
std::pair<int, int> StoredCopySize(const std::string& root, const std::string& md5);

// The "mp" temporary files left in the test's temporary folder.
std::vector<std::string> TemporaryCopies(const ScopedTestHome& home);

} // namespace testsupport
