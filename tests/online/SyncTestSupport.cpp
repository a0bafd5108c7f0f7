/*
 * Helpers for the online sync tests. PhotoServiceProcess starts the reference service with a
 * control route, then drives its account, fault, hold and release endpoints over HTTP.
 * ReadServerState parses the service's XML state into a ServerState. SyncCatalog copies the
 * template catalogue, writes generated JPEGs into a photo folder and records photos, albums and
 * metadata through CCatalog, keeping a map from asset id to file path that later helpers rely on.
 * ExpectServiceHoldsPublishedSet checks a ServerState against SQL run on the catalogue file, and
 * RecordingWindow records the protocol's posted messages while LoginAndWait and SyncAndWait reset
 * it, start a request and pump until it is done.
 */
#include "SyncTestSupport.h"

#include "CatalogFixture.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"
#include "online/Digest.h"
#include "online/PhotoPreparation.h"
#include "online/ServerRequest.h"
#include "online/XmlDocument.h"
#include "platform/Messages.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace testsupport {
namespace {

// Two minutes, shared by every PumpUntil call in this file; much longer than WaitUntilHeld's
// thirty seconds.
constexpr auto kPumpLimit = std::chrono::seconds(120);

// Fills a 24-bit image row by row, 3 bytes per pixel: the first byte follows x, the second follows
// y, and the third depends only on seed, so different seeds give different bytes and a different
// MD5. Values wrap in the uint8_t cast: for width 96 and seed 1, x = 95 gives 95*255/96 + 40 = 252
// + 40 = 292, stored as 36.
bool WriteJpeg(const std::string& path, int width, int height, int seed) {
    CxImage image(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = image.GetBits(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 255 / width + seed * 40);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 255 / height + seed * 90);
            row[3 * x + 2] = static_cast<std::uint8_t>(seed * 60);
        }
    }
    image.SetJpegQuality(90);
    return image.SaveFile(path, imaging::kFormatJpg);
}

// A missing attribute comes back as empty text and counts as 0; any non-numeric text makes
// std::stoi throw.
int Number(const std::string& text) {
    return text.empty() ? 0 : std::stoi(text);
}

// Reads the photo element that the caller's FindChildElement has just found. Its own attributes
// come first, then EnterElement descends so FindChildElement walks its children. Unknown child
// tags are skipped. A repeated exif name or file size overwrites the earlier value, and a repeated
// album id merges in the set.
ServerPhoto ReadPhoto(online::CXmlDocument& doc) {
    ServerPhoto photo;
    photo.fileName = doc.GetChildAttribute("filename");
    photo.uniquehash = doc.GetChildAttribute("uniquehash");
    doc.EnterElement();
    while (doc.FindChildElement()) {
        const std::string tag = doc.GetChildTagName();
        if (tag == "in") {
            photo.albums.insert(Number(doc.GetChildAttribute("album")));
        } else if (tag == "exif") {
            photo.exif[doc.GetChildAttribute("name")] = doc.GetChildAttribute("value");
        } else if (tag == "keyword") {
            photo.keywords.push_back(doc.GetChildAttribute("value"));
        } else if (tag == "file") {
            photo.files[doc.GetChildAttribute("size")] = doc.GetChildAttribute("md5");
        }
    }
    // Returns to the level the caller is iterating over, so its loop goes on with the photo's
    // siblings.
    doc.LeaveElement();
    return photo;
}

// Converts SQL result text to ids: duplicates merge and row order is lost, and an empty or
// non-numeric row throws from std::stoi.
std::set<int> ToIds(const std::vector<std::string>& texts) {
    std::set<int> ids;
    for (const std::string& text : texts) {
        ids.insert(std::stoi(text));
    }
    return ids;
}

} // namespace

// ---- PhotoServiceProcess ----

PhotoServiceProcess::PhotoServiceProcess(const std::string& root, int port,
                                         const std::vector<std::string>& extraArguments)
    : m_root(root), m_extra(extraArguments) {
    // Created first so the process is given an existing data directory.
    std::filesystem::create_directories(m_root + "/service");
    // Appended to the stored arguments, so Restart passes --control again as well.
    m_extra.push_back("--control");
    m_process = std::make_unique<CommunityServerProcess>(m_root + "/service",
                                                         m_root + "/service.log", port, m_extra);
}

