/*
 * Turns a finished RunReport into the text the dialog shows when a run ends. Why gives one clause
 * per FailureReason, FailureLine puts the item's file name before it, and FailureList joins at
 * most ten such lines and counts the rest. RenameSummary and ResizeSummary choose a heading from
 * couldNotStart, diskFull and the failures, and an empty result means there is nothing to show.
 */
#include "batch/RunReport.h"

#include "platform/Paths.h"

namespace batch {
namespace {

// A message box stays readable with this many lines; the rest are counted.
constexpr std::size_t kListedFailures = 10;

// Puts double quotes around the text as it is, so a name taken from item.detail stands out inside
// the sentence.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Each clause completes "<name>: ". The reasons that carry a detail show it in quotes (a file
// name) or in parentheses (the system's text).
std::string Why(const FailedItem& item) {
    switch (item.reason) {
    case FailureReason::Gone:
        return "it is no longer there";
    case FailureReason::NameTaken:
        return "another file is already called " + Quoted(item.detail);
    case FailureReason::FolderReadOnly:
        return "its folder cannot be written to";
    case FailureReason::NameTooLong:
        return "the new name is too long";
    case FailureReason::NotRenamed:
        return "it could not be renamed (" + item.detail + ")";
    case FailureReason::Unreadable:
        return "it could not be read as a picture";
    case FailureReason::CopyIsASource:
        return "its copy would replace " + Quoted(item.detail) + ", which is resized too";
    case FailureReason::CopyRepeats:
        return "its copy would have the same name as the copy of " + Quoted(item.detail);
    case FailureReason::DiskFull:
        return "the disk is full";
    case FailureReason::NotWritten:
        return "the copy could not be written (" + item.detail + ")";
    }
    // Reached only for a value that is not one of the named reasons, and the line then ends right
    // after the colon.
    return {};
}

// Each line starts with its own newline. For example, 13 failures give ten lines followed by "...
// and 3 more."
std::string FailureList(const std::vector<FailedItem>& failures) {
    std::string text;
    for (std::size_t i = 0; i < failures.size() && i < kListedFailures; ++i) {
        text += '\n';
        text += FailureLine(failures[i]);
    }
    if (failures.size() > kListedFailures) {
        text += "\n... and " + std::to_string(failures.size() - kListedFailures) + " more.";
    }
    return text;
}

// Count(1, "item", "items") gives "1 item", while 0 and 2 both take the plural form.
std::string Count(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string FailureLine(const FailedItem& item) {
    return platform::LastPathComponent(item.path) + ": " + Why(item);
}

// A run that could not start is reported before anything else. A cancelled run without failures
// gives empty text.
std::string RenameSummary(const RunReport& report) {
    if (!report.couldNotStart.empty()) {
        return "Nothing was renamed: " + report.couldNotStart;
    }
    if (report.failures.empty()) {
        return {};
    }
    return Count(report.failures.size(), "item", "items") + " kept " +
           (report.failures.size() == 1 ? "its name:\n" : "their names:\n") +
           FailureList(report.failures);
}

// For example, 3 copies written, one disk-full failure and 2 unreadable pictures give the
// disk-full sentence, a blank line, then "2 pictures got no copy:" with two lines. Disk-full items
// are left out of the list because the first sentence already covers them.
std::string ResizeSummary(const RunReport& report, int maxSize) {
    if (!report.couldNotStart.empty()) {
        return "No copies were made: " + report.couldNotStart;
    }
    std::string text;
    if (report.diskFull) {
        text = "The disk is full, so the resize stopped. " +
               Count(report.done, "copy was", "copies were") +
               " written completely; no partial copy was left.\n";
    }
    std::vector<FailedItem> listed;
    for (const FailedItem& item : report.failures) {
        if (item.reason != FailureReason::DiskFull) {
            listed.push_back(item);
        }
    }
    if (!listed.empty()) {
        if (!text.empty()) {
            text += '\n';
        }
        text += Count(listed.size(), "picture", "pictures");
        text += " got no copy:\n";
        text += FailureList(listed);
    }
    // Shown only when nothing else was said, no copy was written, at least one picture fitted, and
    // the run was not cancelled.
    if (text.empty() && report.done == 0 && report.alreadyFitting > 0 && !report.cancelled) {
        text = "No copies were needed: every picture already fits within " +
               std::to_string(maxSize) + " pixels.";
    }
    return text;
}

} // namespace batch
