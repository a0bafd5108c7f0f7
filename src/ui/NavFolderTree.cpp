// The folder tree: listing children on the workers with the hourglass and
// the progress bar, selection and the way down to a path, drives coming
// and going, and the New Folder command.

#include "ui/NavFolderTree.h"

#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "ui/PaneMenu.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <sys/stat.h>

namespace ui {
namespace {

const QColor kProgressColour(15, 200, 96);

bool IsDirectoryPath(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsWithinPath(const std::string& inner, const std::string& outer) {
    if (outer.empty()) {
        return false;
    }
    if (outer == "/") {
        return true;
    }
    return inner == outer ||
           (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
            inner[outer.size()] == '/');
}

} // namespace

CNavFolderTree::CNavFolderTree(CFileObjectRegistry& registry, QWidget* parent)
    : CNavTreeView(parent), m_registry(registry), m_items(std::make_unique<FolderItemModel>()),
      m_volumes([] { return platform::ListVolumes(); }) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(ctl::kFolderTreeName));
    setAccessibleName(QString::fromUtf8(ctl::kFolderTreeName));
    SetHotTracking(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Set the model before connecting to selectionModel() below, because setting a model gives the
    // view a new selection model; a connection made earlier would watch one that is no longer
    // used.
    setModel(m_items.get());
    // Registering gives this tree a handle that the enumerator posts to. Messages sent to the
    // handle reach OnMessage, which is how finished listings come back to the tree.
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    // This must come after registration because the enumerator is given m_handle. Each finished
    // job is posted back as kMsgFolderListed.
    m_enumerator = std::make_unique<FolderEnumerator>(m_handle, kMsgFolderListed);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) { OnExpanded(i); });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) { OnCollapsed(i); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    // A committed label edit goes to RenameFolder. RenameFolder lists the parent again rather than
    // changing the item in place.
    SetOnLabelEdited(
        [this](const QModelIndex& index, const QString& text) { RenameFolder(index, text); });
}

CNavFolderTree::~CNavFolderTree() {
    // Unregister first, so that no listing message reaches OnMessage while the enumerator and the
    // model are being torn down.
    platform::MessageLoop::Instance().Unregister(m_handle);
    m_enumerator.reset(); // quits the listings and waits for them
    // Detach the model while the view is still whole. m_items is destroyed after this body runs,
    // and the view must not still point at it then.
    setModel(nullptr);
}

void CNavFolderTree::SetVolumeSource(std::function<std::vector<platform::Volume>()> source) {
    m_volumes = std::move(source);
}

std::intptr_t CNavFolderTree::OnMessage(const platform::Message& message) {
    // Only finished-listing messages that carry a job are handled. Every message returns 0.
    if (message.id == kMsgFolderListed && message.payload) {
        OnListed(std::static_pointer_cast<FolderEnumerator::Job>(message.payload));
    }
    return 0;
}

// ---- Listing ----

void CNavFolderTree::Populate() {
    ORVANTA_ASSERT_UI_THREAD();
    // Refilling the tree cancels any walk towards a path and forgets the context item, since their
    // keys belong to the old items.
    m_reveal.reset();
    m_context = 0;
    // Resetting the model changes the selection. The flag keeps OnSelectionChanged from treating
    // that change as the user browsing.
    m_suppress = true;
    m_items->Reset(DesktopEntry(platform::DesktopDirectory()));
    m_suppress = false;
    // Record the volume paths read now. ReloadDrives compares against them to find which volumes
    // went away.
    m_mounts.clear();
    for (const FolderEntry& volume : ComputerItems(m_volumes())) {
        m_mounts.push_back(volume.path);
    }
    // Expanding the desktop goes through OnExpanded, which starts the desktop's listing.
    expand(m_items->IndexOf(m_items->Desktop()));
    UpdateAnimation();
}

std::vector<FolderEntry>
CNavFolderTree::DesktopChildren(const std::vector<FolderEntry>& own) const {
    // The fixed items from DesktopItems come first, then the desktop's own entries in the order
    // given. An empty `own` gives only the fixed items.
    std::vector<FolderEntry> entries =
        DesktopItems(platform::HomeDirectory(), platform::PicturesDirectory());
    for (const FolderEntry& entry : own) {
        entries.push_back(entry);
    }
    return entries;
}

