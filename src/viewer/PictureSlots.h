#pragma once

// PictureSlots: the viewer's current, next and previous files with their
// pictures, and the load generation. Stepping to a neighbour swaps the
// prefetched pictures along instead of decoding; every move starts a new
// generation, and a loaded stage is taken only when its generation is the
// current one and its slot still holds the file it was asked for, so a
// late load never shows. Plain C++; the viewer and the preview window use
// it on the user-interface thread.

#include "files/objects/FileObject.h"
#include "viewer/ImageLoader.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace viewer {

// A decoded picture and what was prepared for drawing it.
struct Picture {
    std::shared_ptr<CxImage> image;
    std::unique_ptr<PreparedPicture> prepared;

    explicit operator bool() const { return image != nullptr; }
};

class PictureSlots {
public:
    enum Slot { kCurrent = 0, kNext = 1, kPrevious = 2 };

    PictureSlots();

    const CFileObjectPtr& File(Slot slot) const { return At(slot).file; }
    Picture& Get(Slot slot) { return AtMutable(slot).picture; }
    const Picture& Get(Slot slot) const { return At(slot).picture; }
    bool HasImage(Slot slot) const { return At(slot).picture.image != nullptr; }
    // The last load of the slot's file gave no picture: why.
    LoadFailure Failure(Slot slot) const { return At(slot).failure; }
    const std::string& Error(Slot slot) const { return At(slot).error; }
    // The slot's file was tried (a picture, or a failure).
    bool IsSettled(Slot slot) const;

    int Generation() const { return m_generation; }

    // `file` becomes current with the given neighbours. Moving to the next
    // (previous) file takes its prefetched picture as the current one and
    // keeps the old current picture as the previous (next) one; any other
    // move drops all three. A new generation either way.
    void MoveTo(const CFileObjectPtr& file, const CFileObjectPtr& previous,
                const CFileObjectPtr& next);
    // New neighbours for the same current file (the listing changed):
    // pictures of files that are no longer neighbours go. True when
    // anything changed; then a new generation.
    bool SetNeighbours(const CFileObjectPtr& previous, const CFileObjectPtr& next);
    // Everything released; a new generation.
    void Clear();

    // A request for the files that have neither a picture nor a settled
    // failure; null when nothing is missing.
    std::shared_ptr<ImageLoadRequest> MakeRequest(platform::WindowHandle window,
                                                  ImageLoadRequest::Prepare prepare = {});
    // Takes a loaded stage; the slot it filled, or -1 when it was dropped
    // (an older generation, another file, or the final stage).
    int Accept(ImageLoadRequest& request);

    // The current picture is replaced (an edit or an undo).
    void SetCurrent(Picture picture);

    // The pictures let go of since the last call. Freeing a 24-megapixel
    // picture takes the system tens of milliseconds, so the window hands
    // them to a worker instead of freeing them between two frames.
    std::vector<Picture> TakeDropped();

private:
    struct Entry {
        CFileObjectPtr file;
        Picture picture;
        LoadFailure failure = LoadFailure::None;
        std::string error;
    };
    const Entry& At(Slot slot) const { return m_entries[slot]; }
    Entry& AtMutable(Slot slot) { return m_entries[slot]; }
    void NewGeneration();
    void Drop(Entry& entry);

    std::array<Entry, 3> m_entries;
    std::vector<Picture> m_dropped;
    int m_generation = 0;
    std::shared_ptr<std::atomic<int>> m_latest;
};

} // namespace viewer
