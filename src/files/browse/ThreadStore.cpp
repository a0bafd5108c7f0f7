/*
 * Keeps the quit tokens of running jobs in a list guarded by a recursive mutex. Each token points
 * back at the store that lists it, so a token being destroyed, or a job at its end, can unregister
 * itself. QuitAll empties the list one token at a time.
 */
#include "files/browse/ThreadStore.h"

CThreadStore::CQuitThread::~CQuitThread() {
    // The exchange clears the back pointer before unregistering, so a token that Unregister or
    // QuitAll has already taken out is not searched for again.
    if (CThreadStore* store = m_store.exchange(nullptr)) {
        store->Unregister(m_threadId);
    }
}

CThreadStore::~CThreadStore() {
    QuitAll();
}

void CThreadStore::Register(std::thread::id threadId, const Token& token) {
    // A null token is ignored and nothing is listed.
    if (!token) {
        return;
    }
    std::lock_guard lock(m_mutex);
    token->m_threadId = threadId;
    token->m_store = this;
    m_tokens.push_back(token);
}

void CThreadStore::Unregister(std::thread::id threadId) {
    Token released;
    std::lock_guard lock(m_mutex);
    for (auto it = m_tokens.begin(); it != m_tokens.end(); ++it) {
        // Only the first token with this thread id is removed, so a thread registered twice stays
        // listed once.
        if ((*it)->m_threadId == threadId) {
            (*it)->m_store = nullptr;
            // Released after the lock: the last release may run the token's
            // destructor, which must not find itself still listed.
            released = std::move(*it);
            m_tokens.erase(it);
            break;
        }
    }
}

void CThreadStore::QuitAll() {
    for (;;) {
        Token head;
        {
            std::lock_guard lock(m_mutex);
            if (m_tokens.empty()) {
                return;
            }
            // Each token leaves the list under the lock but is flagged outside it, and the loop
            // checks again for emptiness, so a token registered meanwhile is also quit.
            head = std::move(m_tokens.front());
            m_tokens.pop_front();
        }
        if (CQuitThread* token = head.get()) {
            token->Quit();
            token->m_store = nullptr;
        }
    }
}

bool CThreadStore::IsEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_tokens.empty();
}

void CThreadStore::UnregisterFromOwner(const Token& token) {
    if (!token) {
        return;
    }
    if (CThreadStore* store = token->m_store.load()) {
        store->Unregister(token->m_threadId);
    }
}
