#pragma once

// String-table texts shared by the program's windows, with their ids.

namespace widgets {

inline constexpr int kIdsAppTitle = 128; // the main window and themed dialogs
inline constexpr char kAppTitle[] = "Orvanta Photo Manager";
inline constexpr int kIdsMessageCaption = 140;
inline constexpr char kMessageCaption[] = "Orvanta";

// The colour dialog's template title.
inline constexpr char kColorDialogTitle[] = "Dialog";

// ---- The file list ----
inline constexpr int kIdsEmptyFolder = 129;
inline constexpr char kEmptyFolderText[] = "There are no items in this folder.";
inline constexpr int kIdsLoading = 135;
inline constexpr char kLoadingText[] = "Loading.  Please wait...";
inline constexpr int kIdsAskRemoveFromAllAlbums = 155;
inline constexpr char kAskRemoveFromAllAlbums[] =
    "Are you sure that you would like to remove the selected image(s) from all albums?";
inline constexpr int kIdsAskRemoveFromAlbum = 156;
inline constexpr char kAskRemoveFromAlbum[] =
    "Are you sure that you would like to remove the selected image(s) from this album?";
inline constexpr int kIdsAskDelete = 157;
inline constexpr char kAskDelete[] =
    "Are you sure that you would like to delete the selected image(s)?";
inline constexpr int kIdsAskRemoveFromBasket = 158;
inline constexpr char kAskRemoveFromBasket[] =
    "Are you sure that you would like to remove the selected file(s) from the Mini-basket?";
inline constexpr int kIdsAskChangeExtension = 159;
inline constexpr char kAskChangeExtension[] =
    "If you change a file name extension, the file may become unusable.\n\n"
    "Are you sure you want to change it?";
// A paste whose clipboard holds no file of this computer.
inline constexpr char kNothingToPaste[] = "The clipboard holds no files to paste.";

} // namespace widgets
