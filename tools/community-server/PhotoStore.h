#pragma once

// PhotoStore: what the reference photo service keeps, in its data folder:
// accounts with their photo sizes and quota, sign-in sessions, and per
// account and computer id the albums and photos a client synchronised,
// the photos' renditions as files under "photos/". Every member locks the
// store, so the server's worker threads may call it at once.

#include "ServiceDatabase.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace community {

struct PhotoSize {
    std::string name;
    std::int64_t size = 0; // longest side in pixels; 0: the photo file itself
};

struct AccountSetup {
    std::string email;
    std::string password;
    std::string firstname;
    std::string lastname;
    bool verified = true;
    std::int64_t quota = 1000;
    std::int64_t jpegQuality = 85;
    std::vector<PhotoSize> sizes;
};

struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string firstname;
    std::string lastname;
    bool verified = false;
    std::int64_t quota = 0;
    std::int64_t jpegQuality = 0;
    std::vector<PhotoSize> sizes;
};

// A photo's description as a client sends it.
struct PhotoInput {
    std::int64_t clientId = 0;
    std::string fileName;
    std::string uniquehash;
    std::vector<std::int64_t> albums;
    std::vector<std::pair<std::string, std::string>> exif;
    std::vector<std::string> keywords;
};

struct AlbumInput {
    std::int64_t clientId = 0;
    std::int64_t parentId = 0;
    std::int64_t privacy = 0;
    std::string name;
    std::string description;
};

struct UploadFile {
    std::string sizeName;
    std::string content;
};

enum class UploadOutcome { Stored, QuotaReached, NoFiles, HashMismatch };

// A size name the store accepts: letters, digits, "_", "-", "." (not first).
bool IsStorableSizeName(const std::string& name);

class PhotoStore {
public:
    explicit PhotoStore(std::string dataDirectory);

    // Creates the account or replaces its settings and password.
    void SetAccount(const AccountSetup& setup);
    std::optional<Account> FindAccount(const std::string& email);
    bool CheckPassword(std::int64_t accountId, const std::string& password);

    // A new sign-in; its authcode.
    std::string NewSession(std::int64_t accountId);
    // The account a live sign-in belongs to.
    std::optional<std::int64_t> SessionAccount(const std::string& authcode);
    void ExpireSessions(std::int64_t accountId);

    // Photos of the account, all or those of one computer.
    std::int64_t CountPhotos(std::int64_t accountId, const std::string* compid = nullptr);
    std::vector<std::int64_t> PhotoIds(std::int64_t accountId, const std::string& compid);
    std::vector<std::int64_t> AlbumIds(std::int64_t accountId, const std::string& compid);

    // The metadata step, all or nothing: removals first, then albums, then
    // the metadata of photos the store has (others are skipped: a photo
    // arrives with its picture).
    void ApplyMetadata(std::int64_t accountId, const std::string& compid,
                       const std::vector<PhotoInput>& images,
                       const std::vector<std::int64_t>& assetRemovals,
                       const std::vector<std::int64_t>& albumRemovals,
                       const std::vector<AlbumInput>& albums);

    // One photo upload: the photo's description and its renditions, which
    // replace any earlier ones.
    UploadOutcome StorePhoto(std::int64_t accountId, const std::string& compid,
                             const PhotoInput& photo, const std::string& newHash,
                             const std::vector<UploadFile>& files);

    void ResetCache(std::int64_t accountId);

    // The account's albums and photos as XML (for the tests' control route).
    std::string StateXml(std::int64_t accountId);
    // The account's pages: albums and their photos as HTML.
    std::string ViewHtml(std::int64_t accountId);

private:
    // The client ids a computer of the account has in the table; takes the lock.
    std::vector<std::int64_t> ClientIds(const char* table, std::int64_t accountId,
                                        const std::string& compid);
    // The caller holds m_mutex for these four.
    std::vector<PhotoSize> SizesOf(std::int64_t accountId);
    std::optional<std::int64_t> PhotoRow(std::int64_t accountId, const std::string& compid,
                                         std::int64_t clientId);
    void WriteDescription(std::int64_t photoRow, const PhotoInput& photo);
    void RemovePhoto(std::int64_t photoRow);
    std::string PhotoDirectory(std::int64_t photoRow) const;

    std::string m_dataDirectory;
    std::mutex m_mutex; // guards m_db and the photo files below m_dataDirectory
    Database m_db;
};

// Lower-case hexadecimal MD5 of the bytes.
std::string Md5Hex(const std::string& bytes);
// Random bytes as lower-case hexadecimal.
std::string RandomHex(std::size_t bytes);

} // namespace community
