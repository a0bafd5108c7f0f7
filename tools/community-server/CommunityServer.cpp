/*
 * Wraps one httplib server, plain or TLS, on the loopback address and lets each added service
 * register its routes on it. The constructor fixes the server type, socket options and request
 * logger. Bind must come after every AddService call, because services are registered only once
 * the port is known, so BaseUrl carries the real port. Run then serves on that bound socket until
 * Stop is called.
 */
#include "CommunityServer.h"

#include <ostream>

#include <sys/socket.h>

namespace community {

CommunityServer::CommunityServer(std::ostream& log, const std::string& certificateFile,
                                 const std::string& keyFile)
    : m_log(log) {
    // An empty certificate path selects plain http, and keyFile is then ignored.
    m_secure = !certificateFile.empty();
    if (m_secure) {
        m_server = std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str());
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    // The library's default also sets SO_REUSEPORT, which lets a second
    // server share a port that is in use; a taken port must fail instead.
    m_server->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    m_server->set_logger(
        [this](const httplib::Request& request, const httplib::Response& response) {
            // The logger runs on the server's worker threads, so concurrent requests write their
            // lines to m_log one at a time through this mutex.
            std::lock_guard lock(m_logMutex);
            m_log << request.method << ' ' << request.path << ' ' << response.status << std::endl;
        });
}

void CommunityServer::AddService(std::unique_ptr<Service> service) {
    m_services.push_back(std::move(service));
}

int CommunityServer::Bind(int port) {
    if (port == 0) {
        m_port = m_server->bind_to_any_port(kLoopback);
    } else {
        m_port = m_server->bind_to_port(kLoopback, port) ? port : -1;
    }
    // bind_to_any_port reports failure as a non-positive value. Both failure paths leave m_port at
    // -1, so Run refuses to listen.
    if (m_port <= 0) {
        m_port = -1;
        return -1;
    }
    for (const auto& service : m_services) {
        service->Register(*m_server, BaseUrl());
    }
    return m_port;
}

std::string CommunityServer::BaseUrl() const {
    return std::string(m_secure ? "https://" : "http://") + kLoopback + ":" +
           std::to_string(m_port);
}

bool CommunityServer::Run() {
    // Short-circuits when Bind failed or was never called, so listen_after_bind is reached only
    // with a bound socket.
    return m_port > 0 && m_server->listen_after_bind();
}

void CommunityServer::Stop() {
    m_server->stop();
}

} // namespace community
