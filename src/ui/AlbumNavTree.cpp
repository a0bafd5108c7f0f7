// The album tree: its item model over the albums, loading, selection, the
// album commands and menu 132, and the tips.

#include "ui/AlbumNavTree.h"

#include "files/objects/FileObjectRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "ui/AlbumItemModel.h"
#include "ui/AlbumTip.h"
#include "ui/NewAlbumDlg.h"
#include "ui/PaneMenu.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

namespace ui {

namespace {

// The menu's entries in order (0: separator).
constexpr int kAlbumMenu[] = {
    cmd::kInsertTopLevelAlbum, cmd::kInsertAlbum, cmd::kEditAlbum, cmd::kDeleteAlbum, 0,
    cmd::kPublishAlbum};

} // namespace

// Builds the model over m_albums and defaults the album dialog to RunAlbumDialog. It then
// registers a handler for tip-link messages, reads the tip flags from the settings and creates the
// tip. Reload runs last, once the selection connection and handler are in place.
CAlbumNavTree::CAlbumNavTree(CFileObjectRegistry& registry, platform::SettingsStore& settings,
                             QWidget* parent)
    : CNavTreeView(parent), m_registry(registry), m_settings(settings),
      m_model(std::make_unique<AlbumItemModel>(m_albums)), m_runDialog(RunAlbumDialog) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(ctl::kAlbumTreeName));
    setAccessibleName(QString::fromUtf8(ctl::kAlbumTreeName));
    setModel(m_model.get());
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    m_handle = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
        if (m.id == platform::kMsgTipLinkTree && m.payload) {
            OnTipLink(*std::static_pointer_cast<std::string>(m.payload));
        }
        return std::intptr_t{0};
    });
    m_tipFlags = static_cast<unsigned>(m_settings.GetInt("", "tips", 0));
    m_tip = new CAlbumTip(this);
    // A link clicked in the tip is sent as a message to this tree's own handle, with the text
    // copied into a shared string; OnTipLink handles it there.
    m_tip->SetOnLink([this](const std::string& message) {
        platform::SendMessage(m_handle, platform::kMsgTipLinkTree, 0, 0,
                              std::make_shared<std::string>(message));
    });
    Reload();
}

CAlbumNavTree::~CAlbumNavTree() {
    platform::MessageLoop::Instance().Unregister(m_handle);
    m_settings.WriteInt("", "tips", static_cast<int>(m_tipFlags));
    // The view lets go of the model before the model goes.
    setModel(nullptr);
}

AlbumNode* CAlbumNavTree::NodeAt(const QModelIndex& index) const {
    return m_model->Node(index);
}

QModelIndex CAlbumNavTree::IndexOfAlbum(std::int32_t albumId) const {
    return m_model->IndexOf(m_albums.Find(albumId));
}

const AlbumNode* CAlbumNavTree::CurrentAlbum() const {
    // An id of -1 means there is no current album.
    return m_currentId < 0 ? nullptr : m_albums.Find(m_currentId);
}

bool CAlbumNavTree::OffersAlbumCommands() const {
    return AlbumTreeModel::OffersAlbumCommands(CurrentAlbum());
}

void CAlbumNavTree::Reload() {
    ORVANTA_ASSERT_UI_THREAD();
    // Keeps the first selected row's album selected and asks for no extra album to be opened.
    const AlbumNode* selected = NodeAt(selectionModel()->selectedRows().value(0));
    ReloadKeeping(selected != nullptr ? selected->album.id : -1, -1);
}

