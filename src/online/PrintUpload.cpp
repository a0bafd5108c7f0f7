/*
 * Sends the files of a print job one by one as multipart POSTs on a worker thread. Start moves the
 * job into a new thread, whose Run calls Upload; Upload builds one Sender around a single libcurl
 * handle and calls Send for each manifest file, stopping at the first failure or cancellation.
 * During a transfer libcurl pulls the file through ReadFileBlock and SeekFile on a FileSource,
 * which posts progress, while CheckCancel and ReadFileBlock poll the shared cancel flag.
 */
#include "online/PrintUpload.h"

#include "online/WebAddress.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace online {
namespace {

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

// The file part's content, read as libcurl asks for it; the progress goes
// to the window after every block (at most once per percent).
struct FileSource {
    int fd = -1;
    std::uint64_t length = 0;
    std::uint64_t sent = 0;
    int reportedPermille = -1;
    platform::WindowHandle window = 0;
    const std::atomic<bool>* cancel = nullptr;

    // fd is owned here, so every return path in Send closes the file.
    ~FileSource() {
        if (fd >= 0) {
            close(fd);
        }
    }

    void Report() {
        // Progress is counted in thousandths, e.g. 16384 of 2000000 bytes is 8; an empty file
        // reports 1000. A message goes out only when the value changes.
        const int permille = length == 0 ? 1000 : static_cast<int>(sent * 1000 / length);
        if (permille == reportedPermille) {
            return;
        }
        reportedPermille = permille;
        platform::MessageLoop::Instance().Post(window, kMsgPrintUploadProgress,
                                               static_cast<std::uintptr_t>(sent),
                                               static_cast<std::intptr_t>(length));
    }
};

size_t ReadFileBlock(char* buffer, size_t size, size_t count, void* arg) {
    auto* source = static_cast<FileSource*>(arg);
    // Checked before every block, so a cancel stops the body within one read.
    if (source->cancel->load()) {
        return CURL_READFUNC_ABORT;
    }
    const ssize_t got = read(source->fd, buffer, size * count);
    if (got < 0) {
        return CURL_READFUNC_ABORT;
    }
    source->sent += static_cast<std::uint64_t>(got);
    source->Report();
    return static_cast<size_t>(got);
}

int SeekFile(void* arg, curl_off_t offset, int origin) {
    auto* source = static_cast<FileSource*>(arg);
    // Only absolute seeks are supported; on a rewind, sent is reset so the progress follows the
    // data libcurl sends again.
    if (origin != SEEK_SET || lseek(source->fd, offset, SEEK_SET) < 0) {
        return CURL_SEEKFUNC_FAIL;
    }
    source->sent = static_cast<std::uint64_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// Also called while libcurl waits for a connection or an answer.
int CheckCancel(void* arg, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero return makes libcurl abort the transfer.
    return static_cast<const std::atomic<bool>*>(arg)->load() ? 1 : 0;
}

size_t DiscardAnswer(char*, size_t size, size_t count, void*) {
    // Takes the whole answer; returning less than size * count would make libcurl fail the
    // transfer.
    return size * count;
}

void AddField(curl_mime* mime, const std::string& name, const std::string& value) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, name.c_str());
    curl_mime_data(part, value.data(), value.size());
}

enum class Outcome { Sent, Skipped, Failed, Cancelled };

class Sender {
public:
    Sender(const PrintUploadJob& job, platform::WindowHandle window,
           const std::atomic<bool>& cancel)
        : m_window(window), m_cancel(cancel), m_curl(curl_easy_init()) {
        if (!m_curl) {
            return;
        }
        // One handle serves every file of the job, so the options set here hold for each perform.
        CURL* h = m_curl.get();
        curl_easy_setopt(h, CURLOPT_USERAGENT, job.userAgent.c_str());
        // The addresses come from outside pages: the web only, and no
        // redirects to anywhere else.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals, which timeouts on a worker thread need.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, job.connectTimeoutSeconds);
        // A transfer that stays below one byte per second for stallSeconds is aborted.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, job.stallSeconds);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, DiscardAnswer);
        // Progress must be on, or CheckCancel is never called.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, CheckCancel);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &m_cancel);
    }

    bool Ready() const { return m_curl != nullptr; }

