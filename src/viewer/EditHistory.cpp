#include "viewer/EditHistory.h"

#include <cstdlib>

namespace viewer {
namespace {

std::size_t PixelBytes(const CxImage& picture) {
    return picture.GetEffWidth() * picture.Height() +
           (picture.AlphaIsValid() ? std::size_t{picture.Width()} * picture.Height() : 0);
}

} // namespace

EditHistory::EditHistory() = default;
EditHistory::~EditHistory() = default;

void EditHistory::Reset() {
    m_entries.clear();
    m_spare.reset();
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
    if (!m_entries.empty() && m_current + 1 < Count()) {
        m_entries.erase(m_entries.begin() + m_current + 1, m_entries.end());
        if (m_saved > m_current) {
            m_saved = -1;
        }
    }
    if (Count() >= kMaxSnapshots) {
        // The oldest edit goes; the picture as loaded stays first. The
        // saved index follows its snapshot down, or is lost with it.
        Release(std::move(m_entries[1].pixels));
        m_entries.erase(m_entries.begin() + 1);
        if (m_saved == 1) {
            m_saved = -1;
        } else if (m_saved > 1) {
            --m_saved;
        }
    }
    m_entries.push_back(Entry{std::move(image), nullptr});
    m_current = Count() - 1;
    Settle();
}

EditHistory::Snapshot EditHistory::Undo() {
    if (!CanUndo()) {
        return nullptr;
    }
    Snapshot snapshot = PixelsOf(m_entries[static_cast<std::size_t>(m_current - 1)]);
    if (!snapshot) {
        return nullptr;
    }
    --m_current;
    Settle();
    return snapshot;
}

EditHistory::Snapshot EditHistory::Redo() {
    if (!CanRedo()) {
        return nullptr;
    }
    Snapshot snapshot = PixelsOf(m_entries[static_cast<std::size_t>(m_current + 1)]);
    if (!snapshot) {
        return nullptr;
    }
    ++m_current;
    Settle();
    return snapshot;
}

void EditHistory::MarkSaved() {
    m_saved = m_current;
}

EditHistory::Snapshot EditHistory::Current() const {
    if (m_current < 0 || m_current >= Count()) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(m_current)].pixels;
}

EditHistory::Snapshot EditHistory::TakeSpare() {
    return std::move(m_spare);
}

EditHistory::Snapshot EditHistory::PixelsOf(Entry& entry) {
    if (!entry.pixels && entry.packed) {
        entry.pixels = entry.packed->Unpack(std::move(m_spare));
        // The packed form stays: packing it again later costs nothing.
    }
    return entry.pixels;
}

void EditHistory::Release(Snapshot pixels) {
    // A buffer no one else holds is kept for the next unpacking.
    if (pixels && pixels.use_count() == 1) {
        m_spare = std::move(pixels);
    }
}

void EditHistory::Settle() {
    // Only the current snapshot and its neighbours stay as pixels.
    for (int i = 0; i < Count(); ++i) {
        Entry& entry = m_entries[static_cast<std::size_t>(i)];
        if (std::abs(i - m_current) <= 1 || !entry.pixels) {
            continue;
        }
        if (!entry.packed) {
            entry.packed = PackedPicture::Pack(*entry.pixels);
            if (!entry.packed) {
                continue; // cannot pack: it stays as it is
            }
        }
        Release(std::move(entry.pixels));
    }
    // Packed bytes past the budget go to temporary files, oldest first.
    std::size_t inMemory = 0;
    for (int i = Count() - 1; i >= 0; --i) {
        Entry& entry = m_entries[static_cast<std::size_t>(i)];
        if (!entry.packed || entry.packed->IsSpilled()) {
            continue;
        }
        const std::size_t bytes = entry.packed->MemoryBytes();
        if (inMemory + bytes > m_budget && entry.packed->Spill()) {
            continue;
        }
        inMemory += bytes;
    }
}

int EditHistory::PixelSnapshots() const {
    int n = 0;
    for (const Entry& entry : m_entries) {
        n += entry.pixels ? 1 : 0;
    }
    return n;
}

int EditHistory::SpilledSnapshots() const {
    int n = 0;
    for (const Entry& entry : m_entries) {
        n += entry.packed && entry.packed->IsSpilled() ? 1 : 0;
    }
    return n;
}

std::size_t EditHistory::MemoryBytes() const {
    std::size_t bytes = m_spare ? PixelBytes(*m_spare) : 0;
    for (const Entry& entry : m_entries) {
        bytes += entry.pixels ? PixelBytes(*entry.pixels) : 0;
        bytes += entry.packed ? entry.packed->MemoryBytes() : 0;
    }
    return bytes;
}

} // namespace viewer
