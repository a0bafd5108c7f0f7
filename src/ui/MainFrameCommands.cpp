// The main frame's commands: one action per id (text, shortcut, tooltip),
// one dispatch, the enable rules applied at idle time, and the toolbars'
// drop-down menus. In viewer mode the viewer is offered each command first.

#include "ui/MainFrame.h"

#include "platform/ThreadChecks.h"

#include "batch/ui/BatchTools.h"
#include "online/ui/OnlinePrintWizard.h"
#include "online/ui/SyncDlg.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "print/ui/PrintCommand.h"
#include "ui/AlbumNavTree.h"
#include "ui/BarEdit.h"
#include "ui/MainToolBar.h"
#include "ui/NavFolderTree.h"
#include "ui/Strings.h"
#include "viewer/ViewerToolBar.h"
#include "viewer/ViewerWnd.h"
#include "widgets/AboutDlg.h"
#include "widgets/CommandAction.h"
#include "widgets/CommandIds.h"
#include "widgets/CommandTarget.h"
#include "widgets/CommandTexts.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"
#include "widgets/GlobalColors.h"
#include "widgets/ThemeColorsQt.h"

#include <QAction>
#include <QMenu>

namespace ui {
namespace {

// The drop-down menus of the toolbar buttons, in menu order (0: separator).
const std::map<int, std::vector<int>>& DropDownMenus() {
    // Built once on first call and shared by UpdateCommandStates, which keeps a button shown while
    // its menu offers something, and by OnDropDown, which builds the popup; each key is a toolbar
    // button's command id, and its list goes to BuildMenu unchanged, so a 0 becomes a separator
    // only between shown items.
    static const std::map<int, std::vector<int>> menus = {
        {cmd::kEditWith, {cmd::kManageEditors}},                   // menu 149
        {cmd::kBatchEdit, {cmd::kBatchRename, cmd::kBatchResize}}, // menu 333
        {cmd::kHelp,
         {cmd::kHelp, cmd::kOnlineHelp, cmd::kContactUs, 0, cmd::kAboutOrvanta}}, // menu 147
    };
    return menus;
}

// A separator shows only between two groups that each show a button.
bool HideLoneSeparators(std::vector<CToolBarEx::Button>& buttons) {
    // Example: [A, 0, 0, B] hides the first separator, whose next group is empty; A still counts,
    // so the second one shows. [A hidden, 0, B, 0, C] hides the first and shows the second.
    // Returns true only when some hidden flag changed, so the caller resets the buttons only then.
    bool changed = false;
    bool visibleBefore = false; // since the last separator shown
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        CToolBarEx::Button& button = buttons[i];
        if (button.id != 0) {
            // A hidden button never clears visibility gathered earlier in the same group.
            visibleBefore = visibleBefore || !button.hidden;
            continue;
        }
        bool visibleAfter = false;
        // The scan stops at the next separator, so only the group directly after this one counts.
        for (std::size_t j = i + 1; j < buttons.size() && buttons[j].id != 0; ++j) {
            visibleAfter = visibleAfter || !buttons[j].hidden;
        }
        const bool hide = !(visibleBefore && visibleAfter);
        changed = changed || button.hidden != hide;
        button.hidden = hide;
        // Only a shown separator starts a new group; a hidden one joins the groups on both sides,
        // so buttons before it still count for the next separator.
        if (!hide) {
            visibleBefore = false;
        }
    }
    return changed;
}

} // namespace

// Gives each command outside the viewer one action, keyed by id in m_actions; the trigger goes
// through OnCommand, so shortcuts and menus pass the same enable check. The closing
// UpdateCommandStates gives every action its state before first use.
void CMainFrame::CreateActions() {
    for (const widgets::CommandText& text : widgets::CommandTexts()) {
        if (cmd::IsViewerCommand(text.id)) {
            continue; // the viewer makes its own
        }
        QAction* action = widgets::MakeCommandAction(text, this);
        const int id = text.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = action;
    }
    UpdateCommandStates();
}

