/*
 * Decodes image files off the user-interface thread and reports each result to the owning window.
 * RunImageLoad walks a request's three slots in order, calling LoadPicture and the optional
 * prepare step. It sends one synchronous message per loaded stage, then a final one. LoaderThreads
 * runs each job on its own thread and joins the threads whose shared finished flag is set.
 */
#include "viewer/ImageLoader.h"

#include "platform/Messages.h"
#include "platform/Paths.h"

#include <chrono>

namespace viewer {

std::unique_ptr<CxImage> LoadPicture(const std::string& path, LoadFailure& failure,
                                     std::string& error) {
    auto image = std::make_unique<CxImage>();
    // Success needs both a true return and a valid picture.
    if (image->LoadFile(path, imaging::kFormatUnknown) && image->IsValid()) {
        failure = LoadFailure::None;
        error.clear();
        return image;
    }
    error = image->GetLastError();
    // A missing file is reported as Missing whatever the decoder said; only after that does the
    // error text choose between TooLarge and Unreadable.
    if (!platform::PathExists(path)) {
        failure = LoadFailure::Missing;
    } else if (error.find("too large") != std::string::npos) {
        // The creation limit, or a file past the read limit: refused
        // before any picture-sized allocation.
        failure = LoadFailure::TooLarge;
    } else {
        failure = LoadFailure::Unreadable;
    }
    return nullptr;
}

void RunImageLoad(const std::shared_ptr<ImageLoadRequest>& request) {
    for (int stage : {kStageCurrent, kStageNext, kStagePrevious}) {
        LoadSlot& slot = request->stages[static_cast<std::size_t>(stage)];
        // An empty slot sends no message: with only current and previous set, the window sees
        // stages 0, 2 and then 4.
        if (slot.path.empty()) {
            continue;
        }
        // Checked before each decode, not during one; a break still reaches the final stage-4
        // message.
        if (request->IsOvertaken()) {
            break; // nobody wants these pictures any more
        }
        slot.image = LoadPicture(slot.path, slot.failure, slot.error);
        if (slot.image && request->prepare) {
            slot.prepared = request->prepare(*slot.image);
        }
        // Set before the send, because the window reads the stage from the request it receives.
        request->stage = stage;
        platform::SendMessage(request->window, platform::kMsgImageLoaded, 0, 0, request);
    }
    request->stage = kStageFinished;
    platform::SendMessage(request->window, platform::kMsgImageLoaded, 0, 0, request);
}

LoaderThreads::~LoaderThreads() {
    // Waits, so that no joinable std::thread is destroyed; destroying one would terminate the
    // program.
    WaitAll();
}

void LoaderThreads::Start(std::shared_ptr<ImageLoadRequest> request) {
    Run([request = std::move(request)] { RunImageLoad(request); });
}

void LoaderThreads::Run(std::function<void()> job) {
    // Joins workers that have already finished, so m_workers does not grow with every request.
    JoinFinished();
    Worker worker;
    worker.finished = std::make_shared<std::atomic<bool>>(false);
    worker.thread = std::thread([job = std::move(job), finished = worker.finished] {
        job();
        // Set only after the job returns; JoinFinished relies on it to join without blocking.
        finished->store(true);
    });
    m_workers.push_back(std::move(worker));
}

std::size_t LoaderThreads::Running() const {
    std::size_t running = 0;
    for (const Worker& worker : m_workers) {
        running += worker.finished->load() ? 0 : 1;
    }
    return running;
}

void LoaderThreads::JoinFinished() {
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.finished->load()) {
            return false;
        }
        worker.thread.join();
        return true;
    });
}

void LoaderThreads::WaitAll() {
    // A worker may be blocked in a send queued just before its window went
    // away: delivering the queue lets it go on.
    while (Running() > 0) {
        if (platform::MessageLoop::Instance().IsUiThread()) {
            platform::MessageLoop::Instance().DrainPending();
        }
        // Polls every 2 ms; on other threads it only sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    JoinFinished();
}

} // namespace viewer
