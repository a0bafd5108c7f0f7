/*
 * Turns a picture into screen pixels at any scale. Draw converts the target and clip into device
 * pixels and calls Prepare. Prepare keeps the last view when it already covers the needed part at
 * the same scaled size; otherwise Render builds a new view with a margin around that part. When
 * enlarging, the view holds the picture's own pixels and QPainter stretches them. When reducing,
 * the view starts from a cached power-of-two reduction (Level, built by Reduce) and is
 * area-averaged down to the exact size. ConvertRow turns the picture's bottom-up rows into
 * top-down QRgb rows for all of these paths.
 */
#include "viewer/PictureDisplay.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace viewer {
namespace {

// The scaled part `part` (device pixels) of a picture `scaled` pixels wide
// when the source is `sourceWidth` pixels wide: the source pixels it needs.
int SourceLow(int part, double perSource) {
    // Floor of a device coordinate divided by device pixels per source pixel: the first source
    // pixel reaching it; with 2.5 per pixel, coordinate 7 gives 2.
    return static_cast<int>(std::floor(part / perSource));
}
int SourceHigh(int part, double perSource) {
    // Ceil of an exclusive end coordinate: one past the last source pixel it touches; end 10 at
    // 2.5 per pixel gives 4, so source pixels 2..3.
    return static_cast<int>(std::ceil(part / perSource));
}

} // namespace

// Holds a reference to the picture; the transparency flag is read once and decides the format of
// reduced views.
PictureDisplay::PictureDisplay(const CxImage& image)
    : m_image(image), m_transparent(image.IsTransparent()) {}

void PictureDisplay::ConvertRow(const CxImage& image, int row, int x0, int count, QRgb* out) {
    // The picture stores rows bottom-up, so top-down row 0 of a 100-row picture is stored row 99.
    const auto bottomUp = static_cast<std::uint32_t>(static_cast<int>(image.Height()) - 1 - row);
    const std::uint8_t* bits = image.GetBits(bottomUp);
    // A row without bits comes out opaque black rather than leaving `out` unwritten.
    if (bits == nullptr) {
        std::fill(out, out + count, qRgb(0, 0, 0));
        return;
    }
    const bool transparent = image.IsTransparent();
    // 24-bit rows hold blue, green, red bytes, so pixel x0 starts 3 × x0 bytes in.
    if (image.GetBpp() == 24) {
        const std::uint8_t* p = bits + 3 * static_cast<std::size_t>(x0);
        const RgbQuad clear = image.GetTransColor();
        for (int x = 0; x < count; ++x, p += 3) {
            // A pixel equal to the transparent colour becomes 0, which is fully transparent in
            // premultiplied form; qRgb gives every other pixel alpha 255, so no premultiplying is
            // needed.
            const bool hidden =
                transparent && p[0] == clear.blue && p[1] == clear.green && p[2] == clear.red;
            out[x] = hidden ? 0u : qRgb(p[2], p[1], p[0]);
        }
        return;
    }
    // Palette pictures: one lookup per pixel.
    const std::span<const RgbQuad> palette = image.GetPalette();
    // Entries past the palette's size stay zeroed and show as opaque black.
    QRgb colours[256];
    for (std::size_t i = 0; i < 256; ++i) {
        const RgbQuad c = i < palette.size() ? palette[i] : RgbQuad{};
        colours[i] = qRgb(c.red, c.green, c.blue);
    }
    // The transparent index is honoured only when it can index the 256-entry table.
    if (transparent && image.GetTransIndex() >= 0 && image.GetTransIndex() < 256) {
        colours[image.GetTransIndex()] = 0u;
    }
    // 8-bit rows index the table byte by byte; other palette depths go through GetPixelIndex with
    // the stored, bottom-up row.
    if (image.GetBpp() == 8) {
        for (int x = 0; x < count; ++x) {
            out[x] = colours[bits[x0 + x]];
        }
        return;
    }
    for (int x = 0; x < count; ++x) {
        out[x] = colours[image.GetPixelIndex(x0 + x, bottomUp)];
    }
}

// The part is not clipped here, so it must lie inside the picture.
QImage PictureDisplay::Region(const CxImage& image, const QRect& part) {
    const QImage::Format format =
        image.IsTransparent() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out(part.size(), format);
    // A failed allocation, or an empty part, returns a null image.
    if (out.isNull()) {
        return {};
    }
    for (int y = 0; y < part.height(); ++y) {
        ConvertRow(image, part.top() + y, part.left(), part.width(),
                   reinterpret_cast<QRgb*>(out.scanLine(y)));
    }
    return out;
}