void CNavFolderTree::OnExpanded(const QModelIndex& index) {
    FolderNode* node = m_items->Node(index);
    // Only an unlisted node starts a listing. Opening a node that is already listed or being
    // listed adds nothing.
    if (node != nullptr && node->state == FolderNode::State::Unlisted) {
        StartListing(node);
    }
}

void CNavFolderTree::OnCollapsed(const QModelIndex& index) {
    FolderNode* node = m_items->Node(index);
    if (node == nullptr) {
        return;
    }
    // Closing forgets the children: opening again shows what is there then.
    if (node->job) {
        // The job is marked to quit and dropped from the node, so when its message still arrives,
        // OnListed's node->job != job test discards it.
        node->job->quit = true;
        node->job.reset();
    }
    // An empty list removes every child. ApplyChildren quits the jobs of removed descendants and
    // clears a selection that lay among them.
    ApplyChildren(node, {});
    node->state = FolderNode::State::Unlisted;
    node->error = 0;
    m_items->Changed(node);
    UpdateAnimation();
}

void CNavFolderTree::StartListing(FolderNode* node) {
    switch (node->entry.kind) {
    case FolderKind::Computer:
        // The mount table is read at once; it is short and in memory.
        node->state = FolderNode::State::Listed;
        // Computer's items are applied and marked listed in the same call, with no worker and no
        // hourglass.
        ApplyChildren(node, ComputerItems(m_volumes()));
        m_items->Changed(node);
        return;
    case FolderKind::Desktop:
        // The fixed items are applied at once, so they show and can be searched while the
        // desktop's own folders are listed on a worker. A desktop with no path stops here as
        // listed.
        ApplyChildren(node, DesktopChildren({}));
        if (node->entry.path.empty()) {
            node->state = FolderNode::State::Listed;
            m_items->Changed(node);
            return;
        }
        break;
    default:
        // Any other item without a path is marked listed with no worker started.
        if (node->entry.path.empty()) {
            node->state = FolderNode::State::Listed;
            return;
        }
        break;
    }
    if (node->job) {
        // An older job still running is told to quit. The new job replaces it on the node, so the
        // older job's late result fails OnListed's test.
        node->job->quit = true;
    }
    node->state = FolderNode::State::Listing;
    // The job carries the node's key, not the node itself. The result is matched back through
    // FindKey, which finds nothing if the node has gone.
    node->job = m_enumerator->Start(node->key, node->entry.path);
    m_items->Changed(node);
    UpdateAnimation();
}

void CNavFolderTree::RefreshChildren(FolderNode* node) {
    ORVANTA_ASSERT_UI_THREAD();
    if (node == nullptr) {
        return;
    }
    // A folder that has never been opened, or has been closed, has no children to refresh;
    // OnExpanded lists it when it opens.
    if (node->state == FolderNode::State::Unlisted) {
        return; // listed when it is opened
    }
    // StartListing leaves the current children in place for folders, so they stay shown until
    // OnListed replaces them.
    StartListing(node);
}

void CNavFolderTree::RefreshPath(const std::string& path) {
    FolderNode* node = m_items->FindPath(path);
    // A path with no item, or an item not listed, is left alone.
    if (node != nullptr && node->state != FolderNode::State::Unlisted) {
        RefreshChildren(node);
    }
}

void CNavFolderTree::OnListed(const std::shared_ptr<FolderEnumerator::Job>& job) {
    // Collect is called before the checks, so the enumerator lets go of every finished job,
    // including ones whose result is thrown away.
    m_enumerator->Collect(job);
    FolderNode* node = m_items->FindKey(job->key);
    if (node == nullptr || node->job != job) {
        return; // the item went, or a newer listing replaced this one
    }
    node->job.reset();
    // The desktop's own folders are shown after the fixed items, the same order StartListing
    // applied first.
    const std::vector<FolderEntry> entries = node->entry.kind == FolderKind::Desktop
                                                 ? DesktopChildren(job->result.children)
                                                 : job->result.children;
    ApplyChildren(node, entries);
    node->state = FolderNode::State::Listed;
    // A non-zero error dims the row through IsDimmed. Any children the job did find are still
    // applied.
    node->error = job->result.error;
    m_items->Changed(node);
    UpdateAnimation();
    // A pending SelectPath walk that waited for this listing goes on from here.
    ContinueReveal();
}

