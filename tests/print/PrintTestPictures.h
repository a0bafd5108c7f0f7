#pragma once

// Pictures the print tests lay out, written into a test's folder. Their
// colours tell which part of the picture landed where on a page.

#include "imaging/Image.h"
#include "print/PictureFit.h"

#include <string>

namespace printtest {

inline constexpr RgbQuad kRed = MakeRgb(255, 0, 0);
inline constexpr RgbQuad kBlue = MakeRgb(0, 0, 255);
inline constexpr RgbQuad kGreen = MakeRgb(0, 200, 0);

// Columns from the left: a tenth green, red up to the middle, blue up to the
// last tenth, a tenth green. Cropping a landscape picture into a portrait
// cell cuts the green edges away; showing it whole keeps them; a clockwise
// turn puts red on top.
CxImage StripedPicture(int width, int height);

CxImage SolidPicture(int width, int height, RgbQuad color);

// Writes the picture as PNG (or JPEG when the path ends in .jpg); false on failure.
bool WritePicture(const CxImage& picture, const std::string& path);

// A fitted picture's pixels as they are drawn: turned when the fit says so.
CxImage AsDrawn(const print::FittedPicture& picture);

// The colour of a pixel counted from the top.
RgbQuad TopDownColor(const CxImage& picture, int x, int y);

} // namespace printtest
