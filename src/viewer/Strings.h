#pragma once

// String-table texts of the viewer, the strip and the preview window.

namespace viewer {

inline constexpr int kIdsSavePrompt = 136;
inline constexpr char kSavePrompt[] =
    "You have made changes to this image.\nWould you like to save it?";
inline constexpr int kIdsViewerTitle = 139;
inline constexpr char kViewerTitle[] = "Orvanta - %s"; // %s: the file name

inline constexpr char kLoadingImage[] = "Loading Image...";
inline constexpr char kProcessing[] = "Processing...";
inline constexpr char kPleaseSelectImage[] = "Please select an image.";
inline constexpr char kPreviewTitle[] = "orvanta Preview";

// Shown in place of a picture that did not load, with the decoder's words below.
inline constexpr char kCannotShow[] = "This picture cannot be shown.";
inline constexpr char kTooLargeToShow[] = "This picture is too large to open.";
inline constexpr char kFileGone[] = "This file is no longer there.";

// Window names and ids of the strip.
inline constexpr int kNavWnd = 1229;
inline constexpr char kNavWndName[] = "NavWnd";
inline constexpr char kPreviewName[] = "Preview";

} // namespace viewer
