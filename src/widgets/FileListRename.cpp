/*
 * Decides what a typed name leads to and checks a rename before it is tried. NextRenameStep
 * compares only the extensions, ignoring case. CheckRename tests the name's own rules first and
 * then the disk, so a bad or too long name is reported without touching the file system.
 * RenameProblemText turns the result into the message that is shown.
 */
#include "widgets/FileListRename.h"

#include "platform/TextCase.h"

#include <sys/stat.h>

namespace widgets {
namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat is used, so a symbolic link whose target is gone still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::string Folder(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

RenameStep NextRenameStep(const std::string& oldName, const std::string& newName) {
    // For example, "a.JPG" to "b.jpg" renames, "a.jpg" to "a.png" asks, and "a" to "a.txt" asks,
    // because "" differs from "txt".
    if (newName.empty() || newName == oldName) {
        return RenameStep::Reopen;
    }
    if (!platform::EqualsIgnoringCase(ExtensionOf(oldName), ExtensionOf(newName))) {
        return RenameStep::AskExtension;
    }
    return RenameStep::Rename;
}

std::string ExtensionOf(const std::string& name) {
    const auto dot = name.rfind('.');
    // "x.tar.gz" gives "gz" and ".profile" gives "profile".
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

RenameProblem CheckRename(const std::string& path, const std::string& newName) {
    if (newName == "." || newName == ".." || newName.find('/') != std::string::npos ||
        newName.find('\0') != std::string::npos) {
        return RenameProblem::BadName;
    }
    if (newName.size() > kMaxNameBytes) {
        return RenameProblem::TooLong;
    }
    if (!Exists(path)) {
        return RenameProblem::SourceGone;
    }
    const std::string target = Folder(path) + newName;
    // The same file under another letter case (a case-folding card) is no obstacle.
    if (target != path && Exists(target)) {
        struct stat a {};
        struct stat b {};
        const bool same = ::stat(path.c_str(), &a) == 0 && ::stat(target.c_str(), &b) == 0 &&
                          a.st_dev == b.st_dev && a.st_ino == b.st_ino;
        if (!same) {
            return RenameProblem::Exists;
        }
    }
    return RenameProblem::None;
}

std::string RenameProblemText(RenameProblem problem, const std::string& newName,
                              const std::string& oldName) {
    switch (problem) {
    case RenameProblem::BadName:
        return "A file name cannot be \".\" or \"..\" and cannot contain a slash (/).";
    case RenameProblem::TooLong:
        return "That name is too long: a file name can have at most 255 bytes.";
    case RenameProblem::Exists:
        return "A file named \"" + newName +
               "\" already exists in this folder.\n\n"
               "Please choose another name.";
    case RenameProblem::SourceGone:
        return "\"" + oldName +
               "\" is no longer there. It may have been moved or deleted by "
               "another program.";
    case RenameProblem::None:
        break;
    }
    // None, or any value the switch does not name, ends in the general message.
    return "\"" + oldName + "\" could not be renamed.";
}

} // namespace widgets
