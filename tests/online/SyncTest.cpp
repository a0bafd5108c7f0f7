// A synchronisation against the reference service: what reaches the service
// and which change marks the catalogue keeps.

#include "SyncTestSupport.h"

#include "online/Digest.h"
#include "online/PhotoPreparation.h"
#include "online/ServerRequest.h"
#include "online/SyncStates.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

using namespace testsupport;
using online::CProtocol_v1;

namespace {

// Copy sizes the service should hold for each photo when the account is added without its own size
// list.
const std::vector<std::string> kSizes{"Large", "Thumbnail"};

// Published albums Trips and its child Coast, an unpublished album Drafts;
// photos in one, both, none of them.
class SyncTest : public testing::Test {
protected:
    void SetUp() override {
        // Message boxes are scripted so nothing waits for a user; TearDown removes the presenter
        // so no later test sees this fixture's boxes.
        platform::SetMessageBoxPresenter(m_boxes);
        // A failed start prints the service's log to show why.
        ASSERT_TRUE(m_service.Started()) << m_service.Log();
        ASSERT_TRUE(m_service.AddAccount());
        m_trips = m_catalog.AddAlbum("Trips", true);
        // Coast is a child of Trips, so the service must receive it with Trips as its parent.
        m_coast = m_catalog.AddAlbum("Coast", true, m_trips);
        m_drafts = m_catalog.AddAlbum("Drafts", false);
        m_harbour = m_catalog.AddPhoto("harbour.jpg", 120, 80);
        // The apostrophe checks that the file name survives quoting on its way to the service.
        m_cliff = m_catalog.AddPhoto("cliff's edge.jpg", 60, 90);
        m_dunes = m_catalog.AddPhoto("dunes.jpg");
        // draft is only in the unpublished album and loose in no album, so neither may reach the
        // service on the first run.
        m_draft = m_catalog.AddPhoto("draft.jpg");
        m_loose = m_catalog.AddPhoto("loose.jpg");
        m_catalog.AddToAlbum(m_trips, m_harbour);
        m_catalog.AddToAlbum(m_trips, m_cliff);
        m_catalog.AddToAlbum(m_coast, m_cliff);
        m_catalog.AddToAlbum(m_coast, m_dunes);
        m_catalog.AddToAlbum(m_drafts, m_draft);
        // A keyword holding "]]>" and markup exercises the CDATA splitting end to end.
        m_catalog.SetTitleAndKeywords(m_harbour, "Harbour at dawn", {"sea", "boats ]]> <b>"});
    }
    void TearDown() override { platform::SetMessageBoxPresenter(nullptr); }

    std::unique_ptr<CProtocol_v1> NewProtocol() {
        return std::make_unique<CProtocol_v1>(OptionsFor(m_service, m_catalog, m_home));
    }

    // An ASSERT failure here returns only from this helper; the calling test goes on and reports
    // the failure at the end.
    void SyncCompletes(CProtocol_v1& protocol) {
        ASSERT_TRUE(LoginAndWait(protocol, m_window));
        ASSERT_EQ(m_window.ResultOf(online::kRequestLogin), 0);
        ASSERT_TRUE(SyncAndWait(protocol, m_window));
        EXPECT_EQ(m_window.ResultOf(online::kRequestSync), 0);
        ASSERT_FALSE(m_window.States().empty());
        EXPECT_EQ(m_window.States().back(), online::kSyncFinishing);
    }

