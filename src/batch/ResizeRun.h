#pragma once

// Batch resize's worker: writes a JPEG copy of each selected picture beside
// it, at most maxSize pixels on its longer side, named with the appended
// text, keeping the picture's EXIF metadata (the copy's own size and the
// program's software tag put in). Pictures are done on every core at once,
// each by one thread from start to end. A copy reaches its name only when
// complete, so a cancelled, failed or killed run leaves every copy either
// whole or not there; an existing file of the copy's name is replaced. A
// full disk stops the run; an unreadable picture or a folder that cannot be
// written to only costs that picture its copy. The originals are only read.

#include "batch/BatchRun.h"
#include "batch/ResizeOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace batch {

// What becomes of each source before any is read: its copy's path, or why it gets none.
struct CopyPlan {
    std::string target;
    // An earlier copy (its name is the copy name of another source in the
    // run) or a repeat of a source: it is not resized, nothing is reported.
    bool skip = false;
    std::optional<FailedItem> refusal;
};
std::vector<CopyPlan> PlanCopies(const std::vector<std::string>& sources,
                                 const std::string& appendText);

enum class ResizeResult { Written, AlreadyFits, Failed };

struct ResizeOutcome {
    ResizeResult result = ResizeResult::Failed;
    FailedItem failure; // when Failed
    PixelSize size;     // when Written
};

// One picture from start to end: read, fit, resample, encode, keep the
// metadata, write. Any thread.
ResizeOutcome ResizePicture(const std::string& source, const std::string& target, int maxSize);

class ResizeRun : public BatchRun {
public:
    // threads 0: one per core.
    ResizeRun(std::vector<std::string> sources, ResizeOptions options,
              platform::WindowHandle window, unsigned threads = 0);
    ~ResizeRun() override;

private:
    void Work(RunReport& report) override;

    std::vector<std::string> m_sources;
    ResizeOptions m_options;
    unsigned m_threads;
};

} // namespace batch
