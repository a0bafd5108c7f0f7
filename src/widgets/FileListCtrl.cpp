#include "widgets/FileListCtrl.h"

#include "files/draw/ThumbnailManager.h"
#include "imaging/draw/ImageDraw.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "widgets/FileListGeometry.h"
#include "widgets/FileListModel.h"
#include "widgets/ThemeColors.h"
#include "widgets/ThemeColorsQt.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr char kEmptyText[] = "There are no items in this folder."; // string 129
constexpr char kLoadingText[] = "Loading.  Please wait...";         // string 135

QRect ToRect(const widgets::Box& box) {
    return QRect(box.x, box.y, box.width, box.height);
}

// A name that is too wide keeps its beginning and ends in three dots.
QString CompactName(const QString& name, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(name) <= width) {
        return name;
    }
    const QString dots = QStringLiteral("...");
    int low = 0;
    int high = static_cast<int>(name.size());
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(name.left(mid) + dots) <= width) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return name.left(low) + dots;
}

class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(const CFileListCtrl& list, const CThumbnailManager* thumbnails)
        : QStyledItemDelegate(const_cast<CFileListCtrl*>(&list)), m_list(list),
          m_thumbnails(thumbnails) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const int s = m_list.ThumbSize();
        return QSize(widgets::SlotWidth(s), widgets::SlotHeight(s));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const CFileObjectPtr entry = m_list.Model().EntryAt(row);
        if (!entry) {
            return;
        }
        const QRect slot = option.rect;
        const widgets::CellGeometry g = widgets::CellInSlot(
            {slot.x(), slot.y(), slot.width(), slot.height()}, m_list.ThumbSize());
        painter->save();
        PaintSelection(*painter, g, row);
        if (m_thumbnails != nullptr) {
            const widgets::Box t = g.thumbnail;
            m_thumbnails->Draw(*entry, *painter, Qt::white,
                               CellRect{t.x, t.y, t.Right(), t.Bottom()}, widgets::kThumbBorder);
        }
        PaintCaption(*painter, g, index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    void PaintSelection(QPainter& painter, const widgets::CellGeometry& g, int row) const {
        const bool selected = m_list.Cursor().IsSelected(row);
        const bool focused = m_list.Cursor().Current() == row && m_list.hasFocus();
        if (!selected && !focused) {
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(ToRect(g.cell)).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        if (selected) {
            painter.fillPath(outline, QColor(0, 0, 0, 0x4B));
        }
        QPen pen(ThemeQColor(BORDER), 1);
        if (focused) {
            pen.setStyle(Qt::DashLine);
        }
        painter.strokePath(outline, pen);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void PaintCaption(QPainter& painter, const widgets::CellGeometry& g,
                      const QString& name) const {
        QFont font = m_list.font();
        font.setPixelSize(qMax(1, qRound(8.0 * m_list.logicalDpiY() / 72.0)));
        painter.setFont(font);
        painter.setPen(ThemeQColor(LISTTEXT));
        const QRect caption = ToRect(g.caption);
        const QString shown = CompactName(name, QFontMetrics(font), caption.width() - 2);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    const CFileListCtrl& m_list;
    const CThumbnailManager* m_thumbnails;
};

} // namespace

CFileListCtrl::CFileListCtrl(CFileListModel& model, const CThumbnailManager* thumbnails,
                             platform::SettingsStore& settings, QWidget* parent)
    : QListView(parent), m_model(model), m_settings(settings),
      m_thumbSize(
          widgets::ClampThumbSize(settings.GetInt("", "thumbsize", widgets::kDefaultThumbSize))) {
    setObjectName(QStringLiteral("FileList"));
    setAccessibleName(QStringLiteral("File List"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setItemDelegate(new CellDelegate(*this, thumbnails));
    setModel(&m_model);
    verticalScrollBar()->setSingleStep(20);
    ApplyGrid();
    ApplyThemeColors();
    m_cursor.Reset(m_model.rowCount());
}

CFileListCtrl::~CFileListCtrl() {
    m_settings.WriteInt("", "thumbsize", m_thumbSize);
}

void CFileListCtrl::ApplyThemeColors() {
    ORVANTA_ASSERT_UI_THREAD();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ThemeQColor(LIST));
    palette.setColor(QPalette::Window, ThemeQColor(LIST));
    palette.setColor(QPalette::WindowText, ThemeQColor(BORDER)); // the one-pixel frame
    palette.setColor(QPalette::Text, ThemeQColor(LISTTEXT));
    setPalette(palette);
    // Scroll bars in the theme's colours rather than the desktop's.
    const QString sheet = ScrollBarStyleSheet(ThemeQColor(LIST), ThemeQColor(BORDER));
    verticalScrollBar()->setStyleSheet(sheet);
    horizontalScrollBar()->setStyleSheet(sheet);
    viewport()->update();
}

void CFileListCtrl::ApplyGrid() {
    setIconSize(QSize(m_thumbSize, m_thumbSize));
    setGridSize(QSize(widgets::SlotWidth(m_thumbSize), widgets::SlotHeight(m_thumbSize)));
    verticalScrollBar()->setPageStep(widgets::SlotHeight(m_thumbSize));
    doItemsLayout();
    viewport()->update();
}

void CFileListCtrl::SetThumbSize(int s) {
    ORVANTA_ASSERT_UI_THREAD();
    const int size = widgets::ClampThumbSize(s);
    if (size == m_thumbSize) {
        return;
    }
    m_thumbSize = size;
    ApplyGrid();
    if (m_cursor.Current() >= 0) {
        scrollTo(m_model.index(m_cursor.Current()));
    }
}

void CFileListCtrl::ZoomIn() {
    SetThumbSize(widgets::ZoomedIn(m_thumbSize));
}

void CFileListCtrl::ZoomOut() {
    SetThumbSize(widgets::ZoomedOut(m_thumbSize));
}

void CFileListCtrl::OnTableShown() {
    ORVANTA_ASSERT_UI_THREAD();
    m_cursor.Reset(m_model.rowCount());
    m_selectionChanged = true;
    viewport()->update();
}

void CFileListCtrl::RedrawItem(int row) {
    ORVANTA_ASSERT_UI_THREAD();
    if (row < 0 || row >= m_model.rowCount()) {
        return;
    }
    viewport()->update(visualRect(m_model.index(row)));
}

void CFileListCtrl::SelectRows(const std::vector<int>& rows) {
    ORVANTA_ASSERT_UI_THREAD();
    m_cursor.SelectRows(rows);
    CursorChanged();
    if (m_cursor.Current() >= 0) {
        scrollTo(m_model.index(m_cursor.Current()), QAbstractItemView::PositionAtCenter);
    }
}

void CFileListCtrl::SelectAsset(const CFileObject& object) {
    ORVANTA_ASSERT_UI_THREAD();
    SelectRows(m_model.RowsOfAsset(object.assetId));
}

CFileObjectRefTable CFileListCtrl::Selection() const {
    CFileObjectRefTable selection;
    // Appended as they are: two files of one name in different folders
    // (a search result) are two entries.
    CFileObjectTable& rows = selection;
    for (int row : m_cursor.SelectedRows()) {
        rows.Add(m_model.EntryAt(row));
    }
    return selection;
}

CFileObjectPtr CFileListCtrl::Focused() const {
    return m_model.EntryAt(m_cursor.Current());
}

bool CFileListCtrl::TakeSelectionChanged() {
    ORVANTA_ASSERT_UI_THREAD();
    const bool changed = m_selectionChanged;
    m_selectionChanged = false;
    return changed;
}

int CFileListCtrl::Columns() const {
    // As the view lays the slots out: the first item that starts a new
    // line tells; a listing shorter than one line goes by the width the
    // view keeps for its slots (the room of a scroll bar set aside).
    const int count = m_model.rowCount();
    if (count > 1) {
        const int top = visualRect(m_model.index(0)).top();
        for (int row = 1; row < count; ++row) {
            if (visualRect(m_model.index(row)).top() != top) {
                return row;
            }
        }
    }
    const int room = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width();
    return widgets::ColumnsFor(room, m_thumbSize);
}

int CFileListCtrl::RowsInView() const {
    return widgets::RowsPerPage(viewport()->height(), m_thumbSize);
}

void CFileListCtrl::CursorChanged() {
    if (isVisible()) {
        m_selectionChanged = true;
    }
    if (m_cursor.Current() >= 0) {
        // The view's current index follows, for accessibility tools.
        selectionModel()->setCurrentIndex(m_model.index(m_cursor.Current()),
                                          QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void CFileListCtrl::paintEvent(QPaintEvent* event) {
    if (m_model.rowCount() == 0) {
        PaintEmpty();
        return;
    }
    QListView::paintEvent(event);
}

void CFileListCtrl::PaintEmpty() {
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    painter.fillRect(area, ThemeQColor(LIST));
    const QRect box(area.center().x() - 80 + 1, area.center().y() - 20 + 1, 160, 40);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(box), 15, 15);
    painter.fillPath(rounded, QColor(255, 255, 255, 0x19));
    const char* text = m_model.IsLoading() ? kLoadingText : kEmptyText;
    imaging::DrawText(ThemeQColor(LISTTEXT), 0, painter, QString::fromUtf8(text), 9,
                      Qt::AlignHCenter, Qt::AlignVCenter, box.adjusted(6, 2, -6, -2));
}

void CFileListCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QModelIndex at = indexAt(event->position().toPoint());
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (m_cursor.Click(at.isValid() ? at.row() : -1, mods & Qt::ControlModifier,
                       mods & Qt::ShiftModifier)) {
        CursorChanged();
    }
}

void CFileListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid()) {
        m_model.Activate(at.row());
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void CFileListCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Dragging is not a rubber-band selection here; the view's own handling
    // would move its current index behind the cursor's back.
    event->accept();
}

void CFileListCtrl::keyPressEvent(QKeyEvent* event) {
    using Key = widgets::FileListCursor::Key;
    static const std::pair<int, Key> kKeys[] = {
        {Qt::Key_Home, Key::Home}, {Qt::Key_End, Key::End},       {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down}, {Qt::Key_PageUp, Key::PageUp}, {Qt::Key_PageDown, Key::PageDown},
        {Qt::Key_Left, Key::Left}, {Qt::Key_Right, Key::Right},
    };
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    if (ctrl && (mods & Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        event->key() == Qt::Key_Plus ? ZoomIn() : ZoomOut();
        return;
    }
    for (const auto& [code, key] : kKeys) {
        if (event->key() != code) {
            continue;
        }
        if (m_cursor.Navigate(key, ctrl, mods & Qt::ShiftModifier, Columns(), RowsInView())) {
            CursorChanged();
            scrollTo(m_model.index(m_cursor.Current()));
        }
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        mods == Qt::NoModifier && m_cursor.Current() >= 0) {
        m_model.Activate(m_cursor.Current());
        return;
    }
    event->ignore();
}

void CFileListCtrl::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QListView::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (m_zoomAllowed && delta != 0) {
        delta > 0 ? ZoomIn() : ZoomOut();
    }
    event->accept();
}