// Null for viewer commands and unknown ids; BuildMenu skips those.
QAction* CMainFrame::Action(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Whether the command can run here at all, whatever the current state; hidden toolbar buttons and
// skipped menu items follow from this. In viewer mode the viewer's claim comes first.
bool CMainFrame::IsCommandAvailable(int id) const {
    if (m_mode == FrameMode::Viewer && m_viewerTarget != nullptr &&
        m_viewerTarget->HandlesCommand(id)) {
        return true;
    }
    switch (id) {
    case cmd::kRefresh:
    case cmd::kThemeColors:
    case cmd::kAbout:
    case cmd::kAboutOrvanta:
    case cmd::kZoomInThumbnails:
    case cmd::kZoomOutThumbnails:
    case cmd::kActivate:
    case cmd::kViewer:
    case cmd::kTogglePreview:
    case cmd::kBatchRename:
    case cmd::kBatchResize:
    case cmd::kInsertTopLevelAlbum:
    case cmd::kInsertAlbum:
    case cmd::kEditAlbum:
    case cmd::kDeleteAlbum:
    case cmd::kPublishAlbum:
    case cmd::kNewFolder:
    case cmd::kBrowseBasket:
    case cmd::kClearBasket:
    case cmd::kAddToBasket:
    case cmd::kAddToBasketKey:
    case cmd::kRemoveFromBasket:
    case cmd::kRemoveFromAlbum:
    case cmd::kRemoveFromAllAlbums:
    case cmd::kPrint:
    case cmd::kHelp:
    case cmd::kOnlineHelp:
    case cmd::kContactUs:
    case cmd::kOrderPrints:
    case cmd::kSync:
        return true;
    default:
        // The list's own commands; the commands of the panes and dialogs still to come.
        return IsListCommand(id);
    }
}

// A snapshot of the frame for the shared enable and check rules: locationKind is -1 with no
// location, and thumbSize falls back to 150 when no file list exists.
CommandState CMainFrame::CurrentCommandState() const {
    CommandState state;
    state.mode = static_cast<int>(m_mode);
    state.hasSelection = m_hasSelection;
    state.selectionCount = m_selectionCount;
    const BrowseLocation* location = m_browse->CurrentLocation();
    state.locationKind = location != nullptr ? location->kind : -1;
    state.thumbSize = m_fileList != nullptr ? m_fileList->ThumbSize() : 150;
    state.clipboardHasFiles = m_fileListModel->ClipboardHoldsFiles();
    state.previewShown = m_previewShown;
    state.nonSystemAlbumSelected = m_albumTree != nullptr && m_albumTree->OffersAlbumCommands();
    return state;
}

// An unavailable command is never enabled; an available one follows the shared rule on a fresh
// snapshot.
bool CMainFrame::IsCommandEnabled(int id) const {
    if (m_mode == FrameMode::Viewer && m_viewerTarget != nullptr &&
        m_viewerTarget->HandlesCommand(id)) {
        return m_viewerTarget->IsCommandEnabled(id);
    }
    return IsCommandAvailable(id) && ui::IsCommandEnabled(id, CurrentCommandState());
}

// Runs in three passes: actions, then toolbar buttons, then toolbar separators, which need the
// hidden flags the second pass sets.
void CMainFrame::UpdateCommandStates() {
    ORVANTA_ASSERT_UI_THREAD();
    const CommandState state = CurrentCommandState();
    // Action checks use the frame's snapshot, not the viewer's rule. An action becomes checkable
    // the first time it is checked and stays so after it is unchecked.
    for (const auto& [id, action] : m_actions) {
        action->setEnabled(IsCommandEnabled(id));
        const bool checked = ui::IsCommandChecked(id, state);
        action->setCheckable(checked || action->isCheckable());
        action->setChecked(checked);
    }
    // Toolbars not yet made are null and skipped in both loops below.
    const std::initializer_list<CToolBarEx*> bars = {m_mainToolBar, m_thumbToolBar,
                                                     m_viewerToolBar};
    for (CToolBarEx* bar : bars) {
        if (bar == nullptr) {
            continue;
        }
        for (const CToolBarEx::Button& button : bar->Buttons()) {
            if (button.id == 0) {
                continue;
            }
            // A button shows when its command runs, or its menu offers something.
            const auto menu = DropDownMenus().find(button.id);
            // Example: a drop-down button whose own command is unavailable but whose menu has one
            // available item stays shown; separators (0) never count.
            bool offers = IsCommandAvailable(button.id);
            if (menu != DropDownMenus().end() && (button.dropDown || button.wholeDropDown)) {
                offers = offers ||
                         std::any_of(menu->second.begin(), menu->second.end(), [this](int item) {
                             return item != 0 && IsCommandAvailable(item);
                         });
            }
            bar->SetHidden(button.id, !offers);
            // A button offered for its menu alone still follows its command's
            // rule (Batch Edit wants a selection); in viewer mode the viewer's
            // rules come first.
            bar->SetEnabled(button.id, IsCommandAvailable(button.id)
                                           ? IsCommandEnabled(button.id)
                                           : ui::IsCommandEnabled(button.id, state));
            // Uses the member IsCommandChecked, so in viewer mode the viewer decides the button's
            // check.
            bar->SetChecked(button.id, IsCommandChecked(button.id));
        }
    }
    // A null bar yields no buttons, so HideLoneSeparators returns false and SetButtons is never
    // called on it.
    for (CToolBarEx* bar : bars) {
        std::vector<CToolBarEx::Button> buttons =
            bar != nullptr ? bar->Buttons() : std::vector<CToolBarEx::Button>();
        if (HideLoneSeparators(buttons)) {
            bar->SetButtons(buttons);
        }
    }
}

bool CMainFrame::IsCommandChecked(int id) const {
    if (m_mode == FrameMode::Viewer && m_viewerTarget != nullptr &&
        m_viewerTarget->HandlesCommand(id)) {
        return m_viewerTarget->IsCommandChecked(id);
    }
    return ui::IsCommandChecked(id, CurrentCommandState());
}

// A command the viewer handles goes only to the viewer and is dropped when the viewer disables it.
// Any other is checked again, so a shortcut on a disabled action does nothing.
void CMainFrame::OnCommand(int id) {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_mode == FrameMode::Viewer && m_viewerTarget != nullptr &&
        m_viewerTarget->HandlesCommand(id)) {
        if (m_viewerTarget->IsCommandEnabled(id)) {
            m_viewerTarget->OnCommand(id);
        }
        return;
    }
    if (!IsCommandEnabled(id)) {
        return;
    }
    switch (id) {
    case cmd::kRefresh:
        Refresh();
        return;
    case cmd::kThemeColors:
        OnThemeColors();
        return;
    case cmd::kAbout:
    case cmd::kAboutOrvanta:
        OnAbout();
        return;
    case cmd::kZoomInThumbnails:
        // The new thumbnail size feeds the zoom commands' own enable rules, so states are
        // refreshed at once.
        m_fileList->ZoomIn();
        UpdateCommandStates();
        return;
    case cmd::kZoomOutThumbnails:
        m_fileList->ZoomOut();
        UpdateCommandStates();
        return;
    case cmd::kActivate:
        OnActivate();
        return;
    case cmd::kViewer:
        OnViewerCommand();
        return;
    case cmd::kTogglePreview:
        TogglePreview();
        return;
    case cmd::kBatchRename:
    case cmd::kBatchResize:
        OnBatchTool(id);
        return;
    case cmd::kPrint:
        OnPrint();
        return;
    case cmd::kHelp:
        ShowHelpWindow();
        return;
    case cmd::kOnlineHelp:
        OpenWebPage(ORVANTA_ONLINE_HELP_URL);
        return;
    case cmd::kContactUs:
        OpenWebPage(ORVANTA_CONTACT_URL);
        return;
    case cmd::kOrderPrints:
        OnOrderPrints();
        return;
    case cmd::kSync:
        OnSync();
        return;
    default:
        // The navigation pane gets first claim; only what it refuses reaches the list.
        if (!OnNavPaneCommand(id)) {
            OnListCommand(id);
        }
        return;
    }
}

