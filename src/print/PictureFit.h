#pragma once

// Fitting a picture into a cell, for the preview and the print job alike:
// turn it when its orientation differs from the cell's (rotate-to-fit),
// fill the cell and crop (crop-to-fit) or show it whole with empty bands,
// and scale the chosen part of the picture to the target size. Any thread;
// each call works on its own image objects.

#include "imaging/Image.h"

#include <cstdint>
#include <string>

namespace print {

// What part of the picture goes into the target, and how.
struct FitPlan {
    bool rotate = false; // the result is turned 90° clockwise at the end
    int targetWidth = 0; // before the turn (exchanged with the height when rotating)
    int targetHeight = 0;
    // In the picture's pixels, top-down; may reach outside the picture when
    // the whole picture is shown, and that part stays empty.
    ImageRect source;
};

FitPlan ComputeFit(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight,
                   bool cropToFit, bool rotateToFit);

// A fitted picture: a width × height canvas (as it lies in the cell, after
// any turn) of which only `placed` carries pixels; the rest is empty, so the
// paper shows. `pixels` is the 24-bit (or grey) picture for `placed`, with
// the source's alpha plane when it had one. When `turned`, `pixels` are
// still upright as in the file and must be drawn turned a quarter
// clockwise into `placed`: the drawing does the turn, which costs nothing
// there, instead of moving every pixel here.
struct FittedPicture {
    int width = 0;
    int height = 0;
    ImageRect placed; // top-down pixel edges within the canvas
    bool turned = false;
    CxImage pixels;
};

// Renders the plan from a decoded picture (taken over; pass a copy to keep
// it). False when the picture is empty or the plan's target is.
bool RenderFit(CxImage picture, const FitPlan& plan, FittedPicture& out);

// Loads `path` just large enough for a target of targetWidth × targetHeight
// in either orientation (the decoder's reduced sizes keep the work small for
// big photos), then plans and renders the fit. False when the file cannot
// be read or decoded; `error` then says why.
bool LoadAndFit(const std::string& path, int targetWidth, int targetHeight, bool cropToFit,
                bool rotateToFit, FittedPicture& out, std::string& error);

} // namespace print
