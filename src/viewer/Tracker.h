#pragma once

// CTracker: the selection rectangle of crop and red-eye, in the picture
// area's coordinates. It keeps the rectangle inside its bounds (the
// picture's rectangle on screen), answers which part of it a point hits,
// moves and resizes it while the mouse drags, and holds the aspect lock of
// the crop presets (ratio = width / height). Plain C++: the viewer's edit
// tools hand it mouse positions and draw what it says. One thread (the
// viewer's).

#include <iterator>
#include <vector>

namespace viewer {

// left/top inclusive, right/bottom exclusive; may be inverted while a drag
// runs (Normalized puts it right).
struct TrackRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    // Wholly inside `outer` (both normalised).
    bool Within(const TrackRect& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right &&
               bottom <= outer.bottom;
    }
    TrackRect Normalized() const;
    friend bool operator==(const TrackRect&, const TrackRect&) = default;
};

// What a point hits: a handle (corners, then edge midpoints), the inside,
// or nothing.
enum class TrackHit {
    Nothing = -1,
    TopLeft = 0,
    TopRight,
    BottomRight,
    BottomLeft,
    Top,
    Right,
    Bottom,
    Left,
    Middle,
};

// A crop preset: its combo text and its proportion (0 × 0 for none).
struct CropPreset {
    const char* text;
    int width;
    int height;
};

// The crop bar's presets in their combo order. "Original" locks to the
// picture's own proportions, "Free Form" to none, the rest to width:height.
inline constexpr CropPreset kCropPresets[] = {
    {"Original", 0, 0}, {"Free Form", 0, 0}, {"4x5", 4, 5}, {"4x6", 4, 6},
    {"4x7", 4, 7},      {"5x6", 5, 6},       {"5x7", 5, 7}, {"8x10", 8, 10},
};
inline constexpr int kPresetOriginal = 0;
inline constexpr int kPresetFreeForm = 1;
inline constexpr int kPresetCount = static_cast<int>(std::size(kCropPresets));

class CTracker {
public:
    static constexpr int kHandleSize = 10;
    // Edge midpoint handles show only on sides longer than this.
    static constexpr int kMidHandleMinimum = 34;
    // Each step of shrinking a locked rectangle into its bounds.
    static constexpr int kShrinkStep = 20;

    // The picture's rectangle on screen. A new one (zoom, scroll, resize)
    // carries the selection along, so that it keeps covering the same part
    // of the picture, and clips it to the new bounds.
    void SetBounds(const TrackRect& bounds);
    const TrackRect& Bounds() const { return m_bounds; }
    const TrackRect& Rect() const { return m_rect; }
    // Sets the rectangle, clipped to the bounds.
    void SetRect(const TrackRect& rect);
    bool IsEmpty() const { return m_rect.IsEmpty(); }

    // ---- The aspect lock ----
    bool IsLocked() const { return m_locked; }
    float Ratio() const { return m_ratio; }
    float InverseRatio() const { return m_inverse; }
    // Locks to width / height and fits the rectangle to it.
    void Lock(float ratio);
    void Unlock() { m_locked = false; }
    // The crop bar's preset `index` of kCropPresets.
    void ApplyPreset(int index);
    // Portrait to landscape and back.
    void Flip();

    // ---- Mouse ----
    TrackHit HitTest(int x, int y) const;
    // A new selection from a press at (x, y) on the picture: 2 × 2 pixels
    // dragged by its bottom-right corner. False off the picture (the
    // rectangle is empty then).
    bool StartNew(int x, int y);
    // Starts moving or resizing by `hit` from the press at (x, y).
    void BeginDrag(TrackHit hit, int x, int y);
    void DragTo(int x, int y);
    // Esc or the right button: the rectangle as the drag found it.
    void CancelDrag();
    // The button went up: the rectangle normalised.
    void EndDrag();
    bool IsDragging() const { return m_hit != TrackHit::Nothing; }
    TrackHit DragHit() const { return m_hit; }

    // The handles' squares to draw (corners always, edge midpoints on
    // long enough sides).
    std::vector<TrackRect> Handles() const;

private:
    TrackRect HandleRect(TrackHit hit) const;
    TrackRect Resized(int x, int y) const;
    void ApplyLock(TrackRect& rect, TrackHit hit) const;
    // Height from width, downward from the top.
    void HeightFromWidth(TrackRect& rect) const;
    void FitLocked();
    TrackRect LargestLocked() const;

    TrackRect m_bounds;
    TrackRect m_rect;
    bool m_locked = false;
    float m_ratio = 1.0f;
    float m_inverse = 1.0f;

    TrackHit m_hit = TrackHit::Nothing;
    TrackRect m_start; // the rectangle when the drag began
    int m_startX = 0;
    int m_startY = 0;
};

} // namespace viewer
