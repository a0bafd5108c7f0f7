/*
 * Runs an httplib server on a background thread that answers each POST on any path with whatever
 * the test's answerer returns for the request's protocol part. Each request records its protocol
 * and then waits at a shared gate guarded by one mutex and condition variable. A test can
 * therefore close the gate, wait until a request is held, check state in the middle of a request
 * and then open the gate again. The destructor opens the gate before stopping the server, so held
 * handlers can finish and the listening thread can be joined.
 */
#include "CannedService.h"

#include <chrono>

namespace testsupport {

CannedService::CannedService(Answerer answerer) : m_answerer(std::move(answerer)) {
    // The payload limit is 64 shifted left by 20 bytes, so large uploads are not refused by the
    // server itself.
    m_server.set_payload_max_length(std::size_t{64} << 20);
    m_server.Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string protocol =
            request.has_file("protocol") ? request.get_file_value("protocol").content : "";
        {
            std::unique_lock lock(m_mutex);
            m_requests.push_back(protocol);
            ++m_waiting;
            // The notify lets WaitForWaiter see m_waiting rise before this handler blocks on a
            // closed gate.
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !m_gateClosed; });
            --m_waiting;
        }
        // The answerer runs outside the lock, so a slow answer does not hold up the gate calls or
        // other requests.
        const CannedAnswer answer = m_answerer(protocol);
        response.status = answer.status;
        response.set_content(answer.body, "text/xml");
    });
    // Binding before the thread starts fixes m_port, so Url is valid as soon as the constructor
    // returns.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
}

CannedService::~CannedService() {
    OpenGate();
    m_server.stop();
    m_thread.join();
}

std::vector<std::string> CannedService::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void CannedService::CloseGate() {
    std::lock_guard lock(m_mutex);
    m_gateClosed = true;
}

void CannedService::OpenGate() {
    {
        std::lock_guard lock(m_mutex);
        m_gateClosed = false;
    }
    m_changed.notify_all();
}

bool CannedService::WaitForWaiter() {
    std::unique_lock lock(m_mutex);
    // Returns false when no request reached the gate within 30 seconds.
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_waiting > 0; });
}

std::string Response(int code, const std::string& children) {
    return "<?xml version=\"1.0\"?>\n<response resultcode=\"" + std::to_string(code) + "\">" +
           children + "</response>";
}

std::string LoginResponse(const std::string& photoconfig, const std::string& authcode) {
    return Response(0, "<authcode>" + authcode +
                           "</authcode><email>pat@example.org</email><firstname>Pat</firstname>"
                           "<lastname>Lee</lastname><serverconfig post_maxsize=\"1000000\" "
                           "post_maxsize_fileupload=\"500000\"/>" +
                           photoconfig + "<urlView>https://example.org/pat</urlView>");
}

} // namespace testsupport