namespace {

// Sums of blocks of `factor` pixels along one row, per channel, added to
// `sums` (four per output pixel: alpha, red, green, blue).
void AddRow(const QRgb* row, int width, int factor, std::uint32_t* sums) {
    // Pixel x adds into block x / factor; with factor 4, pixel 9 adds to block 2. Sums are per
    // channel, so one block reaches at most 255 × factor².
    for (int x = 0; x < width; ++x) {
        const QRgb p = row[x];
        std::uint32_t* s = sums + 4 * (x / factor);
        s[0] += qAlpha(p);
        s[1] += qRed(p);
        s[2] += qGreen(p);
        s[3] += qBlue(p);
    }
}

// The same for a 24-bit row of the picture (blue, green, red bytes).
void AddBgrRow(const std::uint8_t* row, int width, int factor, std::uint32_t* sums) {
    // Whole blocks are summed in locals first. The leftover pixels then go to block `whole`: width
    // 10 at factor 4 gives two whole blocks, and pixels 8 and 9 go to block 2.
    const int whole = width / factor;
    const std::uint8_t* p = row;
    for (int block = 0; block < whole; ++block) {
        std::uint32_t b = 0;
        std::uint32_t g = 0;
        std::uint32_t r = 0;
        for (int i = 0; i < factor; ++i, p += 3) {
            b += p[0];
            g += p[1];
            r += p[2];
        }
        std::uint32_t* s = sums + 4 * block;
        // These rows carry no alpha, so each pixel adds full alpha.
        s[0] += 255u * static_cast<std::uint32_t>(factor);
        s[1] += r;
        s[2] += g;
        s[3] += b;
    }
    for (int x = whole * factor; x < width; ++x, p += 3) {
        std::uint32_t* s = sums + 4 * whole;
        s[0] += 255u;
        s[1] += p[2];
        s[2] += p[1];
        s[3] += p[0];
    }
}

// Writes one output row from the sums of blocks `rows` high.
void StoreRow(const std::uint32_t* sums, int width, int sourceWidth, int factor, int rows,
              QRgb* out) {
    for (int x = 0; x < width; ++x) {
        // The last block may be partly covered: source width 10, factor 4, x = 2 gives min(4, 10 −
        // 8) = 2 columns.
        const int columns = std::min(factor, sourceWidth - x * factor);
        // The divisor counts only the pixels actually summed, and adding n / 2 rounds to nearest;
        // for example, (s + 4) / 8 for 8 pixels.
        const std::uint32_t n = static_cast<std::uint32_t>(columns * rows);
        const std::uint32_t* s = sums + 4 * x;
        out[x] = qRgba(static_cast<int>((s[1] + n / 2) / n), static_cast<int>((s[2] + n / 2) / n),
                       static_cast<int>((s[3] + n / 2) / n), static_cast<int>((s[0] + n / 2) / n));
    }
}

template <class AddSourceRow>
QImage ReduceRows(int sourceWidth, int sourceHeight, int factor, QImage::Format format,
                  AddSourceRow addRow) {
    // Output sizes round up, so partial blocks at the edges still get a pixel: 10 at factor 4
    // gives 3.
    const int width = (sourceWidth + factor - 1) / factor;
    const int height = (sourceHeight + factor - 1) / factor;
    QImage out(width, height, format);
    if (out.isNull()) {
        return {};
    }
    // One row of block sums is reused and cleared for each output row.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        // The last band may be shorter than `factor`; addRow receives absolute source row numbers.
        const int rows = std::min(factor, sourceHeight - y * factor);
        for (int i = 0; i < rows; ++i) {
            addRow(y * factor + i, sums.data());
        }
        StoreRow(sums.data(), width, sourceWidth, factor, rows,
                 reinterpret_cast<QRgb*>(out.scanLine(y)));
    }
    return out;
}

} // namespace

QImage PictureDisplay::Reduce(const CxImage& image, int factor) {
    const int width = static_cast<int>(image.Width());
    const int height = static_cast<int>(image.Height());
    // Returns a null image for an invalid picture or a factor below 1.
    if (!image.IsValid() || factor < 1) {
        return {};
    }
    const bool transparent = image.IsTransparent();
    const QImage::Format format =
        transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // Opaque 24-bit pictures are summed straight from their stored bytes (rows flipped here),
    // skipping the conversion to QRgb.
    if (image.GetBpp() == 24 && !transparent) {
        return ReduceRows(width, height, factor, format, [&](int row, std::uint32_t* sums) {
            AddBgrRow(image.GetBits(static_cast<std::uint32_t>(height - 1 - row)), width, factor,
                      sums);
        });
    }
    // Every other picture is converted row by row into this reused line, then summed.
    std::vector<QRgb> line(static_cast<std::size_t>(width));
    return ReduceRows(width, height, factor, format, [&](int row, std::uint32_t* sums) {
        ConvertRow(image, row, 0, width, line.data());
        AddRow(line.data(), width, factor, sums);
    });
}

