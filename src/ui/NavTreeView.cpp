/*
 * CNavTreeView is a QTreeView that paints its own rows: a rounded shape starting 22 pixels left of
 * the text, filled for selection, drop target or hover, then a 9-pixel expand box, a 16-pixel icon
 * and the text, all placed from TextLeft. Selection is deferred. selectionCommand blocks it for
 * presses, moves and releases, so a press only records m_pressed, a move past the drag distance
 * calls StartItemDrag, and a release on the same item selects it. Because the view's own expansion
 * is off, items open only through the box, double clicks, keys and a 700 ms hover timer during
 * drags. NavItemDelegate fixes the row height and hands edited labels to LabelEdited.
 */
#include "ui/NavTreeView.h"

#include "imaging/draw/ImageDraw.h"
#include "platform/ThreadChecks.h"
#include "widgets/ThemeColorsQt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace ui {
namespace {

// Presses left of this offset neither record an item nor toggle it on a double click.
constexpr int kShapeLeft = 22; // the selection starts this far left of the text
// The expand box spans the columns 34 to 26 pixels left of the text (both
// included): nine pixels, so its sign has a middle row and column.
constexpr int kBoxLeft = 34;
constexpr int kBoxSize = 9;
constexpr int kIconGap = 3;
constexpr int kIconSize = 16;
constexpr double kTextPoints = 8;
// A drag must rest this long on one collapsed item with children before timerEvent expands it.
constexpr int kHoverExpandMs = 700;
// While dragging, DragHoverAt scrolls one step per call when the point is within this many rows of
// the top or bottom.
constexpr int kEdgeScroll = 16;

const QColor kSelectionFill(0x0E, 0x49, 0x69);
const QColor kSelectionRim(0x10, 0x7E, 0xA9);
const QColor kDropFill(0x0E, 0x49, 0x69, 0x4B);
const QColor kHotFill(255, 255, 255, 0x16);
const QColor kBoxColour(0x96, 0x96, 0x96);
const QColor kEdgeLine(0x5F, 0x5F, 0x5F);

// Rows of the tree's height; the editor of a label sits on the text.
class NavItemDelegate : public QStyledItemDelegate {
public:
    // The view is kept so the delegate can ask TextLeft and pass edited text to LabelEdited.
    explicit NavItemDelegate(CNavTreeView* view) : QStyledItemDelegate(view), m_view(view) {}

    // Every row is kRowHeight tall. The width is nominal, since the horizontal scroll bar is
    // always off.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(100, CNavTreeView::kRowHeight);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setObjectName(QStringLiteral("LabelEditor"));
        editor->setStyleSheet(QStringLiteral("QLineEdit{background:white;color:black;"
                                             "border:1px solid #107ea9;padding:0 2px;}"));
        return editor;
    }

    // The model argument is ignored. The editor's user property (the text, for a line edit) goes
    // to the view's LabelEdited, which decides what happens to it.
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const QByteArray property = editor->metaObject()->userProperty().name();
        m_view->LabelEdited(index, editor->property(property.constData()).toString());
    }

    // The editor starts 3 pixels left of the text and stops 2 pixels short of the row's right
    // edge.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override {
        const int left = m_view->TextLeft(index) - 3;
        editor->setGeometry(left, option.rect.top(), option.rect.right() - left - 2,
                            option.rect.height());
    }

private:
    CNavTreeView* m_view;
};

// The application font at the same 8 points PaintRow passes to DrawText, so LabelRect measures
// text at the painted size.
QFont TextFont(const QWidget* widget) {
    QFont font = QApplication::font();
    font.setPointSizeF(kTextPoints);
    font.setWeight(QFont::Normal);
    (void)widget;
    return font;
}

// The half-pixel inset puts the 1-pixel antialiased rim on pixel centres; the corner radius is 3.
QPainterPath ShapePath(const QRect& shape) {
    QPainterPath path;
    path.addRoundedRect(QRectF(shape).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    return path;
}

} // namespace