void CNavFolderTree::ApplyChildren(FolderNode* node, const std::vector<FolderEntry>& entries) {
    std::vector<std::shared_ptr<FolderEnumerator::Job>> orphaned;
    // The walk climbs from the selected item to the ancestor that is a direct child of `node`. The
    // selection goes only if no new entry matches that child's kind and path. For example, with
    // /home/a/b selected and `node` being /home, the test is whether /home/a is among the new
    // entries. A selection outside `node` never goes.
    const bool selectedGoes = [&] {
        const FolderNode* selected = m_items->Node(selectionModel()->selectedRows().value(0));
        for (const FolderNode* at = selected; at != nullptr; at = at->parent) {
            if (at->parent == node) {
                return std::none_of(entries.begin(), entries.end(), [at](const FolderEntry& e) {
                    return e.kind == at->entry.kind && e.path == at->entry.path;
                });
            }
        }
        return false;
    }();
    // Items going away take their selection with them without a navigation.
    m_suppress = true;
    if (selectedGoes) {
        selectionModel()->clearSelection();
    }
    // SetChildren hands back the jobs of nodes it removed. They are told to quit only after the
    // model has changed, so no removed node keeps a live listing.
    m_items->SetChildren(node, entries, &orphaned);
    m_suppress = false;
    for (const auto& job : orphaned) {
        job->quit = true;
    }
    // A context item that was removed is forgotten, so ContextNode returns null instead of finding
    // nothing later.
    if (m_context != 0 && m_items->FindKey(m_context) == nullptr) {
        m_context = 0;
    }
}

bool CNavFolderTree::IsListing(const QModelIndex& index) const {
    const FolderNode* node = m_items->Node(index);
    return node != nullptr && node->state == FolderNode::State::Listing;
}

bool CNavFolderTree::IsBusy() const {
    // Every node is scanned on each call; one node in the Listing state is enough to count as
    // busy.
    const std::vector<FolderNode*> nodes = m_items->AllNodes();
    return std::any_of(nodes.begin(), nodes.end(), [](const FolderNode* node) {
        return node->state == FolderNode::State::Listing;
    });
}

bool CNavFolderTree::IsDimmed(const QModelIndex& index) const {
    const FolderNode* node = m_items->Node(index);
    // Rows whose last listing reported an error are dimmed.
    return node != nullptr && node->error != 0;
}

// ---- The hourglass and the progress bar ----

void CNavFolderTree::UpdateAnimation() {
    const bool listing = IsBusy();
    // The timer runs only while some item is being listed. When the last listing ends, one repaint
    // puts the icons back where the hourglass frames were.
    if (listing && !m_hourglass.isActive()) {
        m_hourglass.start(kHourglassPeriodMs, this);
    } else if (!listing && m_hourglass.isActive()) {
        m_hourglass.stop();
        viewport()->update();
    }
}

void CNavFolderTree::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_hourglass.timerId()) {
        // Frames step 0 to 9 and wrap, one step every 125 ms. Timers other than the hourglass go
        // to the base class.
        m_frame = (m_frame + 1) % kHourglassFrames;
        viewport()->update();
        return;
    }
    CNavTreeView::timerEvent(event);
}

int CNavFolderTree::ProgressFillWidth(int count, int total) {
    if (total >= 1) {
        // With a known total, the fill is proportional: 30 found of 60 gives 30 × 50 / 60 = 25.
        // The count is clamped, so a negative count gives 0 and one above the total gives the full
        // 50.
        return std::clamp(count, 0, total) * kProgressFill / total;
    }
    // While the total is unknown the fill creeps towards the end without
    // reaching it.
    const int found = std::max(0, count);
    // With no total, 64 found gives 64 × 50 / 128 = 25, and 192 found gives 37. Since found is
    // always less than found + 64, the integer result stays below 50.
    return found * kProgressFill / (found + 64);
}

QRect CNavFolderTree::ProgressRect(const QModelIndex& index) const {
    const QRect label = LabelRect(index);
    // The bar starts 3 px right of the label and is centred on the row, nudged 1 px down. Its size
    // is a fixed 56 × 16.
    return QRect(label.right() + 3, visualRect(index).center().y() - kProgressHeight / 2 + 1,
                 kProgressWidth, kProgressHeight);
}

