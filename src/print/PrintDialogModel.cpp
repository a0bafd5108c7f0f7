/*
 * Keeps the shown page in range as its inputs change. SetFiles, StepCopies and SelectItem each end
 * in ClampPage. SetSheet reselects through SelectItem, which rebuilds the working layout,
 * transposed on a landscape sheet. The page buttons go through GoTo, which reports whether the
 * page moved.
 */
#include "print/PrintDialogModel.h"

#include <algorithm>

namespace print {

void PrintDialogModel::SetFiles(std::vector<std::string> paths) {
    m_files = std::move(paths);
    ClampPage();
}

bool PrintDialogModel::StepCopies(int delta) {
    // At 99, a step of +1 clamps back to 99 and reports no change.
    const int copies = std::clamp(m_copies + delta, 1, kMaxCopies);
    if (copies == m_copies) {
        return false;
    }
    m_copies = copies;
    ClampPage();
    return true;
}

void PrintDialogModel::SetSheet(const DeviceGeometry& geometry, bool landscape) {
    m_landscape = landscape;
    m_offered = print::OfferedFormats(geometry.SheetWidthInches(), geometry.SheetHeightInches());
    const int item = SelectedOfferedItem(m_offered, m_lastSelectedFormat);
    // With no layout offered, the working copy and the selection stay as they were.
    if (item >= 0) {
        SelectItem(item);
    }
}

void PrintDialogModel::SelectItem(int item) {
    if (item < 0 || item >= static_cast<int>(m_offered.size())) {
        return;
    }
    m_selectedItem = item;
    m_lastSelectedFormat = m_offered[static_cast<std::size_t>(item)];
    const CPrintFormat& format = PrintFormats()[static_cast<std::size_t>(m_lastSelectedFormat)];
    m_working = m_landscape ? Transposed(format) : format;
    ClampPage();
}

Pagination PrintDialogModel::GetPagination() const {
    return {static_cast<int>(m_files.size()), m_copies, m_working.cellCount};
}

bool PrintDialogModel::FirstPage() {
    return GoTo(1);
}

bool PrintDialogModel::PreviousPage() {
    return m_page > 1 && GoTo(m_page - 1);
}

bool PrintDialogModel::NextPage() {
    return m_page < PageCount() && GoTo(m_page + 1);
}

bool PrintDialogModel::LastPage() {
    // No files give 0 pages; page 1 is still shown.
    return GoTo(std::max(PageCount(), 1));
}

std::string PrintDialogModel::PageLabelText() const {
    return PageLabel(m_page, PageCount());
}

bool PrintDialogModel::GoTo(int page) {
    if (page == m_page) {
        return false;
    }
    m_page = page;
    return true;
}

void PrintDialogModel::ClampPage() {
    // e.g. page 5 becomes 3 when fewer copies leave 3 pages.
    m_page = std::clamp(m_page, 1, std::max(PageCount(), 1));
}

} // namespace print
