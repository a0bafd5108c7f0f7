/*
 * Holds the texts of the acquire wizard, its folder picker, the import report and the first-run
 * dialog, some with their numeric string ids. The pages turn them into QString with
 * QString::fromUtf8. The ones with %d or %s are printf formats passed to FormatText, so each
 * argument must match its conversion in type and order.
 */
#pragma once

// The texts of the acquire wizard and the first-run dialog, with their ids.

namespace importing {

// ---- The acquire wizard (strings 304-308) ----
inline constexpr int kIdsAcquireWizard = 304;
inline constexpr char kAcquireWizardTitle[] = "Acquire Wizard";
inline constexpr int kIdsNoImagesSelected = 305;
inline constexpr char kNoImagesSelected[] = "No images are selected for importing.";
inline constexpr int kIdsImagesToImport = 306;
// The first %d is the number of images checked and the second the number of folders they lie in.
inline constexpr char kImagesToImport[] = "%d image(s) from %d folder(s) will be imported.";
inline constexpr int kIdsTotalToImport = 307;
inline constexpr char kTotalToImport[] = "Total number of photos to import: %d";
inline constexpr int kIdsPhotosImported = 308;
// "%%" prints a literal percent sign: 3 photos and 25 give "3 (25%)".
inline constexpr char kPhotosImported[] = "Number of photos imported: %d (%d%%)";

// Page 1 (dialog 107).
inline constexpr char kSelectPhotosTitle[] = "Acquire Wizard - Select Photos";
inline constexpr char kSelectDeviceText[] = "1. Select a device to acquire from:";
inline constexpr char kSelectFoldersText[] = "2. Select folders to view/acquire images:";
inline constexpr char kSelectImagesText[] =
    "3. Select images to import. Checkmarks can be toggled to indicate your selection.";
// In Qt button texts '&' marks the following letter as the keyboard mnemonic and is not itself
// shown.
inline constexpr char kSelectAllText[] = "Select &All Images";
inline constexpr char kClearSelectionText[] = "&Clear Selection";
// Shown by the picker page when the volume list yields no device to acquire from.
inline constexpr char kDriveListError[] = "Error Getting Logical DriveStrings!";

// Page 2 (dialog 334).
inline constexpr char kChooseDestinationTitle[] = "Acquire Wizard - Select Destination Folder";
inline constexpr char kDestinationLabel[] = "Select destination folder:";
inline constexpr char kBrowseText[] = "Browse...";
// The check box with this text tells the wizard whether the copy removes each imported photo from
// the device.
inline constexpr char kDeleteFromDeviceText[] =
    "Delete all successfully imported photos from the source device.";
inline constexpr char kStartImportHint[] =
    "Click the \"Next\" button to start importing your images.";

// Page 3 (dialog 335).
inline constexpr char kImportingTitle[] = "Acquire Wizard - Importing Photos";
inline constexpr char kPleaseWaitText[] =
    "Please wait while Orvanta acquires your selected photos:";
// Text of the box that decides whether the destination is browsed at Finish; cancelling the import
// unchecks and disables it.
inline constexpr char kBrowseDestinationText[] =
    "Browse the destination folder when I click \u201CFinish\u201D.";

// The wizard's buttons.
inline constexpr char kBackText[] = "< &Back";
inline constexpr char kNextText[] = "&Next >";
inline constexpr char kFinishText[] = "Finish";
inline constexpr char kCancelText[] = "Cancel";

// ---- The destination's folder picker ----
inline constexpr char kPickFolderTitle[] = "Browse For Folder";
inline constexpr char kPickFolderPrompt[] = "Choose the folder the photos are imported into:";
inline constexpr char kFolderText[] = "Folder:";
inline constexpr char kOkText[] = "OK";
// PrepareDestination fills %s with the typed text when it normalises to nothing, and with the
// normalised folder otherwise.
inline constexpr char kFolderNotUsable[] =
    "The folder \"%s\" cannot be used.\n\nChoose an existing folder, or type the path of a new "
    "folder inside one.";
// Shown for a folder that exists but lacks write or search permission.
inline constexpr char kDestinationNotWritable[] =
    "The photos cannot be imported into \"%s\": Orvanta may not write there.\n\nChoose another "
    "folder.";

// ---- What an import could not do ----
inline constexpr char kDeviceRemoved[] =
    "The device was removed before all photos were imported.\n%d of %d photos were imported; "
    "the others were not copied.";
// The two %d are the report's placed and total counts, for example "12 of 40 photos were
// imported".
inline constexpr char kDestinationFull[] =
    "The destination disk is full.\n%d of %d photos were imported. Make room on the disk or "
    "choose another folder, then import again: the photos already imported are not copied twice.";
// Listed fills %d with the number of files and puts up to ten of their names under it.
inline constexpr char kCouldNotRead[] =
    "%d photo(s) could not be read from the device and were not imported:";
inline constexpr char kCouldNotWrite[] =
    "%d photo(s) could not be written into the destination folder:";
inline constexpr char kNotRemoved[] =
    "%d imported photo(s) could not be deleted from the device and are still on it:";
// %d is the number of files beyond the ten named, for example 3 for 13 files.
inline constexpr char kMoreFiles[] = "and %d more";

// ---- The first-run dialog (dialog 146, strings 142 and 143) ----
inline constexpr int kIdsFirstRunWelcome = 142;
inline constexpr char kFirstRunWelcome[] =
    "Welcome to Orvanta!\n\nTo scan your computer for all of your photos and import them into "
    "orvaNta, click Start.\nIf you would like to manually browse for your images, click "
    "Cancel.\nAt any point during the scan, you can click the Cancel button to end it.";
inline constexpr int kIdsFirstRunScanning = 143;
inline constexpr char kFirstRunScanning[] =
    "Scanning your harddrive for images.   To stop, press cancel.";
inline constexpr char kStartText[] = "Start";

} // namespace importing
