#pragma once

// The photo preparation of the upload step: a thread beside the uploader
// that lists the photos to upload, hashes each file, writes its resized
// JPEG copies and builds its request document, keeping at most a few
// prepared photos waiting so that preparing one photo overlaps sending the
// one before it. PhotoGenerateInfo is the queue the two threads share.

#include "online/XmlDocument.h"
#include "platform/Event.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// One file of a photo's upload.
struct PreparedFile {
    std::string sizeName;
    std::string path;
    bool temporary = false; // a resized copy the preparation wrote, deleted after the upload
};

// One photo to upload; made and prepared by the preparation thread, then
// owned by the uploader.
struct assetItem {
    std::int64_t id = -1;
    std::string path;
    std::string fileName;
    std::vector<PreparedFile> files;
    std::string uniquehash;    // as stored in the catalogue
    std::string newUniquehash; // MD5 of the file now
    CXmlDocument document;     // the upload's request

    // Deletes the resized copies (the photo's own file is never touched).
    void DeleteTemporaryFiles();
};

struct PhotoGenerateInfo {
    // Prepared photos waiting at most; bounds the copies on disk.
    static constexpr int kMaxReady = 6;

    std::mutex lock;
    std::list<std::unique_ptr<assetItem>> queue; // guarded by lock
    int readyCount = 0;                          // guarded by lock
    platform::Event space{false};                // the uploader took one: prepare more
    platform::Event ready{false};                // a photo is ready
    std::atomic<bool> finished{false};           // everything that will be prepared is
    std::atomic<bool> uploaderDone{false};       // nobody takes photos any more
    // Time the preparation thread spent preparing (hashing, copies,
    // documents), for the run's timings.
    std::atomic<std::int64_t> preparingNanoseconds{0};
};

// What the preparation thread needs from its request.
struct PreparationJob {
    std::string catalogPath;
    int busyTimeoutMs = 60000;
    std::string envelope; // the upload request's envelope text (step included)
    std::map<std::string, std::int32_t> photoSizes;
    std::uint32_t limit = 0; // photos to prepare at most
    std::string temporaryDirectory;
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* error = nullptr;
    PhotoGenerateInfo* info = nullptr;
};

// The thread's body: returns when everything is prepared, on cancel or
// error, or after a catalogue error (shown in a message box); sets finished.
void RunPhotoPreparation(const PreparationJob& job);

// The size of a copy that fits within box × box pixels: scale = the smaller
// of box ÷ width and box ÷ height, never above 1, sizes rounded to nearest
// (at least 1).
void FitWithin(std::uint32_t width, std::uint32_t height, std::uint32_t box,
               std::uint32_t& fitWidth, std::uint32_t& fitHeight);

} // namespace online
