/*
 * Passes message boxes to one installed presenter, which is held under a mutex. ShowMessageBox
 * copies that pointer out, has MessageLoop run the presenter on the user-interface thread, and
 * waits for its answer. With no presenter installed it answers with the first button of the
 * request's set. ScriptedMessageBoxes records each request and hands back queued answers in order.
 */
#include "platform/MessageBox.h"

#include "platform/MessageLoop.h"

namespace platform {
namespace {

std::mutex g_presenterMutex; // guards g_presenter
std::shared_ptr<MessageBoxPresenter> g_presenter;

} // namespace

void SetMessageBoxPresenter(std::shared_ptr<MessageBoxPresenter> presenter) {
    std::lock_guard lock(g_presenterMutex);
    g_presenter = std::move(presenter);
}

// Ok and OkCancel both reach the default branch, so their first button is Ok.
MessageBoxAnswer FirstButton(MessageBoxButtons buttons) {
    switch (buttons) {
    case MessageBoxButtons::YesNo:
    case MessageBoxButtons::YesNoCancel:
        return MessageBoxAnswer::Yes;
    case MessageBoxButtons::RetryCancel:
        return MessageBoxAnswer::Retry;
    default:
        return MessageBoxAnswer::Ok;
    }
}

MessageBoxAnswer ShowMessageBox(const std::string& text, MessageBoxButtons buttons,
                                MessageBoxIcon icon, const std::string& caption) {
    // The default button is left unset, which leaves the choice to the presenter.
    return ShowMessageBox(MessageBoxRequest{text, caption, buttons, icon, std::nullopt});
}

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
    std::shared_ptr<MessageBoxPresenter> presenter;
    {
        std::lock_guard lock(g_presenterMutex);
        // Copying the shared pointer keeps the presenter alive through Present even if
        // SetMessageBoxPresenter replaces it meanwhile, and the mutex is not held while the dialog
        // is open.
        presenter = g_presenter;
    }
    if (!presenter) {
        return FirstButton(request.buttons);
    }
    // Invoke blocks until the lambda has run, so capturing answer by reference is bounded by this
    // call.
    MessageBoxAnswer answer = FirstButton(request.buttons);
    MessageLoop::Instance().Invoke([&] { answer = presenter->Present(request); });
    return answer;
}

MessageBoxAnswer ScriptedMessageBoxes::Present(const MessageBoxRequest& request) {
    std::lock_guard lock(m_mutex);
    m_shown.push_back(request);
    // Once the queued answers are used up, each further box gets the first button, the same answer
    // an uninstalled presenter gives.
    if (m_answers.empty()) {
        return FirstButton(request.buttons);
    }
    MessageBoxAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void ScriptedMessageBoxes::QueueAnswer(MessageBoxAnswer answer) {
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

std::vector<MessageBoxRequest> ScriptedMessageBoxes::Shown() const {
    std::lock_guard lock(m_mutex);
    return m_shown;
}

} // namespace platform
