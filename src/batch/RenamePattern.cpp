/*
 * Builds batch-rename names and the preview plan. NewName joins prefix, zero-padded selection
 * position, suffix and the item's extension; CheckPattern rejects patterns unusable for every
 * item. PlanRename applies InScope and NewName to each item in order, marking each row Ready,
 * Unchanged, NameTaken or TooLong against the disk and against names that earlier Ready rows give
 * up or take.
 */
#include "batch/RenamePattern.h"

#include "batch/PathParts.h"
#include "files/objects/FileObject.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

#include <algorithm>
#include <unordered_set>

namespace batch {
namespace {

bool HasSeparator(const std::string& text) {
    return text.find('/') != std::string::npos || text.find('\0') != std::string::npos;
}

// The number as "%0*d" writes it, without building a format string.
std::string PaddedNumber(std::size_t number, int digits) {
    std::string text = std::to_string(number);
    // e.g. 7 with 4 digits gives "0007"; a number as wide or wider, such as 12345, stays as it is,
    // and zero or negative digits pad nothing.
    if (digits > 0 && text.size() < static_cast<std::size_t>(digits)) {
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    }
    return text;
}

} // namespace

bool InScope(const RenameItem& item, RenameScope scope) {
    switch (scope) {
    case RenameScope::ImagesOnly:
        return item.isImage;
    case RenameScope::AllFiles:
        return !item.isFolder;
    case RenameScope::AllFilesAndFolders:
        return true;
    }
    return false;
}

int ParseDigits(const std::string& text) {
    // Far past any usable width; CheckPattern refuses it as too long.
    constexpr long long kSaturated = 1000000;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        // Clamping each step keeps value at most 1000000, so value*10 never overflows and the int
        // cast is exact; e.g. "12x" gives 12.
        value = std::min(kSaturated, value * 10 + (c - '0'));
    }
    return static_cast<int>(value);
}

std::string NameExtension(const std::string& path) {
    const std::string name = platform::LastPathComponent(path);
    const std::size_t dot = name.rfind('.');
    // Searches only the last component, so "/a.b/c" gives ""; "x.tar.gz" gives ".gz" and ".hidden"
    // gives the whole name.
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string NewName(const RenameOptions& options, std::size_t position, const std::string& path) {
    // A width past any file name's length is refused by CheckPattern; cap it
    // here too so that a caller who skipped the check cannot make a huge string.
    const int digits = std::min(options.digits, static_cast<int>(kMaxNameBytes) + 1);
    return options.prefix + PaddedNumber(position, digits) + options.suffix + NameExtension(path);
}

PatternProblem CheckPattern(const RenameOptions& options) {
    if (options.prefix.empty() && options.suffix.empty()) {
        return PatternProblem::NoText;
    }
    if (HasSeparator(options.prefix) || HasSeparator(options.suffix)) {
        return PatternProblem::Separator;
    }
    if (!options.prefix.empty() && options.prefix.front() == '.') {
        return PatternProblem::LeadingDot;
    }
    // A width of zero or less still writes one digit, so at least one byte is counted; e.g. prefix
    // "Image", 4 digits, empty suffix makes 9 bytes.
    const std::size_t digits = static_cast<std::size_t>(std::max(options.digits, 1));
    if (options.prefix.size() + digits + options.suffix.size() > kMaxNameBytes) {
        return PatternProblem::TooLong;
    }
    return PatternProblem::None;
}

std::vector<RenameRow> PlanRename(const std::vector<RenameItem>& items,
                                  const RenameOptions& options) {
    std::vector<RenameRow> rows;
    // Full paths that earlier rows give up and take, renaming in selection order.
    std::unordered_set<std::string> freed;
    std::unordered_set<std::string> taken;
    for (std::size_t position = 0; position < items.size(); ++position) {
        const RenameItem& item = items[position];
        if (!InScope(item, options.scope)) {
            continue;
        }
        RenameRow row{position, platform::LastPathComponent(item.path),
                      NewName(options, position, item.path), RowState::Ready};
        const std::string target = FolderPart(item.path) + row.to;
        // The extension is outside CheckPattern's limit, so each row is measured with its own.
        if (row.to.size() > kMaxNameBytes) {
            row.state = RowState::TooLong;
        } else if (target == item.path) {
            row.state = RowState::Unchanged;
        } else if (taken.contains(target) ||
                   (!freed.contains(target) && platform::PathExists(target) &&
                    !platform::IsSameFile(target, item.path))) {
            row.state = RowState::NameTaken;
        }
        // Only Ready rows claim and release names, since the others will not move.
        if (row.state == RowState::Ready) {
            freed.insert(item.path);
            taken.insert(target);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::size_t CountRows(const std::vector<RenameRow>& rows, RowState state) {
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [state](const RenameRow& r) { return r.state == state; }));
}

} // namespace batch
