#pragma once

// ServiceTransfer: the one libcurl easy handle of the protocol thread, kept
// for the thread's life so that connections and cookies carry from request
// to request. It owns the handle and the options every POST shares; the
// requests set the per-POST options. Protocol thread only.

#include <string>

typedef void CURL;

namespace online {

struct TransferSettings {
    // The cookie file, read at the start and written when the handle goes;
    // empty keeps cookies in memory only.
    std::string cookieFile;
    // Certificates to trust for https addresses in place of the system's
    // list (a private service's own authority); empty uses the system's.
    std::string caFile;
    long connectTimeoutSeconds = 30;
    // A transfer during which no byte moves either way for this long has
    // stalled (a service that stopped answering) and is ended.
    long stallSeconds = 60;
};

class ServiceTransfer {
public:
    explicit ServiceTransfer(const TransferSettings& settings);
    ~ServiceTransfer(); // writes the cookie file
    ServiceTransfer(const ServiceTransfer&) = delete;
    ServiceTransfer& operator=(const ServiceTransfer&) = delete;

    CURL* Handle() const { return m_curl; }
    long StallSeconds() const { return m_stallSeconds; }

    // Forgets the cookies that have no expiry time (the sign-in of this run).
    void EraseSessionCookies();

private:
    CURL* m_curl = nullptr;
    long m_stallSeconds = 60;
};

} // namespace online
