/*
 * Keeps one preview entry per slot and fills the entries on a single renderer thread that starts
 * on demand. Request, on the user-interface thread, maps a page and cell to a slot, reports its
 * state and queues it once. RenderLoop pulls queued slots through TakeRequest, decodes outside the
 * lock and hands each result to StoreResult. A generation counter is bumped whenever files, copies
 * or layout change, so results made before the change are dropped. Queued slots of pages no longer
 * shown are skipped and unmarked. SetFiles stops the renderer before replacing the file list.
 */
#include "print/PrintPreviewCache.h"

#include <algorithm>
#include <cstdlib>

namespace print {

PrintPreviewCache::PrintPreviewCache(std::function<void()> onPageReady)
    : m_onPageReady(std::move(onPageReady)) {}

PrintPreviewCache::~PrintPreviewCache() {
    Stop();
}

void PrintPreviewCache::SetFiles(std::vector<std::string> paths, int copies) {
    // The renderer is joined first because m_files is written outside the lock.
    Stop();
    m_files = std::move(paths);
    std::lock_guard lock(m_mutex);
    ResetSlots(copies);
}

void PrintPreviewCache::SetCopies(int copies) {
    Stop();
    std::lock_guard lock(m_mutex);
    ResetSlots(copies);
}

void PrintPreviewCache::ResetSlots(int copies) {
    m_pagination.files = static_cast<int>(m_files.size());
    m_pagination.copies = std::max(copies, 1);
    // One empty entry per slot. Example: 3 files at 2 copies give 6 slots. The generation bump
    // makes any picture still being decoded for the old slots be dropped.
    m_slots.assign(static_cast<std::size_t>(m_pagination.SlotCount()), ThumbnailCacheStruct{});
    m_queue.clear();
    m_cachedCount = 0;
    ++m_generation;
}

void PrintPreviewCache::SetLayout(std::vector<CellSize> cells, bool cropToFit, bool rotateToFit) {
    std::lock_guard lock(m_mutex);
    m_cells = std::move(cells);
    // cellCount stays at least 1 even for an empty cell list; Request then rejects every cell
    // through its cell-range check.
    m_pagination.cellCount = std::max(static_cast<int>(m_cells.size()), 1);
    m_crop = cropToFit;
    m_rotate = rotateToFit;
    // Every picture was fitted to the old cell sizes, so all are released and their requests
    // reset. Slot positions stay, since files and copies are unchanged.
    for (ThumbnailCacheStruct& slot : m_slots) {
        slot.preview.reset();
        slot.requested = false;
        slot.failed = false;
    }
    m_queue.clear();
    m_cachedCount = 0;
    ++m_generation;
}

void PrintPreviewCache::SetCurrentPage(int page) {
    std::lock_guard lock(m_mutex);
    m_currentPage = page;
}

CellView PrintPreviewCache::Request(int page, int cell) {
    std::lock_guard lock(m_mutex);
    CellView view;
    const std::int64_t s = m_pagination.SlotOf(page, cell);
    // Slots past the end and cells outside the layout come back as NoSlot with no path.
    if (!m_pagination.HasSlot(s) || cell < 0 || cell >= static_cast<int>(m_cells.size())) {
        return view;
    }
    ThumbnailCacheStruct& slot = m_slots[static_cast<std::size_t>(s)];
    const int file = m_pagination.FileOfSlot(s);
    view.path = m_files[static_cast<std::size_t>(file)];
    if (slot.preview) {
        view.state = CellState::Ready;
        view.picture = slot.preview;
        return view;
    }
    if (slot.failed) {
        view.state = CellState::Failed;
        return view;
    }
    view.state = CellState::Pending;
    const CellSize& size = m_cells[static_cast<std::size_t>(cell)];
    // A slot already queued, or a cell with no on-screen area yet, is reported as Pending without
    // queueing.
    if (slot.requested || size.width <= 0 || size.height <= 0) {
        return view;
    }
    slot.fileIndex = file;
    slot.cellIndex = cell;
    // The page is recorded so that TakeRequest can skip the slot once the user moves away, and so
    // that eviction can measure its distance.
    slot.page = page;
    slot.requested = true;
    m_queue.push_back(s);
    StartRendererLocked();
    return view;
}

void PrintPreviewCache::StartRendererLocked() {
    // Clearing the stop flag lets a renderer restarted after Stop take work again.
    m_stop = false;
    if (m_running) {
        return;
    }
    // A renderer that has cleared its running mark touches nothing more.
    if (m_renderer.joinable()) {
        // The finished thread must be joined before a new one is assigned, because assigning over
        // a joinable std::thread terminates the program.
        m_renderer.join();
    }
    m_running = true;
    m_renderer = std::thread([this] { RenderLoop(); });
}

void PrintPreviewCache::Stop() {
    {
        std::lock_guard lock(m_mutex);
        // The queue is emptied and unfinished slots are unmarked, so a later Request queues them
        // again. The join below is outside the lock because the renderer needs the lock to see
        // m_stop and exit.
        m_stop = true;
        m_queue.clear();
        for (ThumbnailCacheStruct& slot : m_slots) {
            if (!slot.preview && !slot.failed) {
                slot.requested = false;
            }
        }
    }
    if (m_renderer.joinable()) {
        m_renderer.join();
    }
    std::lock_guard lock(m_mutex);
    m_stop = false;
    m_idle.notify_all();
}

void PrintPreviewCache::WaitUntilIdle() {
    std::unique_lock lock(m_mutex);
    // Also returns when no renderer runs, so it never waits on a queue that nothing drains.
    m_idle.wait(lock, [this] { return !m_running || (m_queue.empty() && !m_working); });
}

Pagination PrintPreviewCache::GetPagination() const {
    std::lock_guard lock(m_mutex);
    return m_pagination;
}

std::size_t PrintPreviewCache::PendingCount() const {
    std::lock_guard lock(m_mutex);
    // The slot being decoded counts as pending.
    return m_queue.size() + (m_working ? 1 : 0);
}

int PrintPreviewCache::RenderCount() const {
    return m_renderCount.load();
}

bool PrintPreviewCache::TakeRequest(std::int64_t& slot, std::string& path, CellSize& size,
                                    bool& crop, bool& rotate, std::uint64_t& generation) {
    std::lock_guard lock(m_mutex);
    // Reaching here means the previous request, if any, is finished.
    m_working = false;
    while (!m_stop && !m_queue.empty()) {
        slot = m_queue.front();
        m_queue.pop_front();
        ThumbnailCacheStruct& s = m_slots[static_cast<std::size_t>(slot)];
        // A page the user has left is asked for again when it is shown.
        if (s.page != m_currentPage) {
            s.requested = false;
            continue;
        }
        path = m_files[static_cast<std::size_t>(s.fileIndex)];
        size = m_cells[static_cast<std::size_t>(s.cellIndex)];
        crop = m_crop;
        rotate = m_rotate;
        generation = m_generation;
        m_working = true;
        return true;
    }
    // m_running is cleared under the lock, so the next Request starts a fresh thread after joining
    // this one.
    m_running = false;
    m_idle.notify_all();
    return false;
}

void PrintPreviewCache::StoreResult(std::int64_t slot, std::uint64_t generation,
                                    std::shared_ptr<const FittedPicture> picture) {
    bool shown = false;
    {
        std::lock_guard lock(m_mutex);
        // A picture made for a layout that has since changed is dropped.
        if (generation != m_generation) {
            return;
        }
        ThumbnailCacheStruct& s = m_slots[static_cast<std::size_t>(slot)];
        // A slot is counted only when it gains its first picture; a null picture marks the slot
        // failed instead.
        if (!s.preview && picture) {
            ++m_cachedCount;
        }
        s.preview = std::move(picture);
        s.failed = !s.preview;
        shown = s.page == m_currentPage;
        // Example: the 257th cached picture evicts every picture more than 2 pages from the page
        // shown.
        if (m_cachedCount > kMaxCachedPictures) {
            EvictFarPagesLocked();
        }
    }
    // The callback runs outside the lock, on the renderer thread.
    if (shown && m_onPageReady) {
        m_onPageReady();
    }
}

void PrintPreviewCache::EvictFarPagesLocked() {
    // Recounts from zero, keeping only pictures within kKeptPagesAround pages of the shown page;
    // failed marks stay.
    m_cachedCount = 0;
    for (ThumbnailCacheStruct& slot : m_slots) {
        if (!slot.preview) {
            continue;
        }
        if (std::abs(slot.page - m_currentPage) > kKeptPagesAround) {
            slot.preview.reset();
            slot.requested = false;
            continue;
        }
        ++m_cachedCount;
    }
}

void PrintPreviewCache::RenderLoop() {
    std::int64_t slot = 0;
    std::string path;
    CellSize size;
    bool crop = true;
    bool rotate = true;
    std::uint64_t generation = 0;
    // Copies of one photo follow each other; in cells of one size they
    // share one rendered picture.
    LastRendered& last = m_lastRendered;
    while (TakeRequest(slot, path, size, crop, rotate, generation)) {
        // The generation is compared too, so a picture made for an older layout is never reused.
        const bool same = last.valid && path == last.path && size.width == last.size.width &&
                          size.height == last.size.height && generation == last.generation;
        if (!same) {
            auto picture = std::make_shared<FittedPicture>();
            std::string error;
            if (!LoadAndFit(path, size.width, size.height, crop, rotate, *picture, error)) {
                picture.reset();
            }
            // Failed decodes are counted as well.
            ++m_renderCount;
            last = {true, path, size, generation, std::move(picture)};
        }
        // A failed decode stores a null picture, which marks the slot failed.
        StoreResult(slot, generation, last.picture);
    }
}

} // namespace print
