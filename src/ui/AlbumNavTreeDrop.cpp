// The album tree's drag and drop: an album dragged within the tree (the
// "HarbinorAlbum" format) moves into another album or to the top level;
// photos dragged from the file list ("HarbinorFile") become members of the
// album they are dropped on.

#include "ui/AlbumNavTree.h"

#include "files/objects/FileObjectRegistry.h"
#include "imaging/ImageCodecs.h"
#include "imaging/ImageFormats.h"
#include "imaging/PictureExtensions.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "ui/AlbumItemModel.h"
#include "ui/AlbumTip.h"
#include "widgets/FileDropData.h"
#include "widgets/ThemeColorsQt.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include <array>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace ui {
namespace {

// Whether a file the thumbnail loader has not looked at yet is a picture:
// its first bytes name a picture format, or (for formats without a
// signature) its extension does.
bool LooksLikePicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<std::uint8_t, 64> head{};
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const auto read = static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount()));
    if (imaging::FormatFromContent(std::span<const std::uint8_t>(head.data(), read)) !=
        imaging::kFormatUnknown) {
        return true;
    }
    return imaging::IsPictureExtension(path) &&
           (imaging::PictureFormatOfExtension(path) == imaging::kFormatTga ||
            imaging::PictureFormatOfExtension(path) == imaging::kFormatWbmp);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The picture that follows the mouse: the album's icon and name.
QPixmap DragPicture(const QIcon& icon, const QString& name, qreal ratio) {
    QFont font = QApplication::font();
    font.setPointSizeF(8);
    const QFontMetrics metrics(font);
    const QSize size(std::min(240, metrics.horizontalAdvance(name) + 30), 20);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x0E, 0x49, 0x69, 200));
    painter.setPen(QColor(0x10, 0x7E, 0xA9));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);
    icon.paint(&painter, QRect(3, 2, 16, 16));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(22, 0, size.width() - 24, size.height()), Qt::AlignVCenter,
                     metrics.elidedText(name, Qt::ElideRight, size.width() - 24));
    return picture;
}

} // namespace

void CAlbumNavTree::StartItemDrag(const QModelIndex& index) {
    ORVANTA_ASSERT_UI_THREAD();
    const AlbumNode* node = NodeAt(index);
    if (!AlbumTreeModel::CanDrag(node)) {
        return; // system albums stay where they are
    }
    m_tip->hide();
    m_draggedId = node->album.id;
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(widgets::kHarbinorAlbumFormat),
                  QByteArray::number(m_draggedId));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(DragPicture(index.data(Qt::DecorationRole).value<QIcon>(),
                                index.data(Qt::DisplayRole).toString(), devicePixelRatioF()));
    drag->setHotSpot(QPoint(-12, -8));
    drag->exec(Qt::MoveAction);
    m_draggedId = -1;
    EndDragHover();
    SetDropTarget({});
}

