/*
 * Implements the queue behind MessageLoop. Post and Send wrap a message in a shared Item, and
 * Invoke wraps a function in one. Enqueue appends the Item under m_mutex and calls the wake-up,
 * and DrainPending on the user-interface thread runs each Item in turn. A blocked sender waits on
 * its Item's own condition variable until Finish sets done, either after delivery or when
 * Unregister drops messages for a window that died.
 */
#include "platform/MessageLoop.h"

#include <condition_variable>

namespace platform {

// A queued message or function. A sender waits on `done`.
struct MessageLoop::Item {
    // Ignored when function is set; a non-empty function marks the Item as an Invoke rather than a
    // message.
    Message message;
    std::function<void()> function;
    std::mutex mutex; // guards done and result
    std::condition_variable doneChanged;
    bool done = false;
    std::intptr_t result = 0;

    void Finish(std::intptr_t value) {
        {
            std::lock_guard lock(mutex);
            result = value;
            done = true;
        }
        // Notifying after the lock is released means the woken sender does not block again at once
        // on the Item mutex.
        doneChanged.notify_all();
    }
};

MessageLoop& MessageLoop::Instance() {
    static MessageLoop loop;
    return loop;
}

// Taking the constructing thread's id is what makes the first caller of Instance() the
// user-interface thread.
MessageLoop::MessageLoop() : m_uiThread(std::this_thread::get_id()) {}

void MessageLoop::SetUiThread() {
    std::lock_guard lock(m_mutex);
    m_uiThread = std::this_thread::get_id();
}

bool MessageLoop::IsUiThread() const {
    std::lock_guard lock(m_mutex);
    return m_uiThread == std::this_thread::get_id();
}

void MessageLoop::SetWakeUp(std::function<void()> wakeUp) {
    bool pending;
    {
        std::lock_guard lock(m_mutex);
        m_wakeUp = std::move(wakeUp);
        // If work was queued before any wake-up existed, it is signalled now so it is not left
        // waiting for the next Enqueue.
        pending = !m_queue.empty();
    }
    if (pending && m_wakeUp) {
        m_wakeUp();
    }
}

WindowHandle MessageLoop::Register(MessageHandler handler) {
    std::lock_guard lock(m_mutex);
    WindowHandle handle = m_nextHandle++;
    // Handles wrap around past the largest uint32, and 0 is skipped because it means no window.
    if (m_nextHandle == 0) {
        m_nextHandle = 1;
    }
    m_windows[handle] = std::make_shared<MessageHandler>(std::move(handler));
    return handle;
}

void MessageLoop::Unregister(WindowHandle window) {
    std::deque<std::shared_ptr<Item>> orphaned;
    {
        std::lock_guard lock(m_mutex);
        m_windows.erase(window);
        // Senders waiting on this window must not wait for ever.
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            // Only messages are dropped here; queued functions are not tied to a window and still
            // run at the next drain.
            if (!(*it)->function && (*it)->message.window == window) {
                orphaned.push_back(*it);
                it = m_queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Finish is called after m_mutex is released, so a woken sender can reach the loop's own lock
    // again.
    for (auto& item : orphaned) {
        item->Finish(0);
    }
}

bool MessageLoop::IsWindow(WindowHandle window) const {
    std::lock_guard lock(m_mutex);
    return m_windows.count(window) != 0;
}

MessageHandler MessageLoop::HandlerFor(WindowHandle window) const {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(window);
    // The handler is copied out so that DrainPending and Send call it without holding m_mutex, and
    // a handler may therefore Post, Send or Unregister.
    return it == m_windows.end() ? MessageHandler{} : *it->second;
}

void MessageLoop::Enqueue(std::shared_ptr<Item> item) {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(item));
        wakeUp = m_wakeUp;
    }
    if (wakeUp) {
        wakeUp();
    }
}

bool MessageLoop::Post(WindowHandle window, unsigned id, std::uintptr_t wParam,
                       std::intptr_t lParam, std::shared_ptr<void> payload) {
    if (!IsWindow(window)) {
        return false;
    }
    auto item = std::make_shared<Item>();
    item->message = Message{window, id, wParam, lParam, std::move(payload)};
    Enqueue(std::move(item));
    return true;
}

std::intptr_t MessageLoop::Send(WindowHandle window, unsigned id, std::uintptr_t wParam,
                                std::intptr_t lParam, std::shared_ptr<void> payload) {
    Message message{window, id, wParam, lParam, std::move(payload)};
    // On the user-interface thread the handler is called directly, because queuing and then
    // waiting would block the very thread that drains the queue.
    if (IsUiThread()) {
        MessageHandler handler = HandlerFor(window);
        return handler ? handler(message) : 0;
    }
    if (!IsWindow(window)) {
        return 0;
    }
    auto item = std::make_shared<Item>();
    item->message = std::move(message);
    Enqueue(item);
    std::unique_lock lock(item->mutex);
    // The predicate guards against spurious wake-ups and against Finish having run before this
    // wait begins.
    item->doneChanged.wait(lock, [&] { return item->done; });
    return item->result;
}

void MessageLoop::Invoke(const std::function<void()>& function) {
    if (IsUiThread()) {
        function();
        return;
    }
    auto item = std::make_shared<Item>();
    item->function = function;
    Enqueue(item);
    std::unique_lock lock(item->mutex);
    item->doneChanged.wait(lock, [&] { return item->done; });
}

std::size_t MessageLoop::DrainPending() {
    std::deque<std::shared_ptr<Item>> batch;
    {
        std::lock_guard lock(m_mutex);
        // Swapping the whole queue out lets items run without the lock; items queued while they
        // run wait for the next drain.
        batch.swap(m_queue);
    }
    for (auto& item : batch) {
        if (item->function) {
            item->function();
            item->Finish(0);
            continue;
        }
        MessageHandler handler = HandlerFor(item->message.window);
        item->Finish(handler ? handler(item->message) : 0);
    }
    // Counts both functions and messages, including messages whose window was gone and got 0.
    return batch.size();
}

std::size_t MessageLoop::PendingCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

} // namespace platform
