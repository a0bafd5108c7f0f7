#pragma once

// CNavFolderTree: the "Folders" section of the navigation pane
// ("ShellTreeCtrl", id 8989). A tree of folders rooted at the desktop:
// Home, Pictures and Computer (the mounted volumes) below it, then the
// desktop's own folders. A folder's children are listed on a worker when
// it is first opened, while an hourglass turns in its icon's place and a
// green bar fills beside it; closing a folder forgets its children, so
// opening it again shows folders made or removed meanwhile. Selecting a
// folder lists it in the main window; files dropped onto a folder are
// moved there (copied with Ctrl); a new folder is made with menu 150; a
// folder is renamed in place (its catalogue rows follow). User-interface
// thread; the listings run on the enumerator's workers.

#include "ui/FolderItemModel.h"
#include "ui/NavTreeView.h"

#include "platform/MessageLoop.h"
#include "platform/Messages.h"

#include <QBasicTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CFileObjectRegistry;

namespace ui {

class CNavFolderTree : public CNavTreeView {
public:
    static constexpr int kHourglassPeriodMs = 125;
    static constexpr int kHourglassFrames = 10;
    static constexpr int kProgressWidth = 56;
    static constexpr int kProgressHeight = 16;
    static constexpr int kProgressFill = 50; // the widest fill
    // A listing finished (wParam: the node's key; payload: the job).
    static constexpr unsigned kMsgFolderListed = platform::kWmUser + 0x300;

    struct Owner {
        // The main window lists the folder (or the drive list, or the desktop).
        std::function<void(const FolderEntry&)> browse;
        // The menu's command goes through the main window (New Folder).
        std::function<void(int)> command;
        // The folder the file list shows ("" when it shows none).
        std::function<std::string()> shownFolder;
        // Command 32771: the file list lists its location again.
        std::function<void()> refreshListing;
        // A folder was renamed (the file list may show it or a folder below it).
        std::function<void(const std::string&, const std::string&)> folderRenamed;
    };

    CNavFolderTree(CFileObjectRegistry& registry, QWidget* parent);
    ~CNavFolderTree() override;

    void SetOwner(Owner owner) { m_owner = std::move(owner); }
    // Where Computer's volumes come from (the mount table unless a test says).
    void SetVolumeSource(std::function<std::vector<platform::Volume>()> source);

    // Fills the tree from the desktop, which opens at once.
    void Populate();
    // A drive was attached or removed: Computer's volumes again, and
    // folders that lay on a volume now gone are listed again.
    void ReloadDrives();
    // Opens the tree down to a folder and selects it without listing it
    // (the main window lists it already). False when no item of the tree
    // holds the path; the items still to be listed are opened as they arrive.
    bool SelectPath(const std::string& path);
    void ClearFolderSelection();
    // Selects the first item of a kind (Computer, the desktop) without listing it.
    void SelectKind(FolderKind kind);
    // Lists a folder's children again (they stay until the new list arrives).
    void RefreshChildren(FolderNode* node);
    // The shown folder's item, when it is listed: its children again.
    void RefreshPath(const std::string& path);

    // ---- Commands ----
    bool HandlesCommand(int id) const;
    void OnCommand(int id);
    // "New Folder" (32818) in the context item's folder.
    void NewFolder();
    QMenu* BuildFolderMenu();
    FolderNode* ContextNode() const;
    void SetContextNode(FolderNode* node);

    // ---- Renaming and drops ----
    // Starts editing a label (only a folder that may be renamed takes it).
    using CNavTreeView::edit;
    bool RenameFolder(const QModelIndex& index, const QString& name);
    // Moves (or copies) the files into the node's folder; how many went.
    int DropFiles(FolderNode* target, const std::vector<std::string>& paths, bool copy);

    // ---- What tests and the pane read ----
    FolderItemModel& Items() { return *m_items; }
    bool IsListing(const QModelIndex& index) const;
    // Some item's children are being listed.
    bool IsBusy() const;
    int HourglassFrame() const { return m_frame; }
    int RunningListings() { return m_enumerator->RunningCount(); }
    platform::WindowHandle Handle() const { return m_handle; }
    // The progress bar's rectangle beside a row being listed.
    QRect ProgressRect(const QModelIndex& index) const;
    // How wide the fill is for `count` children found of `total` (0 while unknown).
    static int ProgressFillWidth(int count, int total);

protected:
    void PaintRowExtras(QPainter& painter, const QRect& row,
                        const QModelIndex& index) const override;
    bool IsDimmed(const QModelIndex& index) const override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Reveal {
        std::uint64_t at = 0; // the node reached so far
        std::vector<std::string> names;
        std::size_t next = 0;
    };

    std::intptr_t OnMessage(const platform::Message& message);
    void OnExpanded(const QModelIndex& index);
    void OnCollapsed(const QModelIndex& index);
    void OnSelectionChanged();
    void StartListing(FolderNode* node);
    void OnListed(const std::shared_ptr<FolderEnumerator::Job>& job);
    void ApplyChildren(FolderNode* node, const std::vector<FolderEntry>& entries);
    void ContinueReveal();
    void SelectQuietly(FolderNode* node);
    void UpdateAnimation();
    std::vector<FolderEntry> DesktopChildren(const std::vector<FolderEntry>& own) const;
    // The folder a drop may land in at `point`, and with which effect.
    FolderNode* DropTargetAt(const QPoint& point) const;
    Qt::DropAction DropActionFor(const QDropEvent* event) const;

    CFileObjectRegistry& m_registry;
    std::unique_ptr<FolderItemModel> m_items;
    Owner m_owner;
    std::function<std::vector<platform::Volume>()> m_volumes;
    std::vector<std::string> m_mounts; // the volumes' paths when last read
    platform::WindowHandle m_handle = 0;
    std::unique_ptr<FolderEnumerator> m_enumerator;

    std::uint64_t m_context = 0; // the context item's key, 0 for none
    bool m_suppress = false;     // selection changes are not navigations
    std::optional<Reveal> m_reveal;
    QBasicTimer m_hourglass;
    int m_frame = 0;
};

} // namespace ui