void CMainFrame::OnViewerCommand() {
    // The focused item when it is a picture, else the selection's first
    // picture, else the listing's first.
    const auto isImage = [](const CFileObjectPtr& entry) {
        // A null entry counts as no picture.
        return entry && entry->CountsAsPicture();
    };
    CFileObjectPtr file = m_fileListModel->EntryAt(m_fileList->Cursor().Current());
    if (!isImage(file)) {
        file = FirstSelectedImage();
    }
    if (!isImage(file)) {
        const CFileObjectRefTable& shown = m_fileListModel->ShownTable();
        const auto first = std::find_if(shown.begin(), shown.end(), isImage);
        file = first != shown.end() ? *first : CFileObjectPtr();
    }
    // With no picture anywhere the viewer gets an empty pointer.
    OpenInViewer(file);
}

void CMainFrame::OnSync() {
    // The wizard runs to its end before the album tree reloads.
    online::RunSyncWizard(this, *m_protocol);
    // A synchronisation may change the albums and their publishing marks.
    m_albumTree->Reload();
}

// Viewer mode yields the shown file or nothing; browser mode yields every selected picture in
// selection order and skips the rest, so the vector may be empty.
std::vector<std::string> CMainFrame::PrintPaths() const {
    std::vector<std::string> paths;
    if (m_mode == FrameMode::Viewer) {
        if (const CFileObjectPtr& shown = m_viewer->CurrentFile()) {
            paths.push_back(shown->GetFullPath());
        }
        return paths;
    }
    // By name as well as by a decoded thumbnail: a selection runs past the
    // pictures whose thumbnails were made so far.
    const CFileObjectRefTable selection = m_fileList->Selection();
    for (const CFileObjectPtr& item : selection) {
        if (item->CountsAsPicture()) {
            paths.push_back(item->GetFullPath());
        }
    }
    return paths;
}