void CNavFolderTree::PaintRowExtras(QPainter& painter, const QRect&,
                                    const QModelIndex& index) const {
    const FolderNode* node = m_items->Node(index);
    // Only rows being listed get the hourglass and the bar.
    if (node == nullptr || node->state != FolderNode::State::Listing) {
        return;
    }
    // The hourglass turns where the icon was.
    const QRect cell = IconRect(index);
    // The icon cell is painted over with the pane's background first, so the hourglass frame does
    // not show on top of the folder icon.
    painter.fillRect(cell, ThemeQColor(NAVBG));
    const QPixmap frame =
        widgets::StripImage(QString::fromLatin1(ctl::kHourglassImage).chopped(4), QString(),
                            m_frame, 16, painter.device()->devicePixelRatioF());
    if (!frame.isNull()) {
        painter.drawPixmap(cell.topLeft(), frame);
    }
    const QRect bar = ProgressRect(index);
    // The inner area is filled dark, and the outline is drawn one pixel in from the right and
    // bottom edges so it stays inside the bar's rectangle.
    painter.fillRect(bar.adjusted(1, 1, -1, -1), QColor(0x2A, 0x2A, 0x2A));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    // The worker raises the count while painting reads it. A relaxed load is enough because the
    // value only sets how wide the fill looks.
    const int count = node->job ? node->job->count.load(std::memory_order_relaxed) : 0;
    // The total is passed as 0, so the fill creeps towards the end as more children are found.
    const int fill = ProgressFillWidth(count, 0);
    if (fill > 0) {
        QPainterPath path;
        // The fill is inset 1 px from the left and 3 px from the top and bottom, with 3 px
        // corners.
        path.addRoundedRect(QRectF(bar.left() + 1, bar.top() + 3, fill, bar.height() - 6), 3, 3);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, kProgressColour);
    }
}

// ---- Selection and the way down to a path ----

void CNavFolderTree::OnSelectionChanged() {
    // Selections made by the tree itself, such as model resets, SelectQuietly and removals, are
    // not navigations.
    if (m_suppress) {
        return;
    }
    FolderNode* node = m_items->Node(selectionModel()->selectedRows().value(0));
    if (node == nullptr) {
        return;
    }
    // A selection by the user cancels any walk towards a path, and makes this item the one the
    // menu acts on.
    m_reveal.reset();
    m_context = node->key;
    if (!node->entry.path.empty() && !IsDirectoryPath(node->entry.path)) {
        // Gone since it was listed: its folder is listed again, and it goes.
        RefreshChildren(node->parent);
        return;
    }
    // The main window lists the folder only when the item still exists as a directory or has no
    // path.
    if (m_owner.browse) {
        m_owner.browse(node->entry);
    }
    viewport()->update();
}

void CNavFolderTree::SelectQuietly(FolderNode* node) {
    // An item with no index in the model leaves the selection and context item unchanged.
    const QModelIndex index = m_items->IndexOf(node);
    if (!index.isValid()) {
        return;
    }
    // Selecting here must not call browse, because the main window already shows this folder.
    m_suppress = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    m_suppress = false;
    m_context = node->key;
    // scrollTo brings the selected row into view.
    scrollTo(index);
}

void CNavFolderTree::ClearFolderSelection() {
    ORVANTA_ASSERT_UI_THREAD();
    // Clearing the selection also stops a pending walk, so the walk cannot select something later.
    m_reveal.reset();
    m_suppress = true;
    selectionModel()->clearSelection();
    m_suppress = false;
    m_context = 0;
    viewport()->update();
}

void CNavFolderTree::SelectKind(FolderKind kind) {
    ORVANTA_ASSERT_UI_THREAD();
    m_reveal.reset();
    // The first match in AllNodes order is selected. If nothing has that kind, nothing changes,
    // including the context item.
    for (FolderNode* node : m_items->AllNodes()) {
        if (node->entry.kind == kind) {
            SelectQuietly(node);
            return;
        }
    }
}

