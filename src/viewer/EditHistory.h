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
// through photos costs no copy of a 24-megapixel picture. Plain C++; used
// by the user-interface thread only.

#include "imaging/Image.h"

#include <memory>
#include <vector>

namespace viewer {

class EditHistory {
public:
    using Snapshot = std::shared_ptr<CxImage>;
    static constexpr int kMaxSnapshots = 15;

    // No snapshots; current and saved index 0.
    void Reset();
    // Drops every snapshot after the current one, makes room when the list
    // is full (the second snapshot goes), appends the image and makes it
    // current. The copying form keeps its own copy of `image`.
    void Push(Snapshot image);
    void Push(const CxImage& image);
    // The snapshot before (after) the current one, which becomes current;
    // null when there is none.
    Snapshot Undo();
    Snapshot Redo();
    // The current snapshot is what the file now holds.
    void MarkSaved();

    bool IsDirty() const { return m_saved != m_current; }
    bool CanUndo() const { return m_current >= 1; }
    bool CanRedo() const { return m_current < Count() - 1; }
    int Count() const { return static_cast<int>(m_snapshots.size()); }
    int CurrentIndex() const { return m_current; }
    // -1 once the saved snapshot was dropped: no snapshot matches the file.
    int SavedIndex() const { return m_saved; }
    // The current snapshot, or null.
    Snapshot Current() const;

private:
    std::vector<Snapshot> m_snapshots;
    int m_current = 0;
    int m_saved = 0;
};

} // namespace viewer
