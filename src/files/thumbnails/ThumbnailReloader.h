#pragma once

// Reads thumbnails the budget let go back from their cache files for a
// grid, on worker threads. The grid says after each paint which entries it
// wants (the visible cells first, then those around them); that list
// replaces whatever was still pending, so work for cells that scrolled away
// is dropped. Cells in view come back as drawn; those around them only
// while the budget has room, and as never drawn, so that they cannot push
// out what is on screen. `done` runs on a worker for each visible entry read
// back, with the row it was asked for; the grid redraws that cell. Want()
// from one thread (the grid's); the destructor waits for the entry in hand.

#include "files/objects/FileObject.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CThumbnailReloader {
public:
    struct Wanted {
        int row = -1;
        CFileObjectPtr entry;
        bool visible = true;
    };
    using Done = std::function<void(int row, const CFileObjectPtr& entry)>;

    CThumbnailReloader(std::string thumbnailDir, Done done, int threads = 2);
    ~CThumbnailReloader();
    CThumbnailReloader(const CThumbnailReloader&) = delete;
    CThumbnailReloader& operator=(const CThumbnailReloader&) = delete;

    // The entries to read back, first first; replaces what is pending.
    void Want(std::vector<Wanted> wanted);
    // Entries still waiting for a worker.
    std::size_t Pending();

private:
    void Work();

    const std::string m_thumbnailDir;
    const Done m_done;
    std::mutex m_mutex; // guards m_pending and m_stop
    std::condition_variable m_changed;
    std::vector<Wanted> m_pending; // next last
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
