/*
 * Keeps a list's selection as one flag per row plus a running count of set flags, alongside a
 * focused row and a range anchor, both -1 when unset. Reset sizes the flags to the row count. The
 * public entries check rows with Valid before they reach the private Select, which indexes the
 * flags directly. Click and Navigate take a copy of the flags, focus and anchor, apply the
 * modifier rules through SelectRange and ClearSelection, and report whether anything differs.
 * TargetOf maps a key to a row in a row-major grid so that Navigate can apply the same rules to
 * keys as Click applies to clicks.
 */
#include "widgets/FileListCursor.h"

#include <algorithm>

namespace widgets {

void FileListCursor::Reset(int count) {
    // A negative count is treated as zero rows, so Valid then rejects every row.
    m_count = std::max(0, count);
    m_current = -1;
    m_anchor = -1;
    m_selectedCount = 0;
    m_selected.assign(static_cast<std::size_t>(m_count), 0);
}

bool FileListCursor::IsSelected(int row) const {
    // Rows outside 0..count-1 read as unselected instead of indexing the flags.
    return Valid(row) && m_selected[static_cast<std::size_t>(row)] != 0;
}

std::vector<int> FileListCursor::SelectedRows() const {
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(m_selectedCount));
    // The loop stops once it has found m_selectedCount rows, so a selection near the top does not
    // scan the rest; rows come out in ascending order.
    for (int row = 0; row < m_count && static_cast<int>(rows.size()) < m_selectedCount; ++row) {
        if (m_selected[static_cast<std::size_t>(row)]) {
            rows.push_back(row);
        }
    }
    return rows;
}

void FileListCursor::Select(int row, bool on) {
    char& flag = m_selected[static_cast<std::size_t>(row)];
    // Setting a flag to the value it already has returns here, which keeps m_selectedCount equal
    // to the number of set flags.
    if ((flag != 0) == on) {
        return;
    }
    flag = on ? 1 : 0;
    m_selectedCount += on ? 1 : -1;
}

void FileListCursor::ClearSelection() {
    std::fill(m_selected.begin(), m_selected.end(), 0);
    m_selectedCount = 0;
}

void FileListCursor::SelectRange(int from, int to, bool keepOthers) {
    // Either order works: from 7 to 3 selects rows 3 to 7.
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    // Without keepOthers the range replaces the selection; with it (Ctrl+Shift) the range is added
    // to it.
    if (!keepOthers) {
        ClearSelection();
    }
    for (int row = low; row <= high; ++row) {
        Select(row, true);
    }
}

bool FileListCursor::Focus(int row) {
    // False for an invalid row or when focus and anchor are both already on it; a differing anchor
    // alone still counts as a change.
    if (!Valid(row) || (row == m_current && row == m_anchor)) {
        return false;
    }
    m_current = row;
    m_anchor = row;
    return true;
}

void FileListCursor::SelectOnly(int row) {
    ClearSelection();
    // For an invalid row the selection is cleared and the focus dropped, while the anchor stays as
    // it was.
    if (!Valid(row)) {
        m_current = -1;
        return;
    }
    Select(row, true);
    m_current = row;
    m_anchor = row;
}

void FileListCursor::SelectRows(const std::vector<int>& rows) {
    ClearSelection();
    m_current = -1;
    for (int row : rows) {
        if (!Valid(row)) {
            continue;
        }
        Select(row, true);
        // The first valid row takes the focus and the anchor; later rows are only selected, and
        // repeated rows change nothing because Select ignores a no-op.
        if (m_current < 0) {
            m_current = row;
            m_anchor = row;
        }
    }
}

bool FileListCursor::Click(int row, bool ctrl, bool shift) {
    // The state is copied before any change so the result compares all of it: a plain click on the
    // focused row that is already the only one selected returns false.
    const std::vector<char> before = m_selected;
    const int current = m_current;
    const int anchor = m_anchor;
    if (shift && Valid(row)) {
        // The range from the anchor; the focus stays where it was.
        SelectRange(Valid(m_anchor) ? m_anchor : row, row, ctrl);
        if (!Valid(m_anchor)) {
            m_anchor = row;
        }
    } else if (!Valid(row)) {
        // A Ctrl+click on empty space leaves everything as it was.
        if (!ctrl) {
            ClearSelection();
        }
    } else {
        m_anchor = row;
        m_current = row;
        if (ctrl) {
            // Ctrl toggles the row and moves focus and anchor to it, even when the toggle
            // deselects it.
            Select(row, !IsSelected(row));
        } else {
            ClearSelection();
            Select(row, true);
        }
    }
    return before != m_selected || current != m_current || anchor != m_anchor;
}

int FileListCursor::TargetOf(Key key, int columns, int rowsPerPage) const {
    // In an empty list no key has a target, so Navigate returns false.
    if (m_count == 0) {
        return -1;
    }
    columns = std::max(1, columns);
    rowsPerPage = std::max(1, rowsPerPage);
    if (key == Key::Home) {
        return 0;
    }
    if (key == Key::End) {
        return m_count - 1;
    }
    // With no focused row, every key other than Home and End leads to row 0.
    if (!Valid(m_current)) {
        return 0;
    }
    // Example: with 4 columns, 10 items and current 9, row is 2, column 1 and lastRow 2.
    const int row = m_current / columns;
    const int column = m_current % columns;
    const int lastRow = (m_count - 1) / columns;
    switch (key) {
    case Key::Up:
        return m_current >= columns ? m_current - columns : -1;
    case Key::Down:
        return m_current + columns < m_count ? m_current + columns : -1;
    case Key::PageUp:
        // PageUp keeps the column: with 4 columns, 3 rows per page and current 9 (row 2), the
        // target is row 0, column 1, index 1.
        return std::max(0, row - rowsPerPage) * columns + column;
    case Key::PageDown:
        // PageDown clamps to the last grid row and then to the last item when that row is short:
        // with 4 columns, 10 items and current 7 (row 1, column 3), the target is min(9, 2 × 4 + 3
        // = 11), which is 9.
        return std::min(m_count - 1, std::min(lastRow, row + rowsPerPage) * columns + column);
    case Key::Left: // at the start of a row, the last item of the row above
        return m_current > 0 ? m_current - 1 : -1;
    case Key::Right: // at the end of a row, the first item of the row below
        return m_current + 1 < m_count ? m_current + 1 : -1;
    default:
        return -1;
    }
}

bool FileListCursor::Navigate(Key key, bool ctrl, bool shift, int columns, int rowsPerPage) {
    const int target = TargetOf(key, columns, rowsPerPage);
    // A key that leads off the edge changes nothing and returns false.
    if (!Valid(target)) {
        return false;
    }
    const std::vector<char> before = m_selected;
    const int current = m_current;
    const int anchor = m_anchor;
    if (shift) {
        // These are the same range rules as Shift+click, but here the focus also moves to the
        // target.
        SelectRange(Valid(m_anchor) ? m_anchor : target, target, ctrl);
        if (!Valid(m_anchor)) {
            m_anchor = target;
        }
    } else if (ctrl) {
        // Ctrl moves the anchor, and below the focus, without touching the selection.
        m_anchor = target;
    } else {
        // A plain key that lands on the focused row, such as Home on row 0, keeps the selection as
        // it is.
        if (target != m_current) {
            ClearSelection();
            Select(target, true);
        }
        m_anchor = target;
    }
    m_current = target;
    return before != m_selected || current != m_current || anchor != m_anchor;
}

} // namespace widgets