// The port is read before the old process is destroyed, so the new process uses the same one; if
// the constructor got port 0, this is whatever Port() reports. The old process is reset before the
// new one is built, so the two never exist at the same time.
void PhotoServiceProcess::Restart() {
    const int port = m_process->Port();
    m_process.reset();
    m_process = std::make_unique<CommunityServerProcess>(m_root + "/service",
                                                         m_root + "/service.log", port, m_extra);
}

// The form body is built from the fixed test credentials and names, the sizes list and the quota,
// with extra appended verbatim, so extra must begin with '&'. Values are not URL-encoded here.
// Succeeds only on HTTP 200.
bool PhotoServiceProcess::AddAccount(const std::string& sizes, int quota,
                                     const std::string& extra) {
    const std::string fields =
        std::string("email=") + kAccountEmail + "&password=" + kAccountPassword +
        "&firstname=Pat&lastname=Lee&sizes=" + sizes + "&quota=" + std::to_string(quota) + extra;
    return HttpPostForm(m_process->BaseUrl() + "/control/account", fields).status == 200;
}

// Same form convention as AddAccount: extra is appended as is and must begin with '&'.
bool PhotoServiceProcess::AddFault(const std::string& step, const std::string& kind,
                                   const std::string& extra) {
    return HttpPostForm(m_process->BaseUrl() + "/control/fault",
                        "step=" + step + "&kind=" + kind + extra)
               .status == 200;
}

bool PhotoServiceProcess::Release() {
    return HttpPostForm(m_process->BaseUrl() + "/control/release", "").status == 200;
}

// Polls every 10 ms for up to 30 seconds. The body must be exactly "1\n", so any other reply,
// including a failed request, counts as not yet held.
bool PhotoServiceProcess::WaitUntilHeld() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HttpGet(m_process->BaseUrl() + "/control/held").body == "1\n") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A failed request, or a reply without a state element, yields a default state with read false, so
// callers check read first. Each child's id is read before its tag is looked at, and a later
// element with the same id replaces the earlier one. The braces fill ServerAlbum in declaration
// order: pid, privacy, name, description.
ServerState ReadServerState(const PhotoServiceProcess& service) {
    ServerState state;
    const HttpReply reply = HttpGet(service.BaseUrl() + "/control/state?email=" + kAccountEmail);
    online::CXmlDocument doc(reply.body);
    if (reply.status != 200 || !doc.FindElement("state")) {
        return state;
    }
    state.read = true;
    while (doc.FindChildElement()) {
        const std::string tag = doc.GetChildTagName();
        const int id = Number(doc.GetChildAttribute("id"));
        if (tag == "album") {
            state.albums[id] = {
                Number(doc.GetChildAttribute("pid")), Number(doc.GetChildAttribute("privacy")),
                doc.GetChildAttribute("name"), doc.GetChildAttribute("description")};
        } else if (tag == "photo") {
            // ReadPhoto enters and leaves the photo element, so this loop resumes at the photo's
            // next sibling.
            state.photos[id] = ReadPhoto(doc);
        } else if (tag == "cache") {
            state.cacheResets = Number(doc.GetChildAttribute("resets"));
        }
    }
    return state;
}

// ---- SyncCatalog ----

SyncCatalog::SyncCatalog(const ScopedTestHome& home)
    : m_path(CopyTemplateCatalog(home)), m_folder(home.Root() + "/photos/"),
      m_catalog(std::make_unique<CCatalog>(m_path)) {
    // m_folder ends with '/', so AddPhoto can join it directly with a file name.
    std::filesystem::create_directories(m_folder);
    // Opened once here; every other method uses m_catalog without opening it again.
    m_catalog->OpenMain();
}

