/*
 * Keeps one selection rectangle inside a bounds rectangle, rescales it when the bounds change, and
 * optionally holds it to a fixed width-to-height proportion. The lock is stored as a ratio and its
 * inverse; FitLocked and LargestLocked bring the rectangle to that proportion, and Flip swaps the
 * two. A drag must begin with BeginDrag or StartNew, which record the starting rectangle and press
 * point. Each DragTo then rebuilds the rectangle from that start plus the pointer's total offset,
 * so small moves do not pile up rounding. DragTo does nothing until a drag has begun, and EndDrag
 * or CancelDrag finishes it.
 */
#include "viewer/Tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace viewer {
namespace {

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(double value) {
    return static_cast<int>(std::lround(value));
}

// Overlap of two rectangles; any empty overlap comes back as the all-zero rectangle, which IsEmpty
// reports as empty.
TrackRect Intersect(const TrackRect& a, const TrackRect& b) {
    TrackRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? TrackRect{} : r;
}

bool IsCorner(TrackHit hit) {
    return hit == TrackHit::TopLeft || hit == TrackHit::TopRight || hit == TrackHit::BottomRight ||
           hit == TrackHit::BottomLeft;
}

} // namespace

TrackRect TrackRect::Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

// Keeps the old bounds so the selection can be mapped from the old bounds to the new ones.
void CTracker::SetBounds(const TrackRect& bounds) {
    const TrackRect old = m_bounds;
    m_bounds = bounds.Normalized();
    // With nothing to scale from or to, the rectangle is only clipped; an empty old or new bounds
    // would also make sx or sy divide by zero.
    if (m_rect.IsEmpty() || old.IsEmpty() || m_bounds.IsEmpty()) {
        m_rect = Intersect(m_rect, m_bounds);
        return;
    }
    // The same part of the picture at its new place and scale.
    const double sx = static_cast<double>(m_bounds.Width()) / old.Width();
    const double sy = static_cast<double>(m_bounds.Height()) / old.Height();
    // Example: old bounds {0,0,200,100} and new {50,0,450,200} give sx = sy = 2, so a left edge at
    // 20 maps to 50 + 40 = 90.
    const auto mapX = [&](int x) { return m_bounds.left + Round((x - old.left) * sx); };
    const auto mapY = [&](int y) { return m_bounds.top + Round((y - old.top) * sy); };
    m_rect = Intersect(
        TrackRect{mapX(m_rect.left), mapY(m_rect.top), mapX(m_rect.right), mapY(m_rect.bottom)},
        m_bounds);
}

void CTracker::SetRect(const TrackRect& rect) {
    m_rect = Intersect(rect.Normalized(), m_bounds);
}

// ---- the aspect lock ----

void CTracker::Lock(float ratio) {
    // The negated comparison also turns away NaN, for which every comparison is false.
    if (!(ratio > 0.0f) || !std::isfinite(ratio)) {
        return;
    }
    m_locked = true;
    m_ratio = ratio;
    // The inverse is height per width; for example, the 4x5 preset's ratio 0.8 gives 1.25.
    m_inverse = 100.0f / (ratio * 100.0f);
    FitLocked();
}

void CTracker::ApplyPreset(int index) {
    if (index < 0 || index >= kPresetCount) {
        return;
    }
    if (index == kPresetFreeForm) {
        Unlock();
        return;
    }
    // Takes the ratio from the bounds; with empty bounds the lock is left as it was.
    if (index == kPresetOriginal) {
        if (!m_bounds.IsEmpty()) {
            Lock(static_cast<float>(m_bounds.Width()) / static_cast<float>(m_bounds.Height()));
        }
        return;
    }
    const CropPreset& preset = kCropPresets[index];
    Lock(static_cast<float>(preset.width) / static_cast<float>(preset.height));
}

void CTracker::HeightFromWidth(TrackRect& rect) const {
    // Keeps top and width and rounds the new height; for example, width 200 with inverse 1.25
    // gives height 250.
    rect.bottom = rect.top + Round(rect.Width() * static_cast<double>(m_inverse));
}

// Does nothing when unlocked or when there is no selection.
void CTracker::FitLocked() {
    if (!m_locked || m_rect.IsEmpty()) {
        return;
    }
    TrackRect rect = m_rect;
    HeightFromWidth(rect);
    // Each pass pulls left, top and right in by kShrinkStep, so the width drops by twice that, and
    // then the height is recomputed from the new width until the rectangle fits inside the bounds.
    while (!rect.Within(m_bounds)) {
        rect = {rect.left + kShrinkStep, rect.top + kShrinkStep, rect.right - kShrinkStep,
                rect.bottom - kShrinkStep};
        if (rect.Width() <= 0) {
            // Shrunk to nothing (a picture small on screen, or too flat for
            // the proportion): the largest such rectangle, centred.
            m_rect = LargestLocked();
            return;
        }
        HeightFromWidth(rect);
    }
    // Rounding can leave a zero height for a thin rectangle, which falls back to the largest
    // centred one.
    m_rect = rect.IsEmpty() ? LargestLocked() : rect;
}

