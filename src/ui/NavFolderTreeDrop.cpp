// The folder tree's in-place rename and the files dropped onto a folder.

#include "ui/NavFolderTree.h"

#include "files/objects/FileObjectRegistry.h"
#include "files/operations/FileOperations.h"
#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"
#include "ui/Strings.h"
#include "widgets/FileDropData.h"

#include <QDragEnterEvent>
#include <QMimeData>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace ui {
namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link whose target is missing still exists and can be moved
    // as a link.
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectoryPath(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a directory counts. An empty path is false without calling
    // stat.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ParentOf(const std::string& path) {
    // Examples: "/a/b" gives "/a", and "/a" gives "/".
    return std::filesystem::path(path).parent_path().string();
}

// `inner` is `outer` itself or lies below it.
bool IsSelfOrBelow(const std::string& inner, const std::string& outer) {
    // The '/' check keeps prefixes at whole names: "/home/a/x" lies below "/home/a", but
    // "/home/ab" does not.
    return inner == outer ||
           (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
            inner[outer.size()] == '/');
}

} // namespace

// ---- Rename in place ----

bool CNavFolderTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Editing starts only for a folder that may be renamed.
    const FolderNode* node = m_items->Node(index);
    // Returning false keeps Qt from opening an editor, whether editing was started by F2, a click
    // or edit().
    if (node == nullptr || !CanRenameFolder(node->entry)) {
        return false;
    }
    return CNavTreeView::edit(index, trigger, event);
}

bool CNavFolderTree::RenameFolder(const QModelIndex& index, const QString& text) {
    ORVANTA_ASSERT_UI_THREAD();
    FolderNode* node = m_items->Node(index);
    if (node == nullptr || !CanRenameFolder(node->entry)) {
        return false;
    }
    const std::string name = text.toStdString();
    // An empty name, or the same name, is not an error and shows no message.
    if (name.empty() || name == node->entry.name) {
        return false; // nothing typed, or nothing changed
    }
    if (name.find('/') != std::string::npos) {
        platform::ShowMessageBox(kFolderNameHasSlash, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        return false;
    }
    const std::string oldPath = node->entry.path;
    const std::string parent = ParentOf(oldPath);
    // The registry object is looked up under the parent folder's id, and the rename goes through
    // it.
    const CFileObjectPtr object =
        m_registry.GetFileObject(oldPath, m_registry.FolderIdForPath(parent));
    // A result of 0 means the rename failed. The tree is left unchanged and a warning is shown.
    if (RenameFile(m_registry, object, name) == 0) {
        platform::ShowMessageBox(kFolderNotRenamed, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        return false;
    }
    // The new name shows through the parent's new listing.
    m_context = 0;
    RefreshChildren(node->parent);
    if (m_owner.folderRenamed) {
        // The new path is built from the parent. For example, "/home/old" renamed to "new" gives
        // "/home/new", and a folder directly under "/" gives "/new" rather than "//new".
        m_owner.folderRenamed(oldPath, parent == "/" ? "/" + name : parent + "/" + name);
    }
    return true;
}

// ---- Files dropped onto a folder ----

FolderNode* CNavFolderTree::DropTargetAt(const QPoint& point) const {
    FolderNode* node = m_items->Node(indexAt(point));
    // Only a row whose item is an existing directory takes a drop; rows for Computer or vanished
    // folders do not.
    return node != nullptr && IsDirectoryPath(node->entry.path) ? node : nullptr;
}

Qt::DropAction CNavFolderTree::DropActionFor(const QDropEvent* event) const {
    const Qt::DropAction wanted =
        (event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    if (event->possibleActions() & wanted) {
        return wanted;
    }
    // The source allows only the other one.
    const Qt::DropAction other = wanted == Qt::CopyAction ? Qt::MoveAction : Qt::CopyAction;
    return (event->possibleActions() & other) ? other : Qt::IgnoreAction;
}

void CNavFolderTree::dragEnterEvent(QDragEnterEvent* event) {
    if (!widgets::HasAnyFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    // Any drag that carries files is accepted here; each dragMoveEvent then decides per row
    // whether it may land.
    event->accept(); // the moves that follow decide where it may land
}

void CNavFolderTree::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint point = event->position().toPoint();
    DragHoverAt(point);
    FolderNode* target = DropTargetAt(point);
    const Qt::DropAction action = DropActionFor(event);
    if (target == nullptr || action == Qt::IgnoreAction) {
        // Off a folder, or with no allowed action, the highlight is cleared and the drop is
        // refused at this point.
        SetDropTarget({});
        event->ignore();
        return;
    }
    SetDropTarget(m_items->IndexOf(target));
    event->setDropAction(action);
    event->accept();
}

void CNavFolderTree::dragLeaveEvent(QDragLeaveEvent* event) {
    SetDropTarget({});
    EndDragHover();
    event->accept();
}

void CNavFolderTree::dropEvent(QDropEvent* event) {
    ORVANTA_ASSERT_UI_THREAD();
    SetDropTarget({});
    EndDragHover();
    // The target and action are worked out again at the drop point rather than taken from the last
    // move.
    FolderNode* target = DropTargetAt(event->position().toPoint());
    const Qt::DropAction action = DropActionFor(event);
    const std::vector<std::string> paths = widgets::DroppedFiles(event->mimeData(), true);
    if (target == nullptr || action == Qt::IgnoreAction || paths.empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
    DropFiles(target, paths, action == Qt::CopyAction);
}

int CNavFolderTree::DropFiles(FolderNode* target, const std::vector<std::string>& paths,
                              bool copy) {
    ORVANTA_ASSERT_UI_THREAD();
    if (target == nullptr || !IsDirectoryPath(target->entry.path)) {
        return 0;
    }
    const std::string folder = target->entry.path;
    // The destination keeps a trailing slash: "/home/a" gives "/home/a/", and "/" stays "/".
    const std::string destination = folder == "/" ? folder : folder + "/";
    // The key is kept because the moves may change the tree; the target is found again through it
    // afterwards.
    const std::uint64_t targetKey = target->key;
    std::set<std::string> sources;
    int done = 0;
    for (const std::string& path : paths) {
        const std::string source = TidyFolderPath(path);
        // A folder never goes into itself or below itself; a missing file
        // is skipped rather than recorded.
        if (source.empty() || !Exists(source) || IsSelfOrBelow(folder, source)) {
            continue;
        }
        const CFileObjectPtr object =
            m_registry.GetFileObject(source, m_registry.FolderIdForPath(ParentOf(source)));
        const int result = copy ? CopyFileTo(m_registry, object, destination)
                                : MoveFileTo(m_registry, object, destination);
        // A non-zero result counts the item as moved or copied and records its parent folder.
        if (result != 0) {
            ++done;
            sources.insert(ParentOf(source));
        }
    }
    // The tree shows moved folders in their new place.
    if (FolderNode* again = m_items->FindKey(targetKey)) {
        RefreshChildren(again);
    }
    // After a move, the folders the items left are listed again so they disappear from there. A
    // copy leaves its sources in place.
    if (!copy) {
        for (const std::string& source : sources) {
            RefreshPath(source);
        }
    }
    // The file list is listed again only when something went and it shows the target folder.
    if (done > 0 && m_owner.shownFolder && m_owner.refreshListing &&
        TidyFolderPath(m_owner.shownFolder()) == folder) {
        m_owner.refreshListing();
    }
    return done;
}

} // namespace ui
