/*
 * Persists accounts, sessions, albums and photo metadata in the database file service.db3 in the
 * data directory, and keeps rendition files under photos/<row id> there. The methods that lock
 * m_mutex never call one another, so concurrent request handlers reach the database one at a time.
 * The unlocked helpers SizesOf, PhotoRow, WriteDescription and RemovePhoto run only inside those
 * locked methods, and the writing ones run inside their open Transaction. Photos and albums are
 * keyed by account, compid and the client's own id. The photo-linked tables refer to the photos
 * table's row id, except that album links hold the album's client id.
 */
#include "PhotoStore.h"

#include "online/XmlText.h"
#include "platform/WholeFile.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ctime>
#include <filesystem>

namespace community {
namespace {

// Twelve hours (43200 s) from creation. Sessions are not extended on use.
constexpr std::int64_t kSessionSeconds = 12 * 60 * 60;
// PBKDF2 iteration count. Changing it makes every stored passhash fail CheckPassword until
// SetAccount rewrites the account.
constexpr int kPasswordIterations = 10000;

// Runs on every start, and IF NOT EXISTS keeps existing data. The UNIQUE keys are what the ON
// CONFLICT, INSERT OR REPLACE and INSERT OR IGNORE statements below rely on: email
// (case-insensitive) for accounts, (accountid, compid, clientid) for albums and photos, (photoid,
// albumclientid) for links, and (photoid, sizename) for files.
constexpr const char* kSchema = R"(
PRAGMA journal_mode=WAL;
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    salt TEXT NOT NULL, passhash TEXT NOT NULL, firstname TEXT, lastname TEXT,
    verified INTEGER NOT NULL, quota INTEGER NOT NULL, jpegquality INTEGER NOT NULL,
    cachegeneration INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS photosizes (
    accountid INTEGER NOT NULL, name TEXT NOT NULL, size INTEGER NOT NULL,
    UNIQUE (accountid, name));
CREATE TABLE IF NOT EXISTS sessions (
    authcode TEXT PRIMARY KEY, accountid INTEGER NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS albums (
    id INTEGER PRIMARY KEY, accountid INTEGER NOT NULL, compid TEXT NOT NULL,
    clientid INTEGER NOT NULL, parentid INTEGER NOT NULL, name TEXT, description TEXT,
    privacy INTEGER NOT NULL, UNIQUE (accountid, compid, clientid));
CREATE TABLE IF NOT EXISTS photos (
    id INTEGER PRIMARY KEY, accountid INTEGER NOT NULL, compid TEXT NOT NULL,
    clientid INTEGER NOT NULL, filename TEXT, uniquehash TEXT,
    UNIQUE (accountid, compid, clientid));
CREATE TABLE IF NOT EXISTS photoalbums (
    photoid INTEGER NOT NULL, albumclientid INTEGER NOT NULL, UNIQUE (photoid, albumclientid));
CREATE TABLE IF NOT EXISTS photoexif (photoid INTEGER NOT NULL, name TEXT, value TEXT);
CREATE TABLE IF NOT EXISTS photokeywords (photoid INTEGER NOT NULL, keyword TEXT);
CREATE TABLE IF NOT EXISTS photofiles (
    photoid INTEGER NOT NULL, sizename TEXT NOT NULL, bytes INTEGER NOT NULL, md5 TEXT,
    UNIQUE (photoid, sizename));
)";

// Seconds since the epoch, the unit of sessions.expires.
std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Two lowercase hex digits per byte, high nibble first. For example, byte 0x3A gives "3a".
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        hex += kHex[bytes[i] >> 4];
        hex += kHex[bytes[i] & 0x0F];
    }
    return hex;
}

// PBKDF2-HMAC-SHA256 over the password with the salt text's bytes as salt. The 32-byte key is
// returned as 64 hex characters, the form stored in passhash.
std::string PasswordHash(const std::string& password, const std::string& salt) {
    unsigned char key[32];
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), kPasswordIterations, EVP_sha256(), sizeof key,
                      key);
    return Hex(key, sizeof key);
}

std::string HtmlEscape(const std::string& text) {
    return online::XmlEscapeAttribute(text);
}

} // namespace

// Size names become file names (<name>.jpg inside a photo's directory). They are therefore limited
// to 1 to 64 letters, digits, '_', '-' and '.', and may not start with '.', which excludes "." and
// "..". For example, "Large" passes, and "../x" fails on the '/'.
bool IsStorableSizeName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

