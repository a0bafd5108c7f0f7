#pragma once

// The print dialog's preview: the printer's paper fitted into the preview
// frame with the current page's pictures in their cells, taken from the
// preview cache (which renders them on its own thread). Paints only; the
// dialog decides the layout and the page. User-interface thread.

#include "print/PrintGeometry.h"

#include <QWidget>

namespace print {

class PrintPreviewCache;

class CPrintPreviewWnd : public QWidget {
public:
    CPrintPreviewWnd(PrintPreviewCache& cache, QWidget* parent);

    // The rectangles of a new preview layout, in this widget's coordinates.
    void SetLayout(const PreviewLayout& layout);
    const PreviewLayout& Layout() const { return m_layout; }
    void SetPage(int page);
    void SetShowMargins(bool show);
    // Whether the last paint found no cell of the page in the cache.
    bool ShowedPaginationText() const { return m_showedPaginationText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintPaper(QPainter& painter, const QRect& paper);
    // Draws cell k of the page; true when it came from the cache.
    bool PaintCell(QPainter& painter, const QRect& cell, int k);

    PrintPreviewCache& m_cache;
    PreviewLayout m_layout;
    int m_page = 1;
    bool m_showMargins = false;
    bool m_showedPaginationText = false;
};

} // namespace print