Qt::DropAction CAlbumNavTree::DropActionAt(const QMimeData* data, const QPoint& point,
                                           Qt::DropActions possible, QModelIndex* target) {
    const QModelIndex index = indexAt(point);
    *target = index;
    const AlbumNode* node = NodeAt(index);
    const bool albumDrag =
        data->hasFormat(QString::fromLatin1(widgets::kHarbinorAlbumFormat)) && m_draggedId >= 0;
    if (albumDrag) {
        // Onto an album that takes it, or onto empty space (the top level).
        const AlbumNode* dragged = m_albums.Find(m_draggedId);
        return AlbumTreeModel::AcceptsAlbum(dragged, node) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    if (!widgets::HasProgramFiles(data) || !AlbumTreeModel::AcceptsFiles(node)) {
        return Qt::IgnoreAction;
    }
    // Photos are linked to the album, not moved.
    if (possible & Qt::LinkAction) {
        return Qt::LinkAction;
    }
    return (possible & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

void CAlbumNavTree::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    const bool ours =
        (data->hasFormat(QString::fromLatin1(widgets::kHarbinorAlbumFormat)) && m_draggedId >= 0) ||
        widgets::HasProgramFiles(data);
    if (!ours) {
        event->ignore();
        return;
    }
    m_tip->hide();
    event->accept(); // the moves that follow decide where it may land
}

void CAlbumNavTree::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint point = event->position().toPoint();
    DragHoverAt(point);
    QModelIndex target;
    const Qt::DropAction action =
        DropActionAt(event->mimeData(), point, event->possibleActions(), &target);
    if (action == Qt::IgnoreAction) {
        SetDropTarget({});
        event->ignore();
        return;
    }
    SetDropTarget(target);
    event->setDropAction(action);
    event->accept();
}

void CAlbumNavTree::dragLeaveEvent(QDragLeaveEvent* event) {
    SetDropTarget({});
    EndDragHover();
    event->accept();
}

void CAlbumNavTree::dropEvent(QDropEvent* event) {
    ORVANTA_ASSERT_UI_THREAD();
    SetDropTarget({});
    EndDragHover();
    QModelIndex target;
    const Qt::DropAction action = DropActionAt(event->mimeData(), event->position().toPoint(),
                                               event->possibleActions(), &target);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    const AlbumNode* node = NodeAt(target);
    const std::int32_t targetId = node != nullptr ? node->album.id : 0;
    if (action == Qt::MoveAction) {
        const bool moved = MoveAlbumTo(m_draggedId, targetId);
        event->setDropAction(moved ? Qt::MoveAction : Qt::IgnoreAction);
        event->accept();
        return;
    }
    const std::vector<std::string> paths = widgets::DroppedFiles(event->mimeData(), false);
    event->setDropAction(action);
    event->accept();
    AddFilesToAlbum(targetId, paths);
}

bool CAlbumNavTree::MoveAlbumTo(std::int32_t albumId, std::int32_t targetId) {
    ORVANTA_ASSERT_UI_THREAD();
    // Checked against the catalogue as it is: an album never goes into
    // itself or below itself, which would cut it off from the tree.
    if (!AlbumTreeModel::MoveAlbumChecked(m_registry.Catalog(), albumId, targetId)) {
        return false;
    }
    const AlbumNode* selected = NodeAt(selectionModel()->selectedRows().value(0));
    ReloadKeeping(selected != nullptr ? selected->album.id : -1, targetId);
    return true;
}

bool CAlbumNavTree::AddFilesToAlbum(std::int32_t albumId, const std::vector<std::string>& paths) {
    ORVANTA_ASSERT_UI_THREAD();
    AlbumNode* node = m_albums.Find(albumId);
    if (!AlbumTreeModel::AcceptsFiles(node)) {
        return false;
    }
    CCatalog& catalog = m_registry.Catalog();
    bool added = false;
    for (const std::string& path : paths) {
        // Only files that are there: a stale or forged list adds no rows.
        if (!IsRegularFile(path)) {
            continue;
        }
        const std::string folder = std::filesystem::path(path).parent_path().string();
        const std::int32_t folderId = m_registry.FolderIdForPath(folder);
        const CFileObjectPtr object = m_registry.GetFileObject(path, folderId);
        // Only pictures are linked; one dropped before its thumbnail was
        // made is not known as one yet.
        if (object && !object->isimage && LooksLikePicture(path)) {
            object->isimage = true;
        }
        if (!object || !object->isimage) {
            continue;
        }
        catalog.AddToAlbum(albumId, object.get());
        added = true;
    }
    if (!added) {
        return true;
    }
    // The members changed: a published album shows it has photos to send.
    node->album.hasPhotoChanges = true;
    if (AlbumImageIndex(node->album) == kAlbumPublishedWithChanges &&
        m_albums.FirstPublishedWithChanges() == nullptr) {
        m_albums.SetPublishedWithChanges(node);
        m_tipTimer.start(kTipTimerMs, this);
    }
    m_model->Changed(node);
    if (m_owner.filesAdded) {
        m_owner.filesAdded(albumId);
    }
    return true;
}

} // namespace ui
