#pragma once

// CMainFrame: the program's one top-level window. A borderless window that
// paints its own title band (buttons with hover pictures, dragging,
// resizing by its edges), lays out its panes, starts every navigation on
// the browse manager, answers the workers' messages (1124 listing ready,
// 1125 item ready, 1925 folder changed), watches the shown folder, follows
// drives being attached and removed, routes commands, and restores and
// saves its layout and last location. It owns the long-lived objects: the
// file-object registry, the file list, the browse manager and the
// thumbnail manager. User-interface thread only.
//
// The navigation pane (pane 0 of the splitter) holds the album tree, the
// folder tree and the mini-basket. Panes that later parts of the program
// add plug in where their members are: the info bar, the viewer with its
// toolbar and film strip, the preview window; each has its rectangle in
// ui::FrameLayout already. The interactive help window (CHelpDlg) is made
// with the frame (MainFrameHelp.cpp).

#include "catalogue/AlbumInfo.h"
#include "files/browse/BrowseManager.h"
#include "files/browse/FolderWatcher.h"
#include "files/objects/FileObjectRegistry.h"
#include "platform/MessageLoop.h"
#include "platform/Volumes.h"
#include "ui/CommandRules.h"
#include "ui/FolderListing.h"
#include "ui/FrameLayout.h"
#include "widgets/FileListKeptView.h"
#include "widgets/FileListModel.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFileListCtrl;
class CThumbnailManager;
class CToolBarEx;
class CommandTarget;
class QAction;
class QMenu;
class QSocketNotifier;

namespace online {
class CProtocol_v1;
}

namespace viewer {
class CPreview;
class CViewerNav;
class CViewerToolBar;
class CViewerWnd;
} // namespace viewer

namespace platform {
class SettingsStore;
}

namespace ui {

class CHelpDlg;
class CAlbumNavTree;
class CInfoBar;
class CMainToolBar;
class CMiniBasket;
class CNavBarCtrl;
class CNavFolderTree;
class CNavPane;
class CQuickSearchCtrl;
class CSimpleSplitter;

class CMainFrame : public QWidget {
public:
    // `resourceDir` holds FileTypes/ and images/; `thumbnailDir` is the cache.
    CMainFrame(platform::SettingsStore& settings, const std::string& resourceDir,
               const std::string& thumbnailDir);
    ~CMainFrame() override;

    // ---- Start-up ----
    // The stored layout, then the command line's file or folder, else the
    // last location (or the pictures folder).
    void RestoreState(const std::vector<std::string>& commandLine);
    // Shows the frame, maximised when it was closed so.
    void ShowAtStart();

    // ---- Navigation entry points ----
    // False (after "The path entered is not valid.") when it is no folder.
    bool BrowseToFolder(const std::string& path, bool addToHistory);
    void BrowseAlbum(const AlbumInfo& album);
    void BrowseBasket(bool addToHistory);
    void StartQuickSearch(const std::string& text, bool addToHistory);
    // A shell location: its folder when it has one, else the home folder.
    void BrowseToPidl(const std::string& path, const std::string& displayName);
    void GoBack();
    void GoForward();
    void Refresh();

    // ---- The viewer ----
    // Shows the picture in the viewer, the browser's panes hidden.
    void OpenInViewer(const CFileObjectPtr& file);
    // Back to the browser with `file` selected (the viewer's last step).
    void ReturnToBrowser(const CFileObjectPtr& file);
    // The preview window shown or hidden (33023).
    void TogglePreview();

    // ---- Selection (once per idle pass) ----
    bool TakeSelectionChanged();
    void OnSelectionChanged();

    // ---- Commands ----
    void OnCommand(int id);
    // A handler and its target exist (buttons of other commands are hidden).
    bool IsCommandAvailable(int id) const;
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    CommandState CurrentCommandState() const;
    // Enables and checks actions and toolbar buttons (idle time, menus).
    void UpdateCommandStates();
    QAction* Action(int id) const;
    // The About box of the application object (57664; 32825 calls it too).
    void SetAboutHandler(std::function<void()> onAbout) { m_onAbout = std::move(onAbout); }
    // The viewer gets commands first in viewer mode.
    void SetViewerCommandTarget(CommandTarget* target) { m_viewerTarget = target; }

    // ---- Full screen (the viewer's F key) ----
    void ToggleFullScreen();
    bool IsFullScreenMode() const { return m_fullScreen; }

    // ---- Help: the interactive help window ----
    // Shows it at the frame's right edge (the Help command, and start-up
    // while "ShowHelp" is set).
    void ShowHelpWindow();
    CHelpDlg* HelpWindow() const { return m_help; }

    // ---- Tips: the help window's links point at a pane ----
    void ShowTip(const std::string& name);
    QRect TipTarget() const { return m_tipTarget; }
    bool IsTipOutlineShown() const { return m_tipPhase; }

