// Gaussian blur and general convolution of the image object.

#include "imaging/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// Pictures the filters cannot work on directly (palette pictures other than
// 8-bit grey) are widened to 24 bits and put back to their depth and palette
// afterwards.
struct WorkCopy {
    CxImage image;
    bool widened = false;
    std::uint32_t bpp = 0;
    std::vector<RgbQuad> palette;

    bool Prepare(const CxImage& source) {
        image.CopyFrom(source);
        bpp = source.GetBpp();
        const bool direct = bpp == 24 || (bpp == 8 && source.IsGrayScale());
        if (direct) {
            return true;
        }
        palette.assign(source.GetPalette().begin(), source.GetPalette().end());
        widened = true;
        return image.IncreaseBpp(24);
    }
    bool Finish() { return !widened || image.DecreaseBpp(bpp, palette); }
};

int Channels(const CxImage& image) {
    return image.GetBpp() == 24 ? 3 : 1;
}

// Rounds half up; sums of the blur are never negative, so truncating
// v + 0.5 is the floor (and much cheaper than calling floor).
std::uint8_t RoundToByte(float v) {
    const int rounded = static_cast<int>(v + 0.5f);
    return static_cast<std::uint8_t>(rounded > 255 ? 255 : (rounded < 0 ? 0 : rounded));
}

// sums[i] += weight × in[i] over [begin, end): one product and one sum per
// sample, in float, in the order of the kernel's cells, so that every result
// is the same bit for bit whatever the loop is compiled to (the file is built
// without contracting the two into one fused operation). Written plainly so
// that the compiler runs it on vectors.
void AddWeighted(float* sums, const std::uint8_t* in, float weight, std::ptrdiff_t begin,
                 std::ptrdiff_t end) {
    for (std::ptrdiff_t i = begin; i < end; ++i) {
        sums[i] += weight * static_cast<float>(in[i]);
    }
}

// The row pass of the blur over one row of interleaved samples (`channels`
// per pixel): out(x) = Σ kernel[k] × in(x + k - half), renormalised near
// the ends, where only the cells that fall on pixels count.
void BlurRow(const std::uint8_t* src, std::uint8_t* dst, std::size_t width, int channels,
             const std::vector<float>& kernel, std::vector<float>& sums) {
    const auto n = static_cast<std::ptrdiff_t>(kernel.size());
    const std::ptrdiff_t half = n / 2;
    const auto len = static_cast<std::ptrdiff_t>(width);
    const std::ptrdiff_t bytes = len * channels;
    sums.assign(static_cast<std::size_t>(bytes), 0.0f);
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        const std::ptrdiff_t shift = (k - half) * channels;
        const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(0, -shift);
        const std::ptrdiff_t end = std::min<std::ptrdiff_t>(bytes, bytes - shift);
        AddWeighted(sums.data(), src + shift, kernel[static_cast<std::size_t>(k)], begin, end);
    }
    // Inside, the whole kernel falls on pixels and its cells add up to one.
    const std::ptrdiff_t innerBegin = std::min(half, len) * channels;
    const std::ptrdiff_t innerEnd = std::max(innerBegin, (len - half) * channels);
    for (std::ptrdiff_t i = innerBegin; i < innerEnd; ++i) {
        dst[i] = RoundToByte(sums[static_cast<std::size_t>(i)]);
    }
    for (std::ptrdiff_t x = 0; x < len; ++x) {
        if (x >= half && x + half < len) {
            continue;
        }
        float weight = 0.0f;
        for (std::ptrdiff_t k = 0; k < n; ++k) {
            const std::ptrdiff_t j = x + k - half;
            if (j >= 0 && j < len) {
                weight += kernel[static_cast<std::size_t>(k)];
            }
        }
        for (int c = 0; c < channels; ++c) {
            const auto i = static_cast<std::size_t>(x * channels + c);
            dst[i] = RoundToByte(sums[i] / weight);
        }
    }
}

