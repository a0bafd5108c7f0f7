#pragma once

// How pictures are assigned to cells and pages: the slots are the pictures
// in order, each repeated `copies` times; page p (from 1) holds slots
// (p − 1) × cells … p × cells − 1, slot k of the page in cell k. Plain
// arithmetic; any thread.

#include <cstdint>
#include <string>

namespace print {

struct Pagination {
    int files = 0;
    int copies = 1;
    int cellCount = 1;

    std::int64_t SlotCount() const { return static_cast<std::int64_t>(files) * copies; }
    int PageCount() const {
        if (cellCount <= 0) {
            return 0;
        }
        return static_cast<int>((SlotCount() + cellCount - 1) / cellCount);
    }
    // The file a slot shows.
    int FileOfSlot(std::int64_t slot) const { return static_cast<int>(slot / copies); }
    // The slot in cell `cell` of page `page` (from 1); may be past the last slot.
    std::int64_t SlotOf(int page, int cell) const {
        return static_cast<std::int64_t>(page - 1) * cellCount + cell;
    }
    bool HasSlot(std::int64_t slot) const { return slot >= 0 && slot < SlotCount(); }
};

// "%d of %d" with the current and the total page.
std::string PageLabel(int page, int pageCount);

} // namespace print
