// The main frame's navigation pane: the album tree, the folder tree and the
// mini-basket, what they ask of the frame, and the commands the frame hands
// back to them.

#include "ui/MainFrame.h"

#include "catalogue/Catalog.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "ui/AlbumNavTree.h"
#include "ui/MiniBasket.h"
#include "ui/NavFolderTree.h"
#include "ui/NavPane.h"
#include "ui/SimpleSplitter.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/FileListCtrl.h"

#include <QKeyEvent>

namespace ui {
namespace {

// `path` is `folder` or lies below it; the rest below it ("" or "/a/b").
bool PathBelow(const std::string& path, const std::string& folder, std::string* rest) {
    // Compares exactly and by case. Example: folder "/a/b" with path "/a/b/c/d" gives rest "/c/d";
    // path "/a/bc" fails because the character after the prefix is 'c', not '/'.
    if (path == folder) {
        rest->clear();
        return true;
    }
    if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
        path[folder.size()] == '/') {
        *rest = path.substr(folder.size());
        return true;
    }
    return false;
}

} // namespace

// Makes the two trees and the basket and wires their owner callbacks back into the frame.
// m_splitter and m_fileList must already exist. The callbacks that read m_basket run only after it
// is set. The folder tree is populated last, once everything it may call back into exists.
void CMainFrame::CreateNavPane() {
    m_folderTree = new CNavFolderTree(m_registry, this);
    m_folderTree->SetOwner(CNavFolderTree::Owner{
        [this](const FolderEntry& entry) { OnFolderChosen(entry); },
        [this](int id) { OnCommand(id); },
        [this] {
            // The shown folder's text, but only for a real folder; the drive list and other
            // locations give "".
            const BrowseLocation* location = m_browse->CurrentLocation();
            return location != nullptr && location->kind == BrowseLocation::kFolder &&
                           !m_showingDriveList
                       ? location->text
                       : std::string();
        },
        [this] { OnCommand(cmd::kRefresh); },
        [this](const std::string& from, const std::string& to) { OnFolderRenamed(from, to); },
    });
    m_albumTree = new CAlbumNavTree(m_registry, m_settings, this);
    m_albumTree->SetOwner(CAlbumNavTree::Owner{
        [this](const AlbumInfo& album) { BrowseAlbum(album); },
        [this](int id) { OnCommand(id); },
        [this](std::int32_t albumId) {
            // New members show at once in the album's own listing.
            const BrowseLocation* location = m_browse->CurrentLocation();
            // Only the listing of the album that changed is refreshed.
            if (location != nullptr && location->kind == BrowseLocation::kAlbum &&
                location->albumId == albumId) {
                Refresh();
            }
        },
        {},
    });
    m_basket = new CMiniBasket(m_registry, m_thumbnails.get(), this);
    m_basket->SetOwner(CMiniBasket::Owner{
        [this] {
            const BrowseLocation* location = m_browse->CurrentLocation();
            return location != nullptr && location->kind == BrowseLocation::kBasket;
        },
        [this](bool addToHistory) { BrowseBasket(addToHistory); },
        [this](int id) { OnCommand(id); },
    });
    // The lambda reads m_basket each time it is called, so the source always gives the basket's
    // current content.
    SetBasketSource([this] { return m_basket->Content(); });
    m_navPane = new CNavPane(m_splitter);
    m_navPane->SetSections(m_albumTree, m_folderTree, m_basket);
    // Only the albums and basket headers have menus; any other section's button does nothing.
    m_navPane->Splitter()->SetOnHeaderButton([this](int section) {
        if (section == NavSections::kAlbums) {
            m_albumTree->ShowAlbumMenu();
        } else if (section == NavSections::kBasket) {
            m_basket->ShowBasketMenu();
        }
    });
    SetDriveListReload([this] { m_folderTree->ReloadDrives(); });
    m_fileList->installEventFilter(this); // Ctrl+Delete: OnListRemoveKey
    m_folderTree->Populate();
}

// Computer browses the drive list by name; a Desktop entry without a path uses the desktop name.
// Each choice adds a history entry.
void CMainFrame::OnFolderChosen(const FolderEntry& entry) {
    ORVANTA_ASSERT_UI_THREAD();
    switch (entry.kind) {
    case FolderKind::Computer:
        BrowseToFolder(m_browse->DriveListName(), true);
        return;
    case FolderKind::Desktop:
        BrowseToFolder(entry.path.empty() ? m_browse->DesktopName() : entry.path, true);
        return;
    default:
        BrowseToFolder(entry.path, true);
        return;
    }
}

// Example: if the tidied shown path is "/p/old/sub" and the tidied old path is "/p/old", rest is
// "/sub" and the frame browses newPath + "/sub". A renamed folder outside the shown one changes
// nothing.
void CMainFrame::OnFolderRenamed(const std::string& oldPath, const std::string& newPath) {
    const BrowseLocation* location = m_browse->CurrentLocation();
    if (location == nullptr || location->kind != BrowseLocation::kFolder || m_showingDriveList) {
        return;
    }
    // The shown folder (or one above it) has a new name: show it under that.
    std::string rest;
    if (PathBelow(TidyFolderPath(location->text), TidyFolderPath(oldPath), &rest)) {
        BrowseToFolder(newPath + rest, true);
    }
}