// The digest as 32 lowercase hex characters, the form IsMd5Hex accepts for an upload's hash.
std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return Hex(digest, length);
}

// Returns 2 × bytes hex characters. 16 bytes gives the 32-character salts and authcodes used
// below.
std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    RAND_bytes(random.data(), static_cast<int>(random.size()));
    return Hex(random.data(), random.size());
}

// Opens service.db3 in the data directory, applies the schema, then makes sure the photos
// directory exists.
PhotoStore::PhotoStore(std::string dataDirectory)
    : m_dataDirectory(std::move(dataDirectory)), m_db(m_dataDirectory + "/service.db3") {
    m_db.Execute(kSchema);
    std::filesystem::create_directories(m_dataDirectory + "/photos");
}

// Creates the account or, for an email already present, resets it in place. The salt, hash, names,
// verified flag, quota and JPEG quality are overwritten, while the id, photos, sessions and reset
// counter stay. Photo sizes are replaced wholesale, all in one transaction.
void PhotoStore::SetAccount(const AccountSetup& setup) {
    std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    const std::string salt = RandomHex(16);
    m_db.Prepare("INSERT INTO accounts (email, salt, passhash, firstname, lastname, verified, "
                 "quota, jpegquality) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
                 "ON CONFLICT (email) DO UPDATE SET salt=?2, passhash=?3, firstname=?4, "
                 "lastname=?5, verified=?6, quota=?7, jpegquality=?8")
        .Bind(1, setup.email)
        .Bind(2, salt)
        .Bind(3, PasswordHash(setup.password, salt))
        .Bind(4, setup.firstname)
        .Bind(5, setup.lastname)
        .Bind(6, setup.verified ? 1 : 0)
        .Bind(7, setup.quota)
        .Bind(8, setup.jpegQuality)
        .Run();
    // The id is read back by email because an upsert that updates an existing row inserts none, so
    // there is no new row id to take.
    Statement id = m_db.Prepare("SELECT id FROM accounts WHERE email=?1");
    id.Bind(1, setup.email).Step();
    const std::int64_t accountId = id.Int(0);
    m_db.Prepare("DELETE FROM photosizes WHERE accountid=?1").Bind(1, accountId).Run();
    for (const PhotoSize& size : setup.sizes) {
        m_db.Prepare("INSERT OR REPLACE INTO photosizes VALUES (?1, ?2, ?3)")
            .Bind(1, accountId)
            .Bind(2, size.name)
            .Bind(3, size.size)
            .Run();
    }
    transaction.Commit();
}

// Sorted by name. It takes no lock, so callers must already hold m_mutex.
std::vector<PhotoSize> PhotoStore::SizesOf(std::int64_t accountId) {
    std::vector<PhotoSize> sizes;
    Statement query = m_db.Prepare("SELECT name, size FROM photosizes WHERE accountid=?1 "
                                   "ORDER BY name");
    query.Bind(1, accountId);
    while (query.Step()) {
        sizes.push_back({query.Text(0), query.Int(1)});
    }
    return sizes;
}

std::optional<Account> PhotoStore::FindAccount(const std::string& email) {
    std::lock_guard lock(m_mutex);
    Statement query = m_db.Prepare("SELECT id, email, firstname, lastname, verified, quota, "
                                   "jpegquality FROM accounts WHERE email=?1");
    query.Bind(1, email);
    if (!query.Step()) {
        return std::nullopt;
    }
    Account account;
    account.id = query.Int(0);
    account.email = query.Text(1);
    account.firstname = query.Text(2);
    account.lastname = query.Text(3);
    account.verified = query.Int(4) != 0;
    account.quota = query.Int(5);
    account.jpegQuality = query.Int(6);
    account.sizes = SizesOf(account.id);
    return account;
}

bool PhotoStore::CheckPassword(std::int64_t accountId, const std::string& password) {
    std::lock_guard lock(m_mutex);
    Statement query = m_db.Prepare("SELECT salt, passhash FROM accounts WHERE id=?1");
    query.Bind(1, accountId);
    // Recomputes the hash with the stored salt. An unknown account id gives false.
    return query.Step() && PasswordHash(password, query.Text(0)) == query.Text(1);
}

