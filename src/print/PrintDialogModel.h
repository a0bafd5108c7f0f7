#pragma once

// The print dialog's state without the window: the photos and copies, the
// layouts the printer's sheet offers and the one selected (its working copy
// transposed on a landscape sheet), and the page shown. Every rule of the
// dialog's layout list, copy box and page buttons lives here. Used on the
// user-interface thread.

#include "print/Pagination.h"
#include "print/PrintFormat.h"
#include "print/PrintGeometry.h"

#include <string>
#include <vector>

namespace print {

inline constexpr int kMaxCopies = 99;

class PrintDialogModel {
public:
    void SetFiles(std::vector<std::string> paths);
    const std::vector<std::string>& Files() const { return m_files; }
    bool HasFiles() const { return !m_files.empty(); }

    int Copies() const { return m_copies; }
    // Steps the count by `delta`, never below 1 nor above kMaxCopies; true
    // when it changed.
    bool StepCopies(int delta);

    // The printer's sheet changed: rebuilds the offered layouts and selects
    // the last selected one when offered, else the first. `landscape` is the
    // printer's orientation setting.
    void SetSheet(const DeviceGeometry& geometry, bool landscape);
    const std::vector<int>& OfferedFormats() const { return m_offered; }
    // The list item selected (-1 with no list).
    int SelectedItem() const { return m_selectedItem; }
    // Selects an item of the offered list: remembers its layout as the last
    // selected and makes the working copy.
    void SelectItem(int item);
    int LastSelectedFormat() const { return m_lastSelectedFormat; }
    void SetLastSelectedFormat(int format) { m_lastSelectedFormat = format; }
    const CPrintFormat& WorkingFormat() const { return m_working; }
    bool IsLandscape() const { return m_landscape; }

    Pagination GetPagination() const;
    int Page() const { return m_page; }
    int PageCount() const { return GetPagination().PageCount(); }
    // "|<", "<", ">" and ">|"; each is true when the page changed.
    bool FirstPage();
    bool PreviousPage();
    bool NextPage();
    bool LastPage();
    // "%d of %d".
    std::string PageLabelText() const;

private:
    bool GoTo(int page);
    void ClampPage();

    std::vector<std::string> m_files;
    int m_copies = 1;
    std::vector<int> m_offered;
    int m_selectedItem = -1;
    int m_lastSelectedFormat = 0;
    bool m_landscape = false;
    CPrintFormat m_working = PrintFormats()[kFormatFullPage];
    int m_page = 1;
};

} // namespace print
