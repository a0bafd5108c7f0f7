#pragma once

// The rules of renaming a file in place, apart from the editor: whether the
// typed name reopens the editor, asks about a changed extension or renames,
// and what stands in the way of a rename before it is tried (a slash, a
// name too long for the file system, a file of that name, the file gone).
// Plain C++, user-interface thread (it looks at the disk).

#include <string>

namespace widgets {

enum class RenameStep {
    Reopen,       // empty or unchanged: the editor opens again
    AskExtension, // string 159, Yes/No, No the default
    Rename,
};

// Letter case counts: on this system "img.jpg" and "IMG.JPG" are two names,
// so changing only the case is a rename.
RenameStep NextRenameStep(const std::string& oldName, const std::string& newName);

// The text after the last dot, or "" when there is no dot.
std::string ExtensionOf(const std::string& name);

enum class RenameProblem {
    None,
    BadName,    // ".", "..", a slash or a zero byte
    TooLong,    // more than 255 bytes
    Exists,     // another file already has the name
    SourceGone, // the file was moved or deleted by another program
};

inline constexpr std::size_t kMaxNameBytes = 255;

// `path` is the file's full path, `newName` the name typed for it.
RenameProblem CheckRename(const std::string& path, const std::string& newName);

// The message for a problem (None: the rename itself failed).
std::string RenameProblemText(RenameProblem problem, const std::string& newName,
                              const std::string& oldName);

} // namespace widgets
