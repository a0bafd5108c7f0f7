#pragma once

// AccountInfo: the logged-in account of the online photo service, filled by
// the login exchange and read by the synchronisation. SharedAccount is the
// one record the protocol keeps; the protocol thread writes it and the
// user-interface thread reads it (and empties the authcode), always under
// its lock.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace online {

struct AccountInfo {
    std::string authcode;
    std::string email;
    std::string firstname;
    std::string lastname;
    std::string urlView;
    std::int64_t photos_quota = 0;
    std::int64_t photos_used = 0;
    std::int64_t photos_used_compid = 0;
    std::int64_t post_maxsize = 0;
    std::int64_t post_maxsize_fileupload = 0;
    // Size name → the longest side of that rendition in pixels; 0 sends the
    // photo file itself.
    std::map<std::string, std::int32_t> photoSizes;
    std::int32_t jpeg_quality = 0;
};

class SharedAccount {
public:
    AccountInfo Snapshot() const {
        std::lock_guard lock(m_mutex);
        return m_account;
    }
    void Update(const std::function<void(AccountInfo&)>& change) {
        std::lock_guard lock(m_mutex);
        change(m_account);
    }
    void ClearAuthcode() {
        Update([](AccountInfo& account) { account.authcode.clear(); });
    }

private:
    mutable std::mutex m_mutex; // guards m_account
    AccountInfo m_account;
};

} // namespace online
