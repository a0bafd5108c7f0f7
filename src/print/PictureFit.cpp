/*
 * Turns a decoded picture into the pixels for one print cell. ComputeFit works from the sizes
 * alone, choosing whether to turn and which source rectangle to use. RenderFit clips that
 * rectangle to the picture, crops, expands colour depth and resamples to where the clipped part
 * lands. LoadAndFit decodes a reduced file and chains both. A turn is only recorded: pixels stay
 * upright and the placed rectangle moves into the turned canvas.
 */
#include "print/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace print {

namespace {

// The canvas turned a quarter clockwise: a pixel at (x, y) of a canvas
// `height` rows tall moves to (height − 1 − y, x).
ImageRect TurnedClockwise(const ImageRect& r, int canvasHeight) {
    // Edges are exclusive: with canvas height 4, {1, 0, 3, 2} becomes {2, 1, 4, 3}.
    return {canvasHeight - r.bottom, r.left, canvasHeight - r.top, r.right};
}

int Scaled(std::int64_t offset, int target, std::int64_t span) {
    // Maps an offset within the source span to target pixels, rounded to nearest: offset 500,
    // target 600, span 3000 gives 100.
    return static_cast<int>(std::llround(static_cast<double>(offset) * target / span));
}

} // namespace

FitPlan ComputeFit(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight,
                   bool cropToFit, bool rotateToFit) {
    FitPlan plan;
    plan.targetWidth = targetWidth;
    plan.targetHeight = targetHeight;
    if (pictureWidth <= 0 || pictureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) {
        return plan;
    }
    const double pictureAspect = static_cast<double>(pictureWidth) / pictureHeight;
    const double targetAspect = static_cast<double>(targetWidth) / targetHeight;
    // Turns only when orientations strictly differ; a square picture or cell is never turned.
    if (rotateToFit &&
        ((pictureAspect > 1 && targetAspect < 1) || (pictureAspect < 1 && targetAspect > 1))) {
        std::swap(plan.targetWidth, plan.targetHeight);
        plan.rotate = true;
    }
    const double rx = static_cast<double>(pictureWidth) / plan.targetWidth;
    const double ry = static_cast<double>(pictureHeight) / plan.targetHeight;
    // rx and ry are picture pixels per target pixel. The smaller fills the cell and crops the
    // other axis; the larger shows everything and reaches past the picture. For 3000×2000 into
    // 600×600, crop gives scale 3.33 and source {500, 0, 2500, 2000}, while fit gives 5 and {0,
    // -500, 3000, 2500}.
    const double scale = cropToFit ? std::min(rx, ry) : std::max(rx, ry);
    if (scale == rx) {
        const int height = static_cast<int>(plan.targetHeight * scale);
        const int top = static_cast<int>(pictureHeight - plan.targetHeight * scale) / 2;
        plan.source = {0, top, pictureWidth, top + height};
        return plan;
    }
    const int width = static_cast<int>(plan.targetWidth * scale);
    const int left = static_cast<int>(pictureWidth - plan.targetWidth * scale) / 2;
    plan.source = {left, 0, left + width, pictureHeight};
    return plan;
}

bool RenderFit(CxImage picture, const FitPlan& plan, FittedPicture& out) {
    const ImageRect& s = plan.source;
    const std::int64_t spanX = static_cast<std::int64_t>(s.right) - s.left;
    const std::int64_t spanY = static_cast<std::int64_t>(s.bottom) - s.top;
    if (!picture.IsValid() || plan.targetWidth <= 0 || plan.targetHeight <= 0 || spanX <= 0 ||
        spanY <= 0) {
        return false;
    }
    const auto pw = static_cast<std::int32_t>(picture.Width());
    const auto ph = static_cast<std::int32_t>(picture.Height());
    const ImageRect inside{std::max(s.left, 0), std::max(s.top, 0), std::min(s.right, pw),
                           std::min(s.bottom, ph)};
    FittedPicture fitted;
    fitted.width = plan.targetWidth;
    fitted.height = plan.targetHeight;
    // inside is the part of the source that has pixels, and placed is where it lands. For the fit
    // above, rows -500…2500 over 600 target rows give {0, 100, 600, 500}, leaving empty bands of
    // 100 rows above and below.
    fitted.placed = {Scaled(inside.left - s.left, plan.targetWidth, spanX),
                     Scaled(inside.top - s.top, plan.targetHeight, spanY),
                     Scaled(inside.right - s.left, plan.targetWidth, spanX),
                     Scaled(inside.bottom - s.top, plan.targetHeight, spanY)};
    const ImageRect& p = fitted.placed;
    // A picture so thin that it rounds to no target pixels is refused.
    if (p.right <= p.left || p.bottom <= p.top) {
        return false;
    }
    // out is untouched on every failure below; it is assigned only at the end.
    fitted.pixels = std::move(picture);
    if (inside != ImageRect{0, 0, pw, ph} &&
        !fitted.pixels.CropTo(inside.left, inside.top, inside.right, inside.bottom)) {
        return false;
    }
    // Palette colour below 24 bits is expanded to 24; grey keeps its depth, as the result promises
    // 24-bit or grey.
    if (fitted.pixels.GetBpp() < 24 && !fitted.pixels.IsGrayScale() &&
        !fitted.pixels.IncreaseBpp(24)) {
        return false;
    }
    if (!fitted.pixels.ResampleTo(static_cast<std::uint32_t>(p.right - p.left),
                                  static_cast<std::uint32_t>(p.bottom - p.top))) {
        return false;
    }
    if (plan.rotate) {
        fitted.turned = true;
        // placed is moved using the height before the turn; width and height then swap back to the
        // cell's orientation.
        fitted.placed = TurnedClockwise(fitted.placed, fitted.height);
        std::swap(fitted.width, fitted.height);
    }
    out = std::move(fitted);
    return true;
}

bool LoadAndFit(const std::string& path, int targetWidth, int targetHeight, bool cropToFit,
                bool rotateToFit, FittedPicture& out, std::string& error) {
    if (targetWidth <= 0 || targetHeight <= 0) {
        error = "empty cell";
        return false;
    }
    // Either orientation may be asked for when the picture can be turned.
    const auto longest = static_cast<std::uint32_t>(std::max(targetWidth, targetHeight));
    const std::uint32_t coverWidth =
        rotateToFit ? longest : static_cast<std::uint32_t>(targetWidth);
    const std::uint32_t coverHeight =
        rotateToFit ? longest : static_cast<std::uint32_t>(targetHeight);
    CxImage picture;
    if (!picture.LoadFileReduced(path, coverWidth, coverHeight)) {
        error = picture.GetLastError();
        return false;
    }
    // The plan uses the decoded, possibly reduced size, not the file's.
    const FitPlan plan =
        ComputeFit(static_cast<int>(picture.Width()), static_cast<int>(picture.Height()),
                   targetWidth, targetHeight, cropToFit, rotateToFit);
    if (!RenderFit(std::move(picture), plan, out)) {
        error = "the picture could not be scaled to the cell";
        return false;
    }
    return true;
}

} // namespace print
