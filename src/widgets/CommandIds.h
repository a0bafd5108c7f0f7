#pragma once

// Command ids of the program's windows: toolbars, menus, keyboard shortcuts
// and title-band buttons all send one of these to their window's OnCommand.
// The numbers are fixed: settings, menus and the toolbar strips refer to them.

namespace cmd {

// ---- The main frame (browser) ----
inline constexpr int kRefresh = 32771;              // F5, title band
inline constexpr int kSync = 32773;                 // Ctrl+M, title band
inline constexpr int kInsertAlbum = 32775;          // "&Insert Album"
inline constexpr int kPublishAlbum = 32777;         // "&Publish\Unpublish Album"
inline constexpr int kEditAlbum = 32779;            // "&Edit Album"
inline constexpr int kBrowseBasket = 32780;         // "&Browse Basket" (menu 134)
inline constexpr int kClearBasket = 32781;          // "&Clear Basket" (menu 134)
inline constexpr int kPrint = 32784;                // "&Print\tCtrl - P"
inline constexpr int kActivate = 32796;             // Ctrl+Alt+Enter
inline constexpr int kDeleteAlbum = 32802;          // "&Delete Album"
inline constexpr int kDelete = 32805;               // "&Delete"
inline constexpr int kRename = 32806;               // "Rena&me"
inline constexpr int kProperties = 32813;           // "P&roperties" (always disabled)
inline constexpr int kManageEditors = 32814;        // "&Manage"
inline constexpr int kOpenContainingFolder = 32817; // "&Open Containing Folder"
inline constexpr int kNewFolder = 32818;            // "Ne&w Folder"
inline constexpr int kOnlineHelp = 32819;           // "&Online Help"
inline constexpr int kInsertTopLevelAlbum = 32821;  // "I&nsert Top-level Album"
inline constexpr int kContactUs = 32822;            // "&Contact Us"
inline constexpr int kEditWithKey = 32823;          // Ctrl+E
inline constexpr int kAboutOrvanta = 32825;         // "&About Orvanta..."
inline constexpr int kThemeColors = 32832;          // F8
inline constexpr int kOrderPrints = 32834;          // Ctrl+Shift+P
inline constexpr int kBatchRename = 32836;          // Ctrl+Shift+R
inline constexpr int kAddToBasket = 32840;          // "Add to Mini-&Basket\tCtrl - B"
inline constexpr int kRemoveFromBasket = 32841;     // "Remove from Mini-Basket\tCtrl - Delete"
inline constexpr int kAddToBasketKey = 32842;       // Ctrl+B
inline constexpr int kBatchResize = 32844;          // Ctrl+Alt+R
inline constexpr int kRenameKey = 32847;            // F2
inline constexpr int kImport = 32848;               // Ctrl+G
inline constexpr int kEditWith = 33016;             // "&Edit With\tCtrl - E"
inline constexpr int kRemoveFromAlbum = 33017;      // "Remove from &Album\tCtrl - Delete"
inline constexpr int kRemoveFromAllAlbums = 33018;  // "Remove &from All Albums"
inline constexpr int kZoomInThumbnails = 33019;     // "Increase Thumbnail Size"
inline constexpr int kZoomOutThumbnails = 33020;    // "Decrease Thumbnail Size"
inline constexpr int kViewer = 33022;               // "Viewer"
inline constexpr int kTogglePreview = 33023;        // F10
inline constexpr int kBatchEdit = 33025;            // "Batch Edit...    " (drop-down)
inline constexpr int kCopy = 57634;                 // "&Copy", Ctrl+C, Ctrl+Insert
inline constexpr int kCut = 57635;                  // Ctrl+X, Shift+Delete (no handler)
inline constexpr int kPaste = 57637;                // "&Paste", Ctrl+V, Shift+Insert
inline constexpr int kAbout = 57664;                // "&About"
inline constexpr int kHelp = 57670;                 // "&Interactive Help...", toolbar Help

// ---- The viewer and its edit tools ----
inline constexpr int kViewerSave = 33000;          // Ctrl+S
inline constexpr int kViewerZoomIn = 33002;        // + or = or keypad +
inline constexpr int kViewerZoomOut = 33003;       // - or keypad -
inline constexpr int kViewerZoomToFit = 33004;     // Ctrl+F
inline constexpr int kViewerFullsize = 33005;      // Ctrl+1
inline constexpr int kViewerRotateLeft = 33006;    // Ctrl+L
inline constexpr int kViewerRotateRight = 33007;   // Ctrl+R
inline constexpr int kViewerAdjustImage = 33008;   // Ctrl+J
inline constexpr int kViewerCrop = 33009;          // Ctrl+Q
inline constexpr int kViewerRemoveRedeye = 33010;  // Ctrl+D
inline constexpr int kViewerAdjustTint = 33011;    // Ctrl+O
inline constexpr int kViewerNegative = 33013;      // Ctrl+N
inline constexpr int kViewerBlackAndWhite = 33015; // Ctrl+W
inline constexpr int kViewerReturnToBrowser = 33021;
inline constexpr int kViewerSlideshow = 33024;
inline constexpr int kViewerUndo = 57643;        // Ctrl+Z
inline constexpr int kViewerRedo = 57644;        // Ctrl+Y
inline constexpr int kViewerScrollLeft = 32790;  // Alt+Left
inline constexpr int kViewerScrollRight = 32791; // Alt+Right
inline constexpr int kViewerScrollUp = 32792;    // Alt+Up
inline constexpr int kViewerScrollDown = 32799;  // Alt+Down

// Whether an id belongs to the viewer's own ranges (33000-33015, 33021,
// 33024, 57643, 57644, 32790-32799; 32796 inside it is the browser's Activate).
constexpr bool IsViewerCommand(int id) {
    if (id == kActivate) {
        return false;
    }
    return (id >= 33000 && id <= 33015) || id == kViewerReturnToBrowser || id == kViewerSlideshow ||
           id == kViewerUndo || id == kViewerRedo || (id >= 32790 && id <= 32799);
}

} // namespace cmd
