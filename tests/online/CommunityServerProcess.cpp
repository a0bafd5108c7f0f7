/*
 * Starts the reference community server as a child process, finds its address by polling the log
 * for the line the server prints when it listens, and stops it with SIGTERM and then SIGKILL. The
 * pid also serves as state. It is set to -1 once the child is handled, whether by Stop, by Running
 * seeing it ended, or by the constructor when the child died before listening, so no path signals
 * or waits on it again. HttpGet and HttpPostForm are small libcurl helpers that share one request
 * routine.
 */
#include "CommunityServerProcess.h"

#include "ServiceLaunch.h"
#include "TestEnv.h"

#include <curl/curl.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace testsupport {
namespace {

// The marker between the scheme and the port in the address the server logs.
constexpr const char* kListening = "://127.0.0.1:";

bool WaitForExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG keeps the loop polling, and a return equal to pid means the child was reaped.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// libcurl write callback: appends each chunk to the string given through CURLOPT_WRITEDATA and
// returns the full byte count, because any other count makes libcurl abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A GET, or a POST of the form fields when there are any.
HttpReply Request(const std::string& url, const std::string* fields) {
    HttpReply reply;
    CURL* curl = curl_easy_init();
    // Without a handle the reply keeps status 0, the no-reply value.
    if (curl == nullptr) {
        return reply;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (fields != nullptr) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, fields->c_str());
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    // The 30-second limit covers the whole transfer.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    if (curl_easy_perform(curl) == CURLE_OK) {
        // The status is read only after a completed transfer, so after a timeout or a connection
        // failure it stays 0.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    }
    curl_easy_cleanup(curl);
    return reply;
}

} // namespace

CommunityServerProcess::CommunityServerProcess(const std::string& dataDirectory,
                                               const std::string& logPath, int port,
                                               const std::vector<std::string>& extraArguments)
    : m_logPath(logPath) {
    m_pid = community::SpawnService(BinDir() + "/orvanta-community-server", port, dataDirectory,
                                    extraArguments, logPath);
    // A failed spawn leaves m_port at -1, so Started reports false.
    if (m_pid < 0) {
        return;
    }
    // The log is polled for up to 10 seconds; if the server neither listens nor exits by then, the
    // constructor returns with the process still running but Started false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string address = community::ListeningAddress(Log());
        const std::size_t at = address.find(kListening);
        if (at != std::string::npos) {
            m_scheme = address.substr(0, at);
            // stoi reads the digits after the marker and stops at the first non-digit.
            m_port = std::stoi(address.substr(at + std::string(kListening).size()));
            return;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1; // it ended without listening
            // The exit code follows the shell convention: the exit code itself, or 128 plus the
            // signal number when a signal ended the process.
            m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CommunityServerProcess::~CommunityServerProcess() {
    Stop();
}

void CommunityServerProcess::Stop() {
    // Nothing to do when the child never started or has already been reaped.
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    // Five seconds are allowed for a clean exit, then the kill is forced and waited for again so
    // the child is reaped.
    if (!WaitForExit(m_pid, std::chrono::seconds(5))) {
        kill(m_pid, SIGKILL);
        WaitForExit(m_pid, std::chrono::seconds(5));
    }
    m_pid = -1;
}

std::string CommunityServerProcess::BaseUrl() const {
    return m_scheme + "://127.0.0.1:" + std::to_string(m_port);
}

bool CommunityServerProcess::Running() {
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    // Reaps a child that has ended, so a later Stop sends no signal.
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

std::string CommunityServerProcess::Log() const {
    return ReadFile(m_logPath);
}

bool CommunityServerProcess::WaitForLog(const std::string& text) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Rereads the whole log file every 10 ms until the text appears or 5 seconds pass.
    while (Log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

HttpReply HttpGet(const std::string& url) {
    return Request(url, nullptr);
}

HttpReply HttpPostForm(const std::string& url, const std::string& fields) {
    return Request(url, &fields);
}

} // namespace testsupport