// Runs body(first, last, reports) over the rows [0, count) split into one
// band per core (at most four) when the picture is large, the calling thread
// taking the first band, the one that reports progress. Every row is worked
// out exactly as on one thread.
template <class Body> void InBands(std::uint32_t count, std::size_t rowBytes, Body body) {
    constexpr std::size_t kLarge = std::size_t{1} << 20;
    const unsigned bands = std::size_t{count} * rowBytes < kLarge
                               ? 1u
                               : std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    const auto bound = [&](unsigned band) {
        return static_cast<std::uint32_t>(std::uint64_t{count} * band / bands);
    };
    std::vector<std::thread> others;
    for (unsigned band = 1; band < bands; ++band) {
        others.emplace_back(body, bound(band), bound(band + 1), false);
    }
    body(0, bound(1), true);
    for (std::thread& other : others) {
        other.join();
    }
}

// Columns of a plane for the rows [first, last), processed a row at a time
// so that memory is read in order: out(y) = Σ kernel[k] × in(y + k - half).
void BlurColumns(const CxImage& in, CxImage& out, const std::vector<float>& kernel,
                 CxImage& progress, std::uint32_t first, std::uint32_t last, bool reports) {
    const auto n = static_cast<std::ptrdiff_t>(kernel.size());
    const std::ptrdiff_t half = n / 2;
    const auto height = static_cast<std::ptrdiff_t>(in.Height());
    const std::size_t bytes = std::size_t{in.Width()} * Channels(in);
    std::vector<float> sums(bytes);
    for (std::ptrdiff_t y = first; y < static_cast<std::ptrdiff_t>(last); ++y) {
        if (progress.GetEscape()) {
            return;
        }
        std::fill(sums.begin(), sums.end(), 0.0f);
        float weight = 0.0f;
        for (std::ptrdiff_t k = 0; k < n; ++k) {
            const std::ptrdiff_t row = y + k - half;
            if (row < 0 || row >= height) {
                continue;
            }
            const float cell = kernel[static_cast<std::size_t>(k)];
            weight += cell;
            AddWeighted(sums.data(), in.GetBits(static_cast<std::uint32_t>(row)), cell, 0,
                        static_cast<std::ptrdiff_t>(bytes));
        }
        const bool inner = y >= half && y + half < height;
        std::uint8_t* dst = out.GetBits(static_cast<std::uint32_t>(y));
        if (inner) {
            for (std::size_t i = 0; i < bytes; ++i) {
                dst[i] = RoundToByte(sums[i]);
            }
        } else {
            for (std::size_t i = 0; i < bytes; ++i) {
                dst[i] = RoundToByte(sums[i] / weight);
            }
        }
        if (reports) {
            progress.SetProgress(50 + static_cast<int>(50 * (y + 1 - first) / (last - first)));
        }
    }
}

} // namespace

std::vector<float> CxImage::GaussianKernel(float radius) {
    const double sigma = std::fabs(0.5 * radius) + 0.25;
    const double reach = 2 * sigma;
    const int length = std::max(1, 2 * static_cast<int>(std::ceil(reach - 0.5)) + 1);
    const int half = length / 2;
    const double twoSigma2 = 2 * sigma * sigma;
    std::vector<double> cells(static_cast<std::size_t>(length));
    for (int cell = half + 1; cell < length; ++cell) {
        const double x = cell - half - 0.5;
        double sum = 0;
        for (int j = 1; j <= 50; ++j) {
            const double t = x + 0.02 * j;
            if (t <= reach) {
                sum += std::exp(-t * t / twoSigma2);
            }
        }
        cells[static_cast<std::size_t>(cell)] = sum / 50;
        cells[static_cast<std::size_t>(2 * half - cell)] = sum / 50;
    }
    // The centre cell averages over its own width, -0.5 … 0.5.
    double centre = 0;
    for (int j = 0; j <= 50; ++j) {
        const double t = -0.5 + 0.02 * j;
        centre += std::exp(-t * t / twoSigma2);
    }
    cells[static_cast<std::size_t>(half)] = centre / 51;
    double total = 0;
    for (double c : cells) {
        total += c;
    }
    std::vector<float> kernel;
    for (double c : cells) {
        kernel.push_back(static_cast<float>(c / total));
    }
    return kernel;
}