// The view's own expansion and drag start are turned off, because this class handles them itself.
// With no edit triggers, no user gesture opens an editor through the view's built-in triggers.
// paintEvent fills the whole viewport, which matches the opaque-paint flag.
CNavTreeView::CNavTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setIndentation(kIndent);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setItemsExpandable(false); // the box, double clicks and keys open items (below)
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(false);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    setAllColumnsShowFocus(true);
    setItemDelegate(new NavItemDelegate(this));
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyThemeColors();
}

// Palette entries cover the base, text and highlight roles. The scroll bar is restyled from the
// same theme colours, then the viewport is repainted.
void CNavTreeView::ApplyThemeColors() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ThemeQColor(NAVBG));
    palette.setColor(QPalette::Window, ThemeQColor(NAVBG));
    palette.setColor(QPalette::Text, ThemeQColor(NAVTEXT));
    palette.setColor(QPalette::WindowText, ThemeQColor(NAVTEXT));
    palette.setColor(QPalette::Highlight, kSelectionFill);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(palette);
    const QString sheet = ScrollBarStyleSheet(ThemeQColor(NAVBG), ThemeQColor(BORDER));
    verticalScrollBar()->setStyleSheet(sheet);
    viewport()->update();
}

// visualRect's left already includes the item's indentation, so each nesting level moves the text
// right by kIndent.
int CNavTreeView::TextLeft(const QModelIndex& index) const {
    return visualRect(index).left() + (kFirstTextLeft - kIndent);
}

// The box is centred vertically: in a 20-row row its top is 5 rows down, since (20 - 9) / 2 = 5.
QRect CNavTreeView::ExpandBoxRect(const QModelIndex& index) const {
    const QRect row = visualRect(index);
    return QRect(TextLeft(index) - kBoxLeft, row.top() + (row.height() - kBoxSize) / 2, kBoxSize,
                 kBoxSize);
}

// The icon ends 3 pixels before the text and sits one row below the row's centre.
QRect CNavTreeView::IconRect(const QModelIndex& index) const {
    const QRect row = visualRect(index);
    return QRect(TextLeft(index) - kIconGap - kIconSize, row.center().y() - kIconSize / 2 + 1,
                 kIconSize, kIconSize);
}

// Covers only the text's measured width plus 4 pixels, never past the viewport's right edge, so
// blank space to the right of a label is not a hit.
QRect CNavTreeView::LabelRect(const QModelIndex& index) const {
    const QRect row = visualRect(index);
    const QFontMetrics metrics(TextFont(this), viewport());
    const int width = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
    const int left = TextLeft(index);
    return QRect(left, row.top(), std::min(width, viewport()->width() - left), row.height());
}

// A hit requires the label, the icon or the expand box grown by 3 pixels on each side (a 15 by 15
// area); elsewhere in the row it gives an invalid index.
QModelIndex CNavTreeView::ItemHitAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return {};
    }
    if (LabelRect(index).contains(point) || IconRect(index).contains(point) ||
        (ShowsExpandBox(index) && ExpandBoxRect(index).adjusted(-3, -3, 3, 3).contains(point))) {
        return index;
    }
    return {};
}

// Setting the current target again causes no repaint.
void CNavTreeView::SetDropTarget(const QModelIndex& index) {
    if (QPersistentModelIndex(index) == QPersistentModelIndex(m_dropTarget)) {
        return;
    }
    m_dropTarget = index;
    viewport()->update();
}

// Follows the model's hasChildren rather than its row count.
bool CNavTreeView::ShowsExpandBox(const QModelIndex& index) const {
    return model() != nullptr && model()->hasChildren(index);
}

// The block closes this painter before QTreeView::paintEvent opens its own on the same viewport.
// The background gets an 8-pixel white sheen fading rightwards and a 1-pixel line at the left
// edge.
void CNavTreeView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        const int h = viewport()->height();
        painter.fillRect(viewport()->rect(), ThemeQColor(NAVBG));
        QLinearGradient sheen(0, 0, 8, 0);
        sheen.setColorAt(0, QColor(255, 255, 255, 0x28));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(QRect(0, 0, 8, h), sheen);
        painter.fillRect(QRect(0, 0, 1, h), kEdgeLine);
    }
    QTreeView::paintEvent(event);
}

