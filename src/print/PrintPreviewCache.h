#pragma once

// The print preview's slots and the renderer thread that fills them. A
// slot is one picture position of the whole print: the pictures in order,
// each repeated copies times (see Pagination). The user-interface thread
// asks for the cells of the page it shows; a cell that has no rendered
// picture yet is queued, and the renderer thread decodes the file, fits it
// to the cell's on-screen size and stores it, then calls the page-ready
// callback (on the renderer thread) when the picture belongs to the page
// shown. A new layout discards every rendered picture.
//
// Threads: the user-interface thread calls every public function; the
// renderer thread is started by Request() when none runs. One lock guards
// the slots, the queue and the flags; the file is decoded outside it.

#include "print/Pagination.h"
#include "print/PictureFit.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace print {

// One slot's preview state.
struct ThumbnailCacheStruct {
    int fileIndex = -1; // -1 until requested
    int cellIndex = -1; // the cell on its page, -1 until requested
    std::shared_ptr<const FittedPicture> preview;
    bool requested = false;
    int page = 0;        // the page shown when it was requested
    bool failed = false; // the file could not be opened or decoded
};

// A cell's size on the screen in pixels.
struct CellSize {
    int width = 0;
    int height = 0;
};

enum class CellState { NoSlot, Pending, Ready, Failed };

struct CellView {
    CellState state = CellState::NoSlot;
    std::shared_ptr<const FittedPicture> picture; // when Ready
    std::string path;                             // the slot's file
};

class PrintPreviewCache {
public:
    // Rendered pictures are kept for page flipping; past this many, those of
    // pages more than kKeptPagesAround from the shown one are let go.
    static constexpr int kMaxCachedPictures = 256;
    static constexpr int kKeptPagesAround = 2;

    explicit PrintPreviewCache(std::function<void()> onPageReady);
    ~PrintPreviewCache();
    PrintPreviewCache(const PrintPreviewCache&) = delete;
    PrintPreviewCache& operator=(const PrintPreviewCache&) = delete;

    // Stops the renderer and makes files × copies empty slots.
    void SetFiles(std::vector<std::string> paths, int copies);
    void SetCopies(int copies);
    // A new preview layout: the on-screen size of every cell of a page and
    // the fitting flags. Discards every rendered picture and request.
    void SetLayout(std::vector<CellSize> cells, bool cropToFit, bool rotateToFit);
    void SetCurrentPage(int page);

    // What cell `cell` of page `page` shows; queues the slot for rendering
    // (and starts the renderer) when it has no picture and was not asked for.
    CellView Request(int page, int cell);

    // Tells the renderer to stop and waits for it; later requests start it again.
    void Stop();
    // Waits until nothing is queued and the renderer is not working (tests,
    // benchmarks).
    void WaitUntilIdle();

    Pagination GetPagination() const;
    const std::vector<std::string>& Files() const { return m_files; }
    std::size_t PendingCount() const;
    // How many files the renderer has decoded so far (for tests).
    int RenderCount() const;

private:
    void ResetSlots(int copies);
    void StartRendererLocked();
    void RenderLoop();
    bool TakeRequest(std::int64_t& slot, std::string& path, CellSize& size, bool& crop,
                     bool& rotate, std::uint64_t& generation);
    void StoreResult(std::int64_t slot, std::uint64_t generation,
                     std::shared_ptr<const FittedPicture> picture);
    void EvictFarPagesLocked();

    // The picture the renderer made last. Only renderer threads touch it,
    // one after the other (a new one starts after the last was joined).
    struct LastRendered {
        bool valid = false;
        std::string path;
        CellSize size;
        std::uint64_t generation = 0;
        std::shared_ptr<const FittedPicture> picture;
    };

    std::function<void()> m_onPageReady;
    LastRendered m_lastRendered;
    std::vector<std::string> m_files; // written only while the renderer is stopped

    mutable std::mutex m_mutex; // guards everything below
    std::condition_variable m_idle;
    Pagination m_pagination;
    std::vector<ThumbnailCacheStruct> m_slots;
    std::deque<std::int64_t> m_queue;
    std::vector<CellSize> m_cells;
    bool m_crop = true;
    bool m_rotate = true;
    int m_currentPage = 1;
    std::uint64_t m_generation = 0;
    bool m_stop = false;
    bool m_running = false;
    bool m_working = false;
    int m_cachedCount = 0; // slots holding a picture
    std::atomic<int> m_renderCount{0};
    std::thread m_renderer;
};

} // namespace print
