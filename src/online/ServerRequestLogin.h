#pragma once

// CServerRequestLogin: the login exchange. Posts the credentials and, when
// the service accepts them, reads the account it describes into the
// protocol's account record. Runs on the protocol thread.

#include "online/ServerRequest.h"

namespace online {

// Text children longer than this are not an account's; a response that
// holds one is refused rather than copied into every later request.
constexpr std::size_t kMaxAccountTextLength = 1024;
// Each photo size is one resized copy per uploaded photo.
constexpr std::size_t kMaxPhotoSizes = 16;

class CServerRequestLogin : public CServerRequest {
public:
    CServerRequestLogin(platform::WindowHandle window, std::string apiUrl,
                        std::shared_ptr<SharedAccount> account, std::string email,
                        std::string password);

    bool Execute(ServiceTransfer& transfer, CppSQLite3DB& catalog, const std::string& url) override;

    // The urlView of an accepted login.
    const std::string& ViewUrl() const { return m_urlView; }

    // Reads the children of the positioned response element into the
    // account (photo sizes emptied first); false, with the account as it
    // was, when a value is not what the service may send.
    static bool ReadAccount(CXmlDocument& response, AccountInfo& account, std::string& urlView);

private:
    std::string m_urlView;
};

} // namespace online
