#pragma once

// CNavTreeView: the look and the mouse and key handling that the album
// tree and the folder tree share. Each paints itself on the navigation
// background: an 8-pixel white sheen and a grey line down the left edge;
// per row the selection as a blue glass rounded rectangle from 22 pixels
// left of the text to the right edge (a faint one for the drop target), an
// expand box from 34 to 26 pixels left of the text, the 16-pixel icon 3
// pixels left of the text and the text itself in 8 points. Items are
// selected when the button is released (so pressing to drag does not
// select), and expanded by their box, a double click or the keys.
// User-interface thread.

#include <QBasicTimer>
#include <QTreeView>

#include <functional>

namespace ui {

class CNavTreeView : public QTreeView {
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kIndent = 16;
    // A top-level item's text starts this far from the left edge.
    static constexpr int kFirstTextLeft = 42;

    explicit CNavTreeView(QWidget* parent);

    // Where an item's text starts, in viewport coordinates.
    int TextLeft(const QModelIndex& index) const;
    QRect ExpandBoxRect(const QModelIndex& index) const;
    QRect IconRect(const QModelIndex& index) const;
    // The text's own extent (label), for hit tests and placing tips.
    QRect LabelRect(const QModelIndex& index) const;
    // The item whose icon, label or box is at `point`, or invalid.
    QModelIndex ItemHitAt(const QPoint& point) const;

    void SetDropTarget(const QModelIndex& index);
    QModelIndex DropTarget() const { return m_dropTarget; }

    // The theme's colours again (after the colour dialog).
    void ApplyThemeColors();

    // A label edited in place was committed with this text (the tree, not
    // the model, decides what the new text means).
    void SetOnLabelEdited(std::function<void(const QModelIndex&, const QString&)> onEdited) {
        m_onLabelEdited = std::move(onEdited);
    }
    void LabelEdited(const QModelIndex& index, const QString& text) {
        if (m_onLabelEdited) {
            m_onLabelEdited(index, text);
        }
    }

    // Draws one row as the tree shows it (tests render rows through this).
    void PaintRow(QPainter& painter, const QRect& row, const QModelIndex& index) const;

protected:
    // What a derived tree draws over a row after the text (the folder
    // tree's hourglass and progress bar).
    virtual void PaintRowExtras(QPainter& painter, const QRect& row,
                                const QModelIndex& index) const {
        (void)painter, (void)row, (void)index;
    }
    // The item shows its expand box.
    virtual bool ShowsExpandBox(const QModelIndex& index) const;
    // Text drawn dimmed (a folder that cannot be read).
    virtual bool IsDimmed(const QModelIndex& index) const {
        (void)index;
        return false;
    }
    // Rows under the mouse are lit faintly.
    void SetHotTracking(bool on) { m_hotTracking = on; }
    // A drag of one's own begins on the item pressed (the view never starts
    // drags by itself: pressing does not select).
    virtual void StartItemDrag(const QModelIndex& index) { (void)index; }
    // While something is dragged over the tree: rows scroll into view near
    // the edges, and a collapsed item held under the cursor opens.
    void DragHoverAt(const QPoint& point);
    void EndDragHover();

    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ToggleExpanded(const QModelIndex& index);

    QModelIndex m_dropTarget;
    QPersistentModelIndex m_hot;
    QPersistentModelIndex m_pressed;
    QPoint m_pressPoint;
    bool m_hotTracking = false;
    QPersistentModelIndex m_hoverExpand; // the collapsed item a drag rests on
    QBasicTimer m_hoverExpandTimer;
    std::function<void(const QModelIndex&, const QString&)> m_onLabelEdited;
};

} // namespace ui