// Reads the tree again; the albums that were open stay open, `selectId`
// is selected again without being listed, `expandId` is opened.
void CAlbumNavTree::ReloadKeeping(std::int32_t selectId, std::int32_t expandId) {
    // Walks depth-first from the root and records the id of every expanded node. It descends only
    // into expanded nodes, so an open album under a closed one is not remembered.
    std::set<std::int32_t> open;
    std::vector<QModelIndex> walk{QModelIndex()};
    while (!walk.empty()) {
        const QModelIndex at = walk.back();
        walk.pop_back();
        for (int row = 0; row < m_model->rowCount(at); ++row) {
            const QModelIndex child = m_model->index(row, 0, at);
            if (isExpanded(child)) {
                open.insert(NodeAt(child)->album.id);
                walk.push_back(child);
            }
        }
    }
    // An id of -1, or any id with no album, gives an invalid index below, so nothing is expanded
    // for it.
    open.insert(expandId);
    // While this flag is set, OnSelectionChanged returns at once, so the reset and the reselection
    // neither overwrite m_currentId nor open the album for browsing.
    m_rebuilding = true;
    m_model->Reload(m_registry.Catalog());
    for (std::int32_t id : open) {
        const QModelIndex index = IndexOfAlbum(id);
        // Expands the album and each of its ancestors, so a remembered album is visible again.
        for (QModelIndex up = index; up.isValid(); up = up.parent()) {
            expand(up);
        }
    }
    const QModelIndex select = IndexOfAlbum(selectId);
    if (select.isValid()) {
        selectionModel()->setCurrentIndex(select, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    }
    m_rebuilding = false;
    // The current album is forgotten if it no longer exists after the reload, for example after a
    // delete.
    if (m_albums.Find(m_currentId) == nullptr) {
        m_currentId = -1;
    }
    // The tip timer restarts after every reload, so the tips are checked against the new tree.
    m_tipTimer.start(kTipTimerMs, this);
    viewport()->update();
}

void CAlbumNavTree::OnSelectionChanged() {
    if (m_rebuilding) {
        return;
    }
    const AlbumNode* node = NodeAt(selectionModel()->selectedRows().value(0));
    m_currentId = node != nullptr ? node->album.id : -1;
    // Only browseable albums are passed to the owner's browseAlbum. Selecting any other album
    // still sets m_currentId.
    if (node != nullptr && node->album.browseable != 0 && m_owner.browseAlbum) {
        m_owner.browseAlbum(node->album);
    }
}

void CAlbumNavTree::ClearAlbumSelection() {
    ORVANTA_ASSERT_UI_THREAD();
    // Clearing the selection under the flag keeps OnSelectionChanged from running, so m_currentId
    // is reset here instead.
    m_rebuilding = true;
    selectionModel()->clearSelection();
    m_rebuilding = false;
    m_currentId = -1;
    viewport()->update();
}

// Selects and reveals the album without calling browseAlbum. Because OnSelectionChanged is
// silenced, m_currentId is set explicitly at the end.
void CAlbumNavTree::SelectAlbumQuietly(std::int32_t albumId) {
    ORVANTA_ASSERT_UI_THREAD();
    const QModelIndex index = IndexOfAlbum(albumId);
    if (!index.isValid()) {
        return;
    }
    m_rebuilding = true;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        expand(up);
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    m_rebuilding = false;
    m_currentId = albumId;
}

// ---- Commands ----

bool CAlbumNavTree::HandlesCommand(int id) const {
    // The 0 entries in the table are separators, so 0 itself is never a handled command.
    return std::find(std::begin(kAlbumMenu), std::end(kAlbumMenu), id) != std::end(kAlbumMenu) &&
           id != 0;
}

void CAlbumNavTree::OnCommand(int id) {
    ORVANTA_ASSERT_UI_THREAD();
    switch (id) {
    case cmd::kInsertTopLevelAlbum:
        // Parent 0 places the album at the top level; RefreshMark uses 0 the same way for an album
        // without a parent.
        NewAlbum(0);
        return;
    case cmd::kInsertAlbum:
        // Inserting under an album requires a current album that offers commands; AlbumTreeModel
        // chooses the actual parent.
        if (OffersAlbumCommands()) {
            NewAlbum(AlbumTreeModel::ParentForNewAlbum(CurrentAlbum()));
        }
        return;
    case cmd::kEditAlbum:
        EditAlbum();
        return;
    case cmd::kDeleteAlbum:
        DeleteAlbum();
        return;
    case cmd::kPublishAlbum:
        TogglePublished();
        return;
    default:
        return;
    }
}

void CAlbumNavTree::NewAlbum(std::int32_t parentId) {
    ORVANTA_ASSERT_UI_THREAD();
    AlbumProperties properties;
    if (!m_runDialog || !m_runDialog(this, properties)) {
        return;
    }
    // A name that is empty after cleaning is refused, whatever dialog supplied it.
    properties = CleanAlbumProperties(properties);
    if (properties.name.empty()) {
        return; // the dialog refuses it; a scripted one may not
    }
    CCatalog& catalog = m_registry.Catalog();
    catalog.InsertAlbum(properties.name, properties.name, properties.description,
                        properties.published ? 1 : 0, properties.privacy, parentId);
    const AlbumNode* selected = NodeAt(selectionModel()->selectedRows().value(0));
    // Keeps the previous selection and opens the parent, so the new album shows up under it.
    ReloadKeeping(selected != nullptr ? selected->album.id : -1, parentId);
}

void CAlbumNavTree::EditAlbum() {
    ORVANTA_ASSERT_UI_THREAD();
    const AlbumNode* node = CurrentAlbum();
    if (!AlbumTreeModel::OffersAlbumCommands(node)) {
        return;
    }
    AlbumProperties properties{node->album.name, node->album.description,
                               node->album.published != 0, node->album.privacy};
    // The id is copied out of the node before the dialog runs and is used for the catalogue edit
    // afterwards.
    const std::int32_t id = node->album.id;
    if (!m_runDialog || !m_runDialog(this, properties)) {
        return;
    }
    properties = CleanAlbumProperties(properties);
    if (properties.name.empty()) {
        return;
    }
    m_registry.Catalog().EditAlbum(id, properties.name, properties.name, properties.description,
                                   properties.published ? 1 : 0, properties.privacy);
    Reload();
}

void CAlbumNavTree::DeleteAlbum() {
    ORVANTA_ASSERT_UI_THREAD();
    const AlbumNode* node = CurrentAlbum();
    // The catalogue deletes whatever it is given: a system album is never offered.
    if (!AlbumTreeModel::OffersAlbumCommands(node)) {
        return;
    }
    const std::int32_t id = node->album.id;
    if (platform::ShowMessageBox(kDeleteAlbumQuestion, platform::MessageBoxButtons::YesNo,
                                 platform::MessageBoxIcon::Question) !=
        platform::MessageBoxAnswer::Yes) {
        return;
    }
    m_registry.Catalog().DeleteAlbum(id);
    m_currentId = -1;
    Reload();
}

void CAlbumNavTree::TogglePublished() {
    ORVANTA_ASSERT_UI_THREAD();
    AlbumNode* node = m_albums.Find(m_currentId);
    // Only an album that offers commands and whose id is not 0 is toggled.
    if (!AlbumTreeModel::OffersAlbumCommands(node) || node->album.id == 0) {
        return;
    }
    // The flag is flipped in the node first, and the new value is then written to the catalogue.
    node->album.published = node->album.published != 0 ? 0 : 1;
    m_registry.Catalog().SetAlbumPublished(node->album.id, node->album.published != 0);
    // Publishing marks every member photo changed: the mark follows at once.
    RefreshMark(node);
    // When the refreshed mark shows a published album with changes, the tree records it and
    // restarts the tip timer so the time-to-sync tip can be shown.
    if (AlbumImageIndex(node->album) == kAlbumPublishedWithChanges) {
        m_albums.SetPublishedWithChanges(node);
        m_tipTimer.start(kTipTimerMs, this);
    }
    m_model->Changed(node);
    viewport()->update();
}

// The album's "has photo changes" as the catalogue has it now.
void CAlbumNavTree::RefreshMark(AlbumNode* node) {
    // Lists the album's siblings under its parent id (0 at the top level) and copies only the
    // change flag and modified value from the matching entry. If no entry matches, the node is
    // left unchanged.
    std::vector<std::unique_ptr<AlbumInfo>> siblings;
    m_registry.Catalog().ListChildAlbums(node->parent != nullptr ? node->parent->album.id : 0,
                                         siblings);
    for (const auto& sibling : siblings) {
        if (sibling->id == node->album.id) {
            node->album.hasPhotoChanges = sibling->hasPhotoChanges;
            node->album.modified = sibling->modified;
            return;
        }
    }
}

// ---- Menu ----

QMenu* CAlbumNavTree::BuildAlbumMenu() {
    QMenu* menu = NewPaneMenu(this, ctl::kAlbumMenu);
    // A menu entry runs through the owner's command handler when one is set, and otherwise through
    // this tree's OnCommand.
    const auto run = [this](int id) {
        if (m_owner.command) {
            m_owner.command(id);
            return;
        }
        OnCommand(id);
    };
    for (int id : kAlbumMenu) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        // Inserting a top-level album is always enabled; the other entries need a current album
        // that offers commands.
        AddCommandEntry(menu, id, id == cmd::kInsertTopLevelAlbum || OffersAlbumCommands(), run);
    }
    return menu;
}