// The seed is the number of photos added so far, so each file gets distinct pixels and a distinct
// MD5: the first photo uses seed 0, the second seed 1. InsertAsset fills record.assetId, which
// then keys m_files.
std::int32_t SyncCatalog::AddPhoto(const std::string& name, int width, int height) {
    const std::string path = m_folder + name;
    WriteJpeg(path, width, height, static_cast<int>(m_files.size()));
    AssetRecord record;
    record.folderId = m_catalog->LookupFolderId(m_folder);
    record.fileName = name;
    record.isimage = true;
    record.width = width;
    record.height = height;
    m_catalog->InsertAsset(&record);
    m_files[record.assetId] = path;
    return record.assetId;
}

// std::map::at throws std::out_of_range for an id that was not added through AddPhoto.
std::string SyncCatalog::PhotoPath(std::int32_t assetId) const {
    return m_files.at(assetId);
}

// Rebuilds the lookup fields (id, image flag, folder, file name) from what AddPhoto stored, then
// lets ReadImage fill in the rest from the catalogue. The methods below start from this record
// before saving or changing album membership.
AssetRecord SyncCatalog::Record(std::int32_t assetId) {
    AssetRecord record;
    record.assetId = assetId;
    record.isimage = true;
    record.folderId = m_catalog->LookupFolderId(m_folder);
    record.fileName = std::filesystem::path(m_files.at(assetId)).filename().string();
    m_catalog->ReadImage(&record, false);
    return record;
}

// Rewrites the file at the stored size, then sets fileModified before saving. A seed equal to the
// one the file was written with gives identical bytes: ChangePhotoFile(firstId, 0) leaves the MD5
// of the first photo unchanged.
void SyncCatalog::ChangePhotoFile(std::int32_t assetId, int seed) {
    AssetRecord record = Record(assetId);
    WriteJpeg(m_files.at(assetId), record.width, record.height, seed);
    record.fileModified = true;
    m_catalog->SaveAsset(&record);
}

// Keywords are replaced, not added: the id list is cleared, and each name is looked up to its id
// before a single SaveAsset.
void SyncCatalog::SetTitleAndKeywords(std::int32_t assetId, const std::string& title,
                                      const std::vector<std::string>& keywords) {
    AssetRecord record = Record(assetId);
    record.title = title;
    record.keywordIds.clear();
    for (const std::string& keyword : keywords) {
        record.keywordIds.push_back(m_catalog->LookupKeywordId(keyword));
    }
    m_catalog->SaveAsset(&record);
}

// The title is passed as both name arguments and as the start of the description, and published
// becomes 1 or 0. The new id is read back as MAX(id) from albums.
std::int32_t SyncCatalog::AddAlbum(const std::string& title, bool published, std::int32_t parent) {
    m_catalog->InsertAlbum(title, title, title + " description", published ? 1 : 0, 0, parent);
    return std::stoi(Value("SELECT MAX(id) FROM albums"));
}

void SyncCatalog::AddToAlbum(std::int32_t albumId, std::int32_t assetId) {
    AssetRecord record = Record(assetId);
    m_catalog->AddToAlbum(albumId, &record);
}

// CCatalog takes the record first here, the reverse of AddToAlbum's argument order.
void SyncCatalog::RemoveFromAlbum(std::int32_t albumId, std::int32_t assetId) {
    AssetRecord record = Record(assetId);
    m_catalog->RemoveFromAlbum(&record, albumId);
}

// The first row of the query's first column, or an empty string when there are no rows. It reads
// the file through RawColumn rather than through m_catalog.
std::string SyncCatalog::Value(const std::string& sql) const {
    const std::vector<std::string> rows = RawColumn(m_path, sql);
    return rows.empty() ? std::string() : rows.front();
}

std::vector<std::string> SyncCatalog::Column(const std::string& sql) const {
    return RawColumn(m_path, sql);
}

void SyncCatalog::Exec(const std::string& sql) const {
    RawExec(m_path, sql);
}

