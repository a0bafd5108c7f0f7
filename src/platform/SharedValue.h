#pragma once

// A value that one thread sets and any thread reads: the catalogue path and
// the thumbnail folder, which start-up settles before the workers that read
// them exist. Reads return a copy.

#include <mutex>
#include <utility>

namespace platform {

template <class T> class SharedValue {
public:
    void Set(T value) {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    T Get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex; // guards m_value
    T m_value{};
};

} // namespace platform
