#pragma once

// What a batch run did not do, and why: the items it could not rename or
// copy, whether it was cancelled or stopped by a full disk, and the text
// the dialog shows about it afterwards. Written by the worker, read by the
// dialog once the worker has ended.

#include <cstddef>
#include <string>
#include <vector>

namespace batch {

enum class FailureReason {
    Gone,           // the file was deleted or moved away after it was selected
    NameTaken,      // another file has the new name (detail: that name)
    FolderReadOnly, // the folder does not let us create or rename files
    NameTooLong,    // the new name is longer than a file name can be
    NotRenamed,     // any other refusal of the rename (detail: the system's text)
    Unreadable,     // not a picture we can read
    CopyIsASource,  // the copy's name is that of a picture in the same run (detail: its name)
    CopyRepeats,    // an earlier picture of the run has the same copy name (detail: its name)
    DiskFull,       // the disk (or the user's quota) is full
    NotWritten,     // any other failure to write the copy (detail: the system's text)
};

struct FailedItem {
    std::string path;
    FailureReason reason = FailureReason::NotRenamed;
    std::string detail;
};

struct RunReport {
    std::size_t itemCount = 0;        // items the run was given
    std::size_t done = 0;             // renamed, or copies written
    std::size_t alreadyFitting = 0;   // resize: pictures that needed no copy
    std::vector<FailedItem> failures; // in item order
    bool cancelled = false;
    bool diskFull = false;     // resize stopped: nothing more could be written
    std::string couldNotStart; // why nothing was tried (empty when the run went ahead)
};

// "<name>: <why>".
std::string FailureLine(const FailedItem& item);

// The message shown when a run ends, empty when there is nothing to tell
// (everything done, or cancelled by the user without a failure).
std::string RenameSummary(const RunReport& report);
std::string ResizeSummary(const RunReport& report, int maxSize);

} // namespace batch
