/*
 * Writes and replays the rename journal. A RenameJournal appends one B record before each move and
 * one E record after it, flushing each at once, and deletes its file when destroyed.
 * ReadRenameJournal parses the records back with Reader, marking the latest begun entry complete
 * at each E and stopping at the first malformed record. FinishInterruptedRenames writes the
 * catalogue rows of renames that moved on disk but never got their E, and deletes the journal only
 * when every row was written.
 */
#include "batch/RenameJournal.h"

#include "batch/PathParts.h"
#include "catalogue/AssetRecord.h"
#include "catalogue/Catalog.h"
#include "catalogue/DateTime.h"
#include "files/objects/FileObjectRegistry.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace batch {
namespace {

// Far more than the records of the largest selection.
constexpr std::uint64_t kMaxJournalBytes = std::uint64_t{256} << 20;

// Records: "B <asset id> <0|1> <length>:<from><length>:<to>\n" before a
// rename and "E\n" after it. Lengths make any byte in a name safe.
std::string Field(const std::string& text) {
    // Length prefix, e.g. "a b" becomes "3:a b", so Text reads exactly that many bytes whatever
    // they are.
    return std::to_string(text.size()) + ":" + text;
}

class Reader {
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    bool Expect(char c) {
        if (m_at >= m_text.size() || m_text[m_at] != c) {
            return false;
        }
        ++m_at;
        return true;
    }
    // Reads an optional '-' and at most 12 characters counting that sign, which keeps value*10 far
    // inside long long; false when no digit followed.
    bool Number(long long& value) {
        const std::size_t start = m_at;
        const bool negative = Expect('-');
        value = 0;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9' &&
               m_at - start < 12) {
            value = value * 10 + (m_text[m_at++] - '0');
        }
        value = negative ? -value : value;
        return m_at > start + (negative ? 1 : 0);
    }
    bool Text(std::string& out) {
        long long length = 0;
        if (!Number(length) || length < 0 || !Expect(':') ||
            static_cast<unsigned long long>(length) > m_text.size() - m_at) {
            return false;
        }
        out = m_text.substr(m_at, static_cast<std::size_t>(length));
        m_at += static_cast<std::size_t>(length);
        return true;
    }

private:
    const std::string& m_text;
    std::size_t m_at = 0;
};

bool ReadBegin(Reader& in, JournalEntry& entry) {
    long long id = 0, folder = 0;
    if (!in.Expect(' ') || !in.Number(id) || !in.Expect(' ') || !in.Number(folder) ||
        !in.Expect(' ') || !in.Text(entry.from) || !in.Text(entry.to) || !in.Expect('\n')) {
        return false;
    }
    entry.assetId = static_cast<std::int32_t>(id);
    entry.isFolder = folder != 0;
    return true;
}

bool EntryExists(const std::string& path) {
    std::error_code error;
    // symlink_status makes a dangling link count as present; a path that cannot be examined counts
    // as absent.
    return fs::exists(fs::symlink_status(path, error));
}

// What MoveCore writes after a move: the asset's new name and folder.
// False only when the row could not be written.
bool CompleteAssetRow(CCatalog& catalog, const JournalEntry& entry) {
    AssetRecord record;
    record.folderId =
        catalog.LookupFolderId(CFileObjectRegistry::NormaliseFolderPath(FolderPart(entry.from)));
    record.fileName = platform::LastPathComponent(entry.from);
    // The lookup fills record from the old folder and name; a miss or another asset's id means no
    // row still holds this asset's old path.
    if (!catalog.LookupAsset(&record) || record.assetId != entry.assetId) {
        return true; // the row was written before the interruption
    }
    record.fileName = platform::LastPathComponent(entry.to);
    record.folderId =
        catalog.LookupFolderId(CFileObjectRegistry::NormaliseFolderPath(FolderPart(entry.to)));
    record.timescanned = DateTime::Now();
    return catalog.SaveAsset(&record);
}

} // namespace

std::string RenameJournalPath(const std::string& catalogPath) {
    // e.g. "/data/cat.db" gives "/data/cat.db-renames".
    return catalogPath + "-renames";
}

RenameJournal::RenameJournal(std::string path) : m_path(std::move(path)) {}

// Removes the file only when Open succeeded, so a journal never opened leaves an existing file for
// the next start-up.
RenameJournal::~RenameJournal() {
    if (m_file) {
        m_file.reset();
        std::remove(m_path.c_str());
    }
}

bool RenameJournal::Open() {
    // Append mode keeps any records already in the file, so entries left unfinished earlier are
    // not lost.
    m_file.reset(std::fopen(m_path.c_str(), "ab"));
    return m_file != nullptr;
}

bool RenameJournal::Begin(std::int32_t assetId, bool isFolder, const std::string& from,
                          const std::string& to) {
    return Append("B " + std::to_string(assetId) + (isFolder ? " 1 " : " 0 ") + Field(from) +
                  Field(to) + "\n");
}

bool RenameJournal::End() {
    return Append("E\n");
}

bool RenameJournal::Append(const std::string& record) {
    // One write per record; the page cache keeps it when the process dies.
    return m_file && std::fwrite(record.data(), 1, record.size(), m_file.get()) == record.size() &&
           std::fflush(m_file.get()) == 0;
}

std::vector<JournalEntry> ReadRenameJournal(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform::ReadWholeFile(path, kMaxJournalBytes, bytes);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<JournalEntry> entries;
    Reader in(text);
    while (!in.AtEnd()) {
        // Expect consumes the 'E' even without a following '\n'; the next pass then needs 'B',
        // fails and stops. An E marks only the latest B, so B B E leaves the first entry
        // incomplete.
        if (in.Expect('E') && in.Expect('\n')) {
            if (!entries.empty()) {
                entries.back().complete = true;
            }
            continue;
        }
        JournalEntry entry;
        if (!in.Expect('B') || !ReadBegin(in, entry)) {
            break; // cut off while it was written
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

int FinishInterruptedRenames(CCatalog& catalog, const std::string& journalPath) {
    if (!EntryExists(journalPath)) {
        return 0;
    }
    int finished = 0;
    bool written = true;
    for (const JournalEntry& entry : ReadRenameJournal(journalPath)) {
        // An unfinished entry whose source is still present, or whose target is absent, is skipped
        // and leaves the catalogue as it is.
        const bool moved = !entry.complete && EntryExists(entry.to) && !EntryExists(entry.from);
        if (!moved) {
            continue;
        }
        if (entry.assetId != -1) {
            // written sits on the right so every row is tried even after one failed.
            written = CompleteAssetRow(catalog, entry) && written;
        }
        if (entry.isFolder) {
            catalog.RepathFoldersBelow(CFileObjectRegistry::NormaliseFolderPath(entry.from),
                                       CFileObjectRegistry::NormaliseFolderPath(entry.to));
        }
        ++finished;
    }
    // A catalogue that could not take the rows (locked, read-only) gets
    // another try next time.
    if (written) {
        std::remove(journalPath.c_str());
    }
    return finished;
}

} // namespace batch
