/*
 * Holds the texts the user sees from the main frame, the navigation pane, the album dialog, the
 * folder tree and the info bar, as constexpr character arrays, some of them paired with a numeric
 * string id. Texts containing %s are formats that the caller fills in. The two tips are written in
 * a tag markup rather than plain text, and that markup must stay intact when their wording
 * changes.
 */
#pragma once

// String-table texts of the main frame and its panes, with their ids.

namespace ui {

// Each kIds constant gives the number of the text declared right after it; a few ids stand alone.
inline constexpr int kIdsMiniBasket = 131;
inline constexpr char kMiniBasketText[] = "Mini Basket";
inline constexpr int kIdsSelectFirst = 154;
inline constexpr char kSelectFirstText[] =
    "Please select at least one item before performing this operation.";

inline constexpr char kPathNotValid[] = "The path entered is not valid.";
// The trailing space lets the searched text follow directly after it.
inline constexpr char kSearchPrefix[] = "Search: ";
inline constexpr char kMyPictures[] = "My Pictures";

// The help window (template 152) and the Help menu (147).
inline constexpr char kHelpTitle[] = "Orvanta - Interactive Help";
inline constexpr char kHelpSearchLabel[] = "Search:";
inline constexpr char kHelpSearchPlaceholder[] = "Words to find in the help";
inline constexpr char kHelpHome[] = "Home";
inline constexpr char kHelpClose[] = "Close";
inline constexpr char kHelpShowOnStartup[] = "Show on startup";
// One %s, filled with the place where the help pages belong.
inline constexpr char kHelpMissing[] =
    "The help pages are missing from this installation. They belong in %s.";
// String 2000 is the address of the help pages on the web; it and the
// contact page's address are set when the program is built.
inline constexpr int kIdsOnlineHelpAddress = 2000;

// ---- The navigation pane ----
inline constexpr char kAlbumsSectionTitle[] = "Albums";
inline constexpr char kFoldersSectionTitle[] = "Folders";
inline constexpr char kBasketSectionTitle[] = "Mini-Basket";

// ---- The album tree and its dialog (template 133) ----
inline constexpr int kIdsAlbumDialogTitle = 145;
// The album dialog sets this as its title.
inline constexpr char kAlbumDialogTitle[] = "Orvanta - Album Properties";
inline constexpr int kIdsAlbumNameMissing = 323; // the string table has no text for it
// The album dialog's accept shows this with a warning icon when the cleaned name is empty.
inline constexpr char kAlbumNameMissing[] = "Please type a name for the album.";
inline constexpr int kIdsDeleteAlbumQuestion = 324;
// The two spaces after the first sentence and the blank line before the question are part of the
// text.
inline constexpr char kDeleteAlbumQuestion[] =
    "Deleting an album will also remove the photos from your online account if it is "
    "published.  It will not remove images from your hard drive.\n\nAre you sure you want to "
    "delete this album?";
// The four labels of the album dialog, in the order the dialog lays them out.
inline constexpr char kAlbumNameLabel[] = "Name:";
inline constexpr char kAlbumDescriptionLabel[] = "Description:";
inline constexpr char kAlbumPublishCheck[] = "Publish this album";
inline constexpr char kAlbumPrivacyLabel[] = "Who can view this album online:";
// At the index of the album's serverprivacy value.
inline constexpr const char* kAlbumPrivacyChoices[] = {
    "Use Orvanta profile default", "Allow everyone", "Allow only Orvanta users",
    "Allow only my Orvanta friends", "Allow only me"};

// A tip in tag markup, with tables, an icon given by idres and a size, rules, br=2 breaks, and
// links that carry a msg value; edits to the wording must keep these tags as they are.
inline constexpr char kFirstAlbumTip[] =
    "<table><tr><td><h3>Your First Orvanta Album!</h3></td><td><right><a><icon idres=153 "
    "width=16 height=16 style=g hotstyle></a></right></td></tr></table><hr "
    "color=#999999><br=2>Orvanta Albums are used for organizing and sharing your "
    "photos.<br=2>Try it out: drag some photos on to this Album.  Right-click on the Album name "
    "and select <b>Publish</b>. Then, simply click the <b>Sync</b> button.  It's that "
    "easy.<br=2>There's even more you can do with Orvanta Albums:<br> - Create and edit as many "
    "Albums as you wish<br> - Add and remove photos from Albums<br> - Publish individual Albums "
    "online<br> - Change the Privacy Level for individual Albums<br=2><right><a "
    "msg=\"firstalbum\">Learn more...</a></right>";
// Uses the same markup as the first-album tip, with a second icon inside the sentence and a link
// whose msg is "sync" besides the learn-more link.
inline constexpr char kTimeToSyncTip[] =
    "<table><tr><td><h3>It's Time to Sync!</h3></td><td><right><a><icon idres=153 width=16 "
    "height=16></a></right></td></tr></table><hr color=#999999><br=2>A Orvanta Album with this "
    "icon <icon idres=156 width=16 height=16> means that there are changes and/or photos to be "
    "synchronized to the Orvanta Photo Sharing Community website.<br=2>To Sync your changes to "
    "the website, click the <b>Sync</b> button in the upper left - or <a msg=\"sync\" >click "
    "here</a>.<br=2><right><a msg=\"timetosync\">Learn more...</a></right>";

// ---- Album members and the basket's content, from the file list ----
inline constexpr int kIdsRemoveFromAllAlbumsQuestion = 155;
// The three removal questions differ only in what the images are removed from: every album, this
// album, or the Mini-basket.
inline constexpr char kRemoveFromAllAlbumsQuestion[] =
    "Are you sure that you would like to remove the selected image(s) from all albums?";
inline constexpr int kIdsRemoveFromAlbumQuestion = 156;
inline constexpr char kRemoveFromAlbumQuestion[] =
    "Are you sure that you would like to remove the selected image(s) from this album?";
inline constexpr int kIdsRemoveFromBasketQuestion = 158;
inline constexpr char kRemoveFromBasketQuestion[] =
    "Are you sure that you would like to remove the selected file(s) from the Mini-basket?";

// ---- The mini-basket ----
inline constexpr int kIdsDropItemsHere = 138;
inline constexpr char kDropItemsHere[] = "Drop Items Here";

// ---- The folder tree (our own texts: the platform's shell showed its own) ----
inline constexpr char kFolderNameHasSlash[] = "A folder name cannot contain the character /.";
inline constexpr char kFolderNotRenamed[] =
    "The folder could not be renamed. A file or folder of that name may exist already, or the "
    "folder may not be changed.";
inline constexpr char kFolderNotCreated[] = "A new folder could not be created here.";
// One %s after the colon, filled by the caller.
inline constexpr char kFolderNotReadable[] = "This folder cannot be opened: %s.";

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
// The caption that goes with the extension question above.
inline constexpr char kExtensionChangeCaption[] = "Title";
// The 32 in this text is fixed wording; no constant fills it in.
inline constexpr char kTagTruncatedText[] = "You have entered a tag that exceeds the maximum "
                                            "length of 32 chars.  It has been truncated.";

// Our own: what the user is told when an edit did not reach the catalogue
// or the disk. The first line is followed by one line per photo.
inline constexpr char kSaveFailedText[] = "The change could not be saved for:";
inline constexpr char kSaveFailedKeptText[] = "Nothing was changed for these photos.";
// The reasons are lower case and have no full stop.
inline constexpr char kReasonFileGone[] = "the file no longer exists";
inline constexpr char kReasonCatalogBusy[] = "the catalogue is busy or cannot be written";
inline constexpr char kTagsNotSavedText[] =
    "The tags could not be saved: the catalogue is busy or cannot be written. Nothing was "
    "changed. Please try again.";
// Lists the names a rename refuses: an empty name, ".", "..", or any name containing "/".
inline constexpr char kRenameNameInvalid[] =
    "A file name cannot be empty, \".\" or \"..\", and cannot contain \"/\".";
// One %s for the name that is already in use.
inline constexpr char kRenameExists[] = "A file named \"%s\" already exists in this folder.";
inline constexpr char kRenameSourceGone[] =
    "\"%s\" could not be renamed: the file no longer exists.";
// Two %s: the first is the file's current name and the second is the new one.
inline constexpr char kRenameFailed[] = "\"%s\" could not be renamed to \"%s\".";
// One %s for the file's name.
inline constexpr char kRenameNotRecorded[] =
    "\"%s\" was not renamed: the catalogue is busy or cannot be written. Please try again.";

} // namespace ui
