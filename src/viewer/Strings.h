#pragma once

// String-table texts of the viewer, the strip and the preview window.

namespace viewer {

inline constexpr int kIdsSavePrompt = 136;
inline constexpr char kSavePrompt[] =
    "You have made changes to this image.\nWould you like to save it?";
inline constexpr int kIdsViewerTitle = 139;
inline constexpr char kViewerTitle[] = "Orvanta - %s"; // %s: the file name

// The edit tools.
inline constexpr int kIdsSaveError = 133;
inline constexpr char kSaveError[] =
    "There was an error saving your file.  It might be read only or open by another application.";
inline constexpr int kIdsProductName = 134;
inline constexpr char kProductName[] = "Orvanta"; // the saved file's software tag
inline constexpr char kSaveTitle[] = "Save image file";
inline constexpr char kSaveFilter[] = "JPEG Files (*.jpg)|*.jpg|PNG Files (*.png)|*.png||";
inline constexpr char kSaveDefaultExtension[] = "jpg";
inline constexpr char kAdjustImageTitle[] = "Adjust Image";
inline constexpr char kAdjustTintTitle[] = "Adjust Tint and Color";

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
