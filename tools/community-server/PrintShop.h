#pragma once

// PrintShop: a sample print company for the program's print ordering
// ("Sample Photo Lab"). Its pages under /prints/ run inside the program's
// print wizard and talk to it through the wizard's external object: the
// start page reads the transfer manifest, lets the user pick a size and a
// number of copies per photo and writes where each photo goes; the review
// page sends the order on (FinalNext); the upload address keeps what it
// receives; the result pages show what arrived. A hostile page tries what
// a company's page must not do, for the program's tests.
//
// What it keeps, below <data>/prints/<order>/: each received file as
// "<n>-<file name>" (n counting from 1 in arrival order) with its form
// fields in "<n>-<file name>.fields" ("name=value" lines; "part-filename"
// and "part-type" tell the file part's own name and type), and what the
// pages report as "<kind>.txt" (the start page: the manifest it read).

#include "CommunityServer.h"
#include "ServiceFaults.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace community {

class PrintShop : public Service {
public:
    // Uploads may be given faults under the step "printupload".
    PrintShop(const std::string& dataDirectory, std::shared_ptr<ServiceFaults> faults);
    void Register(httplib::Server& server, const std::string& baseUrl) override;

private:
    std::string OrderFolder(const std::string& order) const;
    void StartPage(const httplib::Request& request, httplib::Response& response);
    void Upload(const httplib::Request& request, httplib::Response& response);
    void Report(const httplib::Request& request, httplib::Response& response);
    void ResultPage(const std::string& state, const httplib::Request& request,
                    httplib::Response& response);
    std::string ReceivedList(const std::string& order) const;

    std::string m_folder;
    std::shared_ptr<ServiceFaults> m_faults;
    std::atomic<long> m_nextOrder{1001};
    std::mutex m_mutex; // one upload or report writes at a time
};

} // namespace community
