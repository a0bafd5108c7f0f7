#include "files/thumbnails/ThumbnailBudget.h"

#include "files/objects/FileObject.h"
#include "files/thumbnails/ThumbnailDib.h"

#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace thumbnails {
namespace {

class Budget {
public:
    void SetLimit(std::size_t bytes) {
        std::vector<std::unique_ptr<ThumbnailDib>> freed;
        std::lock_guard lock(m_mutex);
        m_limit = bytes;
        Trim(freed);
    }

    std::size_t Limit() {
        std::lock_guard lock(m_mutex);
        return m_limit;
    }

    std::size_t BytesHeld() {
        std::lock_guard lock(m_mutex);
        return m_held;
    }

    std::size_t CountHeld() {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

    void Held(CFileObject& object, std::size_t bytes, bool onScreen) {
        std::vector<std::unique_ptr<ThumbnailDib>> freed;
        std::lock_guard lock(m_mutex);
        Remove(&object);
        if (bytes == 0) {
            return;
        }
        // Not drawn yet: the first to go; about to be drawn: the last.
        const auto at = onScreen ? m_order.insert(m_order.end(), &object)
                                 : m_order.insert(m_order.begin(), &object);
        m_entries.emplace(&object, Entry{at, bytes});
        m_held += bytes;
        Trim(freed);
    }

    void Drawn(const CFileObject& object) {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(&object);
        if (it != m_entries.end()) {
            m_order.splice(m_order.end(), m_order, it->second.at);
        }
    }

    void Forget(const CFileObject& object) {
        std::lock_guard lock(m_mutex);
        Remove(&object);
    }

private:
    struct Entry {
        std::list<CFileObject*>::iterator at;
        std::size_t bytes;
    };

    void Remove(const CFileObject* object) {
        const auto it = m_entries.find(object);
        if (it == m_entries.end()) {
            return;
        }
        m_held -= it->second.bytes;
        m_order.erase(it->second.at);
        m_entries.erase(it);
    }

    // Lets the least recently drawn go until the rest fit. An object whose
    // lock another thread holds (it is being drawn or loaded) is passed over:
    // taking it here could deadlock with a thread that holds it and waits
    // for the budget.
    void Trim(std::vector<std::unique_ptr<ThumbnailDib>>& freed) {
        auto it = m_order.begin();
        while (m_held > m_limit && m_entries.size() > 1 && it != m_order.end()) {
            CFileObject* object = *it;
            std::unique_lock objectLock(object->Lock(), std::try_to_lock);
            if (!objectLock.owns_lock()) {
                ++it;
                continue;
            }
            freed.push_back(object->EvictThumbnail());
            const auto entry = m_entries.find(object);
            m_held -= entry->second.bytes;
            m_entries.erase(entry);
            it = m_order.erase(it);
        }
    }

    std::mutex m_mutex; // guards every member below
    std::size_t m_limit = kDefaultThumbnailBudget;
    std::size_t m_held = 0;
    std::list<CFileObject*> m_order; // least recently drawn first
    std::unordered_map<const CFileObject*, Entry> m_entries;
};

Budget& TheBudget() {
    // Never destroyed: objects with static lifetime forget their thumbnails late.
    static Budget* budget = new Budget;
    return *budget;
}

} // namespace

void SetThumbnailBudget(std::size_t bytes) {
    TheBudget().SetLimit(bytes);
}

std::size_t ThumbnailBudget() {
    return TheBudget().Limit();
}

std::size_t ThumbnailBytesHeld() {
    return TheBudget().BytesHeld();
}

std::size_t ThumbnailsHeld() {
    return TheBudget().CountHeld();
}

void NoteThumbnailHeld(CFileObject& object, std::size_t bytes, bool onScreen) {
    TheBudget().Held(object, bytes, onScreen);
}

void NoteThumbnailDrawn(const CFileObject& object) {
    TheBudget().Drawn(object);
}

void ForgetThumbnail(const CFileObject& object) {
    TheBudget().Forget(object);
}

} // namespace thumbnails