std::string PhotoStore::NewSession(std::int64_t accountId) {
    std::lock_guard lock(m_mutex);
    const std::string authcode = RandomHex(16);
    // Expired sessions of every account are purged whenever any session is created.
    m_db.Prepare("DELETE FROM sessions WHERE expires < ?1").Bind(1, Now()).Run();
    m_db.Prepare("INSERT INTO sessions VALUES (?1, ?2, ?3)")
        .Bind(1, authcode)
        .Bind(2, accountId)
        .Bind(3, Now() + kSessionSeconds)
        .Run();
    return authcode;
}

std::optional<std::int64_t> PhotoStore::SessionAccount(const std::string& authcode) {
    std::lock_guard lock(m_mutex);
    Statement query =
        m_db.Prepare("SELECT accountid FROM sessions WHERE authcode=?1 AND expires >= ?2");
    query.Bind(1, authcode).Bind(2, Now());
    if (!query.Step()) {
        return std::nullopt;
    }
    return query.Int(0);
}

void PhotoStore::ExpireSessions(std::int64_t accountId) {
    std::lock_guard lock(m_mutex);
    // Removes all of the account's sessions, expired or not, so every client of that account must
    // log in again.
    m_db.Prepare("DELETE FROM sessions WHERE accountid=?1").Bind(1, accountId).Run();
}

// A null compid counts every photo of the account; otherwise only those under that compid are
// counted. COUNT always yields one row, so the Step result is not checked.
std::int64_t PhotoStore::CountPhotos(std::int64_t accountId, const std::string* compid) {
    std::lock_guard lock(m_mutex);
    Statement query = m_db.Prepare(compid ? "SELECT COUNT(*) FROM photos WHERE accountid=?1 AND "
                                            "compid=?2"
                                          : "SELECT COUNT(*) FROM photos WHERE accountid=?1");
    query.Bind(1, accountId);
    if (compid != nullptr) {
        query.Bind(2, *compid);
    }
    query.Step();
    return query.Int(0);
}

std::vector<std::int64_t> PhotoStore::PhotoIds(std::int64_t accountId, const std::string& compid) {
    return ClientIds("photos", accountId, compid);
}

std::vector<std::int64_t> PhotoStore::AlbumIds(std::int64_t accountId, const std::string& compid) {
    return ClientIds("albums", accountId, compid);
}

std::vector<std::int64_t> PhotoStore::ClientIds(const char* table, std::int64_t accountId,
                                                const std::string& compid) {
    std::lock_guard lock(m_mutex);
    std::vector<std::int64_t> ids;
    // table is spliced into the SQL text, so it is one of the two fixed names PhotoIds and
    // AlbumIds pass. Ids come back in ascending order.
    Statement query = m_db.Prepare(std::string("SELECT clientid FROM ") + table +
                                   " WHERE accountid=?1 AND compid=?2 ORDER BY clientid");
    query.Bind(1, accountId).Bind(2, compid);
    while (query.Step()) {
        ids.push_back(query.Int(0));
    }
    return ids;
}

// Maps a client's photo id to the photos row id within one account and compid. Callers hold
// m_mutex.
std::optional<std::int64_t> PhotoStore::PhotoRow(std::int64_t accountId, const std::string& compid,
                                                 std::int64_t clientId) {
    Statement query = m_db.Prepare("SELECT id FROM photos WHERE accountid=?1 AND compid=?2 AND "
                                   "clientid=?3");
    query.Bind(1, accountId).Bind(2, compid).Bind(3, clientId);
    if (!query.Step()) {
        return std::nullopt;
    }
    return query.Int(0);
}

// Files live under the row id, so photos with the same client id from different compids or
// accounts never share a directory.
std::string PhotoStore::PhotoDirectory(std::int64_t photoRow) const {
    return m_dataDirectory + "/photos/" + std::to_string(photoRow);
}

