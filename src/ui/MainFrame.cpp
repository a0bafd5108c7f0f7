#include "ui/MainFrame.h"

#include "online/Protocol.h"

#include "files/draw/ThumbnailManager.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "ui/AlbumNavTree.h"
#include "ui/BarEdit.h"
#include "ui/HelpDlg.h"
#include "ui/InfoBar.h"
#include "ui/MainToolBar.h"
#include "ui/MiniBasket.h"
#include "ui/NavFolderTree.h"
#include "ui/NavPane.h"
#include "ui/SimpleSplitter.h"
#include "viewer/Preview.h"
#include "viewer/ViewerNav.h"
#include "viewer/ViewerToolBar.h"
#include "viewer/ViewerWnd.h"
#include "widgets/ControlIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"
#include "widgets/Strings.h"
#include "widgets/ThemeColorsQt.h"

#include <QApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

namespace ui {
namespace {

// The outline a tip blinks around its target, over whatever pane is there.
class TipOutline : public QWidget {
public:
    explicit TipOutline(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0xFD, 0xA3, 0x05, 0xC8), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

} // namespace

CMainFrame::CMainFrame(platform::SettingsStore& settings, const std::string& resourceDir,
                       const std::string& thumbnailDir)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_settings(settings),
      m_resourceDir(resourceDir), m_fileListModel(std::make_unique<CFileListModel>(&m_registry)),
      m_handle(platform::MessageLoop::Instance().Register(
          [this](const platform::Message& message) { return OnMessage(message); })),
      m_browse(std::make_unique<CBrowseManager>(m_registry, m_handle, thumbnailDir)),
      m_thumbnails(std::make_unique<CThumbnailManager>(resourceDir)) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(ctl::kMainFrameName));
    setWindowTitle(QString::fromUtf8(widgets::kAppTitle));
    setMinimumSize(kMinFrameWidth, kMinFrameHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_protocol = std::make_unique<online::CProtocol_v1>();
    LoadBandImages();
    CreatePanes();
    CreateActions();
    // Drives: every mount and unmount wakes the notifier.
    m_mounts = platform::MountWatch::Open();
    if (m_mounts) {
        m_mountNotifier = new QSocketNotifier(m_mounts->Fd(), QSocketNotifier::Exception, this);
        // Handled from the event queue rather than inside the notifier: the
        // acquire wizard that an arrival opens runs modally, and the
        // notifier must go on firing for the drives that come meanwhile.
        connect(m_mountNotifier, &QSocketNotifier::activated, this, [this] {
            platform::MountChanges changes = m_mounts->Update();
            if (!changes.Empty()) {
                QTimer::singleShot(0, this, [this, changes] { OnMountsChanged(changes); });
            }
        });
    }
    resize(600, 600);
    Relayout();
    // The window's mouse events pass here first, for resizing by the edges.
    winId();
    if (windowHandle() != nullptr) {
        windowHandle()->installEventFilter(this);
    }
}

CMainFrame::~CMainFrame() {
    // Nothing posted from now on reaches this window.
    platform::MessageLoop::Instance().Unregister(m_handle);
    m_protocol.reset();
    m_tipBlink.stop();
    m_tipEnd.stop();
    m_hoverTimer.stop();
    m_watcher.Stop();
    delete m_help; // with its browser
    m_help = nullptr;
    delete m_mountNotifier;
    // The panes go before the objects they draw from; the info bar's
    // handles before the registry; the viewer and the preview let go of
    // their files (and wait for their loaders) first.
    delete m_infoBar;
    delete m_preview;
    delete m_viewer;
    delete m_filmStrip;
    delete m_viewerToolBar;
    delete m_splitter; // with the navigation pane (trees and basket) and the file list
    delete m_thumbToolBar;
    delete m_mainToolBar;
    delete m_searchBox;
    delete m_addressBar;
}

void CMainFrame::CreatePanes() {
    CFileListModel::Owner owner;
    owner.browseFolder = [this](const std::string& folder) { BrowseToFolder(folder, true); };
    owner.openPicture = [this](const CFileObjectPtr& picture) {
        OpenInViewer(picture);
        return m_mode == FrameMode::Viewer;
    };
    owner.openFile = [this](const std::string& path) { OpenFromList(path); };
    owner.location = [this] { return ListLocation(); };
    owner.refresh = [this] { Refresh(); };
    owner.browseAlbum = [this](const AlbumInfo& album) { BrowseAlbum(album); };
    owner.addToBasket = [this](const CFileObjectTable& table) { AddToBasket(table); };
    owner.removeFromBasket = [this](const CFileObjectTable& table) { RemoveFromBasket(table); };
    m_fileListModel->SetOwner(std::move(owner));
    m_fileList = new CFileListCtrl(*m_fileListModel, m_thumbnails.get(), m_settings, this);
    m_fileList->SetContextMenuHandler([this](const QPoint& global) { ShowListMenu(global); });
    // The thumbnail job makes the thumbnails in view first.
    m_fileList->SetVisibleRowsHandler(
        [this](int first, int last) { m_browse->SetVisibleRows(first, last); });
    m_mainToolBar = new CMainToolBar(QStringLiteral("toolbar137"), this);
    m_mainToolBar->setObjectName(QString::fromUtf8(ctl::kMainToolBarName));
    m_mainToolBar->SetButtons(CMainToolBar::MainButtons());
    m_thumbToolBar = new CMainToolBar(QStringLiteral("toolbar32998"), this);
    m_thumbToolBar->setObjectName(QString::fromUtf8(ctl::kThumbSizeToolBarName));
    m_thumbToolBar->SetButtons(CMainToolBar::ThumbSizeButtons());
    for (CMainToolBar* bar : {m_mainToolBar, m_thumbToolBar}) {
        bar->SetOnCommand([this](int id) { OnCommand(id); });
        bar->SetOnDropDown([this](int id, const QRect& button) { OnDropDown(id, button); });
    }
    m_infoBar = new CInfoBar(m_registry, m_thumbnails.get(), this);
    m_infoBar->SetOnEdited([this] { m_fileList->viewport()->update(); });
    m_addressBar = new CNavBarCtrl(this);
    // After a submitted location the list has the focus, as after any navigation.
    m_addressBar->SetOnSubmit([this](const QString&) {
        if (BrowseToFolder(m_addressBar->LocationToBrowse(), true)) {
            m_fileList->setFocus(Qt::OtherFocusReason);
        }
    });
    m_searchBox = new CQuickSearchCtrl(this);
    m_searchBox->SetOnSubmit([this](const QString& text) {
        StartQuickSearch(text.toStdString(), true);
        m_fileList->setFocus(Qt::OtherFocusReason);
    });
    for (QWidget* edit :
         {static_cast<QWidget*>(m_addressBar), static_cast<QWidget*>(m_searchBox)}) {
        edit->setFont(QApplication::font()); // the message font
    }
    m_splitter = new CSimpleSplitter(2, this);
    CreateNavPane();
    m_splitter->SetPane(0, m_navPane);
    m_splitter->SetPane(1, m_fileList);
    CreateViewerPanes();
    m_tipOverlay = new TipOutline(this);
    CreateHelpWindow();
    SetFocusOrder();
}

void CMainFrame::SetFocusOrder() {
    // Tab walks the panes as they stand on the screen: the address bar and
    // the search box, the two toolbars, the navigation pane's albums,
    // folders and basket (its menu opens on the Menu key), the file list.
    m_basket->setFocusPolicy(Qt::TabFocus);
    QWidget* const order[] = {m_addressBar, m_searchBox,  m_mainToolBar, m_thumbToolBar,
                              m_albumTree,  m_folderTree, m_basket,      m_fileList};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
    // The list has the keyboard when the window first becomes active.
    m_fileList->setFocus(Qt::OtherFocusReason);
}

std::intptr_t CMainFrame::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::kMsgListingReady:
        OnListingReady();
        return 0;
    case platform::kMsgItemReady:
        OnItemReady(static_cast<int>(message.wParam));
        return 0;
    case platform::kMsgFolderChanged:
        ListAgain(true);
        return 0;
    default:
        return 0;
    }
}