bool CNavFolderTree::SelectPath(const std::string& path) {
    ORVANTA_ASSERT_UI_THREAD();
    const std::string target = TidyFolderPath(path);
    const FolderNode* selected = m_items->Node(selectionModel()->selectedRows().value(0));
    // A click calls browse, and the main window then calls back here with the same path; that
    // second call changes nothing.
    if (selected != nullptr && selected->entry.path == target) {
        return true; // already there (a click on it started this)
    }
    FolderNode* desktop = m_items->Desktop();
    if (desktop == nullptr) {
        return false;
    }
    // The places to start from: the top items and the volumes.
    if (desktop->state == FolderNode::State::Unlisted) {
        // Starting the desktop's listing applies the fixed items and Computer at once, and
        // StartListing fills Computer at once too. So the bases below are complete within this
        // call.
        StartListing(desktop);
    }
    std::vector<FolderNode*> bases{desktop};
    for (const auto& child : desktop->children) {
        if (child->entry.kind == FolderKind::Computer) {
            if (child->state == FolderNode::State::Unlisted) {
                StartListing(child.get());
            }
            for (const auto& volume : child->children) {
                bases.push_back(volume.get());
            }
        } else if (child->entry.kind != FolderKind::Folder) {
            bases.push_back(child.get());
        }
    }
    std::vector<std::string> paths;
    for (const FolderNode* base : bases) {
        paths.push_back(base->entry.path);
    }
    // route->base indexes `bases`, and route->names are the folder names to walk down from it.
    const std::optional<FolderRoute> route = RouteTo(target, paths);
    if (!route) {
        // No base holds the path, so no tree item stays selected for a folder the tree cannot
        // show.
        ClearFolderSelection();
        return false;
    }
    // The walk starts at the chosen base with no names taken yet. Keys are stored, so items
    // removed meanwhile end the walk instead of dangling.
    m_reveal = Reveal{bases[route->base]->key, route->names, 0};
    ContinueReveal();
    return true;
}

void CNavFolderTree::ContinueReveal() {
    // Each pass goes one level down. For example, with names {"a","b"} from /home, /home is opened
    // and the walk waits. OnListed resumes it, "a" is found and next becomes 1. Then "a" is opened
    // and the walk waits. Once "b" is found, next becomes 2, and the following pass selects "b".
    while (m_reveal) {
        FolderNode* node = m_items->FindKey(m_reveal->at);
        if (node == nullptr) {
            m_reveal.reset();
            return;
        }
        // All names have been taken, so this is the target. It is selected without calling browse.
        if (m_reveal->next == m_reveal->names.size()) {
            m_reveal.reset();
            SelectQuietly(node);
            return;
        }
        const QModelIndex index = m_items->IndexOf(node);
        if (!isExpanded(index)) {
            expand(index); // starts its listing
        }
        // An item still listing, or just started, stops the loop; OnListed calls back in once its
        // children arrive.
        if (node->state != FolderNode::State::Listed) {
            return; // on again when the listing arrives
        }
        const std::string& name = m_reveal->names[m_reveal->next];
        const auto child = std::find_if(node->children.begin(), node->children.end(),
                                        [&name](const auto& c) { return c->entry.name == name; });
        if (child == node->children.end()) {
            // Not shown in the tree (hidden, or gone): the way ends here.
            m_reveal.reset();
            ClearFolderSelection();
            return;
        }
        m_reveal->at = (*child)->key;
        ++m_reveal->next;
    }
}

// ---- Drives ----

void CNavFolderTree::ReloadDrives() {
    ORVANTA_ASSERT_UI_THREAD();
    // `gone` collects the paths recorded at the last read that no current volume has.
    const std::vector<FolderEntry> volumes = ComputerItems(m_volumes());
    std::vector<std::string> gone;
    for (const std::string& mount : m_mounts) {
        if (std::none_of(volumes.begin(), volumes.end(),
                         [&mount](const FolderEntry& v) { return v.path == mount; })) {
            gone.push_back(mount);
        }
    }
    m_mounts.clear();
    for (const FolderEntry& volume : volumes) {
        m_mounts.push_back(volume.path);
    }
    FolderNode* desktop = m_items->Desktop();
    if (desktop == nullptr) {
        return;
    }
    // Only a Computer item that has been listed is updated here; an unlisted one reads the volumes
    // when it is opened.
    for (const auto& child : desktop->children) {
        if (child->entry.kind == FolderKind::Computer &&
            child->state == FolderNode::State::Listed) {
            ApplyChildren(child.get(), volumes);
        }
    }
    // Folders that lay on a volume now gone, reached another way, show what
    // is there now.
    for (FolderNode* node : m_items->AllNodes()) {
        if (node->state == FolderNode::State::Unlisted || node->entry.path.empty()) {
            continue;
        }
        const bool onGone = std::any_of(gone.begin(), gone.end(), [node](const std::string& m) {
            // "/" is left out because every path lies within "/", so including it would list every
            // open folder again.
            return m != "/" && IsWithinPath(node->entry.path, m);
        });
        if (onGone) {
            // Listing such a folder again shows what the path now holds, or an error and a dimmed
            // row if it no longer exists.
            RefreshChildren(node);
        }
    }
}