// The result keeps the source's format. Scanlines are read as QRgb, so the source must hold 32
// bits per pixel, as the levels built here do. Averaging premultiplied values keeps them
// premultiplied.
QImage PictureDisplay::Reduce(const QImage& source, int factor) {
    if (source.isNull() || factor < 1) {
        return {};
    }
    return ReduceRows(source.width(), source.height(), factor, source.format(),
                      [&](int row, std::uint32_t* sums) {
                          AddRow(reinterpret_cast<const QRgb*>(source.constScanLine(row)),
                                 source.width(), factor, sums);
                      });
}

namespace {

// One source row as premultiplied pixels.
using RowFetch = std::function<void(int row, QRgb* out)>;

// How one output pixel covers source pixels along an axis: the first
// source pixel and the weights of it and the following ones (summing to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// Output pixel i covers [i × per, (i + 1) × per) in the source. For source 5 and output 2, per is
// 2.5. Pixel 0 then gets source pixels 0, 1, 2 with weights 0.4, 0.4, 0.2, and pixel 1 gets 2, 3,
// 4 with weights 0.2, 0.4, 0.4.
std::vector<Span> AxisSpans(int sourceLength, int outLength) {
    std::vector<Span> spans(static_cast<std::size_t>(outLength));
    const double per = static_cast<double>(sourceLength) / outLength;
    for (int i = 0; i < outLength; ++i) {
        const double low = i * per;
        const double high = std::min<double>(sourceLength, (i + 1) * per);
        Span& span = spans[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(std::floor(low));
        // The max keeps at least one weight per span.
        const int last = std::max(span.first, static_cast<int>(std::ceil(high)) - 1);
        for (int s = span.first; s <= last; ++s) {
            const double covered = std::min<double>(high, s + 1) - std::max<double>(low, s);
            span.weights.push_back(static_cast<float>(std::max(0.0, covered) / (high - low)));
        }
    }
    return spans;
}

// The source (sourceWidth × sourceHeight, rows from `fetch`) averaged down
// to `size`: each output pixel is the mean of the source area it covers,
// partly covered pixels weighted by the part. Rows stream through, so no
// copy of the source is made.
QImage AreaAverage(const RowFetch& fetch, int sourceWidth, int sourceHeight, QSize size,
                   QImage::Format format) {
    QImage out(size, format);
    // Returns a null image when allocation fails or the source is empty.
    if (out.isNull() || sourceWidth <= 0 || sourceHeight <= 0) {
        return {};
    }
    const std::vector<Span> columns = AxisSpans(sourceWidth, size.width());
    const std::vector<Span> rows = AxisSpans(sourceHeight, size.height());
    std::vector<QRgb> line(static_cast<std::size_t>(sourceWidth));
    std::vector<float> narrowed(static_cast<std::size_t>(size.width()) * 4);
    std::vector<float> sums(narrowed.size());
    // Rows are narrowed across first, then combined down. Output rows visit source rows in rising
    // order, and neighbouring spans share at most one boundary row, so caching only the last
    // narrowed row suffices.
    int narrowedRow = -1;
    const auto narrow = [&](int row) {
        if (row == narrowedRow) {
            return; // a row shared by two output rows is narrowed once
        }
        fetch(row, line.data());
        for (std::size_t x = 0; x < columns.size(); ++x) {
            const Span& span = columns[x];
            float a = 0, r = 0, g = 0, b = 0;
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                const QRgb p = line[static_cast<std::size_t>(span.first) + i];
                const float w = span.weights[i];
                a += w * static_cast<float>(qAlpha(p));
                r += w * static_cast<float>(qRed(p));
                g += w * static_cast<float>(qGreen(p));
                b += w * static_cast<float>(qBlue(p));
            }
            float* n = &narrowed[4 * x];
            n[0] = a;
            n[1] = r;
            n[2] = g;
            n[3] = b;
        }
        narrowedRow = row;
    };
    // Rounds to nearest and clamps, since float sums can drift just past 0 or 255.
    const auto byte = [](float v) { return std::clamp(static_cast<int>(v + 0.5f), 0, 255); };
    for (int y = 0; y < size.height(); ++y) {
        const Span& span = rows[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (std::size_t i = 0; i < span.weights.size(); ++i) {
            // The min keeps the fetched row inside the source.
            narrow(std::min(sourceHeight - 1, span.first + static_cast<int>(i)));
            const float w = span.weights[i];
            for (std::size_t k = 0; k < sums.size(); ++k) {
                sums[k] += w * narrowed[k];
            }
        }
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const float* s = &sums[4 * static_cast<std::size_t>(x)];
            // Sums are stored alpha, red, green, blue, while qRgba takes red, green, blue, alpha.
            dst[x] = qRgba(byte(s[1]), byte(s[2]), byte(s[3]), byte(s[0]));
        }
    }
    return out;
}

} // namespace

