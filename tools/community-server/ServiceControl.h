#pragma once

// ServiceControl: the routes a test drives the reference photo service
// with, registered only when the server is started with --control:
//   POST /control/account  email, password, firstname, lastname, verified,
//                          quota, jpeg_quality, sizes ("Large:1024,Original:0")
//   POST /control/fault    step, kind (status500|code|delay|expire|hold|exit),
//                          skip, times, value
//   POST /control/release  lets one held request go on
//   POST /control/clear    forgets every fault
//   GET  /control/held     the number of requests held now
//   GET  /control/state?email=…  the account's albums and photos as XML

#include "CommunityServer.h"
#include "PhotoStore.h"
#include "ServiceFaults.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace community {

class ServiceControl : public Service {
public:
    ServiceControl(std::shared_ptr<PhotoStore> store, std::shared_ptr<ServiceFaults> faults);
    void Register(httplib::Server& server, const std::string& baseUrl) override;

private:
    std::shared_ptr<PhotoStore> m_store;
    std::shared_ptr<ServiceFaults> m_faults;
};

// "Large:1024,Original:0" into sizes; nothing when a name or size is unusable.
std::optional<std::vector<PhotoSize>> ParsePhotoSizes(const std::string& text);

} // namespace community
