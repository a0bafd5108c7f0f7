#pragma once

// The worker of a batch tool: one run over the items its dialog fixed
// before starting it, on a thread of its own. The dialog (user-interface
// thread) starts it, may set its cancel flag, and reads its report once
// the worker's final message arrived; the worker reports only by posted
// messages: kMsgItemDone with the number of items finished so far, then
// kMsgRunDone. The cancel flag is read before each item, so an item is
// either done or untouched.

#include "batch/RunReport.h"
#include "platform/MessageLoop.h"

#include <atomic>
#include <cstddef>
#include <thread>

namespace batch {

class BatchRun {
public:
    explicit BatchRun(platform::WindowHandle window) : m_window(window) {}
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;
    // Cancels a run that is still going and waits for it.
    virtual ~BatchRun();

    void Start();
    // Runs on the calling thread instead (a caller that is itself a worker).
    void RunHere();
    void Cancel() { m_cancel.store(true); }
    bool IsCancelled() const { return m_cancel.load(); }
    // Waits until the worker has ended.
    void Wait();

    // Complete once Wait returned or kMsgRunDone arrived.
    const RunReport& Report() const { return m_report; }

protected:
    // The work; calls ItemFinished as items complete and sets the report's
    // cancelled flag when it stopped early. The final message is posted
    // after it returns.
    virtual void Work(RunReport& report) = 0;
    // Counts one more item finished and posts the new count.
    void ItemFinished();
    // A derived class's destructor calls this first, so that the worker
    // never runs against a half-destroyed object.
    void StopAndWait();

private:
    void Body();

    platform::WindowHandle m_window;
    std::atomic<bool> m_cancel{false};
    std::atomic<std::size_t> m_finished{0};
    RunReport m_report;
    std::thread m_thread;
};

} // namespace batch
