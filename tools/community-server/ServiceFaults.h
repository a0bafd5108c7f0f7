#pragma once

// ServiceFaults: troubles the reference photo service can be told to have
// (through its control routes, for tests): answering a step with status
// 500 or another result code, answering late, ending the sign-ins, holding
// an answer until released, or ending the whole process.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace community {

struct Fault {
    enum class Kind { Status500, Code, Delay, Expire, Hold, Exit };
    std::string step; // "login", "retrieve", "syncmeta", "syncphotos", "resetcache"
    Kind kind = Kind::Status500;
    int skip = 0;  // requests of the step that pass first
    int times = 1; // requests it then hits
    int value = 0; // the result code, or the delay in milliseconds
};

// What the service does for one request.
struct FaultAction {
    bool status500 = false;
    int code = -1; // answer with this result code when >= 0
    bool expire = false;
    bool exit = false;
};

class ServiceFaults {
public:
    void Add(const Fault& fault);
    void Clear();
    // Lets the earliest held request go on (or the next one to be held,
    // when none waits yet).
    void Release();
    // Requests waiting in a hold now.
    int Holding();

    // Called for every request of a step before it is handled; may wait
    // (delay or hold) without any other lock held.
    FaultAction Before(const std::string& step);

private:
    std::mutex m_mutex; // guards every member below but m_released
    std::condition_variable m_released;
    std::vector<Fault> m_faults;
    std::uint64_t m_holds = 0;    // holds begun, each one's ticket
    std::uint64_t m_releases = 0; // a hold goes on once this reaches its ticket
    int m_holding = 0;
};

// Parses "status500", "code", "delay", "expire", "hold" or "exit".
bool ParseFaultKind(const std::string& text, Fault::Kind& kind);

} // namespace community
