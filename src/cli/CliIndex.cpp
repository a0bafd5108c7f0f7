// orvanta-cli index: the computer scan's walk over the given folders, with
// progress on the terminal and a summary at the end.

#include "cli/CliSupport.h"

#include "catalogue/Catalog.h"
#include "cli/CliInterrupt.h"
#include "cli/CliText.h"
#include "files/browse/FolderIndexer.h"
#include "files/browse/ScanExclusions.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "imaging/Image.h"
#include "platform/Paths.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace cli {
namespace {

// One file the run could not thumbnail, with the reason that --failures prints; failures are kept
// in the order they were recorded.
struct Failure {
    std::string path;
    std::string reason;
};

// Progress on stderr: a redrawn bar on a terminal, plain lines otherwise.
class Progress {
public:
    // The terminal test is made once. m_last starts equal to m_start, so an Update within the
    // first throttle interval is skipped unless it reports the last file.
    explicit Progress(std::size_t total)
        : m_total(total), m_terminal(isatty(STDERR_FILENO) != 0), m_start(Clock::now()),
          m_last(m_start) {}

    void Update(std::size_t done) {
        const auto now = Clock::now();
        const auto sinceLast = std::chrono::duration<double>(now - m_last).count();
        // Throttled to one line every 0.1 s on a terminal and every 2 s otherwise, but a call with
        // done equal to the total always draws, so the final count is shown.
        if (sinceLast < (m_terminal ? 0.1 : 2.0) && done != m_total) {
            return;
        }
        m_last = now;
        const double seconds = std::chrono::duration<double>(now - m_start).count();
        // The rate is taken over the whole run, not over the last interval; it is zero until time
        // has passed.
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
        // Capping at the total keeps the bar from overfilling and keeps m_total - shown from
        // wrapping below zero.
        const std::size_t shown = std::min(done, m_total);
        if (!m_terminal) {
            std::fprintf(stderr, "indexed %zu of %zu files (%.1f files/s)\n", shown, m_total, rate);
            return;
        }
        constexpr int kWidth = 30;
        // Integer division: 45 of 100 files gives 30 * 45 / 100 = 13 marks. A total of zero draws
        // a full bar.
        const int filled = m_total == 0 ? kWidth : static_cast<int>(kWidth * shown / m_total);
        // The files still to do, divided by the rate and rounded to whole seconds: 55 files at 2.5
        // files/s gives 22 s, printed as 0:22.
        const double left = rate > 0 ? static_cast<double>(m_total - shown) / rate : 0.0;
        const long leftSeconds = static_cast<long>(left + 0.5);
        // %.* takes the first `filled` marks from the 30-mark literal and %*s pads the rest with
        // spaces; the leading \r draws over the previous bar.
        std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu files  %.1f files/s  %ld:%02ld left ", filled,
                     "##############################", kWidth - filled, "", shown, m_total, rate,
                     leftSeconds / 60, leftSeconds % 60);
        m_drawn = true;
    }

    // Ends the redrawn bar's line so the summary starts on a line of its own; plain-line output
    // already ends each line.
    void Finish() {
        if (m_terminal && m_drawn) {
            std::fputc('\n', stderr);
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    std::size_t m_total;
    bool m_terminal;
    bool m_drawn = false;
    Clock::time_point m_start;
    Clock::time_point m_last;
};

// A limit as the user gave it: whole seconds plainly, else with up to
// three decimals.
std::string SecondsText(std::chrono::milliseconds limit) {
    char text[32];
    // 120000 ms prints "120 s", and 1500 ms prints "1.5 s". %.3g keeps three significant digits,
    // so 12345 ms prints "12.3 s".
    if (limit.count() % 1000 == 0) {
        std::snprintf(text, sizeof text, "%lld s", static_cast<long long>(limit.count() / 1000));
    } else {
        std::snprintf(text, sizeof text, "%.3g s", static_cast<double>(limit.count()) / 1000.0);
    }
    return text;
}

// "--file-limit SECONDS": a positive number of seconds, to the millisecond.
bool ParseFileLimit(const std::string& text, std::chrono::milliseconds& limit) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", which the finite test rejects. The trailing-character
    // test rejects text such as "5s". The accepted range is one millisecond to 365 days.
    if (text.empty() || end == nullptr || *end != '\0' || !std::isfinite(seconds) ||
        seconds < 0.001 || seconds > 86400.0 * 365) {
        return false;
    }
    // Rounded to the nearest millisecond: "0.25" gives 250 ms.
    limit = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5));
    return true;
}

// Reads the file again to tell the two kinds of failure apart. If the library loads it, decoding
// worked, so the thumbnail step failed. Otherwise the library's own error text is used, or a
// general phrase when that text is empty.
std::string DecodeFailureReason(const std::string& path) {
    CxImage image;
    if (image.LoadFile(path)) {
        return "its thumbnail could not be made";
    }
    return image.GetLastError().empty() ? "it does not decode" : image.GetLastError();
}

} // namespace

