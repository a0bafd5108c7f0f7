#pragma once

// The names batch rename gives: the numbered pattern, the scope test, and
// the plan that the preview shows, which also says which items would keep
// their names and why. Plain values and functions; any thread.

#include <cstddef>
#include <string>
#include <vector>

namespace batch {

enum class RenameScope { ImagesOnly, AllFiles, AllFilesAndFolders };

struct RenameOptions {
    std::string prefix = "Image";
    std::string suffix;
    int digits = 4;
    RenameScope scope = RenameScope::ImagesOnly;
};

// What batch rename needs to know of one selected item.
struct RenameItem {
    std::string path;
    bool isFolder = false;
    bool isImage = false;
};

// The longest file name (in bytes) the file systems we run on accept.
inline constexpr std::size_t kMaxNameBytes = 255;

// "Images Only" takes images, "All Files" everything but folders, "All
// Files and Folders" everything.
bool InScope(const RenameItem& item, RenameScope scope);

// The digits field as a number: its leading decimal digits, 0 when there
// are none; large values saturate (the name-length check refuses them).
int ParseDigits(const std::string& text);

// The part of the last path component from its last '.', with the dot;
// empty when there is none.
std::string NameExtension(const std::string& path);

// prefix + the position zero-padded to `digits` + suffix + the item's
// extension. The position counts the whole selection from 0.
std::string NewName(const RenameOptions& options, std::size_t position, const std::string& path);

// What makes a pattern unusable for every item; checked before a run starts.
enum class PatternProblem {
    None,
    NoText,     // neither prefix nor suffix: the names would be bare numbers
    Separator,  // a '/' (or a NUL byte) would put the file into another folder
    LeadingDot, // the files would become hidden
    TooLong,    // longer than a file name can be
};
PatternProblem CheckPattern(const RenameOptions& options);

enum class RowState {
    Ready,     // will be renamed
    Unchanged, // already has its new name
    NameTaken, // another file has the new name; never replaced, the item keeps its name
    TooLong,   // the new name (with this item's extension) is too long
};

// One row of the preview: an item that passes the scope test.
struct RenameRow {
    std::size_t position = 0; // in the whole selection
    std::string from;         // current name
    std::string to;           // new name
    RowState state = RowState::Ready;
};

// The rows for the items in scope, in selection order. A new name counts as
// taken when a file of that name exists and is not freed by an earlier item
// of the same run (renaming in selection order), or when an earlier item
// takes it. Looks at the disk once per item.
std::vector<RenameRow> PlanRename(const std::vector<RenameItem>& items,
                                  const RenameOptions& options);

// How many rows have `state`.
std::size_t CountRows(const std::vector<RenameRow>& rows, RowState state);

} // namespace batch