// Grows the cache on demand and fills each slot once; later calls return the stored image.
const QImage& PictureDisplay::Level(int level) {
    if (static_cast<int>(m_levels.size()) <= level) {
        m_levels.resize(static_cast<std::size_t>(level) + 1);
    }
    QImage& slot = m_levels[static_cast<std::size_t>(level)];
    if (!slot.isNull()) {
        return slot;
    }
    // From the finest reduction already made, else from the picture.
    for (int finer = level - 1; finer >= 1; --finer) {
        if (!m_levels[static_cast<std::size_t>(finer)].isNull()) {
            slot = Reduce(m_levels[static_cast<std::size_t>(finer)], 1 << (level - finer));
            return slot;
        }
    }
    slot = Reduce(m_image, 1 << level);
    return slot;
}

void PictureDisplay::Prepare(QSize scaledSize, const QRect& needed, int margin) {
    // The needed rect is clipped to the scaled picture. An empty result, or a picture with no
    // pixels, renders nothing.
    const QRect whole(QPoint(0, 0), scaledSize);
    const QRect part = needed.intersected(whole);
    if (part.isEmpty() || Width() <= 0 || Height() <= 0) {
        return;
    }
    // The last view is reused when the scaled size is the same and its part contains what is
    // needed.
    if (scaledSize == m_viewScaled && m_viewPart.contains(part) && !m_view.isNull()) {
        return;
    }
    // The margin is clipped again so the view never extends past the scaled picture.
    Render(scaledSize, part.adjusted(-margin, -margin, margin, margin).intersected(whole));
}