// Replaces the photo's filename, album links, exif and keywords with what the client sent, so an
// empty list clears the old rows. Duplicate album ids collapse through INSERT OR IGNORE on the
// unique key, while duplicate exif pairs and keywords are all kept. uniquehash is left alone.
void PhotoStore::WriteDescription(std::int64_t photoRow, const PhotoInput& photo) {
    m_db.Prepare("UPDATE photos SET filename=?2 WHERE id=?1")
        .Bind(1, photoRow)
        .Bind(2, photo.fileName)
        .Run();
    for (const char* table : {"photoalbums", "photoexif", "photokeywords"}) {
        m_db.Prepare(std::string("DELETE FROM ") + table + " WHERE photoid=?1")
            .Bind(1, photoRow)
            .Run();
    }
    for (std::int64_t album : photo.albums) {
        m_db.Prepare("INSERT OR IGNORE INTO photoalbums VALUES (?1, ?2)")
            .Bind(1, photoRow)
            .Bind(2, album)
            .Run();
    }
    for (const auto& [name, value] : photo.exif) {
        m_db.Prepare("INSERT INTO photoexif VALUES (?1, ?2, ?3)")
            .Bind(1, photoRow)
            .Bind(2, name)
            .Bind(3, value)
            .Run();
    }
    for (const std::string& keyword : photo.keywords) {
        m_db.Prepare("INSERT INTO photokeywords VALUES (?1, ?2)")
            .Bind(1, photoRow)
            .Bind(2, keyword)
            .Run();
    }
}

// Deletes the dependent rows before the photo row, then the rendition directory. Filesystem errors
// are ignored, so a missing directory does not abort the caller's transaction.
void PhotoStore::RemovePhoto(std::int64_t photoRow) {
    for (const char* table : {"photoalbums", "photoexif", "photokeywords", "photofiles"}) {
        m_db.Prepare(std::string("DELETE FROM ") + table + " WHERE photoid=?1")
            .Bind(1, photoRow)
            .Run();
    }
    m_db.Prepare("DELETE FROM photos WHERE id=?1").Bind(1, photoRow).Run();
    std::error_code ignored;
    std::filesystem::remove_all(PhotoDirectory(photoRow), ignored);
}

void PhotoStore::ApplyMetadata(std::int64_t accountId, const std::string& compid,
                               const std::vector<PhotoInput>& images,
                               const std::vector<std::int64_t>& assetRemovals,
                               const std::vector<std::int64_t>& albumRemovals,
                               const std::vector<AlbumInput>& albums) {
    // Applies a syncmeta request in one transaction, in a fixed order: photo removals, album
    // removals, album upserts, then descriptions of photos already stored. Removal ids that match
    // nothing are ignored.
    std::lock_guard lock(m_mutex);
    Transaction transaction(m_db);
    for (std::int64_t clientId : assetRemovals) {
        if (const std::optional<std::int64_t> row = PhotoRow(accountId, compid, clientId)) {
            RemovePhoto(*row);
        }
    }
    for (std::int64_t clientId : albumRemovals) {
        m_db.Prepare("DELETE FROM albums WHERE accountid=?1 AND compid=?2 AND clientid=?3")
            .Bind(1, accountId)
            .Bind(2, compid)
            .Bind(3, clientId)
            .Run();
        // Album links hold client ids, so they are matched through this account's and compid's
        // photos rather than through the album row.
        m_db.Prepare("DELETE FROM photoalbums WHERE albumclientid=?3 AND photoid IN (SELECT id "
                     "FROM photos WHERE accountid=?1 AND compid=?2)")
            .Bind(1, accountId)
            .Bind(2, compid)
            .Bind(3, clientId)
            .Run();
    }
    for (const AlbumInput& album : albums) {
        m_db.Prepare("INSERT INTO albums (accountid, compid, clientid, parentid, name, "
                     "description, privacy) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                     "ON CONFLICT (accountid, compid, clientid) DO UPDATE SET parentid=?4, "
                     "name=?5, description=?6, privacy=?7")
            .Bind(1, accountId)
            .Bind(2, compid)
            .Bind(3, album.clientId)
            .Bind(4, album.parentId)
            .Bind(5, album.name)
            .Bind(6, album.description)
            .Bind(7, album.privacy)
            .Run();
    }
    // An image whose client id has no stored photo is skipped, since only StorePhoto creates photo
    // rows.
    for (const PhotoInput& photo : images) {
        if (const std::optional<std::int64_t> row = PhotoRow(accountId, compid, photo.clientId)) {
            WriteDescription(*row, photo);
        }
    }
    transaction.Commit();
}