// Takes the full bounds width and falls back to the full height when that is too tall. Example:
// bounds 400 × 300 with inverse 1.25 wants height 500, so it uses height 300 and width 240,
// centred at {80,0,320,300}.
TrackRect CTracker::LargestLocked() const {
    if (m_bounds.IsEmpty()) {
        return {};
    }
    int width = m_bounds.Width();
    int height = Round(width * static_cast<double>(m_inverse));
    if (height > m_bounds.Height()) {
        height = m_bounds.Height();
        width = std::min(m_bounds.Width(), Round(height * static_cast<double>(m_ratio)));
    }
    const int left = m_bounds.left + (m_bounds.Width() - width) / 2;
    const int top = m_bounds.top + (m_bounds.Height() - height) / 2;
    const TrackRect rect{left, top, left + width, top + height};
    return rect.IsEmpty() ? TrackRect{} : rect;
}

void CTracker::Flip() {
    // The pair is swapped even when unlocked, so Ratio() reports the flipped proportion.
    std::swap(m_ratio, m_inverse);
    if (!m_locked || m_rect.IsEmpty()) {
        return;
    }
    TrackRect rect = m_rect;
    HeightFromWidth(rect);
    // A new height that runs past the bounds' bottom is cut there, and the width is rebuilt from
    // it around the old horizontal centre.
    if (rect.bottom > m_bounds.bottom) {
        rect.bottom = m_bounds.bottom;
        const int width = Round(rect.Height() * static_cast<double>(m_ratio));
        const int centre = (rect.left + rect.right) / 2;
        rect.left = centre - width / 2;
        rect.right = rect.left + width;
    }
    m_rect = rect;
    FitLocked(); // a rectangle still too wide for the picture shrinks into it
}

// ---- mouse ----

TrackRect CTracker::HandleRect(TrackHit hit) const {
    // Uses m_rect as it stands, which may be inverted during a drag, so a handle sits on the edge
    // it is named after only when the rectangle is normalised.
    const TrackRect& r = m_rect;
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    int x = 0;
    int y = 0;
    switch (hit) {
    case TrackHit::TopLeft:
        x = r.left, y = r.top;
        break;
    case TrackHit::TopRight:
        x = r.right, y = r.top;
        break;
    case TrackHit::BottomRight:
        x = r.right, y = r.bottom;
        break;
    case TrackHit::BottomLeft:
        x = r.left, y = r.bottom;
        break;
    case TrackHit::Top:
        x = midX, y = r.top;
        break;
    case TrackHit::Right:
        x = r.right, y = midY;
        break;
    case TrackHit::Bottom:
        x = midX, y = r.bottom;
        break;
    case TrackHit::Left:
        x = r.left, y = midY;
        break;
    default:
        return {};
    }
    const int half = kHandleSize / 2;
    // Centres a kHandleSize square on the point; with size 10 it covers x-5 to x+4, because right
    // and bottom are exclusive.
    return {x - half, y - half, x - half + kHandleSize, y - half + kHandleSize};
}

std::vector<TrackRect> CTracker::Handles() const {
    std::vector<TrackRect> handles;
    if (m_rect.IsEmpty()) {
        return handles;
    }
    const TrackRect r = m_rect.Normalized();
    for (TrackHit hit :
         {TrackHit::TopLeft, TrackHit::TopRight, TrackHit::BottomRight, TrackHit::BottomLeft}) {
        handles.push_back(HandleRect(hit));
    }
    if (r.Width() > kMidHandleMinimum) {
        handles.push_back(HandleRect(TrackHit::Top));
        handles.push_back(HandleRect(TrackHit::Bottom));
    }
    if (r.Height() > kMidHandleMinimum) {
        handles.push_back(HandleRect(TrackHit::Left));
        handles.push_back(HandleRect(TrackHit::Right));
    }
    return handles;
}

// Corners are tested first, so where a corner and a midpoint handle overlap on a short side, the
// corner wins.
TrackHit CTracker::HitTest(int x, int y) const {
    if (m_rect.IsEmpty()) {
        return TrackHit::Nothing;
    }
    for (TrackHit hit :
         {TrackHit::TopLeft, TrackHit::TopRight, TrackHit::BottomRight, TrackHit::BottomLeft}) {
        if (HandleRect(hit).Contains(x, y)) {
            return hit;
        }
    }
    if (m_rect.Width() > kMidHandleMinimum) {
        for (TrackHit hit : {TrackHit::Top, TrackHit::Bottom}) {
            if (HandleRect(hit).Contains(x, y)) {
                return hit;
            }
        }
    }
    if (m_rect.Height() > kMidHandleMinimum) {
        for (TrackHit hit : {TrackHit::Left, TrackHit::Right}) {
            if (HandleRect(hit).Contains(x, y)) {
                return hit;
            }
        }
    }
    // The inside is tested only after every handle, so handle squares reaching into the rectangle
    // take precedence.
    return m_rect.Contains(x, y) ? TrackHit::Middle : TrackHit::Nothing;
}

