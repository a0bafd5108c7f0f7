#pragma once

// CPrintUpload: sends the photos of a transfer manifest to the addresses the
// print company's pages put into it, one multipart POST per file element,
// on a thread of its own. The thread reads only the files of the job it was
// given and reports to the wizard's window by posted messages: which file
// it sends, how far the file has gone, and how the whole upload ended.
//
// Started and cancelled on the user-interface thread. Cancel() reaches the
// thread through a flag it checks before each file and while each file
// goes out (also while it waits for a connection or an answer), so a
// cancelled upload ends within a moment. The thread's last act is the done
// message; Wait() joins it, and the destructor cancels and waits, so the
// object never goes while its thread runs.

#include "online/TransferManifest.h"
#include "platform/MessageLoop.h"
#include "platform/Messages.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace online {

// wParam = the file's number (1-based), lParam = the number of file
// elements, payload = the file's source path (std::string).
inline constexpr unsigned kMsgPrintUploadFile = platform::kWmUser + 20;
// wParam = bytes of the file sent, lParam = the file's length.
inline constexpr unsigned kMsgPrintUploadProgress = platform::kWmUser + 21;
// wParam = the result (kPrintSent, kPrintFailed or kPrintCancelled).
inline constexpr unsigned kMsgPrintUploadDone = platform::kWmUser + 22;

// The wizard's result: what happened to the photos.
inline constexpr int kPrintSent = 0;
inline constexpr int kPrintFailed = 1;
inline constexpr int kPrintCancelled = 2;
inline constexpr int kPrintNotSent = 3;

struct PrintUploadJob {
    std::vector<ManifestFile> files;
    std::string userAgent = "OnlinePrintWizard";
    long connectTimeoutSeconds = 30;
    // A request during which nothing moves for this long has stalled.
    long stallSeconds = 60;
};

class CPrintUpload {
public:
    explicit CPrintUpload(platform::WindowHandle window);
    ~CPrintUpload();
    CPrintUpload(const CPrintUpload&) = delete;
    CPrintUpload& operator=(const CPrintUpload&) = delete;

    // False while an earlier upload's thread has not been waited for.
    bool Start(PrintUploadJob job);
    void Cancel();
    bool CancelRequested() const { return m_cancel.load(); }
    // Whether a thread was started and not yet waited for.
    bool IsStarted() const { return m_thread.joinable(); }
    // Joins the thread (it ends soon after its done message, or after Cancel()).
    void Wait();

private:
    void Run(PrintUploadJob job);

    platform::WindowHandle m_window;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

} // namespace online
