/*
 * Keeps the strip's filtered file list with its current and first visible indices, and derives the
 * layout from the strip's width. SetList rebuilds the list and recentres it. Adopt, ScrollBy and
 * SetWidth move the first index so the visible range stays inside the list. Rest positions come
 * from RestCentreX, which HitTest, NearestBox, Shift and both layouts share, so hit areas and
 * drawn boxes agree.
 */
#include "viewer/StripModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace viewer {

void StripModel::SetList(const std::vector<CFileObjectPtr>& listing,
                         const CFileObjectPtr& current) {
    // The old index is read before the list changes, because it places a current file that is no
    // longer listed.
    const int oldIndex = m_current;
    m_files.clear();
    for (const CFileObjectPtr& file : listing) {
        if (file && file->CountsAsPicture()) {
            m_files.push_back(file);
        }
    }
    const int found = IndexOf(current);
    m_missing = current && found < 0;
    if (found >= 0) {
        m_current = found;
    } else if (m_missing) {
        // The bound is Count(), not Count() - 1, so a file removed from the end leaves the index
        // one past the last. With 5 files and the last one deleted, Count is 4 and the index 4;
        // the previous file is index 3 and there is no next.
        m_current = std::clamp(oldIndex, 0, Count());
    } else {
        m_current = 0;
    }
    const int visible = VisibleCount();
    // Centres the current file: with 20 files, 7 visible and current 10, first is 10 - 3 = 7,
    // within 0 to 13.
    m_first = visible >= Count() ? 0 : std::clamp(m_current - visible / 2, 0, Count() - visible);
}

CFileObjectPtr StripModel::At(int index) const {
    if (index < 0 || index >= Count()) {
        return {};
    }
    return m_files[static_cast<std::size_t>(index)];
}

int StripModel::IndexOf(const CFileObjectPtr& file) const {
    if (!file) {
        return -1;
    }
    // Pointer identity is tried first, then the path.
    const auto it = std::find(m_files.begin(), m_files.end(), file);
    if (it != m_files.end()) {
        return static_cast<int>(it - m_files.begin());
    }
    // Another handle of the same path (a listing made again).
    const std::string& path = file->GetFullPath();
    const auto same = std::find_if(m_files.begin(), m_files.end(), [&path](const auto& entry) {
        return entry->GetFullPath() == path;
    });
    return same == m_files.end() ? -1 : static_cast<int>(same - m_files.begin());
}

int StripModel::NextIndex() const {
    // When the current file is missing, the file now at its place is the one that followed it.
    const int next = m_missing ? m_current : m_current + 1;
    return next < Count() ? next : -1;
}

void StripModel::Adopt(int index) {
    if (index < 0 || index >= Count()) {
        return;
    }
    m_current = index;
    m_missing = false;
    const int visible = VisibleCount();
    // Scrolls only as far as needed: with first 0 and 7 visible, adopting 9 makes first 3.
    if (index < m_first) {
        m_first = index;
    } else if (visible > 0 && index >= m_first + visible) {
        m_first = index - visible + 1;
    }
}

void StripModel::SetWidth(int width) {
    m_width = std::max(0, width);
    PullFirstBack();
}

void StripModel::PullFirstBack() {
    // The upper bound is never below 0, so a list shorter than the visible count gives first 0.
    m_first = std::clamp(m_first, 0, std::max(0, Count() - VisibleCount()));
}

int StripModel::VisibleCount() const {
    // Width 400 gives (400 - 12) / 48 = 8 boxes, capped at the file count; widths under the margin
    // give 0.
    return std::clamp((m_width - kSideMargin) / kSlotWidth, 0, Count());
}

int StripModel::IndexOfBox(int box) const {
    if (box < 0 || box >= VisibleCount()) {
        return -1;
    }
    return m_first + box;
}

bool StripModel::ScrollBy(int delta) {
    const int first = std::clamp(m_first + delta, 0, std::max(0, Count() - VisibleCount()));
    if (first == m_first) {
        return false;
    }
    m_first = first;
    return true;
}

