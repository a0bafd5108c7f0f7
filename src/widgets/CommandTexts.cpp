/*
 * Builds the program's one table of command texts on first use and answers lookups against it. The
 * table is a function-local static vector, so every reference handed out stays valid until the
 * program exits. CommandTextFor searches that table by id and falls back to a shared empty entry,
 * and MenuLabel trims the tab tail that some menu texts carry. Entries with an empty menu text
 * have no menu item but may still carry shortcuts. Pairs such as kRename and kRenameKey share
 * their texts, and only the second of each pair carries the shortcut.
 */
#include "widgets/CommandTexts.h"

#include "widgets/CommandIds.h"

#include <algorithm>

namespace widgets {

// The vector is initialised once, on the first call, under C++'s rules for function-local statics,
// and lives until exit. Nothing keys or sorts it, so any change to the order only changes how fast
// an id is found. If two entries ever had the same id, CommandTextFor would return the earlier
// one.
const std::vector<CommandText>& CommandTexts() {
    using namespace cmd;
    // Each brace follows CommandText's field order: id, menu text, status description, tooltip,
    // shortcuts. A ';' separates key sequences, so "Ctrl+C;Ctrl+Ins" binds two keys. "\\" in the
    // publish item is one literal backslash. A menu text's "\tCtrl - E" tail is only displayed:
    // the key itself is bound by the "Key" twin's shortcut field.
    static const std::vector<CommandText> texts = {
        // ---- browser ----
        {kRefresh, "Refresh", "Refresh", "Refresh your current view", "F5"},
        {kSync, "Sync", "Sync", "Sync images with your online albums", "Ctrl+M"},
        {kViewer, "Viewer", "Viewer", "Switch to the viewer", ""},
        {kEditWith, "&Edit With\tCtrl - E", "Edit With", "Edit image with an external application",
         ""},
        {kEditWithKey, "&Edit With\tCtrl - E", "Edit With",
         "Edit image with an external application", "Ctrl+E"},
        {kManageEditors, "&Manage", "Manage", "Choose the program that edits images", ""},
        {kBatchEdit, "Batch Edit...    ", "Batch Edit", "Rename or resize the selected images", ""},
        {kBatchRename, "Batch Rename", "Batch Rename", "Rename the selected files", "Ctrl+Shift+R"},
        {kBatchResize, "Batch Resize", "Batch Resize", "Resize the selected images", "Ctrl+Alt+R"},
        {kRename, "Rena&me", "Rename", "Rename the selected file", ""},
        {kRenameKey, "Rena&me", "Rename", "Rename the selected file", "F2"},
        {kDelete, "&Delete", "Delete", "Delete the selected files", ""},
        {kRemoveFromAlbum, "Remove from &Album\tCtrl - Delete", "Remove From Album",
         "Remove selected images from this album", ""},
        {kRemoveFromAllAlbums, "Remove &from All Albums", "Remove From All Albums",
         "Remove selected images from all albums", ""},
        {kAddToBasket, "Add to Mini-&Basket\tCtrl - B", "Add to Mini-Basket",
         "Add the selection to the Mini-Basket", ""},
        {kAddToBasketKey, "Add to Mini-&Basket\tCtrl - B", "Add to Mini-Basket",
         "Add the selection to the Mini-Basket", "Ctrl+B"},
        {kRemoveFromBasket, "Remove from Mini-Basket\tCtrl - Delete", "Remove from Mini-Basket",
         "Remove the selection from the Mini-Basket", ""},
        {kOpenContainingFolder, "&Open Containing Folder", "Open Containing Folder",
         "Show the folder that holds the selected file", ""},
        {kCopy, "&Copy", "Copy", "Copy the selection to the clipboard", "Ctrl+C;Ctrl+Ins"},
        {kCut, "Cu&t", "Cut", "Cut the selection to the clipboard", "Ctrl+X;Shift+Del"},
        {kPaste, "&Paste", "Paste", "Paste files into this folder", "Ctrl+V;Shift+Ins"},
        {kActivate, "", "Open", "Open the focused item", "Ctrl+Alt+Return"},
        {kPrint, "&Print\tCtrl - P", "Print", "Print your selection", "Ctrl+P"},
        {kOrderPrints, "", "Order Prints", "Order prints of your selection online", "Ctrl+Shift+P"},
        {kTogglePreview, "", "Preview", "Show or hide the preview window", "F10"},
        {kZoomInThumbnails, "Increase Thumbnail Size", "Increase Thumbnail Size",
         "Increase Thumbnail Size", ""},
        {kZoomOutThumbnails, "Decrease Thumbnail Size", "Decrease Thumbnail Size",
         "Decrease Thumbnail Size", ""},
        {kNewFolder, "Ne&w Folder", "New Folder", "Create a folder here", ""},
        {kBrowseBasket, "&Browse Basket", "Browse Basket", "Show the Mini-Basket's files", ""},
        {kClearBasket, "&Clear Basket", "Clear Basket", "Empty the Mini-Basket", ""},
        {kInsertTopLevelAlbum, "I&nsert Top-level Album", "Insert Top-level Album",
         "Create a new top-level album", ""},
        {kInsertAlbum, "&Insert Album", "Insert Album", "Create an album inside this one", ""},
        {kEditAlbum, "&Edit Album", "Edit Album", "Change this album's properties", ""},
        {kDeleteAlbum, "&Delete Album", "Delete Album", "Delete this album", ""},
        {kPublishAlbum, "&Publish\\Unpublish Album", "Publish or Unpublish Album",
         "Publish or unpublish this album", ""},
        {kImport, "", "Import", "Import pictures from a drive", "Ctrl+G"},
        {kThemeColors, "", "Theme Colors", "Choose the program's colours", "F8"},
        {kHelp, "&Interactive Help...", "Help", "Help", ""},
        {kOnlineHelp, "&Online Help", "Online Help", "Open the help pages on the web", ""},
        {kContactUs, "&Contact Us", "Contact Us", "Write to us", ""},
        {kAboutOrvanta, "&About Orvanta...", "About", "About Orvanta", ""},
        {kAbout, "&About", "About", "About Orvanta", ""},
        {kProperties, "P&roperties", "Properties", "Properties", ""},
        // ---- viewer ----
        {kViewerReturnToBrowser, "Return To Browser", "Return To Browser", "Return to the browser",
         ""},
        {kViewerSave, "Save", "Save", "Save this image", "Ctrl+S"},
        {kViewerZoomIn, "Zoom In", "Zoom In", "Zoom In", "+;=;Shift++;Shift+="},
        {kViewerZoomOut, "Zoom Out", "Zoom Out", "Zoom Out", "-"},
        {kViewerZoomToFit, "Zoom to Fit", "Zoom to Fit", "Fit the image in the window", "Ctrl+F"},
        {kViewerFullsize, "Fullsize", "Fullsize", "Show the image at its full size", "Ctrl+1"},
        {kViewerUndo, "Undo", "Undo", "Undo the last change", "Ctrl+Z"},
        {kViewerRedo, "Redo", "Redo", "Redo the change undone", "Ctrl+Y"},
        {kViewerRotateLeft, "Rotate Left", "Rotate Left", "Rotate the image to the left", "Ctrl+L"},
        {kViewerRotateRight, "Rotate Right", "Rotate Right", "Rotate the image to the right",
         "Ctrl+R"},
        {kViewerAdjustImage, "Adjust Image", "Adjust Image",
         "Adjust brightness, contrast and sharpness", "Ctrl+J"},
        {kViewerCrop, "Crop", "Crop", "Crop the image", "Ctrl+Q"},
        {kViewerRemoveRedeye, "Remove Redeye", "Remove Redeye", "Remove red eyes", "Ctrl+D"},
        {kViewerAdjustTint, "Adjust Tint and Color", "Adjust Tint and Color",
         "Adjust the image's colours", "Ctrl+O"},
        {kViewerNegative, "Negative", "Negative", "Make a negative of the image", "Ctrl+N"},
        {kViewerBlackAndWhite, "Black and White", "Black and White",
         "Turn the image black and white", "Ctrl+W"},
        {kViewerSlideshow, "Slideshow", "Slideshow", "Play a slideshow", ""},
        {kViewerScrollLeft, "", "Scroll Left", "Scroll the image left", "Alt+Left"},
        {kViewerScrollRight, "", "Scroll Right", "Scroll the image right", "Alt+Right"},
        {kViewerScrollUp, "", "Scroll Up", "Scroll the image up", "Alt+Up"},
        {kViewerScrollDown, "", "Scroll Down", "Scroll the image down", "Alt+Down"},
    };
    // A reference to the static, not a copy, so callers may keep it.
    return texts;
}

// A linear search over the whole table on every call. An id with no entry gets `none`, whose
// default member initialisers give id 0 and "" for every text. Callers can therefore read any
// field without a null check.
const CommandText& CommandTextFor(int id) {
    // Static so that the reference returned for an unknown id never dangles.
    static const CommandText none{};
    const std::vector<CommandText>& texts = CommandTexts();
    auto it = std::find_if(texts.begin(), texts.end(),
                           [id](const CommandText& text) { return text.id == id; });
    return it == texts.end() ? none : *it;
}

// Works on a copy of the menu text. When there is no tab, find gives npos and substr(0, npos)
// keeps the whole string, so "&Copy" stays "&Copy" and "" stays "". "Remove from &Album\tCtrl -
// Delete" becomes "Remove from &Album". The '&' mnemonic is kept for the menu to use.
std::string MenuLabel(const CommandText& text) {
    // menuText must point to a string; every entry above and the default entry do.
    const std::string menu = text.menuText;
    return menu.substr(0, menu.find('\t'));
}

} // namespace widgets
