#pragma once

// Keeps the catalogue in step with the disk across a batch rename that is
// cut short (the program killed, the machine switched off). A rename moves
// the file first and writes its catalogue row after it; the journal notes
// each rename before it starts and when it is complete, so that whoever
// opens the catalogue next can finish a rename caught between the two.
// One journal per catalogue file, beside it. Used by the rename worker and
// at start-up, one thread at a time.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CCatalog;

namespace batch {

// "<catalogue>-renames".
std::string RenameJournalPath(const std::string& catalogPath);

// One rename as the journal records it.
struct JournalEntry {
    std::int32_t assetId = -1;
    bool isFolder = false;
    std::string from;
    std::string to;
    bool complete = false;
};

class RenameJournal {
public:
    explicit RenameJournal(std::string path);
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;
    // Closes and removes the journal: every rename it noted is complete.
    ~RenameJournal();

    // Creates (or continues) the file; false when it cannot be written.
    bool Open();
    // Before the file moves, and after its catalogue row was written (or the
    // move failed and nothing changed). Each record reaches the file at once.
    bool Begin(std::int32_t assetId, bool isFolder, const std::string& from, const std::string& to);
    bool End();

private:
    bool Append(const std::string& record);

    std::string m_path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{nullptr, &std::fclose};
};

// The records of a journal file; a record cut off at the end is dropped.
std::vector<JournalEntry> ReadRenameJournal(const std::string& path);

// Finishes what an interrupted run left: for each rename that was begun and
// not completed, and whose file did move (the old name is gone, the new
// one is there), the asset's row takes the new name, and a folder's rows
// (its own and those below it) the new path. A rename that did not happen
// needs nothing. Removes the journal afterwards. Returns how many renames
// were finished.
int FinishInterruptedRenames(CCatalog& catalog, const std::string& journalPath);

} // namespace batch
