#pragma once

// A stand-in for the online photo service that answers every POST with
// whatever the test hands it, for the answers the reference service would
// never give: malformed, hostile or oversized ones. It keeps each request's
// "protocol" part. Listens on 127.0.0.1 on a free port.

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct CannedAnswer {
    int status = 200;
    std::string body;
};

class CannedService {
public:
    // Called for each request with its protocol text; answers it.
    using Answerer = std::function<CannedAnswer(const std::string& protocol)>;

    explicit CannedService(Answerer answerer);
    ~CannedService();
    CannedService(const CannedService&) = delete;
    CannedService& operator=(const CannedService&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/v2/"; }
    std::vector<std::string> Requests() const;

    // While closed, requests wait before they are answered.
    void CloseGate();
    void OpenGate();
    // Waits until a request waits at the gate.
    bool WaitForWaiter();

private:
    Answerer m_answerer;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_requests;
    bool m_gateClosed = false;
    int m_waiting = 0;
};

// "<response resultcode=…>" with the children, as the service would write it.
std::string Response(int code, const std::string& children = {});
// A login answer with the account's usual children; `photoconfig` replaces
// the photo configuration element.
std::string LoginResponse(const std::string& photoconfig =
                              "<photoconfig photos_quota=\"100\" photos_used=\"0\" "
                              "photos_used_compid=\"0\" jpeg_quality=\"85\">"
                              "<photosize size=\"320\" name=\"Large\"/></photoconfig>",
                          const std::string& authcode = "c0ffee");

} // namespace testsupport
