#include "viewer/EditHistory.h"

namespace viewer {

void EditHistory::Reset() {
    m_snapshots.clear();
    m_current = 0;
    m_saved = 0;
}

void EditHistory::Push(const CxImage& image) {
    Push(std::make_shared<CxImage>(image));
}

void EditHistory::Push(Snapshot image) {
    if (!image) {
        return;
    }
    // The redo branch goes; when it held the saved snapshot, no snapshot
    // matches the file any more (a later edit landing on the same index
    // must not count as saved).
    if (!m_snapshots.empty() && m_current + 1 < Count()) {
        m_snapshots.erase(m_snapshots.begin() + m_current + 1, m_snapshots.end());
        if (m_saved > m_current) {
            m_saved = -1;
        }
    }
    if (Count() >= kMaxSnapshots) {
        // The oldest edit goes; the picture as loaded stays first. The
        // saved index follows its snapshot down, or is lost with it.
        m_snapshots.erase(m_snapshots.begin() + 1);
        if (m_saved == 1) {
            m_saved = -1;
        } else if (m_saved > 1) {
            --m_saved;
        }
    }
    m_snapshots.push_back(std::move(image));
    m_current = Count() - 1;
}

EditHistory::Snapshot EditHistory::Undo() {
    if (!CanUndo()) {
        return nullptr;
    }
    --m_current;
    return m_snapshots[static_cast<std::size_t>(m_current)];
}

EditHistory::Snapshot EditHistory::Redo() {
    if (!CanRedo()) {
        return nullptr;
    }
    ++m_current;
    return m_snapshots[static_cast<std::size_t>(m_current)];
}

void EditHistory::MarkSaved() {
    m_saved = m_current;
}

EditHistory::Snapshot EditHistory::Current() const {
    if (m_current < 0 || m_current >= Count()) {
        return nullptr;
    }
    return m_snapshots[static_cast<std::size_t>(m_current)];
}

} // namespace viewer