void CAlbumNavTree::ShowMenuAt(const QPoint& global) {
    m_tip->hide();
    BuildAlbumMenu()->popup(global);
}

void CAlbumNavTree::ShowAlbumMenu() {
    ORVANTA_ASSERT_UI_THREAD();
    // The menu opened by command is anchored 30 pixels in from the tree's right edge, along its
    // top.
    ShowMenuAt(mapToGlobal(QPoint(width() - 30, 0)));
}

void CAlbumNavTree::mousePressEvent(QMouseEvent* event) {
    m_tip->hide();
    CNavTreeView::mousePressEvent(event);
}

void CAlbumNavTree::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The item right-clicked (on its icon, label or box) becomes the
        // current album; a click on empty space leaves none.
        const QModelIndex hit = ItemHitAt(viewport()->mapFrom(this, event->pos()));
        const AlbumNode* node = NodeAt(hit);
        m_currentId = node != nullptr ? node->album.id : -1;
        ShowMenuAt(event->globalPos());
        return;
    }
    // From the keyboard: below the current album's label.
    const QModelIndex current = IndexOfAlbum(m_currentId);
    // With no current album, the menu opens near the viewport's top-left corner.
    QPoint at(4, 4);
    if (current.isValid()) {
        const QRect label = LabelRect(current);
        at = QPoint(label.left(), label.bottom() + 5);
    }
    ShowMenuAt(viewport()->mapToGlobal(at));
}