UploadOutcome PhotoStore::StorePhoto(std::int64_t accountId, const std::string& compid,
                                     const PhotoInput& photo, const std::string& newHash,
                                     const std::vector<UploadFile>& files) {
    std::lock_guard lock(m_mutex);
    // Only the account's renditions are kept; the photo file itself must be
    // what its hash says.
    const std::vector<PhotoSize> sizes = SizesOf(accountId);
    // Parts whose names are not among the account's sizes are ignored. A part for a size whose
    // value is 0 must have an MD5 equal to newHash, and one mismatch rejects the whole upload
    // before anything is written.
    std::vector<const UploadFile*> kept;
    for (const UploadFile& file : files) {
        const auto size = std::find_if(sizes.begin(), sizes.end(),
                                       [&](const PhotoSize& s) { return s.name == file.sizeName; });
        if (size == sizes.end()) {
            continue;
        }
        if (size->size == 0 && Md5Hex(file.content) != newHash) {
            return UploadOutcome::HashMismatch;
        }
        kept.push_back(&file);
    }
    // Reached when no part matched a configured size. No row is created or changed.
    if (kept.empty()) {
        return UploadOutcome::NoFiles;
    }
    Transaction transaction(m_db);
    std::optional<std::int64_t> row = PhotoRow(accountId, compid, photo.clientId);
    // The quota is checked only for a photo not yet stored, and it counts photos across all
    // compids. For example, with quota 2 and two photos stored, a new client id gets QuotaReached
    // while re-uploading either existing one succeeds.
    if (!row) {
        Statement count = m_db.Prepare("SELECT COUNT(*), (SELECT quota FROM accounts WHERE "
                                       "id=?1) FROM photos WHERE accountid=?1");
        count.Bind(1, accountId).Step();
        if (count.Int(0) >= count.Int(1)) {
            return UploadOutcome::QuotaReached;
        }
        m_db.Prepare("INSERT INTO photos (accountid, compid, clientid) VALUES (?1, ?2, ?3)")
            .Bind(1, accountId)
            .Bind(2, compid)
            .Bind(3, photo.clientId)
            .Run();
        row = m_db.LastRowId();
    }
    // The hash is recorded only after every kept file has passed the check above.
    m_db.Prepare("UPDATE photos SET uniquehash=?2 WHERE id=?1")
        .Bind(1, *row)
        .Bind(2, newHash)
        .Run();
    WriteDescription(*row, photo);
    const std::string directory = PhotoDirectory(*row);
    std::filesystem::create_directories(directory);
    // Old renditions are dropped from the table and from the directory, so a size missing from
    // this upload does not linger from an earlier one.
    m_db.Prepare("DELETE FROM photofiles WHERE photoid=?1").Bind(1, *row).Run();
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::filesystem::remove(entry.path());
    }
    for (const UploadFile* file : kept) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file->content.data());
        // Each kept part is written as <sizename>.jpg. A failed write throws DatabaseError, which
        // PhotoService::Handle answers with HTTP 500.
        if (!platform::WriteFileAtomically(directory + "/" + file->sizeName + ".jpg",
                                           {bytes, file->content.size()},
                                           platform::Durability::Unsynced)) {
            throw DatabaseError("cannot write " + directory);
        }
        // Records the byte count and MD5 that StateXml reports. The (photoid, sizename) key makes
        // a repeated part name replace the earlier row.
        m_db.Prepare("INSERT OR REPLACE INTO photofiles VALUES (?1, ?2, ?3, ?4)")
            .Bind(1, *row)
            .Bind(2, file->sizeName)
            .Bind(3, static_cast<std::int64_t>(file->content.size()))
            .Bind(4, Md5Hex(file->content))
            .Run();
    }
    transaction.Commit();
    return UploadOutcome::Stored;
}

void PhotoStore::ResetCache(std::int64_t accountId) {
    std::lock_guard lock(m_mutex);
    // Only counts resets. StateXml reports the count as the resets attribute of its cache element.
    m_db.Prepare("UPDATE accounts SET cachegeneration=cachegeneration+1 WHERE id=?1")
        .Bind(1, accountId)
        .Run();
}