    ScopedTestHome m_home;
    std::shared_ptr<platform::ScriptedMessageBoxes> m_boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();
    PhotoServiceProcess m_service{m_home.Root()};
    SyncCatalog m_catalog{m_home};
    RecordingWindow m_window;
    std::int32_t m_trips = 0, m_coast = 0, m_drafts = 0;
    std::int32_t m_harbour = 0, m_cliff = 0, m_dunes = 0, m_draft = 0, m_loose = 0;
};

TEST_F(SyncTest, FirstSyncSendsThePublishedAlbumsAndTheirPhotos) {
    auto protocol = NewProtocol();
    SyncCompletes(*protocol);
    // The exact order of states the window must receive for a sync that finishes without trouble.
    EXPECT_EQ(m_window.States(),
              (std::vector<int>{online::kSyncStarting, online::kSyncRetrieving,
                                online::kSyncSendingAlbums, online::kSyncUploading,
                                online::kSyncFinishing}));
    EXPECT_GT(m_window.ProgressMessages(), 0);
    const ServerState state = ReadServerState(m_service);
    ExpectServiceHoldsPublishedSet(m_catalog, state, kSizes);
    ASSERT_EQ(state.photos.count(m_harbour), 1u);
    const ServerPhoto& harbour = state.photos.at(m_harbour);
    EXPECT_EQ(harbour.fileName, "harbour.jpg");
    EXPECT_EQ(harbour.exif.at("title"), "Harbour at dawn");
    // Private image columns never reach the service's metadata.
    for (const char* column : {"assetid", "makernote", "type", "orientation"}) {
        EXPECT_EQ(harbour.exif.count(column), 0u) << column;
    }
    EXPECT_EQ(state.photos.at(m_cliff).fileName, "cliff's edge.jpg");
    // Copies fit their size, never enlarged.
    const auto copySize = [&](std::int32_t photo, const char* size) {
        return StoredCopySize(m_home.Root(), state.photos.at(photo).files.at(size));
    };
    // The 120x80 photo already fits the Large box, so its copy keeps its size.
    EXPECT_EQ(copySize(m_harbour, "Large"), std::make_pair(120, 80));
    // 120x80 fitted to the 64 box: 80*64/120 = 42.67, rounded to 43.
    EXPECT_EQ(copySize(m_harbour, "Thumbnail"), std::make_pair(64, 43));
    EXPECT_EQ(copySize(m_cliff, "Thumbnail"), std::make_pair(43, 64));
    EXPECT_EQ(state.albums.at(m_coast).parent, m_trips);
    EXPECT_EQ(state.albums.at(m_trips).description, "Trips description");
    EXPECT_GE(state.cacheResets, 1);
    // After the sync the catalogue's uniquehash matches the one the service holds.
    EXPECT_EQ(
        m_catalog.Value("SELECT uniquehash FROM assets WHERE id=" + std::to_string(m_harbour)),
        harbour.uniquehash);
    // What is not published stays marked for the day it is.
    EXPECT_EQ(
        m_catalog.Value("SELECT ismetamodified FROM assets WHERE id=" + std::to_string(m_draft)),
        "1");
    // Every temporary copy made for upload is gone once the sync ends.
    EXPECT_TRUE(TemporaryCopies(m_home).empty());
    EXPECT_TRUE(m_boxes->Shown().empty());
    // The protocol keeps no auth code once the sync is over.
    EXPECT_TRUE(protocol->Account().authcode.empty());
}

TEST_F(SyncTest, EditsRemovalsAndChangedFilesFollow) {
    auto protocol = NewProtocol();
    SyncCompletes(*protocol);
    const std::string oldHash = ReadServerState(m_service).photos.at(m_dunes).uniquehash;

    m_catalog.SetTitleAndKeywords(m_cliff, "Edge", {"rock"});
    m_catalog.Catalog().EditAlbum(m_coast, "Coastline", "Coastline", "Rocks and sand", 1, 2);
    // With Trips its only published album, harbour must leave the service.
    m_catalog.RemoveFromAlbum(m_trips, m_harbour); // its only published album
    // The file changes, so the next run must send a new hash for dunes.
    m_catalog.ChangePhotoFile(m_dunes, 7);
    m_catalog.Catalog().SetAlbumPublished(m_drafts, true);
    SyncCompletes(*protocol);
    // The login counted three photos; the removal takes one off before the uploads.
    EXPECT_EQ(protocol->Account().photos_used, 2);

    ServerState state = ReadServerState(m_service);
    ExpectServiceHoldsPublishedSet(m_catalog, state, kSizes);
    EXPECT_EQ(state.photos.count(m_harbour), 0u);
    EXPECT_EQ(state.photos.count(m_draft), 1u);
    EXPECT_NE(state.photos.at(m_dunes).uniquehash, oldHash);
    EXPECT_EQ(state.albums.at(m_coast).name, "Coastline");
    EXPECT_EQ(state.albums.at(m_coast).privacy, 2);

    // An unpublished album and an album deleted here both leave the service.
    m_catalog.Catalog().SetAlbumPublished(m_drafts, false);
    m_catalog.Catalog().DeleteAlbum(m_coast);
    SyncCompletes(*protocol);
    state = ReadServerState(m_service);
    ExpectServiceHoldsPublishedSet(m_catalog, state, kSizes);
    EXPECT_EQ(state.albums.count(m_coast), 0u);
    EXPECT_EQ(state.albums.count(m_drafts), 0u);
    // dunes was only in Coast, so deleting Coast takes it off the service, and cliff keeps only
    // Trips.
    EXPECT_EQ(state.photos.count(m_dunes), 0u);
    EXPECT_EQ(state.photos.at(m_cliff).albums, (std::set<int>{m_trips}));
}

TEST_F(SyncTest, AMissingPhotoFileIsSkippedAndStaysMarked) {
    // The file behind a published photo is removed before the first run.
    std::filesystem::remove(m_catalog.PhotoPath(m_dunes));
    auto protocol = NewProtocol();
    SyncCompletes(*protocol);
    const ServerState state = ReadServerState(m_service);
    ExpectServiceHoldsPublishedSet(m_catalog, state, kSizes);
    // The skipped photo keeps its file mark, so a later run tries it again.
    EXPECT_EQ(
        m_catalog.Value("SELECT isfilemodified FROM assets WHERE id=" + std::to_string(m_dunes)),
        "1");
}

TEST_F(SyncTest, APhotoSizeOfZeroSendsThePhotoFileItself) {
    // Size zero for Original means the photo file itself is sent, not a resized copy; the service
    // records the MD5 of what it stored, which must equal the file's.
    ASSERT_TRUE(m_service.AddAccount("Large:64,Original:0"));
    auto protocol = NewProtocol();
    SyncCompletes(*protocol);
    const ServerState state = ReadServerState(m_service);
    ExpectServiceHoldsPublishedSet(m_catalog, state, {"Large", "Original"});
    const std::string original = ReadFile(m_catalog.PhotoPath(m_harbour));
    EXPECT_EQ(state.photos.at(m_harbour).files.at("Original"), online::Md5Hex(original));
    // Sending the original does not move or delete the catalogue's file.
    EXPECT_TRUE(std::filesystem::exists(m_catalog.PhotoPath(m_harbour)));
}

// A quota given to the account and the number of uploads expected under it.
struct QuotaCase {
    const char* name;
    int quota;
    int uploaded;
};

// Gives gtest the case's name when it prints the parameter.
void PrintTo(const QuotaCase& quota, std::ostream* out) {
    *out << quota.name;
}

class SyncQuotaTest : public SyncTest, public testing::WithParamInterface<QuotaCase> {};

// Three published photos need uploading: quota 0 sends none and leaves 3 marked, quota 2 sends two
// and leaves 1 marked. The sync still ends with result 0 after one warning, answered with Cancel.
TEST_P(SyncQuotaTest, TheAllowanceBoundsTheUploadsWithoutAnError) {
    ASSERT_TRUE(m_service.AddAccount("Large:320,Thumbnail:64", GetParam().quota));
    m_boxes->QueueAnswer(platform::MessageBoxAnswer::Cancel); // the quota warning
    auto protocol = NewProtocol();
    SyncCompletes(*protocol);
    const ServerState state = ReadServerState(m_service);
    EXPECT_EQ(static_cast<int>(state.photos.size()), GetParam().uploaded);
    EXPECT_EQ(m_catalog.Value("SELECT COUNT(*) FROM assets WHERE isfilemodified=1"),
              std::to_string(3 - GetParam().uploaded));
    ASSERT_EQ(m_boxes->Shown().size(), 1u);
    EXPECT_NE(m_boxes->Shown()[0].text.find("photo upload limit"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Quotas, SyncQuotaTest,
                         testing::Values(QuotaCase{"NothingLeft", 0, 0},
                                         QuotaCase{"RoomForTwo", 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, CancelBetweenPhotosLeavesNoCopiesAndTheNextSyncFinishes) {
    // The fault lets one upload through and holds the next, so the cancel lands between photos,
    // matching the two that stay marked below.
    ASSERT_TRUE(m_service.AddFault("syncphotos", "hold", "&skip=1"));
    auto protocol = NewProtocol();
    ASSERT_TRUE(LoginAndWait(*protocol, m_window));
    // Clears the states recorded during login so only the sync's states are checked.
    m_window.Reset();
    ASSERT_TRUE(protocol->StartSync(m_window.Handle()));
    // Cancelling only once the service is holding the upload ensures it falls between two photos.
    ASSERT_TRUE(m_service.WaitUntilHeld());
    protocol->CancelCurrentRequest();
    ASSERT_TRUE(m_window.PumpUntilDone(online::kRequestSync));
    // The held request is let go after the client has already ended the sync as cancelled.
    ASSERT_TRUE(m_service.Release());
    EXPECT_EQ(m_window.States().back(), online::kSyncCancelled);
    EXPECT_TRUE(TemporaryCopies(m_home).empty());
    EXPECT_EQ(m_catalog.Value("SELECT COUNT(*) FROM assets WHERE isfilemodified=1"), "2");
    // The photo that went out is on the service's pages all the same.
    EXPECT_EQ(ReadServerState(m_service).cacheResets, 1);

    SyncCompletes(*protocol);
    ExpectServiceHoldsPublishedSet(m_catalog, ReadServerState(m_service), kSizes);
}

TEST_F(SyncTest, SessionCookiesAreForgottenAndTheJarIsPrivate) {
    auto protocol = NewProtocol();
    ASSERT_TRUE(LoginAndWait(*protocol, m_window));
    // The protocol is destroyed before the jar is read, so the file checked is what it leaves
    // behind.
    protocol.reset();
    const std::string jar = m_home.Root() + "/cookies.txt";
    ASSERT_TRUE(std::filesystem::exists(jar));
    EXPECT_EQ(std::filesystem::status(jar).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The session cookie is not written to the jar.
    EXPECT_EQ(ReadFile(jar).find("orvanta_session"), std::string::npos);
}

// Faults to survive: each breaks the first run in its own place, and a
// second run then leaves the service holding exactly the published set.
struct FaultCase {
    const char* name;
    const char* step;
    const char* kind;
    const char* extra;
    // How long the protocol waits for an answer; the slow-answer case lowers it to 1 so its
    // delayed answer passes the time-out.
    long stallSeconds = 60;
    bool lockCatalogueWhileHeld = false; // busy when the upload's answer comes
    // The service process exits; the test checks that and restarts it before the second run.
    bool serviceStops = false;
    // The sign-in expires mid-sync, so the protocol must report being logged out and refuse
    // StartSync.
    bool signsOut = false;
};

// A write lock on the catalogue, as another program holding it would.
class CatalogueWriteLock {
public:
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so other writers get SQLITE_BUSY until
    // the destructor commits.
    explicit CatalogueWriteLock(const std::string& path) {
        sqlite3_open(path.c_str(), &m_db);
        m_locked = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~CatalogueWriteLock() {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool Locked() const { return m_locked; }

private:
    sqlite3* m_db = nullptr;
    bool m_locked = false;
};

void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class SyncFaultTest : public SyncTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(SyncFaultTest, ASecondSyncLeavesExactlyThePublishedSet) {
    const FaultCase& fault = GetParam();
    online::ProtocolOptions options = OptionsFor(m_service, m_catalog, m_home);
    options.stallSeconds = fault.stallSeconds;
    // A short busy time-out makes the locked catalogue fail quickly instead of waiting for the
    // lock.
    options.busyTimeoutMs = 200;
    auto protocol = std::make_unique<CProtocol_v1>(options);
    ASSERT_TRUE(m_service.AddFault(fault.step, fault.kind, fault.extra));
    ASSERT_TRUE(LoginAndWait(*protocol, m_window));
    m_window.Reset();
    ASSERT_TRUE(protocol->StartSync(m_window.Handle()));
    std::unique_ptr<CatalogueWriteLock> lock;
    // The lock is taken while the upload's answer is held, then the answer is released, so the
    // answer arrives while the catalogue is busy.
    if (fault.lockCatalogueWhileHeld) {
        ASSERT_TRUE(m_service.WaitUntilHeld());
        lock = std::make_unique<CatalogueWriteLock>(m_catalog.Path());
        ASSERT_TRUE(lock->Locked());
        ASSERT_TRUE(m_service.Release());
    }
    ASSERT_TRUE(m_window.PumpUntilDone(online::kRequestSync));
    // The lock is dropped only after the first run has ended, before the second.
    lock.reset();
    const std::vector<int> states = m_window.States();
    // Every fault must end the first run in an error state, never in finishing.
    EXPECT_NE(std::find(states.begin(), states.end(), online::kSyncError), states.end());
    EXPECT_EQ(std::find(states.begin(), states.end(), online::kSyncFinishing), states.end());
    if (fault.lockCatalogueWhileHeld) {
        ASSERT_EQ(m_boxes->Shown().size(), 1u);
        EXPECT_NE(m_boxes->Shown()[0].text.find("locked"), std::string::npos)
            << m_boxes->Shown()[0].text;
    }
    if (fault.serviceStops) {
        EXPECT_FALSE(m_service.Running());
        m_service.Restart();
        ASSERT_TRUE(m_service.Started()) << m_service.Log();
    }
    // An expired sign-in is not used again: the next run needs a login.
    EXPECT_EQ(protocol->IsLoggedIn(), !fault.signsOut);
    if (fault.signsOut) {
        // Without a fresh login the sync is refused; SyncCompletes then logs in again before
        // syncing.
        EXPECT_FALSE(protocol->StartSync(m_window.Handle()));
    }

    SyncCompletes(*protocol);
    ExpectServiceHoldsPublishedSet(m_catalog, ReadServerState(m_service), kSizes);
    // No temporary copies remain after the failed run followed by the good one.
    EXPECT_TRUE(TemporaryCopies(m_home).empty());
}

// The trailing values are stallSeconds, lockCatalogueWhileHeld, serviceStops and signsOut, in that
// order; cases that omit them take the defaults.
INSTANTIATE_TEST_SUITE_P(
    Faults, SyncFaultTest,
    testing::Values(
        FaultCase{"ServiceStopsDuringUploads", "syncphotos", "exit", "&skip=1", 60, false, true,
                  false},
        FaultCase{"Status500OnAnUpload", "syncphotos", "status500", "&skip=1"},
        FaultCase{"Status500OnTheMetadata", "syncmeta", "status500", ""},
        FaultCase{"SlowAnswerPastTheTimeOut", "syncphotos", "delay", "&skip=1&value=2500", 1},
        FaultCase{"SignInExpiresDuringUploads", "syncphotos", "expire", "&skip=1", 60, false, false,
                  true},
        FaultCase{"CatalogueBusyAfterAnUpload", "syncphotos", "hold", "&skip=1", 60, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
