/*
 * Runs batch rename on the worker thread. Work checks the pattern, opens a catalogue connection,
 * finishes any journal an earlier run left, opens a fresh journal, then walks the selection in
 * order, checking the cancel flag before each item. RenameOne recomputes each name from the item's
 * current path, wraps the move in the journal's Begin and End records, and adds to done or to the
 * failures, with a reason Classify finds by looking at the disk afterwards.
 */
#include "batch/RenameRun.h"

#include "batch/PathParts.h"
#include "batch/RenameJournal.h"
#include "catalogue/Catalog.h"
#include "files/operations/FileOperations.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace batch {
namespace {

bool EntryExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Why a rename was refused, looked up after the fact.
FailedItem Classify(const std::string& from, const std::string& to, int error) {
    // Checked in this order: a missing source explains the failure before the target or folder is
    // looked at.
    if (!EntryExists(from)) {
        return {from, FailureReason::Gone, {}};
    }
    if (EntryExists(to)) {
        return {from, FailureReason::NameTaken, platform::LastPathComponent(to)};
    }
    if (!platform::IsFolderWritable(FolderPart(from))) {
        return {from, FailureReason::FolderReadOnly, {}};
    }
    // strerror text of the errno saved right after the move.
    return {from, FailureReason::NotRenamed, std::strerror(error)};
}

std::string PatternProblemText(PatternProblem problem) {
    switch (problem) {
    case PatternProblem::NoText:
        return "the pattern has neither prefix nor suffix.";
    case PatternProblem::Separator:
        return "the pattern contains a \"/\".";
    case PatternProblem::LeadingDot:
        return "the names would begin with a dot.";
    case PatternProblem::TooLong:
        return "the names would be too long.";
    case PatternProblem::None:
        break;
    }
    return {};
}

} // namespace

RenameItem ToRenameItem(const CFileObject& object) {
    return {object.GetFullPath(), object.isfolder, object.isimage};
}

RenameRun::RenameRun(CFileObjectRegistry& registry, std::string catalogPath,
                     std::vector<CFileObjectPtr> items, RenameOptions options,
                     platform::WindowHandle window)
    : BatchRun(window), m_registry(registry), m_catalogPath(std::move(catalogPath)),
      m_items(std::move(items)), m_options(std::move(options)) {}

RenameRun::~RenameRun() {
    StopAndWait();
}

void RenameRun::Work(RunReport& report) {
    report.itemCount = m_items.size();
    if (const PatternProblem problem = CheckPattern(m_options); problem != PatternProblem::None) {
        report.couldNotStart = PatternProblemText(problem);
        return;
    }
    CCatalog catalog(m_catalogPath);
    if (!catalog.OpenMain()) {
        report.couldNotStart = "the catalogue could not be opened.";
        return;
    }
    const std::string journalPath = RenameJournalPath(m_catalogPath);
    // Before this run's journal is opened, so leftover records are replayed and, when all their
    // rows were written, their file removed first.
    FinishInterruptedRenames(catalog, journalPath);
    RenameJournal journal(journalPath);
    if (!journal.Open()) {
        report.couldNotStart = "the catalogue's folder cannot be written to.";
        return;
    }
    for (std::size_t position = 0; position < m_items.size(); ++position) {
        if (IsCancelled()) {
            report.cancelled = true;
            return;
        }
        // Items outside the scope count as finished too, so the progress
        // runs evenly over the whole selection.
        if (m_items[position] && InScope(ToRenameItem(*m_items[position]), m_options.scope)) {
            RenameOne(catalog, journal, position, report);
        }
        ItemFinished();
    }
}

void RenameRun::RenameOne(CCatalog& catalog, RenameJournal& journal, std::size_t position,
                          RunReport& report) {
    const CFileObjectPtr& item = m_items[position];
    // The path of now: a folder renamed earlier in the run has moved the items below it.
    const std::string from = item->GetFullPath();
    // Recomputed from the current path, e.g. position 3 with prefix "Image" and 4 digits gives
    // "Image0003" plus this path's extension.
    const std::string name = NewName(m_options, position, from);
    if (name.size() > kMaxNameBytes) {
        report.failures.push_back({from, FailureReason::NameTooLong, {}});
        return;
    }
    const std::string to = FolderPart(from) + name;
    if (to == from) {
        // Already named so: counted as done with no journal record.
        ++report.done;
        return;
    }
    if (!journal.Begin(item->assetId, item->isfolder, from, to)) {
        // No move was attempted; errno is whatever the failed write or flush left.
        report.failures.push_back({from, FailureReason::NotRenamed, std::strerror(errno)});
        return;
    }
    const bool moved = MoveCoreWith(m_registry, catalog, item, from, to, false) == 1;
    // Saved before journal.End, whose write could change errno.
    const int error = errno;
    journal.End();
    if (moved) {
        ++report.done;
        return;
    }
    report.failures.push_back(Classify(from, to, error));
}

} // namespace batch
