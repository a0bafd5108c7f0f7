#pragma once

// StripModel: the thumbnail strip apart from its window. It holds the
// list of pictures the viewer steps through (the listing's image files in
// listing order), the current and first visible index, and the strip's
// geometry: how many thumbnails fit, where they rest, which one the
// pointer is over, and how they spread out around the pointer while the
// strip is magnified. Plain C++; the strip window and the viewer use it
// on the user-interface thread.

#include "files/objects/FileObject.h"

#include <vector>

namespace viewer {

// A thumbnail box in strip coordinates (right and bottom exclusive).
struct StripBox {
    int left = 0;
    int top = 0;
    int size = 0;

    int Right() const { return left + size; }
    int Bottom() const { return top + size; }
    int CentreX() const { return left + size / 2; }
    friend bool operator==(const StripBox&, const StripBox&) = default;
};

class StripModel {
public:
    static constexpr int kRestHeight = 60;
    static constexpr int kExpandedHeight = 220;
    static constexpr int kBox = 40;       // thumbnail edge at rest
    static constexpr int kPitch = 46;     // from one box to the next
    static constexpr int kGap = 6;        // between boxes, and below them
    static constexpr int kMaxSize = 200;  // magnified edge
    static constexpr int kSizeStep = 30;  // per grow or shrink tick
    static constexpr int kHitReach = 23;  // either side of a rest centre
    static constexpr int kEndReach = 5;   // more for the first and last box
    static constexpr int kSlotWidth = 48; // per thumbnail in the visible count
    static constexpr int kSideMargin = 12;

    // ---- the list ----
    // Keeps the pictures of `listing` in order (CFileObject::CountsAsPicture). The current index is
    // the position of `current`; when `current` is not in the list (a file
    // deleted while shown) the place where it was is kept: the previous
    // file is the one before that place and the next the one now at it.
    // Without a current file the index is 0. The first visible index puts
    // the current one in the middle.
    void SetList(const std::vector<CFileObjectPtr>& listing, const CFileObjectPtr& current);
    int Count() const { return static_cast<int>(m_files.size()); }
    CFileObjectPtr At(int index) const;
    int IndexOf(const CFileObjectPtr& file) const;
    int Current() const { return m_current; }
    // The current file vanished from the list (no box is highlighted).
    bool IsCurrentMissing() const { return m_missing; }
    int First() const { return m_first; }

    // Neighbours of the current index (empty at the ends).
    int PreviousIndex() const { return m_current >= 1 ? m_current - 1 : -1; }
    int NextIndex() const;
    CFileObjectPtr PreviousFile() const { return At(PreviousIndex()); }
    CFileObjectPtr NextFile() const { return At(NextIndex()); }
    // The neighbours of another index (the file the viewer moves to).
    CFileObjectPtr FileBefore(int index) const { return At(index - 1); }
    CFileObjectPtr FileAfter(int index) const { return At(index + 1); }

    // The viewer showed the file at `index`: it becomes current and is
    // brought into the visible range.
    void Adopt(int index);

    // ---- geometry ----
    // The strip's width: the visible count follows and the first visible
    // index is pulled back so that the visible range ends in the list.
    void SetWidth(int width);
    int Width() const { return m_width; }
    int VisibleCount() const;
    // The visible file of box `box` (0 = the first visible), or -1.
    int IndexOfBox(int box) const;
    // Moves the visible range by `delta` within the list; true when it moved.
    bool ScrollBy(int delta);

    // The boxes at rest in a strip `height` high.
    std::vector<StripBox> RestLayout(int height) const;
    // The box the pointer's x is over (any height), or -1.
    int HitTest(int x) const;
    // The nearest box to x (the first or last beyond the ends), or -1 when none shows.
    int NearestBox(int x) const;
    // How far the hovered box moves against the pointer.
    int Shift(int hovered, int x) const;
    // The boxes spread out around pointer x over box `hovered`, which is
    // `size` pixels; the others shrink with their distance from the pointer.
    std::vector<StripBox> MagnifiedLayout(int height, int hovered, int x, int size) const;
    // -1 (earlier files) or 1 (later) when hovering the first or last
    // visible box past its centre scrolls the strip; 0 otherwise.
    int AutoScrollDirection(int hovered, int x) const;

private:
    int RestCentreX(int box) const;
    void PullFirstBack();

    std::vector<CFileObjectPtr> m_files;
    int m_current = 0;
    bool m_missing = false;
    int m_first = 0;
    int m_width = 0;
};

} // namespace viewer