// ASSERT_TRUE returns from this void function at once when the state was not read, so no
// comparison runs against an empty state. If the server reports an album id that the catalogue
// lacks, Value returns an empty string and std::stoi throws.
void ExpectServiceHoldsPublishedSet(SyncCatalog& catalog, const ServerState& state,
                                    const std::vector<std::string>& sizeNames) {
    ASSERT_TRUE(state.read);
    const std::set<int> albums =
        ToIds(catalog.Column("SELECT id FROM albums WHERE ispublished=1 AND system=0"));
    std::set<int> serverAlbums;
    for (const auto& [id, album] : state.albums) {
        serverAlbums.insert(id);
        EXPECT_EQ(album.name,
                  catalog.Value("SELECT title FROM albums WHERE id=" + std::to_string(id)));
        EXPECT_EQ(album.parent, std::stoi(catalog.Value("SELECT parentalbum FROM albums WHERE "
                                                        "id=" +
                                                        std::to_string(id))));
    }
    EXPECT_EQ(serverAlbums, albums);

    // Published photos in non-system albums whose file has been deleted are expected to be absent
    // from the server.
    std::set<int> photos;
    for (int id : ToIds(catalog.Column(
             "SELECT DISTINCT a.id FROM assets AS a JOIN assettoalbum AS b ON b.assetid=a.id "
             "JOIN albums AS c ON c.id=b.albumid WHERE a.isimage=1 AND c.ispublished=1 AND "
             "c.system=0"))) {
        if (std::filesystem::exists(catalog.PhotoPath(id))) {
            photos.insert(id);
        }
    }
    std::set<int> serverPhotos;
    for (const auto& [id, photo] : state.photos) {
        serverPhotos.insert(id);
    }
    EXPECT_EQ(serverPhotos, photos);

    // Sorted because photo.files is a std::map and yields size names in sorted order; for example
    // {"Thumbnail", "Large"} becomes {"Large", "Thumbnail"}.
    std::vector<std::string> sizes = sizeNames;
    std::sort(sizes.begin(), sizes.end());
    for (int id : photos) {
        const std::string asset = std::to_string(id);
        SCOPED_TRACE("photo " + asset);
        const auto found = state.photos.find(id);
        // The set comparison above has already reported a missing photo; skipping here avoids
        // dereferencing end().
        if (found == state.photos.end()) {
            continue;
        }
        const ServerPhoto& photo = found->second;
        EXPECT_EQ(photo.uniquehash, online::Md5Hex(testsupport::ReadFile(catalog.PhotoPath(id))));
        EXPECT_EQ(photo.albums,
                  ToIds(catalog.Column("SELECT b.albumid FROM assettoalbum AS b JOIN albums AS c "
                                       "ON c.id=b.albumid WHERE c.ispublished=1 AND b.assetid=" +
                                       asset)));
        // A photo without a title exif entry compares as the empty string.
        EXPECT_EQ(photo.exif.count("title") ? photo.exif.at("title") : "",
                  catalog.Value("SELECT title FROM image WHERE assetid=" + asset));
        std::vector<std::string> keywords = photo.keywords;
        std::vector<std::string> expected = catalog.Column(
            "SELECT k.keyword FROM keywords AS k JOIN assettokeyword AS l ON l.keywordid=k.id "
            "WHERE l.assetid=" +
            asset);
        // Both sides are sorted because neither the server's order nor the order of an unordered
        // SQL query is fixed.
        std::sort(keywords.begin(), keywords.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keywords, expected);
        std::vector<std::string> files;
        for (const auto& [size, md5] : photo.files) {
            files.push_back(size);
        }
        EXPECT_EQ(files, sizes);
        // || is SQLite string concatenation, so both flags cleared reads "00"; a changed file with
        // clean metadata would read "10".
        EXPECT_EQ(
            catalog.Value("SELECT isfilemodified || ismetamodified FROM assets WHERE id=" + asset),
            "00");
    }
    EXPECT_EQ(catalog.Value("SELECT COUNT(*) FROM albums WHERE ispublished=1 AND ismodified=1 "
                            "AND system=0"),
              "0");
}

// ---- ScopedNoSessionBus ----

ScopedNoSessionBus::ScopedNoSessionBus(const std::string& runtimeDirectory) {
    // Each variable is saved before being changed, with std::optional telling unset apart from
    // set-to-empty, so the destructor can restore exactly what was there.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name,
                             value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", runtimeDirectory.c_str(), 1);
}

