#pragma once

// The file list's selection state apart from its window: the focused row,
// the anchor of range selections and the selected rows, with the click and
// navigation-key rules of the grid. Plain C++; the control hands it clicks
// and keys and paints what it holds. User-interface thread.

#include <vector>

namespace widgets {

class FileListCursor {
public:
    enum class Key { Home, End, Up, Down, PageUp, PageDown, Left, Right };

    // A new listing of `count` rows: nothing selected or focused.
    void Reset(int count);

    int Count() const { return m_count; }
    int Current() const { return m_current; } // -1: none
    int Anchor() const { return m_anchor; }   // -1: none
    bool IsSelected(int row) const;
    int SelectedCount() const { return m_selectedCount; }
    std::vector<int> SelectedRows() const;

    // A left click on `row` (-1: on no item). Shift selects the range from
    // the anchor (and, without Ctrl, nothing else) and leaves the focus; a
    // plain click selects only the row; Ctrl toggles it; a plain click on no
    // item clears the selection. True when anything changed.
    bool Click(int row, bool ctrl, bool shift);

    // A navigation key in a grid of `columns` with `rowsPerPage` rows in
    // view. Without modifiers the target alone is selected; Ctrl moves only
    // the focus; Shift selects from the anchor to the target. True when
    // anything changed.
    bool Navigate(Key key, bool ctrl, bool shift, int columns, int rowsPerPage);

    // The row a key leads to from the focused row, or -1 when there is none.
    int TargetOf(Key key, int columns, int rowsPerPage) const;

    // Moves the focus and the anchor to `row`; the selection stays. True
    // when anything changed.
    bool Focus(int row);
    // Selects and focuses exactly `row` (also the anchor).
    void SelectOnly(int row);
    // Selects every row in `rows` and focuses the first (SelectAsset).
    void SelectRows(const std::vector<int>& rows);
    void ClearSelection();

private:
    void Select(int row, bool on);
    void SelectRange(int from, int to, bool keepOthers);
    bool Valid(int row) const { return row >= 0 && row < m_count; }

    int m_count = 0;
    int m_current = -1;
    int m_anchor = -1;
    int m_selectedCount = 0;
    std::vector<char> m_selected;
};

} // namespace widgets
