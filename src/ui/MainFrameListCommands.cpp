// The main frame's commands on the file list's selection: the list's
// context menu (130), delete, rename, copy and paste, removing from albums
// and the basket, and opening the containing folder.

#include "ui/MainFrame.h"

#include "batch/ui/BatchTools.h"
#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include <QMenu>

namespace ui {
namespace {

// The first popup of menu 130, in menu order (0: separator).
const std::vector<int>& ListMenu() {
    static const std::vector<int> ids = {
        cmd::kEditWith,
        0,
        cmd::kPrint,
        0,
        cmd::kCopy,
        cmd::kPaste,
        0,
        cmd::kRemoveFromAlbum,
        cmd::kRemoveFromAllAlbums,
        0,
        cmd::kAddToBasket,
        cmd::kRemoveFromBasket,
        0,
        cmd::kOpenContainingFolder,
        cmd::kRename,
        cmd::kDelete,
        0,
        cmd::kProperties,
    };
    return ids;
}

std::string ParentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

bool CMainFrame::IsListCommand(int id) const {
    switch (id) {
    case cmd::kDelete:
    case cmd::kRename:
    case cmd::kRenameKey:
    case cmd::kCopy:
    case cmd::kPaste:
    case cmd::kRemoveFromAlbum:
    case cmd::kRemoveFromAllAlbums:
    case cmd::kOpenContainingFolder:
    case cmd::kProperties: // shown, and always disabled
        return true;
    case cmd::kAddToBasket:
    case cmd::kAddToBasketKey:
        return static_cast<bool>(m_fileListModel->GetOwner().addToBasket);
    case cmd::kRemoveFromBasket:
        return static_cast<bool>(m_fileListModel->GetOwner().removeFromBasket);
    default:
        return false;
    }
}

void CMainFrame::OnListCommand(int id) {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_mode != FrameMode::Browser || !IsListCommand(id)) {
        return;
    }
    CFileListModel& list = *m_fileListModel;
    switch (id) {
    case cmd::kDelete:
        if (list.Selection().IsEmpty()) {
            platform::ShowMessageBox(kSelectFirstText);
            return;
        }
        list.AskDeleteSelected();
        return;
    case cmd::kRename:
    case cmd::kRenameKey:
        OnRenameCommand();
        return;
    case cmd::kCopy:
        list.CopySelected();
        UpdateCommandStates();
        return;
    case cmd::kPaste:
        OnPasteCommand();
        return;
    case cmd::kRemoveFromAlbum:
        list.AskRemoveSelectedFromAlbum();
        return;
    case cmd::kRemoveFromAllAlbums:
        list.AskRemoveSelectedFromAllAlbums();
        return;
    case cmd::kAddToBasket:
    case cmd::kAddToBasketKey:
        list.AddSelectedToBasket();
        return;
    case cmd::kRemoveFromBasket:
        list.RemoveSelectedFromBasket();
        return;
    case cmd::kOpenContainingFolder:
        OnOpenContainingFolder();
        return;
    default:
        return;
    }
}

void CMainFrame::OnRenameCommand() {
    const CFileObjectRefTable selection = m_fileListModel->Selection();
    if (selection.IsEmpty()) {
        platform::ShowMessageBox(kSelectFirstText);
        return;
    }
    if (selection.GetCount() > 1) {
        batchui::RunBatchRename(this, selection, m_registry);
        return;
    }
    // The one selected item, renamed where it is shown.
    const int row = m_fileListModel->RowOfPath(selection.GetAt(0)->GetFullPath());
    if (row >= 0 && m_fileList->Cursor().Current() != row) {
        m_fileList->SelectRows({row});
    }
    m_fileListModel->BeginRename();
}

void CMainFrame::OnPasteCommand() {
    // The pasted files would each wake the watcher: it sleeps meanwhile,
    // and the list is refreshed once afterwards.
    m_watcher.Stop();
    m_fileListModel->Paste();
    const FileListLocation location = ListLocation();
    if (location.kind == BrowseLocation::kFolder && !location.folder.empty()) {
        WatchFolder(location.folder);
    }
}

void CMainFrame::OnOpenContainingFolder() {
    const CFileObjectRefTable selection = m_fileListModel->Selection();
    if (selection.IsEmpty()) {
        return;
    }
    BrowseToFolder(ParentFolder(selection.GetAt(0)->GetFullPath()), true);
}

void CMainFrame::ShowListMenu(const QPoint& global) {
    ORVANTA_ASSERT_UI_THREAD();
    // The selection may have changed with the click that opened the menu.
    OnSelectionChanged();
    UpdateCommandStates();
    QMenu* menu = BuildMenu(ListMenu());
    menu->setObjectName(QStringLiteral("FileListMenu"));
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(global);
}

} // namespace ui