void CMainFrame::OnListingReady() {
    ORVANTA_ASSERT_UI_THREAD();
    m_listingBusy = false;
    // Copied under the listing lock, shown outside it.
    CFileObjectRefTable listing;
    {
        std::lock_guard lock(m_browse->ListingLock());
        listing = m_browse->ListingTable();
    }
    // The same place listed again keeps the grid's selection and scroll.
    std::optional<widgets::FileListKeptView> kept =
        m_keepShownView ? m_fileList->KeepView() : std::move(m_keptView);
    m_keptView.reset();
    m_keepShownView = false;
    m_fileListModel->SetLoading(false);
    m_fileListModel->ShowTable(listing);
    m_fileList->OnTableShown();
    if (kept) {
        m_fileList->RestoreView(*kept);
    }
    m_browse->StartThumbnails(m_handle);
    if (m_mode == FrameMode::Viewer) {
        // The strip takes the new listing; the shown picture stays.
        m_viewer->Open(CFileObjectPtr(), false);
    }
    if (!m_fileToSelect.empty()) {
        const int row = m_fileListModel->RowOfPath(m_fileToSelect);
        m_fileToSelect.clear();
        if (row >= 0) {
            m_fileList->SelectRows({row});
        }
    }
}

void CMainFrame::OnItemReady(int index) {
    if (m_mode == FrameMode::Browser) {
        m_fileList->RedrawItem(index);
    }
    // The thumbnail job reads the metadata too.
    const CFileObjectPtr entry = m_fileListModel->EntryAt(index);
    if (m_mode == FrameMode::Viewer) {
        m_filmStrip->FileChanged(entry);
    }
    if (entry && m_infoBar->Shows(entry.get())) {
        m_infoBar->Refresh();
    }
}

bool CMainFrame::TakeSelectionChanged() {
    return m_fileList != nullptr && m_fileList->TakeSelectionChanged();
}

void CMainFrame::OnSelectionChanged() {
    ORVANTA_ASSERT_UI_THREAD();
    m_selectionCount = m_fileList->Cursor().SelectedCount();
    m_hasSelection = m_selectionCount > 0;
    m_infoBar->SetSelection(m_fileList->Selection());
    if (m_mode == FrameMode::Browser && m_preview->isVisible()) {
        m_preview->SetFile(FirstSelectedImage());
    }
}

void CMainFrame::focusInEvent(QFocusEvent*) {
    if (m_mode == FrameMode::Viewer) {
        m_viewer->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_fileList != nullptr) {
        m_fileList->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace ui
