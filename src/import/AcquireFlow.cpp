/*
 * Steps the acquire wizard through SelectPhotos, ChooseDestination and Importing, and derives its
 * buttons from the page and the finished and cancelled flags. Next and Back move between pages;
 * ImportFinished and Cancel only change the flags while importing. ImportProgress keeps the
 * imported and handled counts that the progress page formats through FormatText.
 */
#include "import/AcquireFlow.h"

#include "files/browse/CopyReport.h"
#include "import/Strings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>

namespace importing {

WizardButtons AcquireFlow::Buttons() const {
    WizardButtons buttons;
    switch (m_page) {
    case AcquirePage::SelectPhotos:
        // Nothing checked: no wizard button at all.
        buttons.next = m_checked > 0;
        break;
    case AcquirePage::ChooseDestination:
        buttons.back = true;
        buttons.next = true;
        break;
    case AcquirePage::Importing:
        // While importing, exactly one of finish and cancel shows.
        buttons.finish = m_finished || m_cancelled;
        buttons.cancel = !m_finished && !m_cancelled;
        break;
    }
    return buttons;
}

bool AcquireFlow::Next() {
    switch (m_page) {
    case AcquirePage::SelectPhotos:
        if (m_checked <= 0) {
            return false;
        }
        m_page = AcquirePage::ChooseDestination;
        return true;
    case AcquirePage::ChooseDestination:
        // The flags reset on entry so a new import starts with cancel showing.
        m_page = AcquirePage::Importing;
        m_finished = false;
        m_cancelled = false;
        return true;
    case AcquirePage::Importing:
        return false;
    }
    return false;
}

bool AcquireFlow::Back() {
    if (m_page != AcquirePage::ChooseDestination) {
        return false;
    }
    m_page = AcquirePage::SelectPhotos;
    return true;
}

void AcquireFlow::ImportFinished() {
    if (m_page == AcquirePage::Importing) {
        m_finished = true;
    }
}

bool AcquireFlow::Cancel() {
    if (m_page != AcquirePage::Importing) {
        // Outside the import nothing changes.
        return true;
    }
    // During the import the call returns false, and the cancel counts only if the import has not
    // already finished.
    m_cancelled = !m_finished;
    return false;
}

SelectionStatus StatusOf(int checkedPhotos, int folders) {
    if (checkedPhotos <= 0) {
        return {kNoImagesSelected, false};
    }
    return {FormatText(kImagesToImport, checkedPhotos, folders), true};
}

int CountFolders(const std::vector<std::int32_t>& folderIds) {
    // Duplicate ids count once: {3, 3, 7} gives 2.
    return static_cast<int>(std::set<std::int32_t>(folderIds.begin(), folderIds.end()).size());
}

void ImportProgress::OnPhotoImported(int handled) {
    ++m_imported;
    // The handled count never goes back or past the total: with 5 of 10 handled, a report of 3
    // keeps 5 and one of 12 gives 10. std::clamp needs m_handled no greater than m_total, which
    // both assignments here keep.
    m_handled = std::clamp(handled, m_handled, m_total);
}

void ImportProgress::OnFinished(const CopyReport& report) {
    // Photos in place that the catalogue could not record send no 1125.
    m_imported = std::max(m_imported, report.placed);
    // A full run counts every photo as handled; an early stop keeps the report's count, held to
    // 0..m_total.
    m_handled = std::clamp(report.stoppedEarly ? report.handled : m_total, 0, m_total);
}

int ImportProgress::Percent() const {
    // Rounds down: 2 of 3 gives 66; a total of 0 gives 0 instead of dividing by zero.
    return m_total > 0 ? m_imported * 100 / m_total : 0;
}

std::string ImportProgress::TotalText() const {
    return FormatText(kTotalToImport, m_total);
}

std::string ImportProgress::ImportedText() const {
    return FormatText(kPhotosImported, m_imported, Percent());
}

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes its va_list, so the copy feeds the second pass.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A negative size, a formatting error, gives an empty string.
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    // size + 1 leaves room for the terminator, which the string's buffer holds past size().
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

} // namespace importing
