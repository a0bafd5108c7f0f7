#pragma once

// Control ids, window names and resource ids of the program's windows. A
// window's id goes into a named constant here; its name (the window text)
// becomes the widget's objectName and accessible name, so tests and
// accessibility tools find every pane by it.

namespace ctl {

// ---- Panes of the main frame ----
inline constexpr int kMainFrame = 128; // frame resource, menu and accelerator table
inline constexpr int kSplitter = 789;  // CSimpleSplitter
inline constexpr int kInfoBar = 1223;
inline constexpr int kNavPane = 1224;
inline constexpr int kMiniBasket = 1225;
inline constexpr int kViewer = 1230;
inline constexpr int kAddressBar = 1234; // CNavBarCtrl
inline constexpr int kSearchBox = 1235;  // CQuickSearchCtrl
inline constexpr int kNavSplitter = 1266;
inline constexpr int kMainToolBar = 1456;
inline constexpr int kViewerToolBar = 1457;
inline constexpr int kAlbumTree = 9000;

inline constexpr char kMainFrameName[] = "MainFrame";
inline constexpr char kInfoBarName[] = "infoBar";
inline constexpr char kNavPaneName[] = "NavPane";
inline constexpr char kViewerName[] = "ViewerWnd";
inline constexpr char kMiniBasketName[] = "MiniBasket";
inline constexpr char kAlbumTreeName[] = "Album Tree Control";
inline constexpr char kAddressBarName[] = "AddressBar";
inline constexpr char kSearchBoxName[] = "QuickSearch";
inline constexpr char kSplitterName[] = "Splitter";
inline constexpr char kFileListName[] = "FileList";
inline constexpr char kMainToolBarName[] = "MainToolBar";
inline constexpr char kThumbSizeToolBarName[] = "ThumbnailSizeToolBar";
inline constexpr char kViewerToolBarName[] = "ViewerToolBar";

// ---- Toolbar strips (image resources) ----
inline constexpr int kMainToolBarStrip = 137;        // 7 images
inline constexpr int kThumbSizeToolBarStrip = 32998; // 2 images
inline constexpr int kViewerToolBarStrip = 32999;    // one image per viewer button

// ---- Menus ----
inline constexpr int kFileListMenu = 130;
inline constexpr int kAlbumMenu = 132;
inline constexpr int kMiniBasketMenu = 134;
inline constexpr int kHelpMenu = 147;
inline constexpr int kManageMenu = 149;
inline constexpr int kFolderTreeMenu = 150;
inline constexpr int kBatchMenu = 333;

// ---- Dialog templates and their controls ----
inline constexpr int kAboutDialog = 100;
inline constexpr int kAboutVersion = 1066;     // static "Version: ..."
inline constexpr int kColorDialog = 327;       // CGlobalColors
inline constexpr int kColorPickerFirst = 1034; // eleven pickers, 1034..1044 in slot order
inline constexpr int kColorBlack = 1069;
inline constexpr int kColorGrey = 1070;
inline constexpr int kColorCustom = 1071;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;

// ---- The help window (template 152) ----
inline constexpr int kHelpDialog = 152; // CHelpDlg
inline constexpr int kHelpShowOnStartup = 1055;
inline constexpr int kHelpSearch = 1057;
inline constexpr int kHelpBrowser = 1058;
inline constexpr int kHelpHome = 1061;

// ---- The album dialog CNewAlbumDlg (template 133) ----
inline constexpr int kAlbumDialog = 133;
inline constexpr int kAlbumName = 101;        // edit, at most 32 characters
inline constexpr int kAlbumDescription = 104; // multi-line edit, at most 255 characters
inline constexpr int kAlbumPublished = 1054;  // check box "Publish this album"
inline constexpr int kAlbumPrivacy = 1034;    // drop-down list of the five privacy levels

// ---- The navigation pane's trees ----
inline constexpr int kFolderTree = 8989;
inline constexpr char kFolderTreeName[] = "ShellTreeCtrl";
inline constexpr char kNavSplitterName[] = "NavSplitter";

// ---- Program images standing for the resource ids of the navigation pane ----
inline constexpr char kAlbumImages[3][24] = {"album_unpublished.png", // icon 154
                                             "album_published.png",   // icon 155
                                             "album_changes.png"};    // icon 156
inline constexpr char kTipCloseImage[] = "tip_close.png";             // icon 153
inline constexpr char kHeaderButtonImage[] = "navpane_button.png";    // icon 158
inline constexpr char kHeaderGripImage[] = "navpane_grip.png";        // icon 159, 34 x 4
inline constexpr char kHourglassImage[] = "hourglass.png";            // cursor 139, 10 frames

// ---- The sync wizard (dialog 148); Close is kCancel ----
inline constexpr int kSyncDialog = 148;
inline constexpr int kSyncStateText = 1046;
inline constexpr int kSyncEmailLabel = 1049;
inline constexpr int kSyncPasswordLabel = 1050;
inline constexpr int kSyncEmail = 1044;
inline constexpr int kSyncPassword = 1045;
inline constexpr int kSyncLogin = 6;
inline constexpr int kSyncCreateAccount = 5;
inline constexpr int kSyncToServer = 1005;
inline constexpr int kSyncProgress = 1011;
inline constexpr int kSyncCancel = 1015;
inline constexpr int kSyncMessage = 1013;
inline constexpr int kSyncFileName = 1014;
inline constexpr int kSyncAccountLink = 1053;
inline constexpr int kSyncRemember = 1047;

// ---- Batch rename (template 331) and batch resize (template 332) ----
inline constexpr int kBatchRenameDialog = 331; // CBatchRename
inline constexpr int kBatchResizeDialog = 332; // CResizeDlg
inline constexpr int kRenameAllFiles = 1080;
inline constexpr int kRenameAllFilesAndFolders = 1082;
inline constexpr int kRenameImagesOnly = 1084;
inline constexpr int kRenamePrefix = 1085;
inline constexpr int kRenameDigits = 1086;
inline constexpr int kRenameSuffix = 1087;
inline constexpr int kResizeSize = 1094;
inline constexpr int kResizeAppend = 1095;

} // namespace ctl