// A variable that was unset at construction is unset again rather than set to an empty value.
ScopedNoSessionBus::~ScopedNoSessionBus() {
    for (const auto& [name, value] : m_saved) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

// ---- RecordingWindow ----

RecordingWindow::RecordingWindow() {
    // The callback captures this, and the destructor unregisters it. States are appended in
    // arrival order, a later done message for the same kind overwrites its result, and progress
    // messages are only counted. Every message returns 0.
    m_handle = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
        if (m.id == platform::kMsgSyncState) {
            m_states.push_back(static_cast<int>(m.wParam));
        } else if (m.id == platform::kMsgRequestDone) {
            m_done[static_cast<int>(m.wParam)] = static_cast<int>(m.lParam);
        } else if (m.id == platform::kMsgTransferProgress) {
            ++m_progress;
        }
        return std::intptr_t{0};
    });
}

RecordingWindow::~RecordingWindow() {
    platform::MessageLoop::Instance().Unregister(m_handle);
}

bool RecordingWindow::Done(int kind) const {
    return m_done.count(kind) != 0;
}

int RecordingWindow::ResultOf(int kind) const {
    const auto found = m_done.find(kind);
    return found == m_done.end() ? -1 : found->second;
}

// Called before each request so that Done and ResultOf see only the new run's messages.
void RecordingWindow::Reset() {
    m_states.clear();
    m_done.clear();
    m_progress = 0;
}

// Drains pending messages before each check, so a condition set by a callback is seen in the same
// round. It sleeps 2 ms between rounds and gives up once kPumpLimit has passed.
bool RecordingWindow::PumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPumpLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        platform::MessageLoop::Instance().DrainPending();
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// kind is captured by reference, which stays valid because PumpUntil finishes before this returns.
bool RecordingWindow::PumpUntilDone(int kind) {
    return PumpUntil([&] { return Done(kind); });
}

// Points the protocol at the service's API and upload URLs and at the catalogue file. The cookie
// file and temporary copies stay inside the test's home, and the temporary directory keeps a
// trailing '/'.
online::ProtocolOptions OptionsFor(const PhotoServiceProcess& service, const SyncCatalog& catalog,
                                   const ScopedTestHome& home) {
    online::ProtocolOptions options;
    options.apiUrl = service.ApiUrl();
    options.uploadUrl = service.UploadUrl();
    options.catalogPath = catalog.Path();
    options.cookieFile = home.Root() + "/cookies.txt";
    options.computerId = "{0A1B2C3D-0000-4000-8000-00000000C0DE}";
    options.temporaryDirectory = home.Temp() + "/";
    options.quotaPageUrl = "https://example.org/photo-limit";
    return options;
}

// Enables the protocol first. && short-circuits, so if Login refuses the request nothing is
// pumped. True means the done message arrived, not that the login succeeded; ResultOf gives the
// result.
bool LoginAndWait(online::CProtocol_v1& protocol, RecordingWindow& window) {
    window.Reset();
    protocol.Enable();
    return protocol.Login(kAccountEmail, kAccountPassword, window.Handle()) &&
           window.PumpUntilDone(online::kRequestLogin);
}

// Unlike LoginAndWait, this does not call Enable.
bool SyncAndWait(online::CProtocol_v1& protocol, RecordingWindow& window) {
    window.Reset();
    return protocol.StartSync(window.Handle()) && window.PumpUntilDone(online::kRequestSync);
}

// Hashes every regular file under the service's photos directory until one matches; a match that
// CxImage cannot load is skipped and the search goes on. recursive_directory_iterator throws if
// the photos directory does not exist.
std::pair<int, int> StoredCopySize(const std::string& root, const std::string& md5) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(root + "/service/photos")) {
        if (!entry.is_regular_file() || online::Md5Hex(ReadFile(entry.path())) != md5) {
            continue;
        }
        CxImage image;
        if (image.LoadFile(entry.path())) {
            return {static_cast<int>(image.Width()), static_cast<int>(image.Height())};
        }
    }
    return {0, 0};
}

// rfind from position 0 only tests whether the name begins with "mp". directory_iterator order is
// unspecified, so the names come back in no fixed order.
std::vector<std::string> TemporaryCopies(const ScopedTestHome& home) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.Temp())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("mp", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace testsupport