bool CxImage::GaussianBlur(float radius) {
    // Every failure leaves a text: ours, or the one of the widening step.
    auto fail = [this](const std::string& text) {
        m_lastError = text;
        return false;
    };
    if (!IsValid()) {
        return fail("CxImage::GaussianBlur : no picture");
    }
    const std::vector<float> kernel = GaussianKernel(radius);
    WorkCopy work;
    if (!work.Prepare(*this)) {
        return fail(work.image.GetLastError());
    }
    CxImage& src = work.image;
    // Every pixel of both is written: only the alpha plane and selection go along.
    CxImage rows;
    rows.CopyFrom(src, false, true, true);
    const int channels = Channels(src);
    const std::size_t rowBytes = src.GetEffWidth();
    SetProgress(0);
    InBands(src.Height(), rowBytes, [&](std::uint32_t first, std::uint32_t last, bool reports) {
        std::vector<float> sums;
        for (std::uint32_t y = first; y < last && !Escaped(); ++y) {
            BlurRow(src.GetBits(y), rows.GetBits(y), src.Width(), channels, kernel, sums);
            if (reports) {
                SetProgress(static_cast<int>(50 * std::uint64_t{y + 1 - first} / (last - first)));
            }
        }
    });
    if (Escaped()) {
        return fail("CxImage::GaussianBlur : stopped");
    }
    CxImage result;
    result.CopyFrom(rows, false, true, true);
    InBands(src.Height(), rowBytes, [&](std::uint32_t first, std::uint32_t last, bool reports) {
        BlurColumns(rows, result, kernel, *this, first, last, reports);
    });
    if (Escaped()) {
        return fail("CxImage::GaussianBlur : stopped");
    }
    if (src.SelectionIsValid()) {
        for (std::uint32_t y = 0; y < src.Height(); ++y) {
            for (std::uint32_t x = 0; x < src.Width(); ++x) {
                if (!src.SelectionIsInside(x, y)) {
                    std::memcpy(result.GetBits(y) + std::size_t{x} * channels,
                                src.GetBits(y) + std::size_t{x} * channels,
                                static_cast<std::size_t>(channels));
                }
            }
        }
    }
    work.image = std::move(result);
    if (!work.Finish()) {
        return fail(work.image.GetLastError());
    }
    TakePixels(std::move(work.image));
    SetProgress(100);
    return true;
}

namespace {

// The byte each sum of a kernel's whole window turns into, offset + sum /
// divisor (or offset + sum without a divisor), clamped; looked up for sums
// from `least` on. Empty when the sums could span too much for a table.
struct WholeWindowBytes {
    long least = 0;
    std::vector<std::uint8_t> bytes;

    WholeWindowBytes(std::span<const std::int32_t> kernel, long total, int divisor, int offset) {
        long negative = 0, positive = 0;
        for (std::int32_t k : kernel) {
            (k < 0 ? negative : positive) += std::abs(long{k});
        }
        constexpr long kMostCells = 1L << 20;
        if (positive + negative > kMostCells / 255) {
            return;
        }
        least = -255 * negative;
        bytes.resize(static_cast<std::size_t>(255 * (positive + negative) + 1));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const long sum = least + static_cast<long>(i);
            const long v = divisor != 0 && total != 0 ? offset + sum / divisor : offset + sum;
            bytes[i] = static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
        }
    }
};

} // namespace

