#include "imaging/PixelBuffers.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace imaging {
namespace {

// Below this a block is the allocator's business: it reuses small blocks by itself.
constexpr std::size_t kPooledFrom = std::size_t{1} << 20;

struct Block {
    void* memory;
    std::size_t size;
};

class Pool {
public:
    void* Take(std::size_t bytes) {
        {
            std::lock_guard lock(m_mutex);
            // The smallest idle block that fits without wasting more than a quarter.
            auto best = m_idle.end();
            for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
                if (it->size >= bytes && it->size - bytes <= bytes / 4 &&
                    (best == m_idle.end() || it->size < best->size)) {
                    best = it;
                }
            }
            if (best != m_idle.end()) {
                const Block block = *best;
                m_idle.erase(best);
                m_idleBytes -= block.size;
                m_lent.emplace(block.memory, block.size);
                return block.memory;
            }
        }
        void* memory = ::operator new(bytes);
        std::lock_guard lock(m_mutex);
        m_lent.emplace(memory, bytes);
        return memory;
    }

    void Give(void* memory) noexcept {
        std::vector<Block> freed;
        {
            std::lock_guard lock(m_mutex);
            auto lent = m_lent.find(memory);
            const std::size_t size = lent->second;
            m_lent.erase(lent);
            m_idle.push_back({memory, size});
            m_idleBytes += size;
            Trim(freed);
        }
        for (const Block& block : freed) {
            ::operator delete(block.memory);
        }
    }

    void SetLimit(std::size_t bytes) {
        std::vector<Block> freed;
        {
            std::lock_guard lock(m_mutex);
            m_limit = bytes;
            Trim(freed);
        }
        for (const Block& block : freed) {
            ::operator delete(block.memory);
        }
    }

    std::size_t Limit() {
        std::lock_guard lock(m_mutex);
        return m_limit;
    }

    std::size_t IdleBytes() {
        std::lock_guard lock(m_mutex);
        return m_idleBytes;
    }

private:
    // The oldest idle blocks go first.
    void Trim(std::vector<Block>& freed) {
        while (m_idleBytes > m_limit && !m_idle.empty()) {
            freed.push_back(m_idle.front());
            m_idleBytes -= m_idle.front().size;
            m_idle.erase(m_idle.begin());
        }
    }

    std::mutex m_mutex;        // guards every member below
    std::vector<Block> m_idle; // oldest first
    std::size_t m_idleBytes = 0;
    std::size_t m_limit = std::size_t{160} << 20;
    // Blocks handed out, with their real size (a reused one may be larger).
    std::unordered_map<void*, std::size_t> m_lent;
};

Pool& ThePool() {
    // Never destroyed: image objects with static lifetime give blocks back late.
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

void* TakePixelBlock(std::size_t bytes) {
    if (bytes < kPooledFrom) {
        return ::operator new(bytes);
    }
    return ThePool().Take(bytes);
}

void GivePixelBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (bytes < kPooledFrom) {
        ::operator delete(block);
        return;
    }
    ThePool().Give(block);
}

void SetPixelPoolLimit(std::size_t bytes) {
    ThePool().SetLimit(bytes);
}

std::size_t PixelPoolLimit() {
    return ThePool().Limit();
}

std::size_t PixelPoolIdleBytes() {
    return ThePool().IdleBytes();
}

} // namespace imaging
