/*
 * Sorts a copy report's failures by kind into lists of unread, unwritten and kept files plus one
 * stop message. It then joins the non-empty parts, separated by blank lines, into the warning an
 * import ends with.
 */
#include "import/ImportReport.h"

#include "files/browse/CopyReport.h"
#include "import/AcquireFlow.h"
#include "import/Strings.h"

#include <vector>

namespace importing {
namespace {

// Names shown under a heading before the rest are only counted.
constexpr std::size_t kNamesShown = 10;

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The heading gets the full count, then one file name per line for at most ten files; 13 paths
// give ten names and "and 3 more".
std::string Listed(const char* heading, const std::vector<std::string>& paths) {
    std::string text = FormatText(heading, static_cast<int>(paths.size()));
    for (std::size_t i = 0; i < paths.size() && i < kNamesShown; ++i) {
        text += '\n';
        text += NameOf(paths[i]);
    }
    if (paths.size() > kNamesShown) {
        text += '\n';
        text += FormatText(kMoreFiles, static_cast<int>(paths.size() - kNamesShown));
    }
    return text;
}

void Append(std::string& text, const std::string& part) {
    if (part.empty()) {
        return;
    }
    // Parts are parted by a blank line, with none before the first.
    text += (text.empty() ? "" : "\n\n") + part;
}

} // namespace

std::string ImportProblemText(const CopyReport& report) {
    std::vector<std::string> unread, unwritten, kept;
    std::string stopped;
    for (const CopyFailure& failure : report.failures) {
        switch (failure.kind) {
        case CopyFailure::CannotRead:
            unread.push_back(failure.source);
            break;
        case CopyFailure::CannotWrite:
            unwritten.push_back(failure.source);
            break;
        case CopyFailure::NotRemoved:
            kept.push_back(failure.source);
            break;
        // Each stop failure overwrites the stop text, so only the last one in the list is shown.
        case CopyFailure::SourceGone:
            stopped = FormatText(kDeviceRemoved, report.placed, report.total);
            break;
        case CopyFailure::DestinationFull:
            stopped = FormatText(kDestinationFull, report.placed, report.total);
            break;
        }
    }
    // Order of the message: the stop text first, then unread, unwritten and kept files.
    std::string text = stopped;
    if (!unread.empty()) {
        Append(text, Listed(kCouldNotRead, unread));
    }
    if (!unwritten.empty()) {
        Append(text, Listed(kCouldNotWrite, unwritten));
    }
    if (!kept.empty()) {
        Append(text, Listed(kNotRemoved, kept));
    }
    return text;
}

} // namespace importing
