#pragma once

// The share arithmetic of the pane splitters: n panes side by side (or
// stacked) with bars between them, each pane's share a fraction out of
// 32768, a minimum pane size, and the rules for laying out, setting sizes
// from pixels and dragging a bar. Plain C++; the splitter windows (the main
// frame's, the navigation pane's) apply it.

#include <vector>

namespace ui {

class SplitterShares {
public:
    static constexpr int kScale = 32768;

    struct Span {
        int start = 0;
        int size = 0;
        friend bool operator==(const Span&, const Span&) = default;
    };

    // Every pane but the last starts with (n/2 + 32768) / n; the last has the rest.
    SplitterShares(int panes, int minimumSize, int barThickness);

    int PaneCount() const { return static_cast<int>(m_shares.size()); }
    int MinimumSize() const { return m_minimum; }
    int BarThickness() const { return m_bar; }
    const std::vector<int>& Shares() const { return m_shares; }

    // The panes over `total` pixels. A pane below the minimum gets the share
    // that gives exactly the minimum (all of it when even that does not
    // fit) and the others are rescaled to keep the sum; repeated until no
    // pane is below. The shares keep the correction, unless not even the
    // minimum fits for every pane: then each gets an equal part for now and
    // the shares stay. The last pane reaches to the end, so rounding leaves
    // no gap.
    std::vector<Span> Layout(int total);

    // Shares from pixel sizes (start-up, restoring stored widths): share i =
    // (sum/2 + size i × 32768) / sum; the last is the remainder. Negative
    // sizes count as 0; sizes that add up to nothing leave the shares alone.
    void SetSizes(const std::vector<int>& sizes);

    // The width to store for a first pane of `paneSize` so that setting the
    // sizes from it over `total` pixels (SetSizes({stored, total - stored}))
    // gives that pane back exactly: a stored width and the pane it makes
    // differ by the bar's share, and adding a fixed amount instead would
    // let the pane grow a little at every start.
    static int StoredSizeFor(int paneSize, int total, int minimumSize, int barThickness);

    // Where bar `bar` (between pane bar and bar + 1) may go: its left (top)
    // edge clamped so both neighbours keep the minimum.
    int ClampBar(int bar, int position, int total);
    // Ends a drag: the two neighbours' shares from the bar's new position.
    void MoveBar(int bar, int position, int total);

private:
    void Normalise();

    int m_minimum;
    int m_bar;
    std::vector<int> m_shares;
};

} // namespace ui
