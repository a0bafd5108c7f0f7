/*
 * Keeps a list of file objects in memory, draws them as a thumbnail stack, accepts linked drops of
 * the program's own files, and offers a two-command menu. Every change to the contents goes
 * through Changed, which repaints and, while the file list shows the basket, re-browses it. Each
 * Owner callback is checked before it is called, so a basket with no owner still works on its own.
 * AddPaths turns dropped paths into registry file objects before they reach AddToBasket.
 */
#include "ui/MiniBasket.h"

#include "files/draw/ThumbnailManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "ui/PaneMenu.h"
#include "ui/Strings.h"
#include "widgets/CommandIds.h"
#include "widgets/ControlIds.h"
#include "widgets/FileDropData.h"
#include "widgets/ThemeColorsQt.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <filesystem>
#include <sys/stat.h>

namespace ui {
namespace {

// The order here is the order of the menu entries.
constexpr int kMenu[] = {cmd::kBrowseBasket, cmd::kClearBasket};

} // namespace

CMiniBasket::CMiniBasket(CFileObjectRegistry& registry, const CThumbnailManager* thumbnails,
                         QWidget* parent)
    : QWidget(parent), m_registry(registry), m_thumbnails(thumbnails) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QString::fromUtf8(ctl::kMiniBasketName));
    setAccessibleName(QString::fromUtf8(ctl::kMiniBasketName));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

// Copies the entries into a new table; the basket itself is left as it is.
CFileObjectTable CMiniBasket::Content() const {
    CFileObjectTable content;
    for (int i = 0; i < m_basket.GetCount(); ++i) {
        content.Add(m_basket.GetAt(i));
    }
    return content;
}

void CMiniBasket::Changed() {
    update();
    // The file list follows when it shows the basket.
    if (m_owner.isShown && m_owner.isShown() && m_owner.browse) {
        // Passing false re-lists the basket without adding a history entry on every change.
        m_owner.browse(false);
    }
}

void CMiniBasket::AddToBasket(const CFileObjectTable& table) {
    ORVANTA_ASSERT_UI_THREAD();
    for (int i = 0; i < table.GetCount(); ++i) {
        m_basket.Add(table.GetAt(i));
    }
    // Changed runs once per call, after the whole batch, even when the table is empty.
    Changed();
}

void CMiniBasket::RemoveFromBasket(const CFileObjectTable& table) {
    ORVANTA_ASSERT_UI_THREAD();
    for (int i = 0; i < table.GetCount(); ++i) {
        m_basket.Remove(table.GetAt(i));
    }
    Changed();
}

void CMiniBasket::ClearBasket() {
    ORVANTA_ASSERT_UI_THREAD();
    m_basket.Clear();
    Changed();
}

void CMiniBasket::BrowseBasket() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_owner.browse) {
        // Passing true adds a history entry; without an owner, nothing happens.
        m_owner.browse(true);
    }
}

// Paths that stat cannot find are skipped. Even an empty result still reaches AddToBasket, and so
// Changed.
void CMiniBasket::AddPaths(const std::vector<std::string>& paths) {
    ORVANTA_ASSERT_UI_THREAD();
    CFileObjectTable table;
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            continue; // gone since it was picked up: no catalogue row for it
        }
        const std::string folder = std::filesystem::path(path).parent_path().string();
        table.Add(m_registry.GetFileObject(path, m_registry.FolderIdForPath(folder)));
    }
    AddToBasket(table);
}

// ---- Menu ----

bool CMiniBasket::HandlesCommand(int id) const {
    return id == cmd::kBrowseBasket || id == cmd::kClearBasket;
}

void CMiniBasket::OnCommand(int id) {
    if (id == cmd::kBrowseBasket) {
        BrowseBasket();
        return;
    }
    if (id == cmd::kClearBasket) {
        ClearBasket();
    }
}

QMenu* CMiniBasket::BuildBasketMenu() {
    QMenu* menu = NewPaneMenu(this, ctl::kMiniBasketMenu);
    for (int id : kMenu) {
        // The main window's command callback takes priority so it can route the command; without
        // one, the basket handles it itself.
        AddCommandEntry(menu, id, true, [this](int command) {
            if (m_owner.command) {
                m_owner.command(command);
                return;
            }
            OnCommand(command);
        });
    }
    return menu;
}

void CMiniBasket::ShowBasketMenu() {
    ORVANTA_ASSERT_UI_THREAD();
    BuildBasketMenu()->popup(mapToGlobal(QPoint(width() - 30, 0)));
}

// The menu opens at the cursor.
void CMiniBasket::contextMenuEvent(QContextMenuEvent* event) {
    BuildBasketMenu()->popup(event->globalPos());
}

void CMiniBasket::mouseDoubleClickEvent(QMouseEvent*) {
    BrowseBasket();
}

// ---- Drawing ----

void CMiniBasket::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBasket(painter, size());
}

void CMiniBasket::PaintBasket(QPainter& painter, const QSize& size) const {
    const QRect all(QPoint(0, 0), size);
    painter.fillRect(all, ThemeQColor(NAVBG));
    // A faint white sheen, 7 pixels wide, fades out from the left edge, with a 1-pixel border line
    // at x = 0 over it.
    QLinearGradient sheen(0, 0, 7, 0);
    sheen.setColorAt(0, QColor(255, 255, 255, 0x28));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRect(0, 0, 7, size.height()), sheen);
    painter.fillRect(QRect(0, 0, 1, size.height()), ThemeQColor(BORDER));
    const QRect area = all.adjusted(2, 2, -2, -2);
    // With no entries or no thumbnail manager, centred text is drawn instead of a stack.
    if (m_basket.IsEmpty() || m_thumbnails == nullptr) {
        imaging::DrawText(ThemeQColor(NAVTEXT), 0, painter, QString::fromUtf8(kDropItemsHere), 8,
                          Qt::AlignHCenter, Qt::AlignVCenter, area);
        return;
    }
    // The stack reaches up and left from its top entry by 3 pixels per entry
    // below it; the top entry sits low enough that the whole stack shows.
    const int back = 3 * (std::min(m_basket.GetCount(), CThumbnailManager::kStackMax) - 1);
    const QRect top = area.adjusted(back, back, 0, 0);
    // The painter comes from the caller, so the clip is undone before returning.
    painter.save();
    painter.setClipRect(area);
    m_thumbnails->DrawStack(m_basket, painter,
                            CellRect{top.left(), top.top(), top.right() + 1, top.bottom() + 1});
    painter.restore();
}

// ---- Drops: only files from the program's own file list ----

void CMiniBasket::dragEnterEvent(QDragEnterEvent* event) {
    // Entering uses the same test as moving, so the drop cursor is right from the first moment.
    dragMoveEvent(event);
}

void CMiniBasket::dragMoveEvent(QDragMoveEvent* event) {
    // Files of the program's own list, linked.
    if (!widgets::HasProgramFiles(event->mimeData()) ||
        !(event->possibleActions() & Qt::LinkAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void CMiniBasket::dropEvent(QDropEvent* event) {
    if (!widgets::HasProgramFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
    // The drop is accepted before the paths are turned into entries.
    AddPaths(widgets::DroppedFiles(event->mimeData(), false));
}

} // namespace ui
