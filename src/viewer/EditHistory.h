#pragma once

// EditHistory: the viewer's undo list. An ordered list of picture
// snapshots (the first is the picture as loaded), a current index and the
// index of the snapshot that matches the file on disk; the picture counts
// as changed exactly when those two differ. At most 15 snapshots: a 16th
// edit drops the oldest edit, never the picture as loaded.
//
// Snapshots are shared, never changed: Push hands the list an image that
// no one writes to any more (the viewer copies before it edits a picture
// it shared), and Undo and Redo hand one back the same way. So stepping
// through photos costs no copy of a 24-megapixel picture.
//
// Memory stays bounded: only the current snapshot and its two neighbours
// are kept as pixels; the others are packed without loss (PackedPicture),
// in memory up to a budget and in temporary files beyond it, and unpacked
// when Undo or Redo reaches them. A buffer let go of by packing is kept
// as a spare for the next unpacking or copy of the same size. Plain C++;
// used by the user-interface thread only.

#include "imaging/Image.h"
#include "viewer/SnapshotPacking.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace viewer {

class EditHistory {
public:
    using Snapshot = std::shared_ptr<CxImage>;
    static constexpr int kMaxSnapshots = 15;
    // Packed snapshots beyond this many bytes go to temporary files.
    static constexpr std::size_t kPackedMemoryBudget = std::size_t{128} << 20;

    EditHistory();
    ~EditHistory();

    // No snapshots; current and saved index 0.
    void Reset();
    // Drops every snapshot after the current one, makes room when the list
    // is full (the second snapshot goes), appends the image and makes it
    // current. The copying form keeps its own copy of `image`.
    void Push(Snapshot image);
    void Push(const CxImage& image);
    // The snapshot before (after) the current one, which becomes current;
    // null when there is none (or, for a packed one, when it cannot be
    // read back: the index then stays).
    Snapshot Undo();
    Snapshot Redo();
    // The current snapshot is what the file now holds.
    void MarkSaved();

    bool IsDirty() const { return m_saved != m_current; }
    bool CanUndo() const { return m_current >= 1; }
    bool CanRedo() const { return m_current < Count() - 1; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    int CurrentIndex() const { return m_current; }
    // -1 once the saved snapshot was dropped: no snapshot matches the file.
    int SavedIndex() const { return m_saved; }
    // The current snapshot, or null.
    Snapshot Current() const;

    // A picture buffer no snapshot needs any more, for a copy to reuse
    // (copying into it reuses its memory); null when there is none.
    Snapshot TakeSpare();

    // ---- What the memory bound looks like (tests, benchmarks) ----
    int PixelSnapshots() const;
    int SpilledSnapshots() const;
    // Pixels of the snapshots kept as pixels and of the spare, plus packed
    // bytes still in memory.
    std::size_t MemoryBytes() const;
    void SetPackedMemoryBudget(std::size_t bytes) { m_budget = bytes; }

private:
    struct Entry {
        Snapshot pixels;
        std::unique_ptr<PackedPicture> packed;
    };

    // Packs what lies outside the current snapshot's neighbours and spills
    // the oldest packed bytes past the budget.
    void Settle();
    // The entry as pixels (unpacked when needed); null when that fails.
    Snapshot PixelsOf(Entry& entry);
    void Release(Snapshot pixels);

    std::vector<Entry> m_entries;
    int m_current = 0;
    int m_saved = 0;
    Snapshot m_spare;
    std::size_t m_budget = kPackedMemoryBudget;
};

} // namespace viewer
