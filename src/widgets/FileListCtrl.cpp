// The grid's construction, geometry and painting.

#include "widgets/FileListCtrl.h"

#include "files/draw/ThumbnailManager.h"
#include "imaging/draw/ImageDraw.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "widgets/FileListGeometry.h"
#include "widgets/FileListModel.h"
#include "widgets/ProgramImages.h"
#include "widgets/RichToolTip.h"
#include "widgets/Strings.h"
#include "widgets/ThemeColors.h"
#include "widgets/ThemeColorsQt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <unordered_set>

namespace {

// The tooltip's style sheet and colours.
constexpr char kTipStyleSheet[] =
    "body {font-size: 10pt; color:white; font-family:Verdana}\t\t\t\t\t\t\t  a:link "
    "{text-decoration:none; color:#ff6600}\t\t\t\t\t\t\t  a:hover {text-decoration:underline; "
    "color:#ff6600}";

// CellRect elsewhere takes edges, but Box and QRect both take a size, so the fields copy straight
// across.
QRect ToRect(const widgets::Box& box) {
    return QRect(box.x, box.y, box.width, box.height);
}

// A name that is too wide keeps its beginning and ends in three dots.
QString CompactName(const QString& name, const QFontMetrics& metrics, int width) {
    // When the whole name fits it is returned untouched.
    if (metrics.horizontalAdvance(name) <= width) {
        return name;
    }
    const QString dots = QStringLiteral("...");
    int low = 0;
    int high = static_cast<int>(name.size());
    // Binary search for the longest prefix that still fits together with the dots. It relies on a
    // prefix's width growing with its length. mid rounds up so the loop always ends: with low 3
    // and high 4, mid is 4, whereas rounding down would repeat 3 forever. If not even "..." fits,
    // low stays 0 and the result is "..." alone.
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

// Paints each slot from the list's own state, because the view runs with NoSelection: selection,
// focus and drop highlight come from the list's cursor and model, and only the caption comes from
// DisplayRole. The list is the delegate's Qt parent, so it is deleted with the list; the
// const_cast exists only for that parenting.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(const CFileListCtrl& list, const CThumbnailManager* thumbnails)
        : QStyledItemDelegate(const_cast<CFileListCtrl*>(&list)), m_list(list),
          m_thumbnails(thumbnails) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Every slot has the same size, derived from the thumbnail size. This matches the uniform
        // item sizes and grid size that ApplyGrid sets.
        const int s = m_list.ThumbSize();
        return QSize(widgets::SlotWidth(s), widgets::SlotHeight(s));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const CFileObjectPtr entry = m_list.Model().EntryAt(row);
        // A row without an entry paints nothing, not even a selection.
        if (!entry) {
            return;
        }
        const QRect slot = option.rect;
        const widgets::CellGeometry g = widgets::CellInSlot(
            {slot.x(), slot.y(), slot.width(), slot.height()}, m_list.ThumbSize());
        // Saved and restored around everything, because the helpers change render hints, font and
        // pen.
        painter->save();
        PaintSelection(*painter, g, row);
        if (m_thumbnails != nullptr) {
            const widgets::Box t = g.thumbnail;
            // Thumbnails come from the 200-pixel cache: on a HiDPI screen they
            // are enlarged, so smoothly.
            painter->setRenderHint(QPainter::SmoothPixmapTransform,
                                   painter->device()->devicePixelRatioF() > 1.0);
            // CellRect takes right and bottom edges, not a width and height.
            m_thumbnails->Draw(*entry, *painter, Qt::white,
                               CellRect{t.x, t.y, t.Right(), t.Bottom()}, widgets::kThumbBorder);
        }
        if (m_list.Model().IsCheckMode()) {
            PaintCheck(*painter, g, m_list.Model().IsChecked(row));
        }
        // While the rename editor covers the current row its caption is skipped, so the old name
        // does not show through the editor.
        if (!(m_list.IsRenaming() && m_list.Cursor().Current() == row)) {
            PaintCaption(*painter, g, index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
    }

private:
    void PaintSelection(QPainter& painter, const widgets::CellGeometry& g, int row) const {
        // The dark fill marks selected rows and the row under a drag. The outline also marks the
        // focused row, dashed, but only while the list has keyboard focus.
        const bool selected =
            m_list.Cursor().IsSelected(row) || m_list.Model().DropHighlight() == row;
        const bool focused = m_list.Cursor().Current() == row && m_list.hasFocus();
        if (!selected && !focused) {
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Half a device pixel in, so the one-pixel line falls on whole pixels.
        const qreal half = 0.5 / painter.device()->devicePixelRatioF();
        QPainterPath outline;
        outline.addRoundedRect(QRectF(ToRect(g.cell)).adjusted(half, half, -half, -half), 20, 20);
        if (selected) {
            painter.fillPath(outline, QColor(0, 0, 0, 0x4B));
        }
        QPen pen(ThemeQColor(BORDER), 1);
        // A cosmetic pen stays one device pixel wide at any scale.
        pen.setCosmetic(true);
        if (focused) {
            pen.setStyle(Qt::DashLine);
        }
        painter.strokePath(outline, pen);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void PaintCheck(QPainter& painter, const widgets::CellGeometry& g, bool checked) const {
        // The image is asked for at the device's pixel ratio; a missing image gives a null pixmap
        // and draws nothing.
        const QPixmap mark = widgets::ProgramImage(checked ? QStringLiteral("round_green_chk.png")
                                                           : QStringLiteral("round_red_cross.png"),
                                                   painter.device()->devicePixelRatioF());
        if (!mark.isNull()) {
            painter.drawPixmap(ToRect(g.check), mark);
        }
    }

    void PaintCaption(QPainter& painter, const widgets::CellGeometry& g,
                      const QString& name) const {
        QFont font = m_list.font();
        // The list's font family at a fixed 8 points, whatever size the list's font has.
        font.setPointSizeF(8.0);
        painter.setFont(font);
        painter.setPen(ThemeQColor(LISTTEXT));
        const QRect caption = ToRect(g.caption);
        const QString shown =
            CompactName(name, QFontMetrics(font, painter.device()), caption.width() - 2);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }

    const CFileListCtrl& m_list;
    const CThumbnailManager* m_thumbnails;
};

} // namespace

// The thumbnail size comes from the "thumbsize" setting, clamped, and the destructor writes it
// back. The model is given a pointer to this control, which the destructor clears. The cursor is
// reset last, once the model is attached, to the model's row count.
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
    // The view's own selection model stays unused; selection lives in m_cursor.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list scrolls to its focused item itself, once per frame.
    setAutoScroll(false);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setItemDelegate(new CellDelegate(*this, thumbnails));
    setModel(&m_model);
    m_model.SetControl(this);
    verticalScrollBar()->setSingleStep(20);
    // Receives the tooltip's link clicks. The payload is taken to hold a std::string and is handed
    // to the model. The destructor unregisters the handle.
    m_handle = platform::MessageLoop::Instance().Register([this](const platform::Message& message) {
        if (message.id == platform::kMsgTipLinkList && message.payload) {
            m_model.OnTipLink(*std::static_pointer_cast<std::string>(message.payload));
        }
        return std::intptr_t{0};
    });
    // The tooltip posts kMsgTipLinkList to m_handle, and the handler above receives it.
    m_tip = new CRichToolTip(m_handle, platform::kMsgTipLinkList, this);
    m_tip->SetStyleSheetText(kTipStyleSheet);
    m_tip->SetColors(QColor(55, 55, 55), QColor(30, 30, 30));
    m_clock.start();
    // At 60 Hz the frame interval is 16.67 ms. With no screen, or a rate of 1 Hz or less, the
    // pacer keeps its own interval.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen != nullptr && screen->refreshRate() > 1.0) {
        m_pacer.SetFrameInterval(1000.0 / screen->refreshRate());
    }
    ApplyGrid();
    ApplyThemeColors();
    m_cursor.Reset(m_model.rowCount());
}

CFileListCtrl::~CFileListCtrl() {
    // Unregistered first, so no tooltip message reaches a control that is half torn down.
    platform::MessageLoop::Instance().Unregister(m_handle);
    m_settings.WriteInt("", "thumbsize", m_thumbSize);
    m_model.SetControl(nullptr);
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
    // The page step is one line of slots. doItemsLayout lays out now, so geometry read right
    // after, as in SetThumbSize's scrollTo, is already for the new size.
    setIconSize(QSize(m_thumbSize, m_thumbSize));
    setGridSize(QSize(widgets::SlotWidth(m_thumbSize), widgets::SlotHeight(m_thumbSize)));
    verticalScrollBar()->setPageStep(widgets::SlotHeight(m_thumbSize));
    doItemsLayout();
    viewport()->update();
}

void CFileListCtrl::SetThumbSize(int s) {
    ORVANTA_ASSERT_UI_THREAD();
    const int size = widgets::ClampThumbSize(s);
    // An unchanged or clamped-to-same size returns before any layout, so zooming at a limit does
    // nothing.
    if (size == m_thumbSize) {
        return;
    }
    m_thumbSize = size;
    // The editor sits over a slot of the old grid, so it is closed before the grid changes.
    CloseEditor();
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

// Clears everything tied to rows of the previous listing: the editor, a pending rename, the
// tooltip, a pending press, and a cursor resized to the new row count. It then flags the selection
// as changed for the next TakeSelectionChanged.
void CFileListCtrl::OnTableShown() {
    ORVANTA_ASSERT_UI_THREAD();
    CloseEditor();
    m_renameTimer.stop();
    HideTip();
    m_cursor.Reset(m_model.rowCount());
    m_selectionChanged = true;
    m_pressPending = false;
    viewport()->update();
}

void CFileListCtrl::RedrawItem(int row) {
    ORVANTA_ASSERT_UI_THREAD();
    // Rows outside the listing are ignored; only that slot's rectangle is repainted.
    if (row < 0 || row >= m_model.rowCount()) {
        return;
    }
    viewport()->update(visualRect(m_model.index(row)));
}

void CFileListCtrl::SelectRows(const std::vector<int>& rows) {
    ORVANTA_ASSERT_UI_THREAD();
    m_cursor.SelectRows(rows);
    CursorChanged();
    ShowChange(false);
    if (m_cursor.Current() >= 0) {
        scrollTo(m_model.index(m_cursor.Current()), QAbstractItemView::PositionAtCenter);
    }
}

void CFileListCtrl::SelectAsset(const CFileObject& object) {
    ORVANTA_ASSERT_UI_THREAD();
    // Every row showing the same asset id is selected, since one asset can fill several rows.
    SelectRows(m_model.RowsOfAsset(object.assetId));
}

CFileObjectRefTable CFileListCtrl::Selection() const {
    CFileObjectRefTable selection;
    for (int row : m_cursor.SelectedRows()) {
        selection.Add(m_model.EntryAt(row));
    }
    return selection;
}

CFileObjectPtr CFileListCtrl::Focused() const {
    return m_model.EntryAt(m_cursor.Current());
}

// Paths, not rows, are kept, so the state survives a rebuilt listing whose rows have moved. The
// editor's text and caret are kept only while a rename is under way.
widgets::FileListKeptView CFileListCtrl::KeepView() const {
    widgets::FileListKeptView kept;
    for (int row : m_cursor.SelectedRows()) {
        if (const CFileObjectPtr entry = m_model.EntryAt(row)) {
            kept.selected.push_back(entry->GetFullPath());
        }
    }
    if (const CFileObjectPtr focused = Focused()) {
        kept.focused = focused->GetFullPath();
    }
    kept.scroll = verticalScrollBar()->value();
    if (IsRenaming() && m_renaming) {
        kept.renaming = m_renaming->GetFullPath();
        kept.renameText = m_editor->text().toStdString();
        kept.renameCursor = m_editor->cursorPosition();
    }
    return kept;
}

void CFileListCtrl::RestoreView(const widgets::FileListKeptView& kept) {
    ORVANTA_ASSERT_UI_THREAD();
    // One pass over the listing: a folder of many thousands is not searched
    // once per selected name.
    const std::unordered_set<std::string> selected(kept.selected.begin(), kept.selected.end());
    std::vector<int> rows;
    int focused = -1;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const CFileObjectPtr entry = m_model.EntryAt(row);
        if (!entry) {
            continue;
        }
        const std::string& path = entry->GetFullPath();
        if (selected.count(path) != 0) {
            rows.push_back(row);
        }
        if (focused < 0 && !kept.focused.empty() && path == kept.focused) {
            focused = row;
        }
    }
    // When no kept path is still listed, the cursor's selection is left as it was. Focus goes to
    // the first row carrying the kept focus path.
    if (!rows.empty()) {
        m_cursor.SelectRows(rows);
    }
    if (focused >= 0) {
        m_cursor.Focus(focused);
    }
    if (m_cursor.Current() >= 0) {
        // As in CursorChanged, the view's current index follows on a later frame.
        m_pendingCurrent = true;
    }
    m_selectionChanged = true;
    // The pending layout runs first, so the scroll bar has the new listing's range when the kept
    // value is applied.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(kept.scroll);
    ShowChange(false);
    // A name being typed goes on being typed when its entry is still there.
    const CFileObjectPtr focusedEntry = m_model.EntryAt(m_cursor.Current());
    // Renaming resumes only when the focused entry is still the one being renamed; its typed text
    // and caret position come back too.
    if (!kept.renaming.empty() && focusedEntry && focusedEntry->GetFullPath() == kept.renaming) {
        m_renaming = focusedEntry;
        OpenEditor(m_cursor.Current(), QString::fromStdString(kept.renameText));
        m_editor->setCursorPosition(kept.renameCursor);
    }
}

bool CFileListCtrl::TakeSelectionChanged() {
    ORVANTA_ASSERT_UI_THREAD();
    // Read and cleared together, so each change is reported once.
    const bool changed = m_selectionChanged;
    m_selectionChanged = false;
    return changed;
}

// For example, a 1000-pixel viewport and 180-pixel slots give a guess of 5. The first loop moves
// right while slots share row 0's top; the second moves left past any slot on a lower line.
int CFileListCtrl::Columns() const {
    // As the view lays the slots out: the slots of one line share the top
    // of the first; a listing shorter than one line goes by the width the
    // view keeps for its slots (the room of a scroll bar set aside).
    const int count = m_model.rowCount();
    if (count > 1) {
        const int top = visualRect(m_model.index(0)).top();
        const int width = widgets::SlotWidth(m_thumbSize);
        const int guess = std::clamp(viewport()->width() / width, 1, count);
        // The view's own count, found near the guess rather than by a walk
        // over every row.
        int columns = guess;
        while (columns < count && visualRect(m_model.index(columns)).top() == top) {
            ++columns;
        }
        while (columns > 1 && visualRect(m_model.index(columns - 1)).top() != top) {
            --columns;
        }
        // When every row sits on one line, the slot count says nothing about the width, so the
        // width formula decides, as it does for zero or one row.
        if (columns < count) {
            return columns;
        }
    }
    const int room = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width();
    return widgets::ColumnsFor(room, m_thumbSize);
}

int CFileListCtrl::RowsInView() const {
    return widgets::RowsPerPage(viewport()->height(), m_thumbSize);
}

// Line arithmetic from the scroll offset, relying on spacing 0 so lines start at multiples of the
// slot height. For example, with slot height 200, offset 450, viewport height 600 and 4 columns,
// the lines run from 2 to (450+599)/200 = 5, giving rows 8 to min(count-1, 23). The -1 leaves out
// a line that starts exactly at the bottom edge.
std::pair<int, int> CFileListCtrl::VisibleRows() const {
    const int count = m_model.rowCount();
    if (count == 0) {
        return {-1, -1};
    }
    const int columns = Columns();
    const int slotHeight = widgets::SlotHeight(m_thumbSize);
    const int top = verticalScrollBar()->value();
    const int firstLine = top / slotHeight;
    const int lastLine = (top + viewport()->height() - 1) / slotHeight;
    const int first = std::min(count - 1, firstLine * columns);
    const int last = std::min(count - 1, (lastLine + 1) * columns - 1);
    return {first, last};
}

int CFileListCtrl::RowAt(const QPoint& viewportPoint) const {
    const QModelIndex at = indexAt(viewportPoint);
    // -1 for a point on no slot, such as the blank area after the last one.
    return at.isValid() ? at.row() : -1;
}

void CFileListCtrl::CursorChanged() {
    // Changes made while the list is hidden do not raise the flag; OnTableShown raises it when a
    // listing is shown.
    if (isVisible()) {
        m_selectionChanged = true;
    }
    // The view's current index follows (for accessibility tools) with the
    // next frame: setting it repaints, so a key repeat must not set it per key.
    m_pendingCurrent = true;
}

void CFileListCtrl::paintEvent(QPaintEvent* event) {
    // An empty listing skips the view's painting and the visible-rows callback.
    if (m_model.rowCount() == 0) {
        PaintEmpty();
        return;
    }
    QListView::paintEvent(event);
    if (m_onVisibleRows) {
        const auto [first, last] = VisibleRows();
        // After every painted frame the callback gets the first and last rows in view.
        m_onVisibleRows(first, last);
    }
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
    // "Loading" while the model is still filling, otherwise the empty-folder text.
    const char* text = m_model.IsLoading() ? widgets::kLoadingText : widgets::kEmptyFolderText;
    // The text sits 6 pixels inside the box horizontally and 2 pixels vertically.
    imaging::DrawText(ThemeQColor(LISTTEXT), 0, painter, QString::fromUtf8(text), 9,
                      Qt::AlignHCenter, Qt::AlignVCenter, box.adjusted(6, 2, -6, -2));
}
