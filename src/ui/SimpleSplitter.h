#pragma once

// CSimpleSplitter: panes side by side with 8-pixel bars between them that
// the user drags; no pane narrower than 100 pixels. The shares live in
// SplitterShares; this window places the panes, paints the bars and runs
// the drag with a tracking bar. User-interface thread.

#include "ui/SplitterShares.h"

#include <QWidget>

#include <vector>

namespace ui {

// The bar that follows the mouse while a splitter's bar is dragged: a
// light, half-clear strip over the panes (the dark bars inverted). Hidden.
QWidget* NewTrackingBar(QWidget* parent);

class CSimpleSplitter : public QWidget {
public:
    static constexpr int kMinimumPane = 100;
    static constexpr int kBar = 8;

    CSimpleSplitter(int panes, QWidget* parent);

    // The splitter takes `pane` as a child and places it.
    void SetPane(int index, QWidget* pane);
    QWidget* Pane(int index) const;

    // Shares from pixel sizes (the stored width of the first pane, the rest).
    void SetPaneSizes(const std::vector<int>& sizes);
    // The panes' current spans (after the minimum rule).
    std::vector<SplitterShares::Span> PaneSpans();
    const SplitterShares& Shares() const { return m_shares; }

    // The bar a point is on, or -1.
    int BarAt(const QPoint& point);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PlacePanes();

    SplitterShares m_shares;
    std::vector<QWidget*> m_panes;
    int m_dragBar = -1;
    int m_grabOffset = 0;
    QWidget* m_tracker = nullptr; // the bar that follows the mouse during a drag
};

} // namespace ui