bool CTracker::StartNew(int x, int y) {
    m_rect = {};
    m_hit = TrackHit::Nothing;
    if (!m_bounds.Contains(x, y)) {
        return false;
    }
    // Clipping at the bounds' right and bottom can leave it thinner than 2 pixels when the press
    // lands on the last column or row.
    m_rect = {x, y, std::min(x + 2, m_bounds.right), std::min(y + 2, m_bounds.bottom)};
    // Starting the drag at the new rectangle's own corner makes the corner follow the pointer
    // exactly: right becomes right + (x - right) = x.
    BeginDrag(TrackHit::BottomRight, m_rect.right, m_rect.bottom);
    return true;
}

void CTracker::BeginDrag(TrackHit hit, int x, int y) {
    m_hit = hit;
    m_start = m_rect;
    m_startX = x;
    m_startY = y;
}

void CTracker::DragTo(int x, int y) {
    if (m_hit == TrackHit::Nothing) {
        return;
    }
    if (m_hit != TrackHit::Middle) {
        m_rect = Resized(x, y);
        return;
    }
    // Moving keeps the size and stays inside the bounds.
    TrackRect r = m_start;
    const int w = r.Width();
    const int h = r.Height();
    // std::clamp needs its low limit not above its high one, so std::max pins a rectangle wider
    // than the bounds at their left. Example: bounds 0..400 with w 100 moved to 450 clamps to 300.
    r.left = std::clamp(r.left + x - m_startX, m_bounds.left,
                        std::max(m_bounds.left, m_bounds.right - w));
    r.top =
        std::clamp(r.top + y - m_startY, m_bounds.top, std::max(m_bounds.top, m_bounds.bottom - h));
    r.right = r.left + w;
    r.bottom = r.top + h;
    m_rect = r;
}

TrackRect CTracker::Resized(int x, int y) const {
    // Each handle moves only its own edges, from the start rectangle plus the total offset,
    // clamped to the bounds; an edge may cross its opposite, inverting the rectangle until EndDrag
    // normalises it.
    TrackRect r = m_start;
    const int dx = x - m_startX;
    const int dy = y - m_startY;
    const auto clampX = [this](int v) { return std::clamp(v, m_bounds.left, m_bounds.right); };
    const auto clampY = [this](int v) { return std::clamp(v, m_bounds.top, m_bounds.bottom); };
    switch (m_hit) {
    case TrackHit::TopLeft:
        r.left = clampX(r.left + dx), r.top = clampY(r.top + dy);
        break;
    case TrackHit::TopRight:
        r.right = clampX(r.right + dx), r.top = clampY(r.top + dy);
        break;
    case TrackHit::BottomRight:
        r.right = clampX(r.right + dx), r.bottom = clampY(r.bottom + dy);
        break;
    case TrackHit::BottomLeft:
        r.left = clampX(r.left + dx), r.bottom = clampY(r.bottom + dy);
        break;
    case TrackHit::Top:
        r.top = clampY(r.top + dy);
        break;
    case TrackHit::Right:
        r.right = clampX(r.right + dx);
        break;
    case TrackHit::Bottom:
        r.bottom = clampY(r.bottom + dy);
        break;
    case TrackHit::Left:
        r.left = clampX(r.left + dx);
        break;
    default:
        return m_rect;
    }
    if (m_locked) {
        ApplyLock(r, m_hit);
        // A locked rectangle that would leave the picture is refused.
        if (!r.Normalized().Within(m_bounds)) {
            // Returns the rectangle from the previous drag step, not m_start, so the selection
            // stops where it last fitted.
            return m_rect;
        }
    }
    return r;
}

// The width's absolute value is used so that an inverted rectangle still gives a positive height,
// and the sign tests keep the rectangle facing the way the drag turned it.
void CTracker::ApplyLock(TrackRect& r, TrackHit hit) const {
    const int width = std::abs(r.Width());
    const int height = Round(width * static_cast<double>(m_inverse));
    if (IsCorner(hit)) {
        const bool bottomCorner = hit == TrackHit::BottomRight || hit == TrackHit::BottomLeft;
        if (bottomCorner) {
            r.bottom = r.top + (r.bottom >= r.top ? height : -height);
        } else {
            r.top = r.bottom - (r.top <= r.bottom ? height : -height);
        }
        return;
    }
    if (hit == TrackHit::Left || hit == TrackHit::Right) {
        // Side handles rebuild the height around the vertical centre the drag started with. Top
        // and bottom handles, below, rebuild the width around the start's horizontal centre.
        const int centre = (m_start.top + m_start.bottom) / 2;
        r.top = centre - height / 2;
        r.bottom = r.top + height;
        return;
    }
    const int newWidth = Round(std::abs(r.Height()) * static_cast<double>(m_ratio));
    const int centre = (m_start.left + m_start.right) / 2;
    r.left = centre - newWidth / 2;
    r.right = r.left + newWidth;
}

void CTracker::CancelDrag() {
    if (m_hit == TrackHit::Nothing) {
        return;
    }
    // Restores the rectangle recorded by BeginDrag and discards every DragTo since.
    m_rect = m_start;
    m_hit = TrackHit::Nothing;
}

void CTracker::EndDrag() {
    m_rect = m_rect.Normalized();
    m_hit = TrackHit::Nothing;
}

} // namespace viewer
