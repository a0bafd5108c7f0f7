/*
 * Keeps each pane's share as an integer out of kScale and turns the shares into pixel spans.
 * Normalise sets the last share to whatever the others leave, so after the constructor, SetSizes
 * and MoveBar the shares add up to exactly kScale. Layout is not const: it raises panes that fall
 * below the minimum and writes the corrected shares back. ClampBar and MoveBar lay out first, so
 * they work from those corrected spans.
 */
#include "ui/SplitterShares.h"

#include <algorithm>
#include <numeric>

namespace ui {

SplitterShares::SplitterShares(int panes, int minimumSize, int barThickness)
    : m_minimum(minimumSize), m_bar(barThickness) {
    const int n = std::max(1, panes);
    // For 3 panes each share starts at (1 + 32768) / 3 = 10923, and Normalise then gives the last
    // pane 32768 - 21846 = 10922; for 2 panes both are 16384.
    m_shares.assign(static_cast<std::size_t>(n), (n / 2 + kScale) / n);
    Normalise();
}

void SplitterShares::Normalise() {
    // With one pane the range is empty, so that pane gets all of kScale.
    const int others = std::accumulate(m_shares.begin(), m_shares.end() - 1, 0);
    m_shares.back() = kScale - others;
}

std::vector<SplitterShares::Span> SplitterShares::Layout(int total) {
    const int n = PaneCount();
    // This is the room left for panes after the n - 1 bars; for example, 600 pixels with two panes
    // and 8-pixel bars leaves 592.
    const long available = std::max(0, total - (n - 1) * m_bar);
    if (available < static_cast<long>(n) * m_minimum) {
        // Not even the minimum fits for every pane (a window squeezed for a
        // moment): lay out from a copy, so the shares are there unchanged
        // when the room comes back.
        SplitterShares copy = *this;
        // With the minimum lowered to available / n, n of them fit, so the copy's Layout does not
        // come back here: 142 pixels over two panes give a minimum of 71.
        copy.m_minimum = static_cast<int>(available / n);
        return copy.Layout(total);
    }
    const auto pixels = [available](int share) {
        // Rounds to the nearest pixel; a share of 16384 out of 592 pixels gives 296.
        return static_cast<int>((available * share + kScale / 2) / kScale);
    };
    // The share that gives exactly the minimum, rounding up.
    const int minimumShare =
        available <= 0 || available < m_minimum
            ? kScale
            : static_cast<int>((static_cast<long>(m_minimum) * kScale + available - 1) / available);
    // With 592 pixels and a minimum of 100, minimumShare is 5536, and pixels(5536) is exactly 100;
    // each pane found below the minimum is fixed at that share.
    std::vector<bool> fixed(static_cast<std::size_t>(n), false);
    // Each round either fixes at least one more pane or stops, so n rounds are enough; the round
    // repeats because rescaling the free panes can push another one below the minimum.
    for (int round = 0; round < n; ++round) {
        bool changed = false;
        for (int i = 0; i < n; ++i) {
            if (!fixed[static_cast<std::size_t>(i)] &&
                pixels(m_shares[static_cast<std::size_t>(i)]) < m_minimum) {
                m_shares[static_cast<std::size_t>(i)] = minimumShare;
                fixed[static_cast<std::size_t>(i)] = true;
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
        // Rescale the free panes so that every share still adds to the whole.
        long fixedSum = 0;
        long freeSum = 0;
        for (int i = 0; i < n; ++i) {
            (fixed[static_cast<std::size_t>(i)] ? fixedSum : freeSum) +=
                m_shares[static_cast<std::size_t>(i)];
        }
        // If the fixed panes already take the whole, the free ones get nothing.
        const long room = std::max(0L, kScale - fixedSum);
        int lastFree = -1;
        long rescaled = 0;
        for (int i = 0; i < n; ++i) {
            int& share = m_shares[static_cast<std::size_t>(i)];
            if (!fixed[static_cast<std::size_t>(i)]) {
                // Each free pane keeps its proportion of what the fixed panes leave; when freeSum
                // is 0, they all get 0.
                share = freeSum > 0 ? static_cast<int>(share * room / freeSum) : 0;
                rescaled += share;
                lastFree = i;
            }
        }
        // What the rounding down left over goes to the last free pane, so
        // the shares still add up to the whole.
        if (lastFree >= 0) {
            m_shares[static_cast<std::size_t>(lastFree)] += static_cast<int>(room - rescaled);
        }
    }
    std::vector<Span> spans;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const int size =
            i + 1 < n ? pixels(m_shares[static_cast<std::size_t>(i)]) : std::max(0, total - start);
        spans.push_back({start, size});
        start += size + m_bar;
    }
    return spans;
}

void SplitterShares::SetSizes(const std::vector<int>& sizes) {
    // A list of the wrong length is ignored, and the shares stay as they are.
    if (sizes.size() != m_shares.size()) {
        return;
    }
    long sum = 0;
    for (int size : sizes) {
        sum += std::max(0, size);
    }
    if (sum <= 0) {
        return;
    }
    for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
        // Rounded to the nearest share: sizes {200, 400} give (300 + 200 × 32768) / 600 = 10923,
        // and Normalise then sets the last share to 21845.
        m_shares[i] = static_cast<int>((sum / 2 + std::max(0, sizes[i]) * long{kScale}) / sum);
    }
    Normalise();
}

int SplitterShares::StoredSizeFor(int paneSize, int total, int minimumSize, int barThickness) {
    // When there is no room beyond the bar, the pane size is returned as it is.
    if (total <= barThickness) {
        return paneSize;
    }
    const long estimate =
        (static_cast<long>(paneSize) * total + (total - barThickness) / 2) / (total - barThickness);
    // Rounding can miss by a pixel or two, so nearby candidates are checked with a real layout in
    // the order 0, +1, -1, +2, -2; if none matches, the estimate is returned.
    for (long delta : {0L, 1L, -1L, 2L, -2L}) {
        const int candidate = static_cast<int>(estimate + delta);
        SplitterShares shares(2, minimumSize, barThickness);
        shares.SetSizes({candidate, total - candidate});
        if (shares.Layout(total)[0].size == paneSize) {
            return candidate;
        }
    }
    return static_cast<int>(estimate);
}

int SplitterShares::ClampBar(int bar, int position, int total) {
    // Laying out first puts any minimum correction in place before the limits are taken.
    const std::vector<Span> spans = Layout(total);
    if (bar < 0 || bar + 1 >= PaneCount()) {
        return position;
    }
    const Span& before = spans[static_cast<std::size_t>(bar)];
    const Span& after = spans[static_cast<std::size_t>(bar + 1)];
    const int lowest = before.start + m_minimum;
    // Both limits are left edges of the bar: with spans {0,296} and {304,296} and a minimum of
    // 100, the bar can go from 100 to 492.
    const int highest = after.start + after.size - m_minimum - m_bar;
    if (highest < lowest) {
        // When the two panes cannot both keep the minimum, the bar stays at the lower limit.
        return lowest;
    }
    return std::clamp(position, lowest, highest);
}

void SplitterShares::MoveBar(int bar, int position, int total) {
    if (bar < 0 || bar + 1 >= PaneCount()) {
        return;
    }
    const int at = ClampBar(bar, position, total);
    const std::vector<Span> spans = Layout(total);
    const Span& before = spans[static_cast<std::size_t>(bar)];
    const Span& after = spans[static_cast<std::size_t>(bar + 1)];
    const int pair =
        m_shares[static_cast<std::size_t>(bar)] + m_shares[static_cast<std::size_t>(bar + 1)];
    const int pixelsBefore = at - before.start;
    // The pixels of the two panes, without the bar between them.
    const int pixelsPair = after.start + after.size - before.start - m_bar;
    if (pixelsPair <= 0) {
        return;
    }
    // The pair keeps its combined share; the bar's position splits it.
    const int first =
        static_cast<int>((static_cast<long>(pair) * pixelsBefore + pixelsPair / 2) / pixelsPair);
    m_shares[static_cast<std::size_t>(bar)] = first;
    m_shares[static_cast<std::size_t>(bar + 1)] = pair - first;
    Normalise();
}

} // namespace ui