// ---- Commands ----

bool CNavFolderTree::HandlesCommand(int id) const {
    return id == cmd::kNewFolder;
}

void CNavFolderTree::OnCommand(int id) {
    if (id == cmd::kNewFolder) {
        NewFolder();
    }
}

FolderNode* CNavFolderTree::ContextNode() const {
    // The item is looked up by key each time, so a removed item gives null rather than a stale
    // pointer.
    return m_context == 0 ? nullptr : m_items->FindKey(m_context);
}

void CNavFolderTree::SetContextNode(FolderNode* node) {
    m_context = node != nullptr ? node->key : 0;
}

void CNavFolderTree::NewFolder() {
    ORVANTA_ASSERT_UI_THREAD();
    FolderNode* node = ContextNode();
    // New Folder needs a context item that is an existing directory. Otherwise it does nothing,
    // with no message.
    if (node == nullptr || !IsDirectoryPath(node->entry.path)) {
        return;
    }
    const std::string path = NewFolderPath(node->entry.path);
    // An empty path from NewFolderPath is treated the same as a failed create, and a warning is
    // shown.
    if (path.empty() || !platform::CreateDirectory(path)) {
        platform::ShowMessageBox(kFolderNotCreated, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        return;
    }
    // Not put into editing: it shows under its parent, which opens.
    const QModelIndex index = m_items->IndexOf(node);
    // An unlisted folder picks up the new folder when it is opened and listed. A listed one is
    // listed again first, then opened.
    if (node->state == FolderNode::State::Unlisted) {
        expand(index);
        return;
    }
    RefreshChildren(node);
    expand(index);
}

QMenu* CNavFolderTree::BuildFolderMenu() {
    QMenu* menu = NewPaneMenu(this, ctl::kFolderTreeMenu);
    const FolderNode* node = ContextNode();
    // The entry is enabled only when the context item is an existing directory. It goes through
    // the owner's command when one is set, and otherwise straight to OnCommand.
    AddCommandEntry(menu, cmd::kNewFolder, node != nullptr && IsDirectoryPath(node->entry.path),
                    [this](int id) {
                        if (m_owner.command) {
                            m_owner.command(id);
                            return;
                        }
                        OnCommand(id);
                    });
    return menu;
}

void CNavFolderTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // Only a click on an item's label, icon or box picks it.
        SetContextNode(m_items->Node(ItemHitAt(event->position().toPoint())));
    }
    CNavTreeView::mousePressEvent(event);
}

void CNavFolderTree::contextMenuEvent(QContextMenuEvent* event) {
    QPoint at = event->globalPos();
    // A menu opened from the keyboard is placed 5 px below the context item's row, at the left
    // edge of its text.
    if (event->reason() != QContextMenuEvent::Mouse) {
        const QModelIndex current = m_items->IndexOf(ContextNode());
        if (!current.isValid()) {
            return;
        }
        const QRect row = visualRect(current);
        at = viewport()->mapToGlobal(QPoint(TextLeft(current), row.bottom() + 5));
    }
    // Mouse menus rely on the right click in mousePressEvent having picked the context item.
    if (ContextNode() == nullptr) {
        return;
    }
    BuildFolderMenu()->popup(at);
}

bool CNavFolderTree::event(QEvent* event) {
    // F2 renames the folder while the tree has the focus, before the main
    // window's F2 (rename in the file list) takes it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Accepting the override makes F2 arrive here as a key press. The view then starts editing
        // through the EditKeyPressed trigger set in the constructor.
        event->accept();
        return true;
    }
    return CNavTreeView::event(event);
}

} // namespace ui
