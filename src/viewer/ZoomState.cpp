/*
 * Computes where the viewer draws a scaled picture: the client area less fixed top and bottom
 * margins, the fit scale, the scaled image rectangle and the scroll offsets. Recompute stores the
 * client and picture sizes and derives the area and fit scale. ApplyScale then turns the mode and
 * factor into m_scale and m_image, and the offsets are centred (Fit) or pulled back inside. Zoom,
 * scroll and pan commands adjust the same members and report whether anything changed. ScreenRect
 * subtracts the offsets to place the image, and PreviewPlacement reuses the static helpers.
 */
#include "viewer/ZoomState.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

// round half up
int RoundHalfUp(double value) {
    // Adding 0.5 before floor rounds halves upward: 390.5 becomes 391, and -2.5 becomes -2 rather
    // than -3.
    return static_cast<int>(std::floor(value + 0.5));
}

// A new offset of one axis after the scaled size changed from `oldScaled`
// to `newScaled`: the point at the area's top-left corner keeps its
// relative place in the picture; a picture that fits is centred.
int RescaledOffset(int oldOffset, int oldScaled, int newScaled, int area) {
    // When the new size fits, the old position no longer matters and the picture is centred
    // instead; 100 pixels in a 200-pixel area gives offset -49.
    if (newScaled <= area) {
        return ZoomState::CentreOffset(newScaled, area);
    }
    // Scales the offset by the size ratio, truncating toward zero: offset 100 at width 1000 zoomed
    // to 1500 gives 150. A zero old size starts at 0.
    const int moved = oldScaled > 0
                          ? static_cast<int>(static_cast<double>(oldOffset) / oldScaled * newScaled)
                          : 0;
    // With width 1500 and area 400 the offset stays within 0..1100, so the area never shows past
    // the picture's far edge.
    return std::clamp(moved, 0, newScaled - area);
}

} // namespace

ViewRect ZoomState::AreaFor(int clientWidth, int clientHeight) {
    // The area starts 5 pixels down and loses 7 in height; a client height of 6 gives height 0
    // rather than a negative one.
    return ViewRect{0, kTopMargin, std::max(0, clientWidth),
                    std::max(0, clientHeight - kTopMargin - kBottomMargin)};
}

double ZoomState::FitScale(const ViewRect& area, int pictureWidth, int pictureHeight) {
    // An unknown picture size gives scale 1 instead of dividing by zero.
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return 1.0;
    }
    // The smaller ratio makes both axes fit: 800x600 in a 400x293 area gives min(0.5, 0.488) =
    // 0.488. The upper clamp at 1 means small pictures are never enlarged.
    const double fit = std::min(static_cast<double>(area.width) / pictureWidth,
                                static_cast<double>(area.height) / pictureHeight);
    // A collapsed window still gives a usable (tiny) scale.
    return std::clamp(fit, 1e-4, 1.0);
}

float ZoomState::ZoomStep(float factor) {
    // Steps grow with the factor: from 1.0 Zoom In goes to 1.2, then adds 0.5 up to 3.2, 1 up to
    // 5.2, then 2 per step.
    if (factor > 5.0f) {
        return 2.0f;
    }
    if (factor > 3.0f) {
        return 1.0f;
    }
    if (factor > 1.0f) {
        return 0.5f;
    }
    return 0.2f;
}

void ZoomState::ResetToFit() {
    // Only mode and factor change here; area, image and offsets stay as they are until the next
    // Recompute.
    m_mode = ZoomMode::Fit;
    m_factor = 1.0f;
}

void ZoomState::Recompute(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight) {
    m_clientWidth = clientWidth;
    m_clientHeight = clientHeight;
    // Negative picture sizes become 0, so the image rectangle comes out empty and HasPicture is
    // false.
    m_pictureWidth = std::max(0, pictureWidth);
    m_pictureHeight = std::max(0, pictureHeight);
    // Area and fit must be current before ApplyScale, which reads both to size m_image.
    m_area = AreaFor(clientWidth, clientHeight);
    m_fit = FitScale(m_area, m_pictureWidth, m_pictureHeight);
    ApplyScale();
    // Fit always re-centres; zoomed modes keep the scroll position, only pulled back inside the
    // new limits.
    if (m_mode == ZoomMode::Fit) {
        m_offsetX = CentreOffset(m_image.width, m_area.width);
        m_offsetY = CentreOffset(m_image.height, m_area.height);
        return;
    }
    KeepOffsetsInside();
}

void ZoomState::ApplyScale() {
    switch (m_mode) {
    case ZoomMode::Fit:
        m_factor = 1.0f;
        m_scale = m_fit;
        break;
    case ZoomMode::Fullsize:
        // Stores the factor that reproduces scale 1 in Custom terms (fit 0.25 gives factor 4), so
        // a later Zoom In or Out steps from actual size.
        m_factor = static_cast<float>(1.0 / m_fit);
        m_scale = 1.0;
        break;
    case ZoomMode::Custom:
        // The Custom factor is relative to the fit scale: factor 2 with fit 0.488 draws at 0.977.
        m_scale = m_fit * m_factor;
        break;
    }
    // Only the size depends on the scale; the rectangle always starts at the area's top-left
    // corner.
    m_image = ViewRect{m_area.left, m_area.top, RoundHalfUp(m_pictureWidth * m_scale),
                       RoundHalfUp(m_pictureHeight * m_scale)};
}

