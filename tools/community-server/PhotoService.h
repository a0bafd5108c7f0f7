#pragma once

// PhotoService: the online photo service's side of the protocol. Every
// exchange is a multipart POST whose part "protocol" holds an XML request:
// the login at "/api/v2/", the synchronisation steps "retrieve",
// "syncmeta" and "resetcache" there too, and the photo uploads
// ("syncphotos") at "/upload/v2/". Answers are XML documents with a
// resultcode. "/view/<account>" shows an account's albums. README.md says
// what the service decides where the client leaves it open.

#include "CommunityServer.h"
#include "PhotoStore.h"
#include "ServiceFaults.h"

#include <memory>
#include <string>

namespace online {
class CXmlDocument;
}

namespace community {

// Result codes of the service.
constexpr int kCodeOk = 0;
constexpr int kCodeBadRequest = 2;
constexpr int kCodeNotSignedIn = 4;
constexpr int kCodeQuotaReached = 5;
constexpr int kCodeEmailUnknown = 7;
constexpr int kCodeEmailUnverified = 8;
constexpr int kCodeEmailInvalid = 9;
constexpr int kCodePasswordInvalid = 13;
constexpr int kCodePasswordIncorrect = 15;
constexpr int kCodeOutdatedVersion = 18;

class PhotoService : public Service {
public:
    PhotoService(std::shared_ptr<PhotoStore> store, std::shared_ptr<ServiceFaults> faults);
    void Register(httplib::Server& server, const std::string& baseUrl) override;

private:
    struct Exchange;

    void Handle(const httplib::Request& request, httplib::Response& response, bool upload);
    void Dispatch(Exchange& exchange, bool upload);
    void Login(Exchange& exchange);
    bool Authenticate(Exchange& exchange);
    void Retrieve(Exchange& exchange);
    void SyncMeta(Exchange& exchange);
    void SyncPhotos(Exchange& exchange);
    void View(const std::string& account, httplib::Response& response);

    std::shared_ptr<PhotoStore> m_store;
    std::shared_ptr<ServiceFaults> m_faults;
    std::string m_baseUrl;
    bool m_secure = false;
};

} // namespace community