// All row drawing goes through PaintRow; only the option's rectangle is used.
void CNavTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    PaintRow(*painter, option.rect, index);
}

// Fills take priority: selection, then drop target, then hover. The shape runs from 22 pixels left
// of the text to 2 pixels short of the viewport's right edge, and is one row short of the row's
// height. save and restore keep the pen, brush and hints from leaking into QTreeView's later
// drawing.
void CNavTreeView::PaintRow(QPainter& painter, const QRect& row, const QModelIndex& index) const {
    painter.save();
    const int textLeft = TextLeft(index);
    const QRect shape(textLeft - kShapeLeft, row.top(),
                      std::max(0, viewport()->width() - (textLeft - kShapeLeft) - 2),
                      row.height() - 1);
    const QPainterPath path = ShapePath(shape);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = selectionModel() != nullptr && selectionModel()->isSelected(index);
    if (selected) {
        imaging::FillGlassGradient(painter, kSelectionFill, &path, shape);
        painter.setPen(QPen(kSelectionRim, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    } else if (m_dropTarget.isValid() && index == m_dropTarget) {
        painter.fillPath(path, kDropFill);
    } else if (m_hotTracking && m_hot.isValid() && QPersistentModelIndex(index) == m_hot) {
        painter.fillPath(path, kHotFill);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (ShowsExpandBox(index)) {
        const QRect box = ExpandBoxRect(index);
        painter.setPen(kBoxColour);
        painter.setBrush(Qt::NoBrush);
        // With a non-antialiased 1-pixel pen, a rectangle's outline covers one extra column and
        // row, so shrinking it by one keeps the outline within the 9 by 9 box.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        // Both strokes stop 2 pixels inside the box. The horizontal one always shows; the vertical
        // one is added only while collapsed, turning the sign into a plus.
        const int middle = box.top() + kBoxSize / 2;
        const int centre = box.left() + kBoxSize / 2;
        painter.drawLine(box.left() + 2, middle, box.right() - 2, middle);
        if (!isExpanded(index)) {
            painter.drawLine(centre, box.top() + 2, centre, box.bottom() - 2);
        }
    }
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        icon.paint(&painter, IconRect(index));
    }
    const QRect text(textLeft, row.top(), std::max(0, viewport()->width() - textLeft - 4),
                     row.height());
    imaging::DrawText(ThemeQColor(IsDimmed(index) ? DISABLEDTEXT : NAVTEXT), 0, painter,
                      index.data(Qt::DisplayRole).toString(), kTextPoints, Qt::AlignLeft,
                      Qt::AlignVCenter, text);
    // Extras are drawn after the text, so they appear over it.
    PaintRowExtras(painter, row, index);
    painter.restore();
}

// Mouse-driven selection is left to mouseReleaseEvent; keyboard and other events keep the view's
// default.
QItemSelectionModel::SelectionFlags CNavTreeView::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    // A press only notes the item; the release selects it (mouseReleaseEvent).
    if (event != nullptr &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseMove)) {
        return QItemSelectionModel::NoUpdate;
    }
    return QTreeView::selectionCommand(index, event);
}

// Items without an expand box are ignored.
void CNavTreeView::ToggleExpanded(const QModelIndex& index) {
    if (!index.isValid() || !ShowsExpandBox(index)) {
        return;
    }
    setExpanded(index, !isExpanded(index));
}

// m_pressed is cleared on every press. A click on the box toggles the item and never reaches
// QTreeView, so the current item stays. A press to the left of the shape records nothing.
void CNavTreeView::mousePressEvent(QMouseEvent* event) {
    ORVANTA_ASSERT_UI_THREAD();
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    m_pressed = QPersistentModelIndex();
    if (event->button() == Qt::LeftButton && index.isValid() && ShowsExpandBox(index) &&
        ExpandBoxRect(index).adjusted(-3, -3, 3, 3).contains(point)) {
        ToggleExpanded(index);
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && index.isValid() &&
        point.x() >= TextLeft(index) - kShapeLeft) {
        m_pressed = index;
        m_pressPoint = point;
    }
    QTreeView::mousePressEvent(event);
}

