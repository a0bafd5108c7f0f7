/*
 * Holds the user-visible texts of the two batch dialogs and the numbers of the two messages their
 * worker posts. The texts are UTF-8 char arrays: the dialogs turn them into QString with fromUtf8,
 * and message boxes take them as std::string. kNamesTakenNote is a printf format filled with one
 * size_t, so it must keep exactly one %zu.
 */
#pragma once

// Fixed texts and message numbers of batch rename and batch resize.

namespace batch {

// Worker → dialog, posted.
inline constexpr unsigned kMsgItemDone = 0x0400 + 1; // WM_USER + 1, wParam = items finished
// The dialog acts on either message only while it holds a run. On this one it waits for the
// worker, shows the summary and closes as confirmed.
inline constexpr unsigned kMsgRunDone = 0x0400 + 2;  // WM_USER + 2

// Batch rename.
inline constexpr char kRenameTitle[] = "Batch Rename";
inline constexpr char kPrefixLabel[] = "Prefix:";
inline constexpr char kSuffixLabel[] = "Suffix:";
inline constexpr char kDigitsLabel[] = "Digits:";
inline constexpr char kImagesOnly[] = "Images Only";
inline constexpr char kAllFiles[] = "All Files";
inline constexpr char kAllFilesAndFolders[] = "All Files and Folders";
inline constexpr char kOriginalColumn[] = "Original";
inline constexpr char kRenamedColumn[] = "Renamed";
inline constexpr char kRenameButton[] = "Rename";
// Asked with Yes and No, and only Yes starts the rename. When rows keep their names,
// kNamesTakenNote comes first, and its two trailing newlines leave a blank line before this
// question.
inline constexpr char kRenameQuestion[] = "Are you sure you want to rename these files?";
inline constexpr char kRenaming[] = "Renaming - Please Wait...";
// PatternProblemMessage picks this text and the three below, one for each PatternProblem other
// than None.
inline constexpr char kNoPatternText[] = "Please enter a prefix or a suffix for the new names.";
inline constexpr char kSeparatorInName[] = "A name cannot contain the character \"/\".";
inline constexpr char kLeadingDot[] =
    "A name cannot begin with a dot: the renamed files would be hidden.";
inline constexpr char kNameTooLong[] = "The new names would be longer than a file name can be.";
// %zu: how many rows keep their names because another file has the new name.
inline constexpr char kNamesTakenNote[] =
    "%zu of the new names belong to other files, which are never replaced; those items will "
    "keep their present names.\n\n";
inline constexpr char kNameTakenTip[] =
    "Another file already has this name, so this item will keep its present name.";
inline constexpr char kNameTooLongTip[] = "This name is longer than a file name can be.";

// Batch resize.
inline constexpr char kResizeTitle[] = "Batch Resize";
inline constexpr char kSizeLabel[] = "Size (in pixels):";
inline constexpr char kAppendLabel[] = "Name to Append:";
inline constexpr char kResizeIntro[] =
    "To resize the photos, enter the amount in the text field below. The amount that you enter "
    "below will be the maximum dimension used (based on the photo orientation) and the photos "
    "will be resized to fit in this area.";
inline constexpr char kAppendIntro[] =
    "Enter the name that you would like appended to the original filename.  This prevents "
    "overwriting the original file with the resized images.";
inline constexpr char kResizeButton[] = "Resize";
inline constexpr char kResizing[] = "Resizing.  Please wait...";
inline constexpr char kNoAppendText[] = "Please specify a string to append to the resized files.";
inline constexpr char kSizeTooSmall[] = "Please specify a maximum size of at least 10px.";
inline constexpr char kSeparatorInAppend[] =
    "The text to append cannot contain the character \"/\".";
inline constexpr char kNoPictures[] = "None of the selected items is a picture.";

// The one button text both dialogs share. CBatchDlg puts it on the button that closes the dialog,
// or that stops a running worker.
inline constexpr char kCancelButton[] = "Cancel";

} // namespace batch
