// The main frame's navigation: every entry point stops the folder watcher,
// marks the listing busy, empties the file list and starts one listing job
// on the browse manager; back, forward and refresh re-browse the history.

#include "ui/MainFrame.h"

#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/TextCase.h"
#include "platform/ThreadChecks.h"
#include "ui/AlbumNavTree.h"
#include "ui/BarEdit.h"
#include "ui/NavFolderTree.h"
#include "ui/Strings.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include <algorithm>

namespace ui {
using platform::EqualsIgnoringCase;

void CMainFrame::BeginNavigation() {
    m_watcher.Stop();
    m_keptView.reset();
    m_keepShownView = false;
    m_showingDriveList = false;
    m_listingBusy = true;
    m_fileListModel->SetLoading(true);
    m_fileListModel->ShowTable(CFileObjectRefTable());
    m_fileList->OnTableShown();
}

void CMainFrame::WatchFolder(const std::string& folder) {
    m_watcher.Watch(folder, m_handle);
}

bool CMainFrame::BrowseToFolder(const std::string& path, bool addToHistory) {
    ORVANTA_ASSERT_UI_THREAD();
    // The drive list and the desktop are named, not typed as paths.
    const bool driveList = EqualsIgnoringCase(path, m_browse->DriveListName());
    const bool desktop = EqualsIgnoringCase(path, m_browse->DesktopName());
    std::string folder = path;
    if (!driveList && !desktop) {
        if (folder.empty() || !platform::IsDirectory(folder)) {
            platform::ShowMessageBox(kPathNotValid);
            return false;
        }
        if (folder.back() != '/') {
            folder.push_back('/');
        }
    }
    BeginNavigation();
    m_showingDriveList = driveList;
    m_addressBar->SetLocationText(folder);
    // The listing starts here; the folder tree opens down to the folder's
    // item and selects it without starting a second one.
    if (m_browse->BrowseFolder(folder, addToHistory) == 0) {
        // Refused (the thumbnail cache): the manager lists the current
        // location again, which shows in the bar and is watched again.
        if (m_browse->CurrentLocation() != nullptr) {
            AfterHistoryStep(m_browse->CurrentLocation()->text);
        }
        return false;
    }
    if (!driveList) {
        WatchFolder(desktop ? m_browse->DesktopPath() : folder);
    }
    m_albumTree->ClearAlbumSelection();
    if (driveList) {
        m_folderTree->SelectKind(FolderKind::Computer); // the drive list has no history entry
    } else if (desktop) {
        m_folderTree->SelectKind(FolderKind::Desktop);
    } else {
        m_folderTree->SelectPath(folder);
    }
    return true;
}

void CMainFrame::BrowseAlbum(const AlbumInfo& album) {
    ORVANTA_ASSERT_UI_THREAD();
    BeginNavigation();
    m_browse->BrowseAlbum(album);
    m_addressBar->SetLocationText(album.name);
    m_folderTree->ClearFolderSelection();
    m_albumTree->SelectAlbumQuietly(album.id);
}

void CMainFrame::BrowseBasket(bool addToHistory) {
    ORVANTA_ASSERT_UI_THREAD();
    BeginNavigation();
    m_browse->ShowBasket(m_basketSource ? m_basketSource() : CFileObjectTable(), addToHistory);
    m_addressBar->SetLocationText(kMiniBasketText);
    m_folderTree->ClearFolderSelection();
    m_albumTree->ClearAlbumSelection();
}

void CMainFrame::SetBasketSource(std::function<CFileObjectTable()> source) {
    ORVANTA_ASSERT_UI_THREAD();
    m_basketSource = source;
    m_browse->SetBasketSource(std::move(source));
}

void CMainFrame::StartQuickSearch(const std::string& text, bool addToHistory) {
    ORVANTA_ASSERT_UI_THREAD();
    // The preview's pending load is stopped here once the preview exists.
    BeginNavigation();
    m_browse->Search(text, addToHistory);
    m_addressBar->SetLocationText(kSearchPrefix + text);
    m_folderTree->ClearFolderSelection();
    m_albumTree->ClearAlbumSelection();
}

void CMainFrame::BrowseToPidl(const std::string& path, const std::string& displayName) {
    ORVANTA_ASSERT_UI_THREAD();
    (void)displayName; // the address bar shows the folder, so Enter browses it again
    const std::string folder = platform::IsDirectory(path) ? path : platform::HomeDirectory();
    BrowseToFolder(folder, true);
}

void CMainFrame::ShowLocation(const BrowseLocation& location) {
    switch (location.kind) {
    case BrowseLocation::kSearch:
        m_addressBar->SetLocationText(kSearchPrefix + location.text);
        return;
    case BrowseLocation::kBasket:
        m_addressBar->SetLocationText(kMiniBasketText);
        return;
    default:
        m_addressBar->SetLocationText(location.text);
        return;
    }
}

void CMainFrame::AfterHistoryStep(const std::string& text) {
    const BrowseLocation* location = m_browse->CurrentLocation();
    if (text.empty() || location == nullptr) {
        return;
    }
    ShowLocation(*location);
    ShowLocationInTrees(*location);
    if (location->kind == BrowseLocation::kFolder &&
        !EqualsIgnoringCase(location->text, m_browse->DriveListName())) {
        WatchFolder(EqualsIgnoringCase(location->text, m_browse->DesktopName())
                        ? m_browse->DesktopPath()
                        : location->text);
    }
}

void CMainFrame::GoBack() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_browse->HistorySize() == 0) {
        return;
    }
    BeginNavigation();
    AfterHistoryStep(m_browse->Back());
}