// Only the tree matching the location kind keeps a selection; a search, the basket or any other
// kind clears both.
void CMainFrame::ShowLocationInTrees(const BrowseLocation& location) {
    switch (location.kind) {
    case BrowseLocation::kFolder:
        m_albumTree->ClearAlbumSelection();
        if (m_showingDriveList) {
            m_folderTree->SelectKind(FolderKind::Computer);
        } else if (location.text == m_browse->DesktopName()) {
            m_folderTree->SelectKind(FolderKind::Desktop);
        } else {
            m_folderTree->SelectPath(location.text);
        }
        return;
    case BrowseLocation::kAlbum:
        m_folderTree->ClearFolderSelection();
        m_albumTree->SelectAlbumQuietly(location.albumId);
        return;
    default:
        m_folderTree->ClearFolderSelection();
        m_albumTree->ClearAlbumSelection();
        return;
    }
}

// Album tree, folder tree, then basket; the first that handles the id wins. Basket and album
// removals then work on the file list's selection. A false result lets OnCommand hand the id to
// the list.
bool CMainFrame::OnNavPaneCommand(int id) {
    if (m_albumTree->HandlesCommand(id)) {
        m_albumTree->OnCommand(id);
        return true;
    }
    if (m_folderTree->HandlesCommand(id)) {
        m_folderTree->OnCommand(id);
        return true;
    }
    if (m_basket->HandlesCommand(id)) {
        m_basket->OnCommand(id);
        return true;
    }
    switch (id) {
    case cmd::kAddToBasket:
    case cmd::kAddToBasketKey:
        AddToBasket(m_fileList->Selection());
        return true;
    case cmd::kRemoveFromBasket:
        RemoveFromBasket(m_fileList->Selection());
        return true;
    case cmd::kRemoveFromAlbum:
        RemoveSelectionFromAlbum();
        return true;
    case cmd::kRemoveFromAllAlbums:
        RemoveSelectionFromAllAlbums();
        return true;
    default:
        return false;
    }
}

namespace {

// True only for a Yes answer; any other answer counts as no.
bool AskYes(const char* question) {
    return platform::ShowMessageBox(question, platform::MessageBoxButtons::YesNo,
                                    platform::MessageBoxIcon::Question) ==
           platform::MessageBoxAnswer::Yes;
}

} // namespace

// Needs an album listing with an id of 0 or more. The question comes after the empty check, so
// nothing is asked when nothing is selected. The listing is refreshed once after all removals.
void CMainFrame::RemoveSelectionFromAlbum() {
    ORVANTA_ASSERT_UI_THREAD();
    const BrowseLocation* location = m_browse->CurrentLocation();
    if (location == nullptr || location->kind != BrowseLocation::kAlbum || location->albumId < 0) {
        return;
    }
    const std::int32_t albumId = location->albumId;
    const CFileObjectRefTable selection = m_fileList->Selection();
    if (selection.IsEmpty() || !AskYes(kRemoveFromAlbumQuestion)) {
        return;
    }
    CCatalog& catalog = m_registry.Catalog();
    for (const CFileObjectPtr& item : selection) {
        catalog.RemoveFromAlbum(item.get(), albumId);
    }
    Refresh();
}

void CMainFrame::RemoveSelectionFromAllAlbums() {
    ORVANTA_ASSERT_UI_THREAD();
    const CFileObjectRefTable selection = m_fileList->Selection();
    if (selection.IsEmpty() || !AskYes(kRemoveFromAllAlbumsQuestion)) {
        return;
    }
    CCatalog& catalog = m_registry.Catalog();
    for (const CFileObjectPtr& item : selection) {
        catalog.RemoveFromAllAlbums(item.get());
    }
    Refresh();
}

bool CMainFrame::OnListRemoveKey(const QKeyEvent& key) {
    ORVANTA_ASSERT_UI_THREAD();
    // The keypad flag is ignored, so Delete on the keypad counts too. Only Ctrl or Ctrl+Shift
    // pass; any other modifier leaves the key to the list.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() != Qt::Key_Delete || !(mods & Qt::ControlModifier) ||
        (mods & ~(Qt::ControlModifier | Qt::ShiftModifier))) {
        return false;
    }
    if (m_mode != FrameMode::Browser) {
        return false;
    }
    if (mods & Qt::ShiftModifier) {
        // Ctrl+Shift+Delete applies in any browser location; OnCommand still checks that the
        // command is enabled.
        OnCommand(cmd::kRemoveFromAllAlbums);
        return true;
    }
    // In an album or the basket; in a folder or a search the key does nothing.
    const BrowseLocation* location = m_browse->CurrentLocation();
    const int kind = location != nullptr ? location->kind : -1;
    if (kind == BrowseLocation::kAlbum) {
        // RemoveSelectionFromAlbum asks its own question; the basket asks here, and only when
        // removal is enabled.
        OnCommand(cmd::kRemoveFromAlbum);
    } else if (kind == BrowseLocation::kBasket && IsCommandEnabled(cmd::kRemoveFromBasket) &&
               AskYes(kRemoveFromBasketQuestion)) {
        OnCommand(cmd::kRemoveFromBasket);
    }
    // In browser mode the key counts as handled even where it does nothing.
    return true;
}

void CMainFrame::AddToBasket(const CFileObjectTable& table) {
    ORVANTA_ASSERT_UI_THREAD();
    // Forwarded to the basket widget, which applies the change.
    m_basket->AddToBasket(table);
}

void CMainFrame::RemoveFromBasket(const CFileObjectTable& table) {
    ORVANTA_ASSERT_UI_THREAD();
    m_basket->RemoveFromBasket(table);
}

} // namespace ui