int StripModel::RestCentreX(int box) const {
    // The row is centred at the 46 pitch although the count used 48 per slot. At width 400 with 8
    // boxes, the first left is (400 - 368) / 2 = 16 and box 0's centre 36.
    const int firstLeft = (m_width - VisibleCount() * kPitch) / 2;
    return firstLeft + box * kPitch + kBox / 2;
}

std::vector<StripBox> StripModel::RestLayout(int height) const {
    std::vector<StripBox> boxes;
    // Boxes sit kGap above the bottom, so a 60-high strip puts their top at 14.
    const int top = height - kGap - kBox;
    for (int box = 0; box < VisibleCount(); ++box) {
        boxes.push_back(StripBox{RestCentreX(box) - kBox / 2, top, kBox});
    }
    return boxes;
}

int StripModel::HitTest(int x) const {
    const int visible = VisibleCount();
    for (int box = 0; box < visible; ++box) {
        const int centre = RestCentreX(box);
        // Reaches of 23 around centres 46 apart make neighbouring ranges meet, and the shared
        // pixel goes to the lower box because the search runs upwards. The end boxes reach 5
        // further out.
        const int low = centre - kHitReach - (box == 0 ? kEndReach : 0);
        const int high = centre + kHitReach + (box == visible - 1 ? kEndReach : 0);
        if (x >= low && x <= high) {
            return box;
        }
    }
    return -1;
}

int StripModel::NearestBox(int x) const {
    const int visible = VisibleCount();
    if (visible == 0) {
        return -1;
    }
    const int hit = HitTest(x);
    if (hit >= 0) {
        return hit;
    }
    // A pointer left of box 0's centre falls to the first box, anything else to the last.
    return x < RestCentreX(0) ? 0 : visible - 1;
}

int StripModel::Shift(int hovered, int x) const {
    // The offset is multiplied by 3.4 and rounded: a pointer 5 pixels right of the centre gives
    // -17, moving the box 17 pixels left.
    return static_cast<int>(std::lround((RestCentreX(hovered) - x) * 3.4));
}

std::vector<StripBox> StripModel::MagnifiedLayout(int height, int hovered, int x, int size) const {
    const int visible = VisibleCount();
    if (hovered < 0 || hovered >= visible) {
        return RestLayout(height);
    }
    const int bottom = height - kGap;
    std::vector<StripBox> boxes(static_cast<std::size_t>(visible));
    const auto at = [&boxes](int box) -> StripBox& { return boxes[static_cast<std::size_t>(box)]; };
    // The hovered box stands on the same bottom line as the rest, moved against the pointer by
    // Shift.
    at(hovered) =
        StripBox{RestCentreX(hovered) + Shift(hovered, x) - size / 2, bottom - size, size};
    // Outwards from the hovered box: each shrinks with its distance from the pointer.
    for (int box = hovered - 1; box >= 0; --box) {
        const int right = at(box + 1).left - kGap;
        // A box more than a gap left of the pointer shrinks linearly with the pointer's distance
        // from its right edge over 300 pixels, never below kBox. At size 200 and 150 pixels away
        // it is 100; nearer boxes keep the full size.
        const int edge = x > right + kGap ? std::max(kBox, size * (right - x + 300) / 300) : size;
        at(box) = StripBox{right - edge, bottom - edge, edge};
    }
    for (int box = hovered + 1; box < visible; ++box) {
        const int left = at(box - 1).Right() + kGap;
        // This mirrors the left side, measured from each box's left edge.
        const int edge = x < left - kGap ? std::max(kBox, size * (x - left + 300) / 300) : size;
        at(box) = StripBox{left, bottom - edge, edge};
    }
    return boxes;
}

int StripModel::AutoScrollDirection(int hovered, int x) const {
    const int shift = Shift(hovered, x);
    // A shift above 5 needs the pointer at least 2 pixels left of the first box's centre, since 2
    // x 3.4 rounds to 7; the last box mirrors this.
    if (hovered == 0 && shift > 5) {
        return -1;
    }
    // hovered >= 0 stops a hovered -1 from matching when no box shows and VisibleCount() - 1 is
    // also -1.
    if (hovered == VisibleCount() - 1 && hovered >= 0 && shift < -5) {
        return 1;
    }
    return 0;
}

} // namespace viewer