void CMainFrame::GoForward() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_browse->HistorySize() == 0) {
        return;
    }
    BeginNavigation();
    AfterHistoryStep(m_browse->Forward());
}

void CMainFrame::Refresh() {
    ORVANTA_ASSERT_UI_THREAD();
    ListAgain(false);
}

void CMainFrame::ListAgain(bool keepShown) {
    if (m_browse->CurrentLocation() == nullptr && !m_showingDriveList) {
        return;
    }
    if (keepShown) {
        // What the grid shows is kept when the listing is ready, so a click
        // or key meanwhile counts; unless the grid was already emptied for
        // a listing under way, whose kept view stays.
        m_keepShownView = !m_keptView;
    } else {
        if (!m_keptView) {
            m_keptView = m_fileList->KeepView();
        }
        m_keepShownView = false;
    }
    m_listingBusy = true;
    if (!keepShown) {
        m_fileListModel->SetLoading(true);
        m_fileListModel->ShowTable(CFileObjectRefTable());
        m_fileList->OnTableShown();
    }
    // The drive list is listed without a history entry of its own, so the
    // current location would be the one before it.
    if (m_showingDriveList) {
        m_browse->BrowseDriveList();
        return;
    }
    m_browse->Refresh();
    // Folders made or removed in the shown folder show in the tree too.
    const BrowseLocation* location = m_browse->CurrentLocation();
    if (location != nullptr && location->kind == BrowseLocation::kFolder) {
        m_folderTree->RefreshPath(location->text);
        ShowLocationInTrees(*location);
    }
}

void CMainFrame::OpenFromList(const std::string& path) {
    platform::ShellOpen(path);
}

FileListLocation CMainFrame::ListLocation() const {
    FileListLocation where;
    const BrowseLocation* location = m_browse->CurrentLocation();
    if (m_showingDriveList) {
        where.kind = BrowseLocation::kFolder; // the drive list: no folder to drop into
        return where;
    }
    if (location == nullptr) {
        return where;
    }
    where.kind = location->kind;
    where.albumId = location->albumId;
    if (location->kind == BrowseLocation::kFolder) {
        where.folder = EqualsIgnoringCase(location->text, m_browse->DesktopName())
                           ? m_browse->DesktopPath()
                           : location->text;
    }
    return where;
}

void CMainFrame::OnMountsChanged(const platform::MountChanges& changes) {
    ORVANTA_ASSERT_UI_THREAD();
    if (changes.Empty()) {
        return;
    }
    // The drive items and the drive list follow every volume, fixed ones
    // too (a disk mounted by hand shows under Computer). The acquire wizard
    // opens here for the arrival of a removable drive (when "ShowAquire" is
    // set) once it exists.
    if (m_reloadDrives) {
        m_reloadDrives();
    }
    if (m_showingDriveList) {
        Refresh();
    }
}

} // namespace ui
