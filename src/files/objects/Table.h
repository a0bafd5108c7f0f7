#pragma once

// Growable arrays of handles that panes and jobs pass around. Capacity
// starts at 32 and grows by 64 when full. A table may visit every element
// before it is cleared (the hook gets a copy of each). STable adds only
// elements that no element already equals. Not locked: the owner guards a
// table that several threads reach.

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>

// How a table tells empty entries and equal entries of its element type. A
// traits class may also give Hash (equal elements hash alike), which lets an
// STable of thousands of elements test each addition without comparing it
// with every element.
template <class T> struct TableTraits {
    static bool IsEmpty(const T&) { return false; }
    static bool Equal(const T& a, const T& b) { return a == b; }
};

template <class T>
concept HashedTableElement = requires(const T& t) {
    { TableTraits<T>::Hash(t) } -> std::convertible_to<std::size_t>;
};

template <class T, class ARG = T> class Table {
public:
    static constexpr std::size_t kInitialCapacity = 32;
    static constexpr std::size_t kGrowBy = 64;

    explicit Table(bool visitOnClear = false) : m_visitOnClear(visitOnClear) {
        Allocate(kInitialCapacity);
    }
    Table(const Table& other) : m_visitOnClear(other.m_visitOnClear), m_hook(other.m_hook) {
        Allocate(other.m_capacity);
        for (std::size_t i = 0; i < other.m_count; ++i) {
            m_items[i] = other.m_items[i];
        }
        m_count = other.m_count;
    }
    Table& operator=(const Table& other) {
        if (this != &other) {
            Table copy(other);
            Swap(copy);
        }
        return *this;
    }
    virtual ~Table() = default;

    void SetElementHook(std::function<void(T)> hook) { m_hook = std::move(hook); }

    // Ignores empty elements.
    void Add(ARG element) {
        if (TableTraits<T>::IsEmpty(element)) {
            return;
        }
        Append(std::move(element));
    }

    // The first element equal to `element`, or an empty T.
    T Find(ARG element) const {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (TableTraits<T>::Equal(m_items[i], element)) {
                return m_items[i];
            }
        }
        return T();
    }

    void Remove(ARG element) {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (TableTraits<T>::Equal(m_items[i], element)) {
                RemoveAt(static_cast<int>(i));
                return;
            }
        }
    }

    // Ignores an index outside 0..count-1.
    void RemoveAt(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_count) {
            return;
        }
        m_version = NewVersion();
        for (std::size_t i = static_cast<std::size_t>(index); i + 1 < m_count; ++i) {
            m_items[i] = std::move(m_items[i + 1]);
        }
        --m_count;
        m_items[m_count] = T();
    }

    T GetAt(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= m_count) {
            return T();
        }
        return m_items[static_cast<std::size_t>(index)];
    }

    void Clear() {
        if (m_visitOnClear && m_hook) {
            for (std::size_t i = 0; i < m_count; ++i) {
                m_hook(m_items[i]);
            }
        }
        m_items.reset();
        m_count = 0;
        m_version = NewVersion();
        Allocate(kInitialCapacity);
    }

    // Room for at least `capacity` elements at once, for a caller that knows
    // how many are coming: growing by 64 at a time copies a table of
    // thousands over and over.
    void Reserve(std::size_t capacity) {
        if (capacity > m_capacity) {
            Reallocate(capacity);
        }
    }

    int GetCount() const { return static_cast<int>(m_count); }
    std::size_t Capacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }

    // The element array, for sorting in place (elements may change through it).
    T* begin() {
        m_version = NewVersion();
        return m_items.get();
    }
    T* end() { return m_items.get() + m_count; }
    const T* begin() const { return m_items.get(); }
    const T* end() const { return m_items.get() + m_count; }

    void Swap(Table& other) noexcept {
        std::swap(m_items, other.m_items);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_count, other.m_count);
        std::swap(m_visitOnClear, other.m_visitOnClear);
        std::swap(m_hook, other.m_hook);
        m_version = NewVersion();
        other.m_version = NewVersion();
    }

protected:
    void Append(T element) {
        if (m_count == m_capacity) {
            Grow();
        }
        m_items[m_count++] = std::move(element);
        m_version = NewVersion();
    }
    // Changes with every change of the elements made through the table;
    // never the same in two tables.
    std::uint64_t Version() const { return m_version; }

private:
    void Allocate(std::size_t capacity) {
        m_items = std::make_unique<T[]>(capacity);
        m_capacity = capacity;
    }

    void Grow() { Reallocate(m_capacity + kGrowBy); }

    void Reallocate(std::size_t capacity) {
        auto items = std::make_unique<T[]>(capacity);
        for (std::size_t i = 0; i < m_count; ++i) {
            items[i] = std::move(m_items[i]);
        }
        m_items = std::move(items);
        m_capacity = capacity;
    }

    std::unique_ptr<T[]> m_items;
    std::size_t m_capacity = 0;
    std::size_t m_count = 0;
    bool m_visitOnClear;
    std::function<void(T)> m_hook;
    static std::uint64_t NewVersion() {
        static std::atomic<std::uint64_t> next{0};
        return ++next;
    }

    std::uint64_t m_version = NewVersion();
};

template <class T, class ARG = T> class STable : public Table<T, ARG> {
public:
    using Table<T, ARG>::Table;

    // Appends only when no element equals `element`. With a hash the
    // elements are compared only when one hashes alike; the hashes are taken
    // again after any other change of the table, so an element is expected
    // to keep what its hash covers (a file's name) while the table holds it.
    void Add(ARG element) {
        if (TableTraits<T>::IsEmpty(element)) {
            return;
        }
        if constexpr (HashedTableElement<T>) {
            if (m_hashedVersion != this->Version()) {
                m_hashes.clear();
                for (const T& existing : std::as_const(*this)) {
                    m_hashes.insert(TableTraits<T>::Hash(existing));
                }
            }
            const std::size_t hash = TableTraits<T>::Hash(element);
            if (m_hashes.count(hash) != 0 && Holds(element)) {
                return;
            }
            this->Append(std::move(element));
            m_hashes.insert(hash);
            m_hashedVersion = this->Version();
        } else {
            if (!Holds(element)) {
                this->Append(std::move(element));
            }
        }
    }

private:
    bool Holds(const ARG& element) const {
        for (const T& existing : *this) {
            if (TableTraits<T>::Equal(existing, element)) {
                return true;
            }
        }
        return false;
    }

    std::unordered_multiset<std::size_t> m_hashes;
    std::uint64_t m_hashedVersion = 0; // no table has version 0
};