int RunIndex(const std::vector<std::string>& args) {
    bool listFailures = false;
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (IsHelp(arg)) {
            std::cout << kIndexUsage;
            return kExitOk;
        }
        if (arg == "--failures") {
            listFailures = true;
        } else if (arg == "--file-limit") {
            std::chrono::milliseconds limit{};
            // --file-limit takes the next argument as its value, and a missing or bad value is a
            // usage error. The limit is set in the thumbnail code at once, before any folder is
            // checked.
            if (i + 1 == args.size() || !ParseFileLimit(args[i + 1], limit)) {
                return UsageError("--file-limit needs a number of seconds", kIndexUsage);
            }
            thumbnails::SetPictureReadLimit(limit);
            ++i;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option '" + EscapedText(arg) + "'", kIndexUsage);
        } else if (!platform::IsDirectory(arg)) {
            // Piece by piece: GCC 12 warns falsely about "'" + string at -O3.
            std::string message(1, '\'');
            message += EscapedText(arg);
            message += "' is not a folder";
            return UsageError(message, kIndexUsage);
        } else {
            // Duplicate folders are not merged; each mention is counted and indexed in turn.
            folders.push_back(AbsolutePath(arg));
        }
    }
    if (folders.empty()) {
        return UsageError("index needs at least one folder", kIndexUsage);
    }
    CatalogueLocation where;
    std::string error;
    if (!OpenUserCatalogue(where, error)) {
        return CatalogueError(error);
    }

    CFileObjectRegistry registry(where.catalogPath);
    CCatalog catalog(where.catalogPath);
    if (!catalog.OpenMain()) {
        return CatalogueError("cannot open the catalogue " + where.catalogPath);
    }
    // An indexing run writes a few statements per file. Without a flush at
    // every commit (only a power cut could lose the last files, which the
    // next run records again) a run is many times faster.
    registry.Catalog().RelaxCommitFlushes();
    catalog.RelaxCommitFlushes();
    // The callback counts a made thumbnail as new when its asset id is above this pre-run maximum,
    // and as updated otherwise.
    const std::int32_t lastKnownId = catalog.MaxAssetId();

    std::size_t seen = 0, newPictures = 0, updated = 0;
    std::vector<Failure> failures;
    IndexEvents events;
    events.shouldStop = [] { return Interrupted(); };
    // Set only after the counting pass, since Progress needs the total; the callback dereferences
    // it, so no file may be recorded before then.
    std::unique_ptr<Progress> progress;
    events.recorded = [&](const CFileObjectPtr& object, ThumbnailOutcome outcome) {
        ++seen;
        if (outcome == ThumbnailOutcome::Made) {
            // The conditional chooses which counter to increment. Outcomes other than these three
            // count only in seen.
            ++(object->assetId > lastKnownId ? newPictures : updated);
        } else if (outcome == ThumbnailOutcome::Failed) {
            failures.push_back({object->GetFullPath(), DecodeFailureReason(object->GetFullPath())});
        } else if (outcome == ThumbnailOutcome::OverLimit) {
            // Not read again for the reason: that would take as long.
            failures.push_back(
                {object->GetFullPath(), "its reading ran past the limit of " +
                                            SecondsText(thumbnails::PictureReadLimit()) +
                                            " and was given up"});
            // The leading newline moves the message below a bar that is being redrawn.
            std::cerr << "\norvanta-cli: gave up on " << EscapedText(object->GetFullPath())
                      << " after " << SecondsText(thumbnails::PictureReadLimit()) << "\n";
        }
        progress->Update(seen);
        return true;
    };
    CFolderIndexer indexer(registry, catalog, ScanExclusions(where.thumbnailDir),
                           std::move(events));

    // Counting comes before the interrupt handlers are installed, so a Ctrl-C during counting ends
    // the process by the signal's default action.
    std::size_t total = 0;
    for (const std::string& folder : folders) {
        total += indexer.CountFiles(folder);
    }
    progress = std::make_unique<Progress>(total);

    InstallInterruptHandlers();
    for (const std::string& folder : folders) {
        // A false return leaves the remaining folders unvisited.
        if (!indexer.IndexFolder(folder)) {
            break;
        }
    }
    progress->Finish();

    // The summary goes to stdout while progress and messages go to stderr, so a script can capture
    // the counts alone. It is printed even after an interrupt.
    std::cout << "files seen: " << seen << "\n"
              << "new pictures: " << newPictures << "\n"
              << "updated: " << updated << "\n"
              << "failed: " << failures.size() << "\n";
    if (listFailures) {
        for (const Failure& failure : failures) {
            std::cout << "failed: " << EscapedText(failure.path) << ": "
                      << EscapedText(failure.reason) << "\n";
        }
    }
    if (Interrupted()) {
        std::cerr << "orvanta-cli: interrupted; everything indexed so far is kept\n";
        // kExitInterrupted is the status 130 named in the program's usage text.
        return kExitInterrupted;
    }
    return kExitOk;
}

} // namespace cli
