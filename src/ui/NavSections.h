#pragma once

// The section arithmetic of the navigation pane: three sections stacked top
// to bottom ("Albums", "Folders", "Mini-Basket"), a 20-pixel header bar
// above each, no section lower than 30 pixels, shares out of 32768 as in
// the main frame's splitter (SplitterShares, with the header bars between
// sections as its bars). Also what the pane stores as "TOPPANE",
// "MIDDLEPANE" and "BOTTOMPANE" and how it reads them back. Plain C++.

#include "ui/SplitterShares.h"

#include <optional>
#include <vector>

namespace ui {

class NavSections {
public:
    static constexpr int kCount = 3;
    static constexpr int kHeader = 20;
    static constexpr int kMinimum = 30;
    enum Index { kAlbums = 0, kFolders = 1, kBasket = 2 };

    struct Section {
        int headerTop = 0; // the header bar's top row
        int top = 0;       // the section's first row, just below its header
        int height = 0;
        friend bool operator==(const Section&, const Section&) = default;
    };

    NavSections();

    // The sections over a pane of `height` rows: header i from headerTop,
    // its section from headerTop + 20 down to the next header.
    std::vector<Section> Layout(int height);
    // The header bar a row lies on (0, 1 or 2), or -1.
    int HeaderAt(int y, int height);
    // Where header 1 or 2 may be dragged: its top row clamped so that both
    // sections beside it keep 30 rows.
    int ClampHeader(int header, int top, int height);
    // Ends a drag of header 1 or 2 at `top`.
    void MoveHeader(int header, int top, int height);

    const std::vector<int>& Shares() const { return m_shares.Shares(); }

    // The three values written on close: the Albums section's height less
    // 6, the Folders section's less 10 and the Mini-Basket's plus 16.
    struct Stored {
        int top = 0;
        int middle = 0;
        int bottom = 0;
        friend bool operator==(const Stored&, const Stored&) = default;
    };
    Stored ToStore(int height);
    // The shares from stored values (a missing one counts as a third of the
    // pane). The offsets the stored values carry are taken off again, so a
    // pane closed and opened at the same height shows the same sections
    // instead of moving 16 rows into the basket at every start.
    void Restore(std::optional<int> top, std::optional<int> middle, std::optional<int> bottom,
                 int height);

private:
    static constexpr int kTopOffset = -6;
    static constexpr int kMiddleOffset = -10;
    static constexpr int kBottomOffset = 16;

    SplitterShares m_shares;
};

} // namespace ui
