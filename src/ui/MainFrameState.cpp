// The main frame's start-up restore and its saving on close: the window
// rectangle, the navigation pane's width and the last location, in the
// settings store ("Layout" section and the key root).

#include "ui/MainFrame.h"

#include "imaging/PictureExtensions.h"
#include "platform/ThreadChecks.h"

#include "platform/Paths.h"
#include "platform/Settings.h"
#include "ui/HelpDlg.h"
#include "ui/NavPane.h"
#include "ui/SimpleSplitter.h"
#include "ui/Strings.h"
#include "viewer/Preview.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include <filesystem>

namespace ui {
namespace {

constexpr char kLayout[] = "Layout";
constexpr char kDefaultAlbumSearch[] = "select DISTINCT assetid from image";

// The area all screens cover, for judging stored rectangles.
QRect AvailableDesktop() {
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens()) {
        all = all.united(screen->availableGeometry());
    }
    return all;
}

} // namespace

void CMainFrame::RestoreState(const std::vector<std::string>& commandLine) {
    ORVANTA_ASSERT_UI_THREAD();
    // The first-run dialog ("HasRun") is shown here once it exists.
    RestoreGeometry();
    // The help shows with the frame while its switch is on.
    m_showHelpAtStart = m_settings.GetInt("", "ShowHelp", 1) != 0;
    if (m_showHelpAtStart) {
        m_settings.WriteInt("", "ShowHelp", 1);
    }
    if (!OpenCommandLine(commandLine)) {
        RestoreLastLocation();
    }
    m_navPane->RestoreSections(m_settings);
    // A picture named on the command line opens in the viewer, its folder
    // listed behind it (the strip fills when the listing arrives).
    if (!m_fileToSelect.empty() && imaging::IsPictureExtension(m_fileToSelect)) {
        OpenInViewer(m_registry.GetFileObject(
            m_fileToSelect,
            m_registry.FolderIdForPath(std::filesystem::path(m_fileToSelect).parent_path())));
    }
    m_startMaximized = m_settings.GetInt(kLayout, "Maximized", 0) != 0;
}

void CMainFrame::RestorePreview() {
    const QRect stored(m_settings.GetInt("", "PreviewX", 0), m_settings.GetInt("", "PreviewY", 0),
                       m_settings.GetInt("", "PreviewWidth", viewer::CPreview::kDefaultSize),
                       m_settings.GetInt("", "PreviewHeight", viewer::CPreview::kDefaultSize));
    QRect virtualScreen;
    for (const QScreen* screen : QGuiApplication::screens()) {
        virtualScreen = virtualScreen.united(screen->geometry());
    }
    m_preview->setGeometry(viewer::CPreview::PlacementOnScreen(stored, virtualScreen));
    m_previewShown = m_settings.GetInt("", "PreviewShow", 0) != 0;
    m_previewMaximized = m_settings.GetInt("", "PreviewMax", 0) != 0;
}

void CMainFrame::RestoreGeometry() {
    QRect stored(m_settings.GetInt(kLayout, "MainFrameLeft", 20),
                 m_settings.GetInt(kLayout, "MainFrameTop", 20),
                 m_settings.GetInt(kLayout, "MainFrameWidth", 600),
                 m_settings.GetInt(kLayout, "MainFrameHeight", 600));
    // Absurd sizes become sensible ones, and a rectangle that no screen
    // shows comes back onto the first screen, so the window is never lost.
    const QRect desktop = AvailableDesktop();
    if (!desktop.isEmpty()) {
        stored.setWidth(
            std::clamp(stored.width(), kMinFrameWidth, std::max(kMinFrameWidth, desktop.width())));
        stored.setHeight(std::clamp(stored.height(), kMinFrameHeight,
                                    std::max(kMinFrameHeight, desktop.height())));
        const QRect visible = stored.intersected(desktop);
        if (visible.width() < 100 || visible.height() < 50) {
            const QRect first = QGuiApplication::primaryScreen()->availableGeometry();
            stored.moveTopLeft(first.topLeft() + QPoint(20, 20));
        }
    }
    setGeometry(stored);
    const int navWidth =
        std::clamp(m_settings.GetInt(kLayout, "NavPaneWidth", 100), 0, stored.width());
    m_splitter->SetPaneSizes({navWidth, stored.width() - navWidth});
}

bool CMainFrame::OpenCommandLine(const std::vector<std::string>& commandLine) {
    // Each argument alone, then all of them as one path (a name with
    // spaces that was not quoted).
    std::vector<std::string> candidates = commandLine;
    if (commandLine.size() > 1) {
        std::string joined;
        for (const std::string& part : commandLine) {
            joined += (joined.empty() ? "" : " ") + part;
        }
        candidates.push_back(joined);
    }
    for (std::string candidate : candidates) {
        std::erase(candidate, '"');
        if (candidate.empty()) {
            continue;
        }
        const std::filesystem::path path = std::filesystem::path(candidate).lexically_normal();
        if (platform::IsDirectory(path.string())) {
            return BrowseToFolder(path.string(), true);
        }
        const std::string folder = path.parent_path().string();
        if (platform::PathExists(path.string()) && !folder.empty() &&
            platform::IsDirectory(folder)) {
            // The picture opens in the viewer once there is one; until then
            // its folder is listed with the picture selected.
            m_fileToSelect = (std::filesystem::path(folder) / path.filename()).string();
            return BrowseToFolder(folder, true);
        }
    }
    return false;
}

