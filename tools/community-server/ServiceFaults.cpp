/*
 * Keeps the fault list and applies it. Add and Clear change the list. Before is called for each
 * request of a step, turns matching faults into a FaultAction and waits on a hold or a delay.
 * Release and Holding let the control routes free and count held requests, with all shared state
 * under one mutex.
 */
#include "ServiceFaults.h"

#include <chrono>
#include <thread>

namespace community {

bool ParseFaultKind(const std::string& text, Fault::Kind& kind) {
    static const std::pair<const char*, Fault::Kind> kKinds[] = {
        {"status500", Fault::Kind::Status500}, {"code", Fault::Kind::Code},
        {"delay", Fault::Kind::Delay},         {"expire", Fault::Kind::Expire},
        {"hold", Fault::Kind::Hold},           {"exit", Fault::Kind::Exit}};
    for (const auto& [name, value] : kKinds) {
        if (text == name) {
            kind = value;
            return true;
        }
    }
    // On no match, kind is left unchanged.
    return false;
}

void ServiceFaults::Add(const Fault& fault) {
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

void ServiceFaults::Clear() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void ServiceFaults::Release() {
    {
        std::lock_guard lock(m_mutex);
        ++m_releases;
    }
    m_released.notify_all();
}

int ServiceFaults::Holding() {
    std::lock_guard lock(m_mutex);
    return m_holding;
}

FaultAction ServiceFaults::Before(const std::string& step) {
    FaultAction action;
    int delayMs = 0;
    bool hold = false;
    {
        std::lock_guard lock(m_mutex);
        // Every matching fault applies to this request, each using up one of its times once its
        // skips are spent. Two delays of 200 and 300 ms wait 500 ms in all, and of two code faults
        // the value of the one added later wins.
        for (Fault& fault : m_faults) {
            if (fault.step != step || fault.times <= 0) {
                continue;
            }
            if (fault.skip > 0) {
                --fault.skip;
                continue;
            }
            --fault.times;
            switch (fault.kind) {
            case Fault::Kind::Status500:
                action.status500 = true;
                break;
            case Fault::Kind::Code:
                action.code = fault.value;
                break;
            case Fault::Kind::Delay:
                delayMs += fault.value;
                break;
            case Fault::Kind::Expire:
                action.expire = true;
                break;
            case Fault::Kind::Hold:
                hold = true;
                break;
            case Fault::Kind::Exit:
                action.exit = true;
                break;
            }
        }
    }
    if (hold) {
        std::unique_lock lock(m_mutex);
        // Tickets number the holds in order. A Release made before any hold lets the next hold
        // pass at once, since m_releases already reaches that hold's ticket.
        const std::uint64_t ticket = ++m_holds;
        ++m_holding;
        m_released.wait(lock, [&] { return m_releases >= ticket; });
        --m_holding;
    }
    if (delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    return action;
}

} // namespace community