void CMainFrame::OnPrint() {
    // The print command says so itself when there is nothing to print.
    print::RunPrintCommand(this, PrintPaths());
}

void CMainFrame::OnOrderPrints() {
    // The whole selection: the wizard leaves out what is not a picture, and
    // says so itself when no picture is left.
    online::RunOnlinePrintWizard(this, m_fileList->Selection(), m_thumbnails.get());
}

// An empty selection only shows the message; kBatchRename goes to the rename tool, and any other
// id to the resize tool.
void CMainFrame::OnBatchTool(int id) {
    const CFileObjectRefTable selection = m_fileList->Selection();
    if (selection.IsEmpty()) {
        platform::ShowMessageBox(kSelectFirstText);
        return;
    }
    if (id == cmd::kBatchRename) {
        batchui::RunBatchRename(this, selection, m_registry);
        return;
    }
    batchui::RunBatchResize(this, selection);
}

void CMainFrame::OnThemeColors() {
    CGlobalColors dialog(m_settings, this);
    // A cancelled dialog changes and repaints nothing.
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The file list takes the new LIST colour; every pane repaints at once.
    m_fileList->ApplyThemeColors();
    m_addressBar->ApplyThemeColors();
    m_searchBox->ApplyThemeColors();
    m_albumTree->ApplyThemeColors();
    m_folderTree->ApplyThemeColors();
    // update() on every descendant schedules a repaint, so widgets without ApplyThemeColors pick
    // up the new colours too.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->update();
    }
    update();
}

void CMainFrame::OnAbout() {
    // A set m_onAbout hook replaces the dialog.
    if (m_onAbout) {
        m_onAbout();
        return;
    }
    CAboutDlg about(this);
    about.exec();
}

void CMainFrame::OnActivate() {
    // Only the browser's file list can be activated; a row of -1 means no cursor, and then nothing
    // happens.
    if (m_mode != FrameMode::Browser) {
        return;
    }
    const int row = m_fileList->Cursor().Current();
    if (row >= 0) {
        m_fileListModel->Activate(row);
    }
}

// The menu frees itself once closed. A separator is held back until the next shown item and only
// when the menu is not empty, so there is never one at the top. The shared actions are enabled
// here, which also affects their shortcuts.
QMenu* CMainFrame::BuildMenu(const std::vector<int>& ids) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(PopupStyleSheet());
    bool pendingSeparator = false;
    for (int id : ids) {
        if (id == 0) {
            pendingSeparator = !menu->isEmpty();
            continue;
        }
        if (!IsCommandAvailable(id)) {
            continue;
        }
        if (pendingSeparator) {
            menu->addSeparator();
            pendingSeparator = false;
        }
        QAction* action = Action(id);
        if (action == nullptr) {
            continue;
        }
        action->setEnabled(IsCommandEnabled(id));
        menu->addAction(action);
    }
    return menu;
}

void CMainFrame::OnDropDown(int id, const QRect& button) {
    ORVANTA_ASSERT_UI_THREAD();
    const auto found = DropDownMenus().find(id);
    if (found == DropDownMenus().end()) {
        return;
    }
    // States are refreshed first so the enable flags BuildMenu reads are current.
    UpdateCommandStates();
    QMenu* menu = BuildMenu(found->second);
    if (menu->isEmpty()) {
        // A menu never shown never closes, so WA_DeleteOnClose would not free it; it is deleted
        // here.
        delete menu;
        return;
    }
    // Under the button: its top-left 26 pixels below the button's top.
    menu->popup(button.topLeft() + QPoint(0, 26));
}

} // namespace ui
