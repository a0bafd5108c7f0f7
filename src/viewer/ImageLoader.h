#pragma once

// The background loader of the viewer and the preview window. A load
// request names up to three files (current, next, previous); one worker
// thread per request decodes them in that order, lets the window's
// `prepare` step make what the window draws from (on the worker, so the
// user-interface thread only takes finished pictures), and sends
// WM_IMAGELOADED to the window once per stage, synchronously, then once
// more with stage 4. The window drops every stage whose generation is no
// longer its own. A worker whose generation has been overtaken skips the
// files it has not started yet. Workers touch only their request.
//
// LoaderThreads owns the workers of one window (user-interface thread):
// it starts them, joins the finished ones, and on destruction waits for
// the rest while still delivering messages, since a worker may be blocked
// in a send to the dying window.

#include "imaging/Image.h"
#include "platform/MessageLoop.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace viewer {

enum LoadStage : int { kStageCurrent = 0, kStageNext = 1, kStagePrevious = 2, kStageFinished = 4 };

// What a window makes from a decoded picture before it takes it (its
// display at the fitted size). Made and owned by the worker until the
// window takes the slot.
class PreparedPicture {
public:
    virtual ~PreparedPicture() = default;
};

// Why a file gave no picture.
enum class LoadFailure { None, Missing, TooLarge, Unreadable };

struct LoadSlot {
    std::string path; // empty: nothing to load
    std::unique_ptr<CxImage> image;
    std::unique_ptr<PreparedPicture> prepared;
    LoadFailure failure = LoadFailure::None;
    std::string error; // the decoder's words
};

struct ImageLoadRequest {
    using Prepare = std::function<std::unique_ptr<PreparedPicture>(const CxImage&)>;

    std::array<LoadSlot, 3> stages; // by stage: current, next, previous
    platform::WindowHandle window = 0;
    int generation = 0;
    int stage = kStageCurrent;
    Prepare prepare; // may be empty
    // The window's latest generation, so that an overtaken worker stops early.
    std::shared_ptr<const std::atomic<int>> latest;

    bool IsOvertaken() const { return latest && latest->load() != generation; }
};

// Decodes one file as the loader does: detection from the content, then the
// reason of a failure.
std::unique_ptr<CxImage> LoadPicture(const std::string& path, LoadFailure& failure,
                                     std::string& error);

// The worker's body: every stage of the request, then stage 4.
void RunImageLoad(const std::shared_ptr<ImageLoadRequest>& request);

class LoaderThreads {
public:
    LoaderThreads() = default;
    LoaderThreads(const LoaderThreads&) = delete;
    LoaderThreads& operator=(const LoaderThreads&) = delete;
    ~LoaderThreads();

    void Start(std::shared_ptr<ImageLoadRequest> request);
    // Runs `job` on a worker of its own (freeing large pictures).
    void Run(std::function<void()> job);
    // Workers not yet finished.
    std::size_t Running() const;
    // Waits for every worker (delivering messages meanwhile). The owner
    // unregisters its window first, so nothing reaches it any more.
    void WaitAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void JoinFinished();

    std::vector<Worker> m_workers;
};

} // namespace viewer