// Serialises everything stored for the account across all compids: albums and photos sorted by
// compid then client id, and each photo's album links and files sorted. Numeric columns are
// inserted as they are; text columns go through the attribute escaper.
std::string PhotoStore::StateXml(std::int64_t accountId) {
    std::lock_guard lock(m_mutex);
    using online::XmlEscapeAttribute;
    std::string xml = "<state>\n";
    Statement albums = m_db.Prepare("SELECT compid, clientid, parentid, privacy, name, "
                                    "description FROM albums WHERE accountid=?1 ORDER BY "
                                    "compid, clientid");
    albums.Bind(1, accountId);
    while (albums.Step()) {
        xml += "<album compid=\"" + XmlEscapeAttribute(albums.Text(0)) + "\" id=\"" +
               albums.Text(1) + "\" pid=\"" + albums.Text(2) + "\" privacy=\"" + albums.Text(3) +
               "\" name=\"" + XmlEscapeAttribute(albums.Text(4)) + "\" description=\"" +
               XmlEscapeAttribute(albums.Text(5)) + "\"/>\n";
    }
    Statement photos = m_db.Prepare("SELECT id, compid, clientid, filename, uniquehash FROM "
                                    "photos WHERE accountid=?1 ORDER BY compid, clientid");
    photos.Bind(1, accountId);
    while (photos.Step()) {
        const std::int64_t row = photos.Int(0);
        xml += "<photo compid=\"" + XmlEscapeAttribute(photos.Text(1)) + "\" id=\"" +
               photos.Text(2) + "\" filename=\"" + XmlEscapeAttribute(photos.Text(3)) +
               "\" uniquehash=\"" + XmlEscapeAttribute(photos.Text(4)) + "\">\n";
        Statement albumsOf =
            m_db.Prepare("SELECT albumclientid FROM photoalbums WHERE photoid=?1 ORDER BY 1");
        albumsOf.Bind(1, row);
        while (albumsOf.Step()) {
            xml += "<in album=\"" + albumsOf.Text(0) + "\"/>\n";
        }
        Statement exif = m_db.Prepare("SELECT name, value FROM photoexif WHERE photoid=?1");
        exif.Bind(1, row);
        while (exif.Step()) {
            xml += "<exif name=\"" + XmlEscapeAttribute(exif.Text(0)) + "\" value=\"" +
                   XmlEscapeAttribute(exif.Text(1)) + "\"/>\n";
        }
        Statement keywords = m_db.Prepare("SELECT keyword FROM photokeywords WHERE photoid=?1");
        keywords.Bind(1, row);
        while (keywords.Step()) {
            xml += "<keyword value=\"" + XmlEscapeAttribute(keywords.Text(0)) + "\"/>\n";
        }
        Statement files =
            m_db.Prepare("SELECT sizename, bytes, md5 FROM photofiles WHERE photoid=?1 ORDER BY 1");
        files.Bind(1, row);
        while (files.Step()) {
            xml += "<file size=\"" + XmlEscapeAttribute(files.Text(0)) + "\" bytes=\"" +
                   files.Text(1) + "\" md5=\"" + files.Text(2) + "\"/>\n";
        }
        xml += "</photo>\n";
    }
    Statement generation = m_db.Prepare("SELECT cachegeneration FROM accounts WHERE id=?1");
    generation.Bind(1, accountId);
    // An unknown account has no row and reports 0 resets.
    const std::string resets = generation.Step() ? generation.Text(0) : "0";
    return xml + "<cache resets=\"" + resets + "\"/>\n</state>\n";
}

std::string PhotoStore::ViewHtml(std::int64_t accountId) {
    std::lock_guard lock(m_mutex);
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>My photos"
                       "</title></head><body>\n";
    // Counts each album's photos through links to photos of the same account and compid, because
    // links hold album client ids. Albums are listed by name, and an album with no links shows 0.
    Statement albums = m_db.Prepare("SELECT a.name, a.description, (SELECT COUNT(*) FROM "
                                    "photoalbums AS p JOIN photos AS f ON f.id=p.photoid WHERE "
                                    "f.accountid=a.accountid AND f.compid=a.compid AND "
                                    "p.albumclientid=a.clientid) FROM albums AS a WHERE "
                                    "a.accountid=?1 ORDER BY a.name");
    albums.Bind(1, accountId);
    html += "<h1>Albums</h1>\n<ul>\n";
    while (albums.Step()) {
        html += "<li><b>" + HtmlEscape(albums.Text(0)) + "</b> " + HtmlEscape(albums.Text(1)) +
                " (" + albums.Text(2) + " photos)</li>\n";
    }
    return html + "</ul>\n</body></html>\n";
}

} // namespace community