    // ---- Drives attached and removed ----
    void OnMountsChanged(const platform::MountChanges& changes);
    // The drive list's owner (the folder tree) reloads its drive items here.
    void SetDriveListReload(std::function<void()> reload) { m_reloadDrives = std::move(reload); }
    // Where the mini-basket's content comes from (the basket sets it).
    void SetBasketSource(std::function<CFileObjectTable()> source);
    // The file list's selection into and out of the mini-basket.
    void AddToBasket(const CFileObjectTable& table);
    void RemoveFromBasket(const CFileObjectTable& table);

    // ---- What panes and tests read ----
    platform::WindowHandle Handle() const { return m_handle; }
    CFileObjectRegistry& Registry() { return m_registry; }
    CBrowseManager& BrowseManager() { return *m_browse; }
    CThumbnailManager& ThumbnailManager() { return *m_thumbnails; }
    CFileListCtrl* FileList() const { return m_fileList; }
    CFileListModel& FileListModel() { return *m_fileListModel; }
    CNavBarCtrl* AddressBar() const { return m_addressBar; }
    CQuickSearchCtrl* SearchBox() const { return m_searchBox; }
    CSimpleSplitter* Splitter() const { return m_splitter; }
    CNavPane* NavPane() const { return m_navPane; }
    CAlbumNavTree* AlbumTree() const { return m_albumTree; }
    CNavFolderTree* FolderTree() const { return m_folderTree; }
    CMiniBasket* MiniBasket() const { return m_basket; }
    CInfoBar* InfoBar() const { return m_infoBar; }
    CMainToolBar* MainToolBar() const { return m_mainToolBar; }
    CMainToolBar* ThumbSizeToolBar() const { return m_thumbToolBar; }
    viewer::CViewerWnd* Viewer() const { return m_viewer; }
    viewer::CViewerNav* FilmStrip() const { return m_filmStrip; }
    viewer::CViewerToolBar* ViewerToolBar() const { return m_viewerToolBar; }
    viewer::CPreview* Preview() const { return m_preview; }
    bool IsPreviewShown() const { return m_previewShown; }
    // What Print prints: the viewer's picture in viewer mode, else the
    // selection's pictures (folders and other files left out).
    std::vector<std::string> PrintPaths() const;
    const FrameLayout& Layout() const { return m_layout; }
    FrameMode Mode() const { return m_mode; }
    bool IsListingBusy() const { return m_listingBusy; }
    BandHit HoveredButton() const { return m_hovered; }
    const std::string& WatchedFolder() const { return m_watcher.WatchedPath(); }
    int SelectionCount() const { return m_selectionCount; }
    // Paints the frame's own parts (band, buttons, background) into `painter`.
    void PaintFrame(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- creation (MainFrame.cpp) ----
    void CreatePanes();
    void CreateViewerPanes();
    // The navigation pane with its trees and the basket (MainFrameNavPane.cpp).
    void CreateNavPane();
    void OnFolderChosen(const FolderEntry& entry);
    void OnFolderRenamed(const std::string& oldPath, const std::string& newPath);
    // The trees follow the location shown (after Back, Forward, a restore).
    void ShowLocationInTrees(const BrowseLocation& location);
    bool OnNavPaneCommand(int id);
    // The selection out of the shown album, or out of every album.
    void RemoveSelectionFromAlbum();
    void RemoveSelectionFromAllAlbums();
    // Ctrl+Delete and Ctrl+Shift+Delete in the file list.
    bool OnListRemoveKey(const QKeyEvent& key);
    std::intptr_t OnMessage(const platform::Message& message);
    void OnListingReady();
    void OnItemReady(int index);

    // ---- the band (MainFrameBand.cpp) ----
    void LoadBandImages();
    BandButtonSizes ButtonSizes() const;
    void Relayout();
    void UpdateHover(const QPoint& point);
    void OnBandRelease(BandHit hit);
    bool HandleWindowEdges(QEvent* event);
    void ResizeFromEdge(const QPoint& global);
    void TipTick();
    void EndTip();
    QRect TipRectFor(const std::string& name) const;

    // ---- navigation (MainFrameNavigation.cpp) ----
    void BeginNavigation();
    // Lists the current place again, keeping the grid's selection and
    // scroll position; a change in the watched folder keeps the grid shown
    // until the new listing is ready instead of showing the loading text.
    void ListAgain(bool keepShown);
    void WatchFolder(const std::string& folder);
    void ShowLocation(const BrowseLocation& location);
    void AfterHistoryStep(const std::string& text);
    void OpenFromList(const std::string& path);
    FileListLocation ListLocation() const;
    std::vector<CFileObjectPtr> ShownListing() const;
    CFileObjectPtr FirstSelectedImage() const;
    void SelectInList(const CFileObjectPtr& file);

    // ---- state (MainFrameState.cpp) ----
    void RestoreGeometry();
    bool OpenCommandLine(const std::vector<std::string>& commandLine);
    void RestoreLastLocation();
    void RestorePreview();
    void SaveState();

    // ---- commands (MainFrameCommands.cpp) ----
    void CreateActions();
    void OnDropDown(int id, const QRect& button);
    QMenu* BuildMenu(const std::vector<int>& ids);
    void OnPrint();
    void OnOrderPrints();
    void OnSync();
    void OnThemeColors();
    void OnAbout();
    void OnActivate();
    void OnViewerCommand();
    void OnBatchTool(int id);
    // ---- the file list's commands (MainFrameListCommands.cpp) ----
    bool IsListCommand(int id) const;
    void OnListCommand(int id);
    void ShowListMenu(const QPoint& global);
    void OnRenameCommand();
    void OnPasteCommand();
    void OnOpenContainingFolder();

    // ---- help (MainFrameHelp.cpp) ----
    void CreateHelpWindow();
    void OpenWebPage(const char* address);

    platform::SettingsStore& m_settings;
    std::string m_resourceDir;

    // The long-lived objects, in construction order (destroyed in reverse).
    CFileObjectRegistry m_registry;
    std::unique_ptr<CFileListModel> m_fileListModel;
    platform::WindowHandle m_handle = 0;
    std::unique_ptr<CBrowseManager> m_browse;
    std::unique_ptr<CThumbnailManager> m_thumbnails;
    CFolderWatcher m_watcher;
    std::unique_ptr<platform::MountWatch> m_mounts;
    // The online service connection the sync wizard uses; its thread lives
    // as long as the frame and goes first when the frame is destroyed.
    std::unique_ptr<online::CProtocol_v1> m_protocol;

    // Child windows (owned by Qt as children; deleted in order by the destructor).
    CFileListCtrl* m_fileList = nullptr;
    CNavBarCtrl* m_addressBar = nullptr;
    CQuickSearchCtrl* m_searchBox = nullptr;
    CMainToolBar* m_mainToolBar = nullptr;
    CMainToolBar* m_thumbToolBar = nullptr;
    CSimpleSplitter* m_splitter = nullptr;
    CInfoBar* m_infoBar = nullptr;
    CNavPane* m_navPane = nullptr; // pane 0 of the splitter
    CNavFolderTree* m_folderTree = nullptr;
    CAlbumNavTree* m_albumTree = nullptr;
    CMiniBasket* m_basket = nullptr;
    QSocketNotifier* m_mountNotifier = nullptr;
    QWidget* m_tipOverlay = nullptr;
    viewer::CViewerWnd* m_viewer = nullptr;
    viewer::CViewerNav* m_filmStrip = nullptr;
    viewer::CViewerToolBar* m_viewerToolBar = nullptr;
    viewer::CPreview* m_preview = nullptr; // a tool window of the frame
    CHelpDlg* m_help = nullptr; // hidden until shown
    CommandTarget* m_viewerTarget = nullptr;
    std::function<void()> m_reloadDrives;
    std::function<CFileObjectTable()> m_basketSource;
    std::function<void()> m_onAbout;

    std::map<int, QAction*> m_actions;
    std::map<std::string, QPixmap> m_bandImages;
    FrameLayout m_layout;
    FrameMode m_mode = FrameMode::Browser;
    bool m_hasSelection = false;
    int m_selectionCount = 0;
    bool m_listingBusy = false;
    // The computer's drive list is shown (it has no history entry).
    bool m_showingDriveList = false;
    bool m_fullScreen = false;
    QRect m_normalGeometry;
    bool m_wasMaximized = false;
    bool m_startMaximized = false;
    bool m_showHelpAtStart = false;
    // A file named on the command line: selected when its folder is listed.
    std::string m_fileToSelect;
    // What the grid showed before the same place is listed again, or (the
    // flag) what it still shows then.
    std::optional<widgets::FileListKeptView> m_keptView;
    bool m_keepShownView = false;
    // "PreviewShow", "PreviewMax": the preview window is shown (in browser
    // mode), and maximised.
    bool m_previewShown = false;
    bool m_previewMaximized = false;

    BandHit m_hovered = BandHit::Client;
    QBasicTimer m_hoverTimer; // timer 3: repeats the hit test while a button is hovered
    bool m_movingByHand = false;
    QPoint m_moveOffset;
    unsigned m_resizeEdges = 0;
    QRect m_resizeStart;
    QPoint m_resizeFrom;
    bool m_edgeCursor = false;

    QRect m_tipTarget;
    bool m_tipPhase = false; // the outline shows
    QBasicTimer m_tipBlink;  // timer 1, 300 ms
    QBasicTimer m_tipEnd;    // timer 2, 4000 ms
};

} // namespace ui
