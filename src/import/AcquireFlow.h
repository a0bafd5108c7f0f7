#pragma once

// What the acquire wizard does, without its windows: the three pages and
// the wizard buttons each state enables, the status line of the picker
// page, and the progress numbers of the import page. User-interface thread.

#include <cstdint>
#include <string>
#include <vector>

struct CopyReport;

namespace importing {

enum class AcquirePage { SelectPhotos = 0, ChooseDestination = 1, Importing = 2 };

// Which wizard buttons are enabled. Cancel stays enabled until the import
// was cancelled (afterwards only Finish is left).
struct WizardButtons {
    bool back = false;
    bool next = false;
    bool finish = false;
    bool cancel = true;
    friend bool operator==(const WizardButtons&, const WizardButtons&) = default;
};

class AcquireFlow {
public:
    AcquirePage Page() const { return m_page; }
    WizardButtons Buttons() const;

    // The picker's number of checked photos: Next needs at least one.
    void SetCheckedCount(int count) { m_checked = count; }
    // Page 1 to 2 (with a photo checked), page 2 to 3. False when it stays.
    bool Next();
    // Page 2 to 1. False when it stays.
    bool Back();

    // The import ran to its end: Finish closes the wizard.
    void ImportFinished();
    // Cancel: on the first two pages it closes the wizard (true); during the
    // import it stops the copy, Finish then closes, and the destination is
    // not shown afterwards (false).
    bool Cancel();
    bool IsImporting() const { return m_page == AcquirePage::Importing && !m_finished; }
    bool WasCancelled() const { return m_cancelled; }

private:
    AcquirePage m_page = AcquirePage::SelectPhotos;
    int m_checked = 0;
    bool m_finished = false;
    bool m_cancelled = false;
};

// The picker page's status line (text 1113) and whether Next is offered.
struct SelectionStatus {
    std::string text;
    bool canGoOn = false;
};
SelectionStatus StatusOf(int checkedPhotos, int folders);

// How many folders the photos come from (each id counted once).
int CountFolders(const std::vector<std::int32_t>& folderIds);

// The import page's numbers: the total (text 1123), the photos imported so
// far with their share (text 1124) and the bar's position.
class ImportProgress {
public:
    explicit ImportProgress(int total = 0) : m_total(total) {}

    // One photo is in the destination (1125); `handled` files were done
    // with so far, whether they went or failed.
    void OnPhotoImported(int handled);
    // The copy's last word: the numbers it ends with.
    void OnFinished(const CopyReport& report);

    int Total() const { return m_total; }
    int Imported() const { return m_imported; }
    int BarPosition() const { return m_handled; }
    int Percent() const;
    std::string TotalText() const;
    std::string ImportedText() const;

private:
    int m_total;
    int m_imported = 0;
    int m_handled = 0;
};

// printf-style formatting of the texts with their %d and %s.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace importing
