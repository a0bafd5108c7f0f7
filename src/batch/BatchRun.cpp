/*
 * Drives a run: Body calls the derived Work, then posts kMsgRunDone, either on a thread of its own
 * via Start or on the caller's via RunHere.
 */
#include "batch/BatchRun.h"

#include "batch/Strings.h"

namespace batch {

BatchRun::~BatchRun() {
    StopAndWait();
}

void BatchRun::Start() {
    m_thread = std::thread([this] { Body(); });
}

void BatchRun::RunHere() {
    Body();
}

void BatchRun::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void BatchRun::StopAndWait() {
    Cancel();
    Wait();
}

void BatchRun::ItemFinished() {
    // fetch_add returns the old count, so adding one gives this item's own number.
    const std::size_t finished = m_finished.fetch_add(1) + 1;
    platform::PostMessage(m_window, kMsgItemDone, finished);
}

void BatchRun::Body() {
    Work(m_report);
    platform::PostMessage(m_window, kMsgRunDone);
}

} // namespace batch
