/*
 * Decides drag-and-drop outcomes for the file list without needing a window. DragDeadZone
 * remembers where a drag began; once Passed sees the cursor beyond kDragDeadZone on either axis,
 * it stays passed until End. DropEffectFor turns the current drag state into the effect to offer.
 * PlanDrop checks each dropped path on disk and tags it with a move, copy or skip kind, and
 * DropReport turns those skip kinds plus the caller's list of failed paths into one message.
 */
#include "widgets/FileListDrop.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace widgets {
namespace {

std::string WithSlash(std::string path) {
    // An empty path becomes "/".
    if (path.empty() || path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

std::string Name(const std::string& path) {
    std::string p = path;
    // Trailing slashes are trimmed so "/a/b/" gives "b"; the size test keeps a lone "/", whose
    // name comes out empty.
    while (p.size() > 1 && p.back() == '/') {
        p.pop_back();
    }
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

} // namespace

void DragDeadZone::Start(int x, int y) {
    m_active = true;
    m_passed = false;
    m_x = x;
    m_y = y;
}

void DragDeadZone::End() {
    m_active = false;
    m_passed = false;
}

bool DragDeadZone::Passed(int x, int y) {
    // When no drag from this list is active, or the zone was already left, the result is always
    // true.
    if (!m_active || m_passed) {
        return true;
    }
    // The larger of the two distances counts: a move of (100, 40) stays inside, while (101, 0)
    // passes.
    m_passed = std::max(std::abs(x - m_x), std::abs(y - m_y)) > kDragDeadZone;
    return m_passed;
}

DropEffect DropEffectFor(const DropState& state) {
    // No effect is offered at the moment the drag enters, or when the location is not a folder,
    // the data holds no files, or the drag is still inside the dead zone.
    if (!state.locationIsFolder || !state.hasFiles || state.entering || state.insideDeadZone) {
        return DropEffect::None;
    }
    // Copy is the default, and Ctrl switches it to Move.
    return state.ctrl ? DropEffect::Move : DropEffect::Copy;
}

std::vector<DropStep> PlanDrop(const std::vector<std::string>& paths,
                               const std::string& destination, bool move) {
    std::vector<DropStep> steps;
    const std::string into = WithSlash(destination);
    for (const std::string& path : paths) {
        DropStep step{path, move ? DropStep::Move : DropStep::Copy};
        struct stat info {};
        // lstat examines a symbolic link itself, so a link to a folder is not S_ISDIR and is
        // planned like a file.
        if (::lstat(path.c_str(), &info) != 0) {
            step.kind = DropStep::SkipGone;
        } else if (S_ISDIR(info.st_mode)) {
            const std::string folder = WithSlash(path);
            // Both strings end in "/", so the prefix test matches whole components only: folder
            // "/p/a/" blocks the destination "/p/a/x/" but not "/p/ab/".
            if (into.compare(0, folder.size(), folder) == 0) {
                step.kind = DropStep::SkipIntoItself; // onto itself or below itself
            } else if (!move) {
                step.kind = DropStep::SkipFolderCopy;
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::string DropReport(const std::vector<DropStep>& steps, const std::vector<std::string>& failed,
                       bool move) {
    std::string lines;
    for (const DropStep& step : steps) {
        switch (step.kind) {
        case DropStep::SkipGone:
            lines.append("\n").append(Name(step.path)).append(": it is no longer there.");
            break;
        case DropStep::SkipIntoItself:
            lines.append("\n").append(Name(step.path)).append(": a folder cannot go into itself.");
            break;
        case DropStep::SkipFolderCopy:
            lines.append("\n")
                .append(Name(step.path))
                .append(": folders are moved (hold Ctrl), not copied.");
            break;
        default:
            break;
        }
    }
    // Failed paths are listed after the skipped ones, each by its name only.
    for (const std::string& path : failed) {
        lines.append("\n")
            .append(Name(path))
            .append(move ? ": it could not be moved." : ": it could not be copied.");
    }
    // When nothing was skipped or failed, the result is the empty string.
    if (lines.empty()) {
        return {};
    }
    return std::string(move ? "Some items were not moved:\n" : "Some items were not copied:\n") +
           lines;
}

} // namespace widgets
