#pragma once

// String-table texts of the main frame and its panes, with their ids.

namespace ui {

inline constexpr int kIdsMiniBasket = 131;
inline constexpr char kMiniBasketText[] = "Mini Basket";
inline constexpr int kIdsSelectFirst = 154;
inline constexpr char kSelectFirstText[] =
    "Please select at least one item before performing this operation.";

inline constexpr char kPathNotValid[] = "The path entered is not valid.";
inline constexpr char kSearchPrefix[] = "Search: ";
inline constexpr char kMyPictures[] = "My Pictures";

// ---- The info bar ----
inline constexpr int kIdsNoImageSelected = 132;
inline constexpr char kNoImageSelectedText[] =
    "Please select one or more images to see more detailed information.";
inline constexpr int kIdsMultipleValues = 137;
inline constexpr char kMultipleValuesText[] = "Multiple Values";
inline constexpr int kIdsExtensionChange = 159;
inline constexpr char kExtensionChangeText[] =
    "If you change a file name extension, the file may become unusable.\n\nAre you sure you "
    "want to change it?";
inline constexpr char kExtensionChangeCaption[] = "Title";
inline constexpr char kTagTruncatedText[] = "You have entered a tag that exceeds the maximum "
                                            "length of 32 chars.  It has been truncated.";

// Our own: what the user is told when an edit did not reach the catalogue
// or the disk. The first line is followed by one line per photo.
inline constexpr char kSaveFailedText[] = "The change could not be saved for:";
inline constexpr char kSaveFailedKeptText[] = "Nothing was changed for these photos.";
inline constexpr char kReasonFileGone[] = "the file no longer exists";
inline constexpr char kReasonCatalogBusy[] = "the catalogue is busy or cannot be written";
inline constexpr char kTagsNotSavedText[] =
    "The tags could not be saved: the catalogue is busy or cannot be written. Nothing was "
    "changed. Please try again.";
inline constexpr char kRenameNameInvalid[] =
    "A file name cannot be empty, \".\" or \"..\", and cannot contain \"/\".";
inline constexpr char kRenameExists[] = "A file named \"%s\" already exists in this folder.";
inline constexpr char kRenameSourceGone[] =
    "\"%s\" could not be renamed: the file no longer exists.";
inline constexpr char kRenameFailed[] = "\"%s\" could not be renamed to \"%s\".";
inline constexpr char kRenameNotRecorded[] =
    "\"%s\" was not renamed: the catalogue is busy or cannot be written. Please try again.";

} // namespace ui
