#pragma once

// FileTransferInfo: the progress of the photo uploads of one synchronisation.
// libcurl's progress callback and the uploader write it on the protocol
// thread; the sync wizard reads it on the user-interface thread when a
// progress message arrives. Every field is read and written under the lock.

#include <cstdint>
#include <mutex>
#include <string>

namespace online {

struct FileTransferInfo {
    struct Values {
        double bytesDone = 0;
        double bytesTotal = 0;
        std::int64_t fileIndex = 0; // 1, 2, … for the photo being sent; 0 before the first
        std::int64_t fileCount = 0; // photos to send in this run
        std::int64_t allowance = 0; // photos the account may still take
        std::string path;           // of the photo being sent
    };

    Values Read() const {
        std::lock_guard lock(mutex);
        return values;
    }

    mutable std::mutex mutex; // guards values
    Values values;
};

} // namespace online