bool CxImage::Convolve(std::span<const std::int32_t> kernel, int size, int divisor, int offset) {
    if (!IsValid() || size < 1 || size % 2 == 0 ||
        kernel.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) {
        m_lastError = "CxImage::Convolve : bad kernel";
        return false;
    }
    long total = 0;
    for (std::int32_t k : kernel) {
        total += k;
    }
    WorkCopy work;
    if (!work.Prepare(*this)) {
        m_lastError = work.image.GetLastError();
        return false;
    }
    const CxImage& src = work.image;
    CxImage out(src);
    const int channels = Channels(src);
    const int half = size / 2;
    const auto width = static_cast<std::int64_t>(src.Width());
    const auto height = static_cast<std::int64_t>(src.Height());
    // One pixel, the cells that fall outside the picture left out (and the
    // sum scaled up for them).
    auto pixel = [&](std::int64_t x, std::int64_t y, std::uint8_t* dst) {
        long sum[3] = {0, 0, 0};
        long cells = 0;
        for (int ky = 0; ky < size; ++ky) {
            // Kernel rows run top to bottom; picture rows bottom to top.
            const std::int64_t ny = y - (ky - half);
            if (ny < 0 || ny >= height) {
                continue;
            }
            const std::uint8_t* row = src.GetBits(static_cast<std::uint32_t>(ny));
            for (int kx = 0; kx < size; ++kx) {
                const std::int64_t nx = x + kx - half;
                if (nx < 0 || nx >= width) {
                    continue;
                }
                const long k = kernel[static_cast<std::size_t>(ky * size + kx)];
                cells += k;
                for (int c = 0; c < channels; ++c) {
                    sum[c] += k * row[nx * channels + c];
                }
            }
        }
        for (int c = 0; c < channels; ++c) {
            long v;
            if (divisor != 0 && cells != 0 && cells != total) {
                v = offset + sum[c] * total / (long{divisor} * cells);
            } else if (divisor != 0 && cells != 0) {
                v = offset + sum[c] / divisor;
            } else {
                v = offset + sum[c];
            }
            dst[x * channels + c] = static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
        }
    };
    // Where the whole window falls on the picture and no selection limits
    // the work, a row's sums are added cell by cell along the row (on
    // vectors) and turned into bytes through a table: the same bytes as
    // pixel() gives.
    const WholeWindowBytes table(kernel, total, divisor, offset);
    const bool rowWise = !table.bytes.empty() && !src.SelectionIsValid() && width > 2 * half;
    std::vector<std::int32_t> sums;
    for (std::int64_t y = 0; y < height; ++y) {
        if (Escaped()) {
            return false;
        }
        std::uint8_t* dst = out.GetBits(static_cast<std::uint32_t>(y));
        if (!rowWise || y < half || y + half >= height) {
            for (std::int64_t x = 0; x < width; ++x) {
                if (src.SelectionIsInside(x, y)) {
                    pixel(x, y, dst);
                }
            }
            continue;
        }
        const std::int64_t begin = half * channels;
        const std::int64_t end = (width - half) * channels;
        sums.assign(static_cast<std::size_t>(end - begin), 0);
        for (int ky = 0; ky < size; ++ky) {
            const std::uint8_t* row = src.GetBits(static_cast<std::uint32_t>(y - (ky - half)));
            for (int kx = 0; kx < size; ++kx) {
                const std::int32_t k = kernel[static_cast<std::size_t>(ky * size + kx)];
                const std::uint8_t* in = row + begin + (kx - half) * channels;
                std::int32_t* acc = sums.data();
                for (std::int64_t i = 0; i < end - begin; ++i) {
                    acc[i] += k * static_cast<std::int32_t>(in[i]);
                }
            }
        }
        for (std::int64_t i = 0; i < end - begin; ++i) {
            dst[begin + i] = table.bytes[static_cast<std::size_t>(
                sums[static_cast<std::size_t>(i)] - table.least)];
        }
        for (std::int64_t x = 0; x < half; ++x) {
            pixel(x, y, dst);
            pixel(width - 1 - x, y, dst);
        }
    }
    work.image = std::move(out);
    if (!work.Finish()) {
        return false;
    }
    TakePixels(std::move(work.image));
    return true;
}
