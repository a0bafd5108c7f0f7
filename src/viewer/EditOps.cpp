/*
 * Turns slider values into picture edits and maps an on-screen selection to picture pixels. The
 * Clamped methods pin each value to its slider range before ApplyAdjust or ApplyTint use it, so an
 * out-of-range request acts like the nearest end of the range. SelectionToPixels produces the
 * ImageRect that CropToPixels and RemoveRedEyeIn take, and both of those refuse an empty rectangle
 * before touching the picture.
 */
#include "viewer/EditOps.h"

#include <algorithm>

namespace viewer {

// For example, a blur of 15 becomes 10 and a contrast of -300 becomes -100.
AdjustValues AdjustValues::Clamped() const {
    return {kBlurRange.Clamp(blur), kSharpenRange.Clamp(sharpen),
            kBrightnessRange.Clamp(brightness), kContrastRange.Clamp(contrast)};
}

TintValues TintValues::Clamped() const {
    return {kTintRange.Clamp(red), kTintRange.Clamp(green), kTintRange.Clamp(blue)};
}

bool ApplyAdjust(CxImage& picture, const AdjustValues& asked) {
    const AdjustValues values = asked.Clamped();
    if (!picture.IsValid()) {
        return false;
    }
    // Each step leaves the picture as it was when it fails; the steps
    // before it stay (the caller works on its own copy of the picture).
    CxImage& work = picture;
    // A blur of 0 skips the call; the values 1 to 10 are passed on as the float radius.
    if (values.blur > 0 && !work.GaussianBlur(static_cast<float>(values.blur))) {
        return false;
    }
    // Every pass runs the same 3 × 3 kernel, so a value of 3 filters the already sharpened result
    // twice more.
    for (int pass = 0; pass < values.sharpen; ++pass) {
        if (!work.Convolve(kSharpenKernel, 3, kSharpenDivisor, 0)) {
            return false;
        }
    }
    // Skipped when both are 0, so a blur-only or sharpen-only adjustment never calls AdjustLight.
    if ((values.brightness != 0 || values.contrast != 0) &&
        !work.AdjustLight(values.brightness, values.contrast)) {
        return false;
    }
    return true;
}

bool ApplyTint(CxImage& picture, const TintValues& asked) {
    const TintValues values = asked.Clamped();
    return picture.ShiftChannels(values.red, values.green, values.blue);
}

bool MakeAdjustPreview(const CxImage& picture, CxImage& preview) {
    return picture.FitOnCanvas(kAdjustPreviewSide, kAdjustPreviewSide, RgbQuad{0, 0, 0, 0},
                               preview);
}

ImageRect SelectionToPixels(const TrackRect& selection, const ViewRect& onScreen,
                            std::uint32_t pictureWidth, std::uint32_t pictureHeight) {
    // A zero-sized view or picture gives no scale to divide by, so the result is the empty
    // rectangle.
    if (onScreen.IsEmpty() || pictureWidth == 0 || pictureHeight == 0) {
        return {};
    }
    const TrackRect s = selection.Normalized();
    // Example: a 2000-pixel-wide picture shown 500 pixels wide with its left edge at 100 gives sx
    // = 4. A selection from x 150 to 700 then maps to 200 and 2400, and the clamp cuts the 2400 to
    // 2000.
    const double sx = static_cast<double>(pictureWidth) / onScreen.width;
    const double sy = static_cast<double>(pictureHeight) / onScreen.height;
    const auto toX = [&](int x) {
        return std::clamp(static_cast<std::int32_t>((x - onScreen.left) * sx), 0,
                          static_cast<std::int32_t>(pictureWidth));
    };
    const auto toY = [&](int y) {
        return std::clamp(static_cast<std::int32_t>((y - onScreen.top) * sy), 0,
                          static_cast<std::int32_t>(pictureHeight));
    };
    ImageRect pixels{toX(s.left), toY(s.top), toX(s.right), toY(s.bottom)};
    // A selection lying wholly off the picture clamps both edges to the same bound, for example 0
    // and 0, and so ends here.
    if (pixels.right <= pixels.left || pixels.bottom <= pixels.top) {
        return {};
    }
    return pixels;
}

bool CropToPixels(CxImage& picture, const ImageRect& pixels) {
    if (pixels.right <= pixels.left || pixels.bottom <= pixels.top) {
        return false;
    }
    return picture.CropTo(pixels.left, pixels.top, pixels.right, pixels.bottom);
}

bool RemoveRedEyeIn(CxImage& picture, const ImageRect& pixels) {
    if (!picture.IsValid() || pixels.right <= pixels.left || pixels.bottom <= pixels.top) {
        return false;
    }
    CxImage& work = picture;
    // The mask's rows run bottom-up: top-down rows [top, bottom) are
    // bottom-up rows [height - bottom, height - top).
    const auto height = static_cast<std::int32_t>(work.Height());
    // Example: a height of 100 with rows 10 to 30 gives 90 and 70.
    const ImageRect flipped{pixels.left, height - pixels.top, pixels.right, height - pixels.bottom};
    const bool done = work.SelectionCreate() && work.SetSelectionLevel(0) &&
                      work.AddSelectionRect(flipped, 255) && work.RemoveRedEye();
    // Runs whether or not a step above failed, so a partly built selection is not left on the
    // picture.
    work.DeleteSelection();
    return done;
}

} // namespace viewer