void CMainFrame::RestoreLastLocation() {
    const std::string location = m_settings.GetString("", "LastNavLocation", "");
    const int type = m_settings.GetInt("", "LastNavType", 0);
    if (location.empty()) {
        BrowseToPidl(platform::PicturesDirectory(), kMyPictures);
        return;
    }
    switch (type) {
    case BrowseLocation::kFolder:
        // A folder that went away since: the pictures folder instead, without a message.
        if (!platform::IsDirectory(location) && location != m_browse->DriveListName() &&
            location != m_browse->DesktopName()) {
            BrowseToPidl(platform::PicturesDirectory(), kMyPictures);
            return;
        }
        BrowseToFolder(location, true);
        return;
    case BrowseLocation::kBasket:
        BrowseBasket(true);
        return;
    case BrowseLocation::kSearch:
        StartQuickSearch(location, true);
        return;
    default: {
        AlbumInfo album;
        album.id = m_settings.GetInt("", "LastNavID", 0);
        album.name = location;
        album.search = m_settings.GetString("", "LastNavAlbumSearch", kDefaultAlbumSearch);
        album.system = m_settings.GetInt("", "LastNavAlbumSystem", 0);
        album.automatic = m_settings.GetInt("", "LastNavAlbumAuto", 0);
        BrowseAlbum(album);
        return;
    }
    }
}

void CMainFrame::ShowAtStart() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_startMaximized) {
        showMaximized();
    } else {
        show();
    }
    if (m_previewShown && m_mode == FrameMode::Browser) {
        m_previewMaximized ? m_preview->showMaximized() : m_preview->show();
    }
    if (m_showHelpAtStart) {
        ShowHelpWindow();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveState();
    // The help window closes with the frame, so the program ends with it.
    m_help->close();
    event->accept();
}

void CMainFrame::SaveState() {
    ORVANTA_ASSERT_UI_THREAD();
    const bool previewMaximized =
        m_preview->isVisible() ? m_preview->isMaximized() : m_previewMaximized;
    if (!previewMaximized) {
        const QRect preview = m_preview->geometry();
        m_settings.WriteInt("", "PreviewX", preview.x());
        m_settings.WriteInt("", "PreviewY", preview.y());
        m_settings.WriteInt("", "PreviewWidth", preview.width());
        m_settings.WriteInt("", "PreviewHeight", preview.height());
    }
    m_settings.WriteInt("", "PreviewMax", previewMaximized ? 1 : 0);
    m_settings.WriteInt("", "PreviewShow", m_previewShown ? 1 : 0);
    const QRect window = geometry();
    if (window.isEmpty()) {
        return;
    }
    m_navPane->SaveSections(m_settings);
    const Qt::WindowStates state = windowState();
    const bool maximized = m_fullScreen ? m_wasMaximized : (state & Qt::WindowMaximized) != 0;
    if (!(state & Qt::WindowMinimized)) {
        // The size to come back to, not the maximised or full-screen one.
        const QRect normal = m_fullScreen ? m_normalGeometry
                             : maximized  ? normalGeometry()
                                          : window;
        const QRect rect = normal.isEmpty() ? window : normal;
        m_settings.WriteInt(kLayout, "MainFrameLeft", rect.x());
        m_settings.WriteInt(kLayout, "MainFrameTop", rect.y());
        m_settings.WriteInt(kLayout, "MainFrameWidth", rect.width());
        m_settings.WriteInt(kLayout, "MainFrameHeight", rect.height());
    }
    m_settings.WriteInt(kLayout, "Maximized", maximized ? 1 : 0);
    m_settings.WriteInt(
        kLayout, "NavPaneWidth",
        SplitterShares::StoredSizeFor(m_splitter->PaneSpans().front().size, m_splitter->width(),
                                      CSimpleSplitter::kMinimumPane, CSimpleSplitter::kBar));

    const BrowseLocation* location = m_browse->CurrentLocation();
    if (location == nullptr) {
        return;
    }
    m_settings.WriteString("", "LastNavLocation", location->text);
    m_settings.WriteInt("", "LastNavType", location->kind);
    m_settings.WriteInt("", "LastNavID",
                        location->kind == BrowseLocation::kAlbum ? location->albumId : 0);
    if (location->kind != BrowseLocation::kAlbum) {
        return;
    }
    if (location->album.id < 0) {
        // An album without its record cannot be listed again.
        m_settings.WriteString("", "LastNavLocation", "");
        m_settings.WriteInt("", "LastNavType", 0);
        m_settings.WriteInt("", "LastNavID", 0);
        return;
    }
    m_settings.WriteString("", "LastNavAlbumSearch", location->album.search);
    m_settings.WriteInt("", "LastNavAlbumSystem", location->album.system);
    m_settings.WriteInt("", "LastNavAlbumAuto", location->album.automatic);
}

} // namespace ui