// m_pressed is cleared before StartItemDrag, so one press starts at most one drag. The base
// handler is skipped for that move.
void CNavTreeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (m_pressed.isValid() && (event->buttons() & Qt::LeftButton) &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        const QModelIndex dragged = m_pressed;
        m_pressed = QPersistentModelIndex();
        StartItemDrag(dragged);
        return;
    }
    if (m_hotTracking) {
        const QPersistentModelIndex hot = indexAt(point);
        if (hot != m_hot) {
            m_hot = hot;
            viewport()->update();
        }
    }
    QTreeView::mouseMoveEvent(event);
}

// Leaving the view clears the hover fill.
void CNavTreeView::leaveEvent(QEvent* event) {
    if (m_hot.isValid()) {
        m_hot = QPersistentModelIndex();
        viewport()->update();
    }
    QTreeView::leaveEvent(event);
}

// The click test runs before m_pressed is cleared. The selection is applied after the base
// handler, and only when the press and the release are on the same item.
void CNavTreeView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool click = event->button() == Qt::LeftButton && m_pressed.isValid() &&
                       QPersistentModelIndex(index) == m_pressed;
    m_pressed = QPersistentModelIndex();
    QTreeView::mouseReleaseEvent(event);
    if (click && selectionModel() != nullptr) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    }
}

// The base handler is not called, so this override emits none of QTreeView's double-click signals.
// A double click on the text side of the row toggles the item, the same as the box.
void CNavTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        return;
    }
    if (ExpandBoxRect(index).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) {
        ToggleExpanded(index); // a quick second click on the box
        return;
    }
    if (event->position().toPoint().x() >= TextLeft(index) - kShapeLeft) {
        ToggleExpanded(index);
    }
}

// Right expands a closed item with children, or else moves to the first child of an open one;
// either way the key is consumed. Left collapses an open item; otherwise the view moves to the
// parent.
void CNavTreeView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        switch (event->key()) {
        case Qt::Key_Right:
            if (!isExpanded(current) && ShowsExpandBox(current)) {
                expand(current);
                return;
            }
            if (isExpanded(current) && model()->rowCount(current) > 0) {
                setCurrentIndex(model()->index(0, 0, current));
                return;
            }
            return;
        case Qt::Key_Left:
            if (isExpanded(current)) {
                collapse(current);
                return;
            }
            break; // to the parent, as the view does
        case Qt::Key_Plus:
            expand(current);
            return;
        case Qt::Key_Minus:
            collapse(current);
            return;
        default:
            break;
        }
    }
    QTreeView::keyPressEvent(event);
}

// The timer restarts only when the item under the point changes, so staying over one collapsed
// item expands it after 700 ms.
void CNavTreeView::DragHoverAt(const QPoint& point) {
    const int h = viewport()->height();
    if (point.y() < kEdgeScroll) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    } else if (point.y() > h - kEdgeScroll) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    }
    const QPersistentModelIndex index = indexAt(point);
    if (index == m_hoverExpand) {
        return;
    }
    m_hoverExpand = index;
    m_hoverExpandTimer.stop();
    if (index.isValid() && !isExpanded(index) && ShowsExpandBox(index)) {
        m_hoverExpandTimer.start(kHoverExpandMs, this);
    }
}

// Stops any pending expansion and forgets the hovered item.
void CNavTreeView::EndDragHover() {
    m_hoverExpandTimer.stop();
    m_hoverExpand = QPersistentModelIndex();
}

// Stopping the timer at once makes each hover expansion fire only once; other timers go to
// QTreeView.
void CNavTreeView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_hoverExpandTimer.timerId()) {
        m_hoverExpandTimer.stop();
        if (m_hoverExpand.isValid()) {
            expand(m_hoverExpand);
        }
        return;
    }
    QTreeView::timerEvent(event);
}

} // namespace ui