    Outcome Send(const ManifestFile& file, int number, int count) {
        // Entries without a POST, an address or a field name are skipped and do not end the
        // upload.
        if (!file.hasPost || file.href.empty() || file.name.empty()) {
            return Outcome::Skipped;
        }
        // The file message goes out before the address and file checks, so the window already
        // shows a file that then fails.
        platform::MessageLoop::Instance().Post(m_window, kMsgPrintUploadFile,
                                               static_cast<std::uintptr_t>(number), count,
                                               std::make_shared<std::string>(file.source));
        if (!ParseWebAddress(file.href)) {
            std::fprintf(stderr, "print upload: refused the address %s\n", file.href.c_str());
            return Outcome::Failed;
        }
        FileSource source;
        source.window = m_window;
        source.cancel = &m_cancel;
        source.fd = open(file.source.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        // Only a regular file that opened and could be stat'ed is sent; its size here becomes the
        // part's fixed length.
        if (source.fd < 0 || fstat(source.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            std::fprintf(stderr, "print upload: cannot read %s\n", file.source.c_str());
            return Outcome::Failed;
        }
        source.length = static_cast<std::uint64_t>(info.st_size);
        source.Report();
        return Post(file, source);
    }

private:
    Outcome Post(const ManifestFile& file, FileSource& source) {
        CURL* h = m_curl.get();
        // The mime tree is freed on return; the file part reads from source, which lives in Send's
        // frame throughout curl_easy_perform.
        std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(h));
        // Parts go out in order: name, filename, the manifest's extra fields, then the file part
        // under the name field's value.
        AddField(mime.get(), "name", file.name);
        AddField(mime.get(), "filename", file.filename);
        for (const PostField& field : file.fields) {
            AddField(mime.get(), field.name, field.value);
        }
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_name(part, file.name.c_str());
        // The file's own name: the folders it sits in are the user's business.
        const std::string baseName = std::filesystem::path(file.source).filename().string();
        curl_mime_filename(part, baseName.c_str());
        curl_mime_type(part, "multipart/mixed");
        curl_mime_data_cb(part, static_cast<curl_off_t>(source.length), ReadFileBlock, SeekFile,
                          nullptr, &source);
        curl_easy_setopt(h, CURLOPT_URL, file.href.c_str());
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.get());
        const CURLcode code = curl_easy_perform(h);
        // Detaching the mime before it is freed leaves the handle no pointer to it for the next
        // file.
        curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
        // Whatever curl_easy_perform returned, a raised flag makes the outcome Cancelled.
        if (m_cancel.load()) {
            return Outcome::Cancelled;
        }
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        // A 3xx answer counts as sent, since redirects are not followed.
        if (code != CURLE_OK || status >= 400) {
            std::fprintf(stderr, "print upload: %s to %s: %s (HTTP %ld)\n", file.source.c_str(),
                         file.href.c_str(), curl_easy_strerror(code), status);
            return Outcome::Failed;
        }
        return Outcome::Sent;
    }

    platform::WindowHandle m_window;
    const std::atomic<bool>& m_cancel;
    std::unique_ptr<CURL, CurlDeleter> m_curl;
};

int Upload(const PrintUploadJob& job, platform::WindowHandle window,
           const std::atomic<bool>& cancel) {
    Sender sender(job, window, cancel);
    if (!sender.Ready()) {
        return kPrintFailed;
    }
    const int count = static_cast<int>(job.files.size());
    for (int i = 0; i < count; ++i) {
        if (cancel.load()) {
            return kPrintCancelled;
        }
        // Skipped entries still use up a number, so numbers match positions in the manifest.
        switch (sender.Send(job.files[static_cast<std::size_t>(i)], i + 1, count)) {
        case Outcome::Failed:
            return kPrintFailed;
        case Outcome::Cancelled:
            return kPrintCancelled;
        case Outcome::Sent:
        case Outcome::Skipped:
            break;
        }
    }
    // This last check catches a cancel raised during the final file.
    return cancel.load() ? kPrintCancelled : kPrintSent;
}

} // namespace

CPrintUpload::CPrintUpload(platform::WindowHandle window) : m_window(window) {}

CPrintUpload::~CPrintUpload() {
    // Cancelling first means the join does not wait out a whole upload.
    Cancel();
    Wait();
}

bool CPrintUpload::Start(PrintUploadJob job) {
    // A thread that has ended but not been joined also blocks a new start, so Wait must come
    // first.
    if (m_thread.joinable()) {
        return false;
    }
    // Reset before the thread starts, so a cancel of the previous job does not stop this one.
    m_cancel = false;
    m_thread = std::thread([this, job = std::move(job)] { Run(job); });
    return true;
}

void CPrintUpload::Cancel() {
    m_cancel = true;
}

void CPrintUpload::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CPrintUpload::Run(PrintUploadJob job) {
    const int result = Upload(job, m_window, m_cancel);
    // Posted only after Upload has returned, so the handle and the file are already released.
    platform::MessageLoop::Instance().Post(m_window, kMsgPrintUploadDone,
                                           static_cast<std::uintptr_t>(result));
}

} // namespace online
