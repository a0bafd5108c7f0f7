#pragma once

// CViewerNav: the viewer's thumbnail strip ("NavWnd", id 1229) along the
// bottom of the main window. It holds the list the viewer steps through,
// shows the files' cached thumbnails, and while the pointer is over it
// grows to 220 pixels and magnifies the thumbnails near the pointer (up
// to 200 pixels), scrolling when the pointer rests at either end; a click
// shows that picture. The expanded strip leaves its upper part unpainted,
// so the picture shows through above the thumbnails. The arithmetic is
// StripModel's. User-interface thread.

#include "viewer/StripModel.h"

#include <QBasicTimer>
#include <QWidget>

namespace viewer {

class CViewerWnd;

class CViewerNav : public QWidget {
public:
    static constexpr int kTickMs = 25;             // grow and shrink
    static constexpr int kAutoScrollFirstMs = 600; // then every 300 ms
    static constexpr int kAutoScrollMs = 300;

    explicit CViewerNav(QWidget* parent = nullptr);

    void SetViewer(CViewerWnd* viewer) { m_viewer = viewer; }
    StripModel& Model() { return m_model; }
    const StripModel& Model() const { return m_model; }
    void SetList(const std::vector<CFileObjectPtr>& listing, const CFileObjectPtr& current);

    // Where the strip rests (60 pixels at the bottom of the main window);
    // the frame's layout sets it. A strip that was magnified comes back to rest.
    void SetRestGeometry(const QRect& rect);
    bool IsExpanded() const { return m_expanded; }
    int MagnifiedSize() const { return m_size; }
    // The file of a listing row changed (its thumbnail arrived): repaint
    // when it is among the visible thumbnails.
    void FileChanged(const CFileObjectPtr& file);
    // The boxes as they are laid out now (strip coordinates).
    std::vector<StripBox> Boxes() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Expand();
    void StartShrinking(const QPoint& at);
    void ReleaseGrab();
    void Reset();
    void Hover(const QPoint& at);
    void PaintBox(QPainter& painter, const StripBox& box, int index);

    CViewerWnd* m_viewer = nullptr;
    StripModel m_model;
    QRect m_rest;
    bool m_expanded = false;
    bool m_shrinking = false;
    int m_size = StripModel::kBox;
    int m_hovered = -1;  // box under the pointer
    int m_released = -1; // box the strip shrinks around
    int m_autoScroll = 0;
    int m_pointerX = 0;
    bool m_grabbed = false;
    QBasicTimer m_grow;
    QBasicTimer m_shrink;
    QBasicTimer m_scroll;
};

} // namespace viewer