void PictureDisplay::Render(QSize scaledSize, const QRect& part) {
    // The counter lets callers check that showing a prefetched picture triggered no render.
    ++m_renders;
    m_viewScaled = scaledSize;
    const double perPixelX = static_cast<double>(scaledSize.width()) / Width();
    const double perPixelY = static_cast<double>(scaledSize.height()) / Height();
    // The smaller of the two axis scales decides whether this view enlarges or reduces.
    const double perPixel = std::min(perPixelX, perPixelY);
    if (perPixel >= 1.0) {
        // Enlarging: the picture's own pixels, stretched when drawn.
        const QRect source =
            QRect(QPoint(SourceLow(part.left(), perPixelX), SourceLow(part.top(), perPixelY)),
                  QPoint(SourceHigh(part.right() + 1, perPixelX) - 1,
                         SourceHigh(part.bottom() + 1, perPixelY) - 1))
                .intersected(QRect(0, 0, Width(), Height()));
        m_view = Region(m_image, source);
        m_viewSource = source;
        m_viewEnlarges = true;
        // The view part is the device area those whole picture pixels fill: 2..3 at 2.5 gives
        // 5..9, which contains the needed 7..9.
        m_viewPart =
            QRect(QPoint(static_cast<int>(std::floor(source.left() * perPixelX)),
                         static_cast<int>(std::floor(source.top() * perPixelY))),
                  QPoint(static_cast<int>(std::ceil((source.right() + 1) * perPixelX)) - 1,
                         static_cast<int>(std::ceil((source.bottom() + 1) * perPixelY)) - 1))
                .intersected(QRect(QPoint(0, 0), scaledSize));
        return;
    }
    // Reducing: from the reduction at most twice as large as the result,
    // averaged down to the exact size.
    int level = 0;
    // Picks the deepest level that does not fall below the target size, as long as halving leaves
    // both sides non-zero. At a scale of 0.3, level 1 is chosen because 0.3 × 4 > 1, so each level
    // pixel becomes 0.6 scaled pixels.
    while (perPixel * (1 << (level + 1)) <= 1.0 && (Width() >> (level + 1)) > 0 &&
           (Height() >> (level + 1)) > 0) {
        ++level;
    }
    const double factor = static_cast<double>(1 << level);
    const double levelX = perPixelX * factor; // scaled pixels per level pixel
    const double levelY = perPixelY * factor;
    // Rounds up, as ReduceRows does when sizing a level.
    const int levelWidth = (Width() + (1 << level) - 1) >> level;
    const int levelHeight = (Height() + (1 << level) - 1) >> level;
    const QRect source =
        QRect(QPoint(SourceLow(part.left(), levelX), SourceLow(part.top(), levelY)),
              QPoint(SourceHigh(part.right() + 1, levelX) - 1,
                     SourceHigh(part.bottom() + 1, levelY) - 1))
            .intersected(QRect(0, 0, levelWidth, levelHeight));
    // The end is capped at the scaled size, because partial level pixels at the edge can map past
    // it.
    m_viewPart =
        QRect(QPoint(static_cast<int>(std::floor(source.left() * levelX)),
                     static_cast<int>(std::floor(source.top() * levelY))),
              QPoint(std::min(scaledSize.width(),
                              static_cast<int>(std::ceil((source.right() + 1) * levelX))) -
                         1,
                     std::min(scaledSize.height(),
                              static_cast<int>(std::ceil((source.bottom() + 1) * levelY))) -
                         1));
    const QImage::Format format =
        m_transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    RowFetch fetch;
    // Level 0 converts picture rows directly at the source offset; deeper levels copy from the
    // cached reduction. Both lambdas refer to `source`, so they are used only within this call.
    if (level == 0) {
        fetch = [this, &source](int row, QRgb* out) {
            ConvertRow(m_image, source.top() + row, source.left(), source.width(), out);
        };
    } else {
        const QImage& reduced = Level(level);
        fetch = [&reduced, &source](int row, QRgb* out) {
            const auto* from =
                reinterpret_cast<const QRgb*>(reduced.constScanLine(source.top() + row));
            std::copy(from + source.left(), from + source.left() + source.width(), out);
        };
    }
    // Averages the source rect down to exactly the view part's size, so the view maps one-to-one
    // onto device pixels.
    m_view = AreaAverage(fetch, source.width(), source.height(), m_viewPart.size(), format);
    m_viewEnlarges = false;
}

void PictureDisplay::Draw(QPainter& painter, const QRectF& target, const QRectF& clip, double dpr) {
    if (target.isEmpty() || Width() <= 0 || Height() <= 0) {
        return;
    }
    // Scaled size is the target in device pixels; the view cache is keyed by it.
    const QSize scaled(static_cast<int>(std::lround(target.width() * dpr)),
                       static_cast<int>(std::lround(target.height() * dpr)));
    const QRectF shown = clip.intersected(target);
    if (shown.isEmpty()) {
        return;
    }
    // The visible area in device pixels, relative to the target and rounded outward.
    const QRect needed =
        QRectF((shown.left() - target.left()) * dpr, (shown.top() - target.top()) * dpr,
               shown.width() * dpr, shown.height() * dpr)
            .toAlignedRect();
    // Pans reuse a view rendered a quarter of the screen beyond the part in sight.
    Prepare(scaled, needed, static_cast<int>(std::max(needed.width(), needed.height()) / 4));
    if (m_view.isNull()) {
        return;
    }
    // The view part converted back to logical pixels, relative to the target.
    const QRectF at(target.left() + m_viewPart.left() / dpr, target.top() + m_viewPart.top() / dpr,
                    m_viewPart.width() / dpr, m_viewPart.height() / dpr);
    // Saving and restoring keeps the render hint from leaking to the caller's painter.
    painter.save();
    const double perPixel = scaled.width() / static_cast<double>(Width());
    // Enlarged pictures are smoothed up to 4 times; beyond, each pixel
    // shows as a square, as a photographer checking focus expects.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_viewEnlarges && perPixel < 4.0);
    if (m_viewEnlarges) {
        // An enlarging view holds picture pixels, so it is drawn over the rect those pixels occupy
        // in the target and QPainter stretches it.
        const QRectF from(target.left() + m_viewSource.left() * target.width() / Width(),
                          target.top() + m_viewSource.top() * target.height() / Height(),
                          m_viewSource.width() * target.width() / Width(),
                          m_viewSource.height() * target.height() / Height());
        painter.drawImage(from, m_view);
    } else {
        // A reduced view already has its device size, so it is drawn at its part with no further
        // scaling.
        painter.drawImage(at, m_view);
    }
    painter.restore();
}

} // namespace viewer
