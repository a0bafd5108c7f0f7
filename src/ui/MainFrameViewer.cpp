// The main frame's viewer mode: the viewer, its toolbar and film strip,
// opening a picture and coming back to the browser, and the preview window
// that follows the list's selection in browser mode.

#include "ui/MainFrame.h"

#include "files/thumbnails/CachePaths.h"
#include "platform/ThreadChecks.h"
#include "viewer/EditTools.h"
#include "viewer/Preview.h"
#include "viewer/SavedFile.h"
#include "viewer/ViewerNav.h"
#include "viewer/ViewerToolBar.h"
#include "viewer/ViewerWnd.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"
#include "widgets/Strings.h"

namespace ui {

void CMainFrame::CreateViewerPanes() {
    m_viewerToolBar = new viewer::CViewerToolBar(this);
    m_viewerToolBar->SetOnCommand([this](int id) { OnCommand(id); });
    m_viewerToolBar->SetOnDropDown([this](int id, const QRect& button) { OnDropDown(id, button); });
    m_viewerToolBar->hide();
    m_viewer = new viewer::CViewerWnd(this);
    m_viewer->hide();
    m_filmStrip = new viewer::CViewerNav(this);
    m_filmStrip->hide();
    m_viewer->SetStrip(m_filmStrip);
    m_filmStrip->SetViewer(m_viewer);
    m_viewer->SetHost(viewer::ViewerHost{
        [this] { return ShownListing(); },
        [this](const std::string& title) {
            setWindowTitle(QString::fromStdString(title));
            update();
        },
        [this](const CFileObjectPtr& file) { ReturnToBrowser(file); },
        [this] { ToggleFullScreen(); },
        [this] { return m_fullScreen; },
    });
    auto* tools = new viewer::CViewerEditTools(*m_viewer, m_viewerToolBar, this);
    tools->SetHost(viewer::EditToolsHost{
        {},
        [this](const CFileObjectPtr& file) {
            // The catalogue row, the thumbnail and the panes that show them.
            viewer::FollowSavedFile(*file, m_registry.Catalog(), files::GetThumbnailDir());
            m_fileList->update();
            m_filmStrip->update();
        },
        {},
    });
    m_viewer->SetEditTools(tools);
    SetViewerCommandTarget(m_viewer);
    m_preview = new viewer::CPreview(this);
    m_preview->SetOnClose([this] { OnCommand(cmd::kTogglePreview); });
    RestorePreview();
}

std::vector<CFileObjectPtr> CMainFrame::ShownListing() const {
    const CFileObjectRefTable& shown = m_fileListModel->ShownTable();
    return std::vector<CFileObjectPtr>(shown.begin(), shown.end());
}

CFileObjectPtr CMainFrame::FirstSelectedImage() const {
    for (int row : m_fileList->Cursor().SelectedRows()) {
        const CFileObjectPtr entry = m_fileListModel->EntryAt(row);
        if (entry && entry->CountsAsPicture()) {
            return entry;
        }
    }
    return {};
}

void CMainFrame::SelectInList(const CFileObjectPtr& file) {
    if (!file) {
        return;
    }
    const int row = m_fileListModel->RowOfPath(file->GetFullPath());
    if (row >= 0) {
        m_fileList->SelectRows({row});
        return;
    }
    // Not listed yet (the listing is being made again): selected when it arrives.
    m_fileToSelect = file->GetFullPath();
}

void CMainFrame::OpenInViewer(const CFileObjectPtr& file) {
    ORVANTA_ASSERT_UI_THREAD();
    if (!file || m_viewer == nullptr) {
        return;
    }
    // The viewer takes the file while still hidden, so its load starts at
    // once; the browser's panes then give way to it.
    m_viewer->Open(file, true);
    m_preview->hide();
    m_preview->SetFile({});
    m_mode = FrameMode::Viewer;
    Relayout();
    m_viewer->setFocus(Qt::OtherFocusReason);
    UpdateCommandStates();
}

void CMainFrame::ReturnToBrowser(const CFileObjectPtr& file) {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_fullScreen) {
        ToggleFullScreen();
    }
    setWindowTitle(QString::fromUtf8(widgets::kAppTitle));
    m_mode = FrameMode::Browser;
    Relayout();
    const BrowseLocation* location = m_browse->CurrentLocation();
    if (location == nullptr || location->kind != BrowseLocation::kFolder) {
        Refresh(); // albums and searches may have changed while the viewer was up
    }
    m_fileList->setFocus(Qt::OtherFocusReason);
    SelectInList(file);
    if (m_previewShown) {
        m_previewMaximized ? m_preview->showMaximized() : m_preview->show();
        m_preview->SetFile(FirstSelectedImage());
    }
    UpdateCommandStates();
}

void CMainFrame::TogglePreview() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_previewShown) {
        m_previewShown = false;
        if (m_preview->isVisible()) {
            m_previewMaximized = m_preview->isMaximized();
        }
        m_preview->hide();
        m_preview->SetFile({});
    } else {
        m_previewShown = true;
        // The preview belongs to the browser: in viewer mode it comes back with it.
        if (m_mode == FrameMode::Browser) {
            m_previewMaximized ? m_preview->showMaximized() : m_preview->show();
            m_preview->SetFile(FirstSelectedImage());
        }
    }
    UpdateCommandStates();
}

} // namespace ui
