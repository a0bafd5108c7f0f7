/*
 * Runs a pool of worker threads that reload the thumbnails of wanted entries; each Want call
 * replaces the pending list. Visible entries that reload report through the done callback.
 */
#include "files/thumbnails/ThumbnailReloader.h"

#include "files/thumbnails/ThumbnailCache.h"

#include <algorithm>

CThumbnailReloader::CThumbnailReloader(std::string thumbnailDir, Done done, int threads)
    : m_thumbnailDir(std::move(thumbnailDir)), m_done(std::move(done)) {
    // A thread count of zero or less still starts one worker.
    for (int i = 0; i < std::max(threads, 1); ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

CThumbnailReloader::~CThumbnailReloader() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        // With m_stop set and nothing pending, each worker returns at its next wake; join then
        // waits only for reloads already running.
        m_pending.clear();
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void CThumbnailReloader::Want(std::vector<Wanted> wanted) {
    // Taken from the back.
    std::reverse(wanted.begin(), wanted.end());
    std::vector<Wanted> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Entries not yet started from an earlier call are dropped, not kept.
        dropped.swap(m_pending);
        m_pending = std::move(wanted);
    }
    m_changed.notify_all();
    // `dropped` lets its handles go here, outside the lock.
}

std::size_t CThumbnailReloader::Pending() {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

void CThumbnailReloader::Work() {
    for (;;) {
        Wanted next;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_pending.empty(); });
            if (m_stop) {
                return;
            }
            next = std::move(m_pending.back());
            m_pending.pop_back();
        }
        // A null entry is skipped. Entries that are not visible are reloaded but not reported, and
        // m_done may be empty.
        if (next.entry && ReloadThumbnail(*next.entry, m_thumbnailDir, next.visible) &&
            next.visible && m_done) {
            m_done(next.row, next.entry);
        }
    }
}
