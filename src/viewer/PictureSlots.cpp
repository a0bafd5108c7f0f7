/*
 * Keeps the current picture and its two neighbours in three slots, each holding a file, its loaded
 * picture or failure, and an error. Every change of files bumps a generation and publishes it
 * through a shared atomic, so load requests made earlier can be told apart and refused in Accept.
 * MakeRequest asks for whatever is still unsettled, and Accept moves a worker's result into its
 * slot. Pictures leaving a slot are queued until TakeDropped, so the caller decides where they are
 * released.
 */
#include "viewer/PictureSlots.h"

#include "platform/ThreadChecks.h"

namespace viewer {

// The atomic is shared with requests, which read the latest generation through it.
PictureSlots::PictureSlots() : m_latest(std::make_shared<std::atomic<int>>(0)) {}

void PictureSlots::NewGeneration() {
    ++m_generation;
    m_latest->store(m_generation);
}

// A slot is settled once it holds either a picture or a failure; either one stops it from being
// requested again.
bool PictureSlots::IsSettled(Slot slot) const {
    const Entry& entry = At(slot);
    return entry.picture.image != nullptr || entry.failure != LoadFailure::None;
}

// The picture is queued rather than destroyed here.
void PictureSlots::Drop(Entry& entry) {
    if (entry.picture.image) {
        m_dropped.push_back(std::move(entry.picture));
    }
    entry = Entry{};
}

std::vector<Picture> PictureSlots::TakeDropped() {
    std::vector<Picture> dropped;
    dropped.swap(m_dropped);
    return dropped;
}

// A step to the next file shifts the slots back, keeping the loaded current and next pictures; a
// step to the previous file shifts them the other way. Any other move drops all three. The
// neighbours are then matched against `previous` and `next`.
void PictureSlots::MoveTo(const CFileObjectPtr& file, const CFileObjectPtr& previous,
                          const CFileObjectPtr& next) {
    NewGeneration();
    Entry& current = m_entries[kCurrent];
    Entry& after = m_entries[kNext];
    Entry& before = m_entries[kPrevious];
    // The null check keeps an empty slot from matching an empty file.
    if (file && file == after.file) {
        Drop(before);
        before = std::move(current);
        current = std::move(after);
        after = Entry{};
    } else if (file && file == before.file) {
        Drop(after);
        after = std::move(current);
        current = std::move(before);
        before = Entry{};
    } else {
        for (Entry& entry : m_entries) {
            Drop(entry);
        }
    }
    current.file = file;
    if (!(previous == before.file)) {
        Drop(before);
        before.file = previous;
    }
    if (!(next == after.file)) {
        Drop(after);
        after.file = next;
    }
}

// Bumps the generation only when a neighbour actually changed.
bool PictureSlots::SetNeighbours(const CFileObjectPtr& previous, const CFileObjectPtr& next) {
    bool changed = false;
    const auto place = [this, &changed](Entry& entry, const CFileObjectPtr& file) {
        if (entry.file == file) {
            return;
        }
        Drop(entry);
        entry.file = file;
        changed = true;
    };
    place(m_entries[kPrevious], previous);
    place(m_entries[kNext], next);
    if (changed) {
        NewGeneration();
    }
    return changed;
}

void PictureSlots::Clear() {
    NewGeneration();
    for (Entry& entry : m_entries) {
        Drop(entry);
    }
}

// Asks for files in the order current, next, previous, skipping empty and settled slots; returns
// null when nothing needs loading.
std::shared_ptr<ImageLoadRequest> PictureSlots::MakeRequest(platform::WindowHandle window,
                                                            ImageLoadRequest::Prepare prepare) {
    auto request = std::make_shared<ImageLoadRequest>();
    bool any = false;
    for (int slot : {kCurrent, kNext, kPrevious}) {
        const Entry& entry = m_entries[static_cast<std::size_t>(slot)];
        if (!entry.file || IsSettled(static_cast<Slot>(slot))) {
            continue;
        }
        request->stages[static_cast<std::size_t>(slot)].path = entry.file->GetFullPath();
        any = true;
    }
    if (!any) {
        return nullptr;
    }
    request->window = window;
    request->generation = m_generation;
    request->prepare = std::move(prepare);
    request->latest = m_latest;
    return request;
}

// Refuses, with -1, a stage out of range, an older generation, a slot now showing another file, or
// one already settled; otherwise returns the filled slot.
int PictureSlots::Accept(ImageLoadRequest& request) {
    ORVANTA_ASSERT_UI_THREAD();
    if (request.stage < kCurrent || request.stage > kPrevious ||
        request.generation != m_generation) {
        return -1;
    }
    LoadSlot& loaded = request.stages[static_cast<std::size_t>(request.stage)];
    Entry& entry = m_entries[static_cast<std::size_t>(request.stage)];
    if (!entry.file || loaded.path != entry.file->GetFullPath() ||
        IsSettled(static_cast<Slot>(request.stage))) {
        return -1;
    }
    // The worker is done with its picture: the slot takes it over.
    entry.picture.image = std::shared_ptr<CxImage>(std::move(loaded.image));
    entry.picture.prepared = std::move(loaded.prepared);
    // A missing image records the worker's failure.
    entry.failure = entry.picture.image ? LoadFailure::None : loaded.failure;
    entry.error = loaded.error;
    return request.stage;
}

// Replaces the current picture without a new generation, clearing any failure; the old picture
// joins the dropped queue.
void PictureSlots::SetCurrent(Picture picture) {
    Entry& current = m_entries[kCurrent];
    if (current.picture.image) {
        m_dropped.push_back(std::move(current.picture));
    }
    current.picture = std::move(picture);
    current.failure = LoadFailure::None;
    current.error.clear();
}

} // namespace viewer
