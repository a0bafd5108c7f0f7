#pragma once

// Files handed in order to loader threads that read their thumbnails (the
// pictures among them: files named as pictures or known as images), and
// taken back in the same order once loaded. The walk of the indexer and the
// copy job place files on one thread and save what was loaded there, in
// order, a few files behind the loaders. Submit and TakeOldest belong to one
// thread; the destructor lets the loaders finish what was handed in.

#include "files/objects/FileObject.h"
#include "files/thumbnails/ThumbnailCache.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Only files named as pictures (or known as images) are decoded: a scan
// must not read every video, archive and document on the disk.
bool NamedAsPicture(const CFileObject& object);

class PictureLoads {
public:
    static constexpr std::size_t kThreadsMax = 4;
    // One loader per core, at most kThreadsMax.
    static unsigned DefaultThreads() {
        return std::clamp(std::thread::hardware_concurrency(), 1u,
                          static_cast<unsigned>(kThreadsMax));
    }

    struct Loaded {
        CFileObjectPtr object;
        bool picture = false;
        ThumbnailLoad load = ThumbnailLoad::NoPicture;
    };

    explicit PictureLoads(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i) {
            m_loaders.emplace_back([this] { Load(); });
        }
    }
    ~PictureLoads() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& loader : m_loaders) {
            loader.join();
        }
    }
    PictureLoads(const PictureLoads&) = delete;
    PictureLoads& operator=(const PictureLoads&) = delete;

    std::size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_order.size();
    }

    void Submit(CFileObjectPtr object) {
        auto item = std::make_shared<Item>();
        item->loaded.object = std::move(object);
        {
            std::lock_guard lock(m_mutex);
            m_order.push_back(item);
            m_todo.push_back(std::move(item));
        }
        m_changed.notify_all();
    }

    // Waits for the oldest file handed in (there is one).
    Loaded TakeOldest() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_order.front()->done; });
        Loaded loaded = std::move(m_order.front()->loaded);
        m_order.pop_front();
        return loaded;
    }

private:
    struct Item {
        Loaded loaded;
        bool done = false;
    };

    // A loader thread: loads what is handed in until told to stop.
    void Load();

    // Guards the members below and every Item's done; an Item's loaded
    // belongs to the loader that picked it up until done is set.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<Item>> m_order; // handed in, not yet taken back
    std::deque<std::shared_ptr<Item>> m_todo;  // not yet picked up by a loader
    bool m_stop = false;
    std::vector<std::thread> m_loaders;
};
