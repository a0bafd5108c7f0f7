#pragma once

// PictureDisplay: what the viewer and the preview draw a picture from. It
// keeps reduced copies of the picture (halves, quarters, ... made by
// averaging, built when first needed) and the last rendered view: the
// picture at one scale over the part in sight, ready to be copied to the
// screen. Reducing by averaging keeps fine detail free of the moiré a
// plain stretch gives. The loader prepares the fitted view on its worker,
// so showing a prefetched picture only copies pixels.
//
// A display belongs to one thread at a time: the worker that prepares it,
// then the user-interface thread. It reads the image object it was made
// for, which must outlive it and not change (after an edit the viewer
// makes a new display).

#include "viewer/ImageLoader.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

class QPainter;

namespace viewer {

class PictureDisplay : public PreparedPicture {
public:
    explicit PictureDisplay(const CxImage& image);

    const CxImage& Image() const { return m_image; }
    int Width() const { return static_cast<int>(m_image.Width()); }
    int Height() const { return static_cast<int>(m_image.Height()); }

    // The picture scaled to `scaledSize` device pixels (w × h of the whole
    // scaled picture), over at least the part `needed` of it (device
    // pixels, in the scaled picture's coordinates). Renders when the last
    // view does not cover it; `margin` device pixels around `needed` are
    // rendered too, so that small pans reuse the view.
    void Prepare(QSize scaledSize, const QRect& needed, int margin = 0);

    // Draws the scaled picture whose whole lies at `target` (logical
    // pixels) on a device of ratio `dpr`; only what `clip` shows is drawn.
    void Draw(QPainter& painter, const QRectF& target, const QRectF& clip, double dpr);

    // The view last rendered: its scaled size and covered part.
    QSize ViewScaledSize() const { return m_viewScaled; }
    QRect ViewPart() const { return m_viewPart; }
    // How many renders ran (a prefetched picture needs none when shown).
    int RenderCount() const { return m_renders; }

    // One row of the picture, top-down, as premultiplied ARGB (QRgb).
    static void ConvertRow(const CxImage& image, int row, int x0, int count, QRgb* out);
    // The picture reduced by averaging `factor` × `factor` blocks (the
    // last ones partly covered).
    static QImage Reduce(const CxImage& image, int factor);
    static QImage Reduce(const QImage& source, int factor);
    // The part of the picture (top-down picture pixels) as an image.
    static QImage Region(const CxImage& image, const QRect& part);

private:
    // Reduced by 2^level; level 0 is the picture itself (not kept as an image).
    const QImage& Level(int level);
    void Render(QSize scaledSize, const QRect& part);

    const CxImage& m_image;
    bool m_transparent = false;
    std::vector<QImage> m_levels; // index = level, [0] unused
    QSize m_viewScaled;
    QRect m_viewPart;
    QImage m_view; // exactly m_viewPart, or the picture region behind it when enlarging
    bool m_viewEnlarges = false;
    QRect m_viewSource; // picture pixels behind an enlarging view
    int m_renders = 0;
};

} // namespace viewer