// ---- Tips ----

void CAlbumNavTree::timerEvent(QTimerEvent* event) {
    // Only the tip timer is handled here; any other timer goes to the base view.
    if (event->timerId() == m_tipTimer.timerId()) {
        TipTick();
        return;
    }
    CNavTreeView::timerEvent(event);
}

void CAlbumNavTree::hideEvent(QHideEvent* event) {
    m_tip->hide();
    CNavTreeView::hideEvent(event);
}

// Does nothing while the tree is hidden or help is showing, but leaves the timer running. The sync
// tip takes priority and marks both tips as shown. Otherwise the first-album tip shows once. At
// most one tip appears per tick. For example, with the flags at 0 and a changed album present, the
// sync tip shows, both flags are set and the timer stops. The timer also stops when there is no
// album.
void CAlbumNavTree::TipTick() {
    if (!isVisible()) {
        return;
    }
    if (m_owner.helpShown && m_owner.helpShown()) {
        return; // the timer keeps running
    }
    const AlbumNode* changed = m_albums.FirstPublishedWithChanges();
    const AlbumNode* first = m_albums.FirstAlbum();
    if (changed != nullptr && (m_tipFlags & kTimeToSyncTipShown) == 0) {
        m_tipFlags |= kFirstAlbumTipShown | kTimeToSyncTipShown;
        ShowTipAt(changed, kTimeToSyncTip);
    } else if (first != nullptr && (m_tipFlags & kFirstAlbumTipShown) == 0) {
        m_tipFlags |= kFirstAlbumTipShown;
        ShowTipAt(first, kFirstAlbumTip);
    }
    const unsigned both = kFirstAlbumTipShown | kTimeToSyncTipShown;
    if (first == nullptr || (m_tipFlags & both) == both) {
        m_tipTimer.stop();
    }
}

void CAlbumNavTree::ShowTipAt(const AlbumNode* node, const char* markup) {
    const QModelIndex index = m_model->IndexOf(node);
    if (!index.isValid()) {
        return;
    }
    // Opens every ancestor and scrolls to the album, so its label is on screen before the tip is
    // placed 5 pixels to its right, centred vertically.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
        expand(up);
    }
    scrollTo(index);
    const QRect label = LabelRect(index);
    m_tip->ShowAt(markup, viewport()->mapToGlobal(QPoint(label.right() + 5, label.center().y())));
}

void CAlbumNavTree::OnTipLink(const std::string& message) {
    m_tip->hide();
    int command = 0;
    // "timetosync" is tested before "sync" because it contains "sync". Without that order, the
    // time-to-sync link would run sync instead of help.
    if (message.find("firstalbum") != std::string::npos ||
        message.find("timetosync") != std::string::npos) {
        command = cmd::kHelp;
    } else if (message.find("sync") != std::string::npos) {
        command = cmd::kSync;
    }
    if (command == 0 || !m_owner.command) {
        return;
    }
    // Posted: the tip's own click finishes first.
    QTimer::singleShot(0, this, [this, command] { m_owner.command(command); });
}

} // namespace ui
