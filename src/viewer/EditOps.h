#pragma once

// The edit tools' work on a picture, apart from any window: the Adjust
// Image and Adjust Tint and Color values with their slider ranges, the
// steps each applies, and the crop and red-eye steps on a selection made
// on screen. Every function leaves the picture as it was when it returns
// false. Plain C++; any one thread per picture.

#include "imaging/Image.h"
#include "viewer/Tracker.h"
#include "viewer/ZoomState.h"

#include <cstdint>

namespace viewer {

// A slider's range and tick step.
struct SliderRange {
    int minimum;
    int maximum;
    int tick;
    int Clamp(int value) const {
        return value < minimum ? minimum : (value > maximum ? maximum : value);
    }
};

inline constexpr SliderRange kBlurRange{0, 10, 2};
inline constexpr SliderRange kSharpenRange{0, 5, 1};
inline constexpr SliderRange kBrightnessRange{-255, 255, 255};
inline constexpr SliderRange kContrastRange{-100, 100, 50};
inline constexpr SliderRange kTintRange{-255, 255, 50};

// The sharpen pass: 3 × 3, all -1 around 15, divisor 7.
inline constexpr std::int32_t kSharpenKernel[9] = {-1, -1, -1, -1, 15, -1, -1, -1, -1};
inline constexpr int kSharpenDivisor = 7;

// The Adjust Image dialog's preview: at most this many pixels square.
inline constexpr std::uint32_t kAdjustPreviewSide = 300;

struct AdjustValues {
    int blur = 0;
    int sharpen = 0;
    int brightness = 0;
    int contrast = 0;

    // Every value inside its slider's range.
    AdjustValues Clamped() const;
    // What Reset leaves: no blur, one sharpen pass, the light as it was.
    AdjustValues AfterReset() const { return {0, 1, brightness, contrast}; }
    bool IsNeutral() const { return blur == 0 && sharpen == 0 && brightness == 0 && contrast == 0; }
    friend bool operator==(const AdjustValues&, const AdjustValues&) = default;
};

struct TintValues {
    int red = 0;
    int green = 0;
    int blue = 0;

    TintValues Clamped() const;
    friend bool operator==(const TintValues&, const TintValues&) = default;
};

// Blur (radius = blur) when above 0, `sharpen` sharpen passes, then the
// light when brightness or contrast is not 0.
bool ApplyAdjust(CxImage& picture, const AdjustValues& values);
// The channels shifted by the tint values.
bool ApplyTint(CxImage& picture, const TintValues& values);
// The dialog's source preview: the picture fitted on a black canvas of at
// most 300 × 300.
bool MakeAdjustPreview(const CxImage& picture, CxImage& preview);

// A selection on screen in picture pixels (top-down rows, right and bottom
// exclusive): its offset from the picture's on-screen corner scaled by
// picture size / size on screen, truncated toward zero, and clipped to the
// picture. Empty when nothing of it lies on the picture.
ImageRect SelectionToPixels(const TrackRect& selection, const ViewRect& onScreen,
                            std::uint32_t pictureWidth, std::uint32_t pictureHeight);

// The picture cut to the pixel rectangle.
bool CropToPixels(CxImage& picture, const ImageRect& pixels);
// Red eyes removed inside the pixel rectangle only; the picture keeps no
// selection afterwards, so later edits reach all of it.
bool RemoveRedEyeIn(CxImage& picture, const ImageRect& pixels);

} // namespace viewer
