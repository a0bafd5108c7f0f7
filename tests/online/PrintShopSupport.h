#pragma once

// Test helpers for print ordering against the reference service's sample
// print company: photo files of known bytes, what the company kept of an
// order, a window that records the upload's messages, and a manifest with
// every photo sent to the company.

#include "SyncTestSupport.h"
#include "online/TransferManifest.h"
#include "platform/MessageLoop.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A file of pseudo-random bytes (the same for the same seed).
std::string WritePhotoFile(const std::string& folder, const std::string& name, std::size_t bytes,
                           unsigned seed);

struct ShopUpload {
    std::string storedName; // "<n>-<file name>"
    std::string bytes;
    std::vector<std::pair<std::string, std::string>> fields; // as the company kept them
    std::string Field(const std::string& name) const;
};

// The files the company kept for the order, in arrival order.
std::vector<ShopUpload> ShopUploads(const PhotoServiceProcess& service, const std::string& order);
// What the company's pages reported for the order ("" when nothing).
std::string ShopReport(const PhotoServiceProcess& service, const std::string& order,
                       const std::string& kind);

// The manifest's text with a post to the company's upload address (for the
// order) in every file element, and the company's result pages.
std::string ManifestForShop(const online::CTransferManifest& manifest,
                            const PhotoServiceProcess& service, const std::string& order);

// A window that records the upload's messages.
class UploadWindow {
public:
    UploadWindow();
    ~UploadWindow();
    platform::WindowHandle Handle() const { return m_handle; }

    struct FileMessage {
        int number;
        int count;
        std::string path;
    };
    const std::vector<FileMessage>& Files() const { return m_files; }
    // The last progress message: bytes sent and the file's length.
    std::pair<std::uint64_t, std::uint64_t> LastProgress() const { return m_progress; }
    int Result() const { return m_result; } // -1 until the done message

    // Drains the message loop until the done message came (bounded, so a
    // broken run does not hang the suite).
    bool WaitForDone();

    // Messages are handed on here too (the wizard's model in its tests).
    std::function<void(const platform::Message&)> forward;

private:
    platform::WindowHandle m_handle = 0;
    std::vector<FileMessage> m_files;
    std::pair<std::uint64_t, std::uint64_t> m_progress{0, 0};
    int m_result = -1;
};

} // namespace testsupport