// Offsets stay where the picture is: a picture larger than the area
// scrolls within it, a smaller one is centred. (A resize in a zoomed mode
// would otherwise leave the picture scrolled off or stuck in a corner.)
void ZoomState::KeepOffsetsInside() {
    const auto inside = [](int offset, int scaled, int area) {
        return scaled > area ? std::clamp(offset, 0, scaled - area) : CentreOffset(scaled, area);
    };
    m_offsetX = inside(m_offsetX, m_image.width, m_area.width);
    m_offsetY = inside(m_offsetY, m_image.height, m_area.height);
}

ViewRect ZoomState::ScreenRect() const {
    // Offset 150 puts the picture's left edge 150 pixels left of the area, while a negative
    // centring offset moves it right.
    return ViewRect{m_image.left - m_offsetX, m_image.top - m_offsetY, m_image.width,
                    m_image.height};
}

bool ZoomState::ExtendsPastArea() const {
    return m_image.width > m_area.width || m_image.height > m_area.height;
}

void ZoomState::ZoomTo(float factor) {
    // The old size and offsets are captured before ApplyScale overwrites m_image, because
    // RescaledOffset needs both.
    const ViewRect old = m_image;
    const int oldX = m_offsetX;
    const int oldY = m_offsetY;
    m_factor = factor;
    // Any zoom step switches to Custom, so a later resize keeps the offsets instead of
    // re-centring.
    m_mode = ZoomMode::Custom;
    ApplyScale();
    m_offsetX = RescaledOffset(oldX, old.width, m_image.width, m_area.width);
    m_offsetY = RescaledOffset(oldY, old.height, m_image.height, m_area.height);
}

bool ZoomState::ZoomIn() {
    if (!CanZoomIn()) {
        return false;
    }
    ZoomTo(m_factor + ZoomStep(m_factor));
    return true;
}

bool ZoomState::ZoomOut() {
    if (!CanZoomOut()) {
        return false;
    }
    ZoomTo(std::max(kMinFactor, m_factor - ZoomStep(m_factor)));
    return true;
}

bool ZoomState::Fullsize() {
    if (m_mode == ZoomMode::Fullsize) {
        return false;
    }
    m_mode = ZoomMode::Fullsize;
    ApplyScale();
    // The middle of a large picture comes into view.
    m_offsetX = CentreOffset(m_image.width, m_area.width);
    m_offsetY = CentreOffset(m_image.height, m_area.height);
    return true;
}

bool ZoomState::ZoomToFit() {
    // Returning to Fit reruns Recompute with the stored sizes, which re-centres the picture;
    // before any Recompute those sizes are 0.
    if (m_mode == ZoomMode::Fit) {
        return false;
    }
    m_mode = ZoomMode::Fit;
    Recompute(m_clientWidth, m_clientHeight, m_pictureWidth, m_pictureHeight);
    return true;
}

bool ZoomState::ScrollLeft() {
    // A centred picture's zero or negative offset also counts as nothing to scroll.
    if (m_offsetX <= 0) {
        return false;
    }
    m_offsetX = std::max(0, m_offsetX - kScrollStep);
    return true;
}

bool ZoomState::ScrollUp() {
    if (m_offsetY <= 0) {
        return false;
    }
    m_offsetY = std::max(0, m_offsetY - kScrollStep);
    return true;
}

bool ZoomState::ScrollRight() {
    // The limit is the hidden width. For a picture no wider than the area the centring offset
    // already exceeds it (100 in 200 gives offset -49, limit -100), so nothing moves.
    const int limit = m_image.width - m_area.width;
    if (m_offsetX >= limit) {
        return false;
    }
    m_offsetX = std::min(limit, m_offsetX + kScrollStep);
    return true;
}

bool ZoomState::ScrollDown() {
    const int limit = m_image.height - m_area.height;
    if (m_offsetY >= limit) {
        return false;
    }
    m_offsetY = std::min(limit, m_offsetY + kScrollStep);
    return true;
}

bool ZoomState::Pan(int dx, int dy) {
    const int oldX = m_offsetX;
    const int oldY = m_offsetY;
    // Axes that fit are left alone, so a drag never disturbs a centred picture. A drag pinned at
    // an edge returns false.
    if (m_image.width > m_area.width) {
        m_offsetX = std::clamp(m_offsetX + dx, 0, m_image.width - m_area.width);
    }
    if (m_image.height > m_area.height) {
        m_offsetY = std::clamp(m_offsetY + dy, 0, m_image.height - m_area.height);
    }
    return m_offsetX != oldX || m_offsetY != oldY;
}

ViewRect PreviewPlacement(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) {
        return {};
    }
    const ViewRect area = ZoomState::AreaFor(clientWidth, clientHeight);
    const double scale = ZoomState::FitScale(area, pictureWidth, pictureHeight);
    const int width = RoundHalfUp(pictureWidth * scale);
    const int height = RoundHalfUp(pictureHeight * scale);
    // Centring uses the whole client width and the height less only the bottom margin, with
    // truncating division. A 400x300 client and an 800x600 picture give 391x293, x = -9/2+1 = -3
    // and y = -5/2+1 = -1, so the result is {3, 6, 391, 293}.
    const int x = (width - clientWidth) / 2 + 1;
    const int y = (height - (clientHeight - ZoomState::kBottomMargin)) / 2 + 1;
    return ViewRect{area.left - x, area.top - y, width, height};
}

} // namespace viewer
