/*
 * Prepares photos for upload alongside the uploader. It lists the photos to upload from the
 * catalogue into the shared queue, each with its request document, and closes the catalogue before
 * any photo is prepared. It then works through the queue, hashing each file and writing its
 * resized JPEG copies to temporary files. It stalls while kMaxReady prepared photos wait, wakes on
 * the space event, and sets ready after each photo. Photos with nothing to send are dropped from
 * the queue, and every step checks the job's cancelled and error flags.
 */
#include "online/PhotoPreparation.h"

#include "catalogue/CppSQLite3.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"
#include "imaging/ImageRAW.h"
#include "online/Digest.h"
#include "online/SyncDocument.h"
#include "online/SyncStatements.h"
#include "platform/MessageBox.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace online {
namespace {

constexpr int kCopyJpegQuality = 85;
// Photos larger than this are not read into memory for an upload.
constexpr std::uint64_t kMaxPhotoBytes = std::uint64_t{1} << 30;

// Once either flag is set, the work ends at the next check.
bool Stopped(const PreparationJob& job) {
    return job.cancelled->load() || job.error->load();
}

// The photo decoded once, large enough for every copy. JPEG files use the
// decoder's DCT scaling and raw files their embedded preview, which is
// where a 12-megapixel photo's time would go; other formats decode whole,
// so their copies come from the full picture.
class DecodedPhoto {
public:
    DecodedPhoto(std::span<const std::uint8_t> data, std::uint32_t largestBox) {
        // A JPEG is recognised by its first three bytes, not by a file name; a buffer shorter than
        // three bytes counts as not JPEG.
        const bool jpeg = data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
        if (jpeg || CxImageRAW::LooksLikeRaw(data)) {
            // Decoded reduced toward largestBox × largestBox, the biggest copy any size asks for,
            // so every copy is scaled from this one picture; m_ok lets WriteCopy refuse after a
            // failed decode.
            m_ok = m_image.DecodeReduced(data, largestBox, largestBox);
        } else {
            m_ok = m_image.Decode(data);
        }
    }

    // Writes a JPEG copy fitting within box × box into the open file.
    bool WriteCopy(std::uint32_t box, int fd) const {
        if (!m_ok) {
            return false;
        }
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        FitWithin(m_image.Width(), m_image.Height(), box, width, height);
        // Resampling works on a copy, so the decoded photo stays intact for the other sizes; when
        // the fitted size equals the decoded size, no resampling is done.
        CxImage copy(m_image);
        if ((width != copy.Width() || height != copy.Height()) && !copy.ResampleTo(width, height)) {
            return false;
        }
        copy.SetJpegQuality(static_cast<float>(kCopyJpegQuality));
        std::vector<std::uint8_t> jpeg;
        return copy.Encode(jpeg, imaging::kFormatJpg) && platform::WriteAll(fd, jpeg);
    }

private:
    CxImage m_image;
    bool m_ok = false;
};

// A resized copy in a new "mp" temporary file; "" when it could not be made
// (nothing is left behind then).
std::string WriteResizedCopy(const DecodedPhoto& photo, std::uint32_t box,
                             const std::string& directory) {
    // mkstemp replaces the six X's in place and creates the file, so path holds the real name
    // afterwards; the directory is joined as it is, so it must end with a separator.
    std::string path = directory + "mpXXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return {};
    }
    const bool written = photo.WriteCopy(box, fd);
    // The close result is checked as well; if either writing or closing fails, the file is removed
    // and no path is returned.
    const bool closed = close(fd) == 0;
    if (!written || !closed) {
        unlink(path.c_str());
        return {};
    }
    return path;
}

// Negative sizes count as 0. For sizes thumb 160, large 1024 and original 0, the result is 1024.
std::uint32_t LargestBox(const std::map<std::string, std::int32_t>& sizes) {
    std::uint32_t largest = 0;
    for (const auto& [name, size] : sizes) {
        largest = std::max(largest, static_cast<std::uint32_t>(std::max(size, 0)));
    }
    return largest;
}

// Adds the current hash inside request/image; if either element is missing, the document is left
// unchanged.
void AppendNewHash(assetItem& item) {
    CXmlDocument& document = item.document;
    document.ResetPosition();
    if (document.FindElement("request") && document.FindChildElement("image") &&
        document.EnterElement()) {
        document.AppendChildElement("newuniquehash", item.newUniquehash, true);
    }
}

// Hashes the photo and writes its copies. False when there is nothing to
// send for it: its file is gone or unreadable, or not one part could be made.
bool PrepareItem(const PreparationJob& job, assetItem& item) {
    std::vector<std::uint8_t> bytes;
    // Reading is capped at kMaxPhotoBytes (1 GiB); a photo that cannot be read within it is
    // treated like a missing one.
    if (!platform::ReadWholeFile(item.path, kMaxPhotoBytes, bytes)) {
        return false;
    }
    item.newUniquehash =
        Md5Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // On a stop it returns true, because the caller checks Stopped right after and returns without
    // erasing the item.
    if (Stopped(job)) {
        return true;
    }
    AppendNewHash(item);
    std::unique_ptr<DecodedPhoto> decoded;
    for (const auto& [name, size] : job.photoSizes) {
        // Size 0 means the photo's own file: it is sent untouched, is not marked temporary, and
        // needs no decoding.
        if (size == 0) {
            item.files.push_back({name, item.path, false});
            continue;
        }
        // Decoding waits for the first resized copy, so a job whose sizes are all 0 never decodes.
        if (!decoded) {
            decoded = std::make_unique<DecodedPhoto>(bytes, LargestBox(job.photoSizes));
        }
        const std::string copy =
            WriteResizedCopy(*decoded, static_cast<std::uint32_t>(size), job.temporaryDirectory);
        // A copy that could not be made is skipped; the photo still goes out with whatever parts
        // exist.
        if (!copy.empty()) {
            item.files.push_back({name, copy, true});
        }
        if (Stopped(job)) {
            return true;
        }
    }
    return !item.files.empty();
}

std::vector<SyncPhotoRow> SelectPhotos(CppSQLite3DB& catalog, std::uint32_t limit) {
    std::vector<SyncPhotoRow> rows;
    CppSQLite3Query query =
        catalog.Query(std::string(sql::kPhotosToUpload) + FormatSql(sql::kUploadLimit, limit));
    for (; !query.IsEnd(); query.Next()) {
        rows.push_back(ReadSyncPhotoRow(query));
    }
    return rows;
}

// Each item starts as a copy of the envelope with the photo's image element added under request;
// it is pushed under the lock because the queue is shared with the uploader.
void BuildItems(const PreparationJob& job, CppSQLite3DB& catalog) {
    for (const SyncPhotoRow& row : SelectPhotos(catalog, job.limit)) {
        if (Stopped(job)) {
            return;
        }
        auto item = std::make_unique<assetItem>();
        item->id = row.id;
        item->path = row.FullPath();
        item->fileName = row.fileName;
        item->uniquehash = row.uniquehash;
        item->document.SetDocumentText(job.envelope);
        item->document.FindElement("request");
        AppendImageElement(item->document, catalog, row, "1", "1");
        std::lock_guard lock(job.info->lock);
        job.info->queue.push_back(std::move(item));
    }
}

// Waits while the most prepared photos wait; false when the run stops.
bool WaitForSpace(const PreparationJob& job) {
    // The space event is waited on without the lock held. After each wake the count is read again,
    // and a stop or a finished uploader ends the wait with false.
    PhotoGenerateInfo& info = *job.info;
    for (;;) {
        {
            std::lock_guard lock(info.lock);
            if (info.readyCount < PhotoGenerateInfo::kMaxReady) {
                return true;
            }
        }
        info.space.Wait();
        if (Stopped(job) || info.uploaderDone) {
            return false;
        }
    }
}

void PrepareQueue(const PreparationJob& job) {
    PhotoGenerateInfo& info = *job.info;
    // std::list iterators stay valid when other elements are inserted or erased, which lets next
    // be kept between the locked sections.
    std::list<std::unique_ptr<assetItem>>::iterator next;
    {
        std::lock_guard lock(info.lock);
        next = info.queue.begin();
    }
    for (;;) {
        assetItem* item = nullptr;
        {
            std::lock_guard lock(info.lock);
            if (next == info.queue.end()) {
                return;
            }
            item = next->get();
        }
        if (Stopped(job) || !WaitForSpace(job)) {
            return;
        }
        // Only the preparation itself is timed; waiting for space is not counted.
        const auto started = std::chrono::steady_clock::now();
        const bool sendable = PrepareItem(job, *item);
        info.preparingNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count();
        if (Stopped(job)) {
            return;
        }
        std::lock_guard lock(info.lock);
        // A photo with nothing to send loses any copies and its queue entry, and is not counted as
        // ready.
        if (!sendable) {
            // Not uploaded; the photo stays marked for the next run.
            item->DeleteTemporaryFiles();
            next = info.queue.erase(next);
            continue;
        }
        // readyCount rises under the lock before ready is set, so a woken uploader sees the new
        // count.
        ++next;
        ++info.readyCount;
        info.ready.Set();
    }
}

} // namespace

// Unlinks each temporary copy and then drops those entries, so only entries for the photo's own
// file remain.
void assetItem::DeleteTemporaryFiles() {
    for (const PreparedFile& file : files) {
        if (file.temporary) {
            unlink(file.path.c_str());
        }
    }
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const PreparedFile& file) { return file.temporary; }),
                files.end());
}

// Example: 4000 × 3000 in a box of 1024 gives scale min(1, 0.256, 0.341) = 0.256, so 1024 × 768. A
// box larger than both sides keeps the size, a box of 0 gives 1 × 1, and a zero side passes
// through unchanged.
void FitWithin(std::uint32_t width, std::uint32_t height, std::uint32_t box,
               std::uint32_t& fitWidth, std::uint32_t& fitHeight) {
    if (width == 0 || height == 0) {
        fitWidth = width;
        fitHeight = height;
        return;
    }
    const double scale =
        std::min({1.0, static_cast<double>(box) / width, static_cast<double>(box) / height});
    fitWidth = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(width * scale)));
    fitHeight = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(height * scale)));
}

// The catalogue is open only while the queue is built. Finished and ready are set after a normal
// return or a caught catalogue exception, so an uploader waiting on ready is woken either way.
void RunPhotoPreparation(const PreparationJob& job) {
    try {
        CppSQLite3DB catalog;
        catalog.Open(job.catalogPath);
        catalog.SetBusyTimeout(job.busyTimeoutMs);
        // Lets SQLite sync less often on this connection, which shortens its writes.
        catalog.Execute("PRAGMA synchronous=NORMAL;");
        BuildItems(job, catalog);
        catalog.Close();
        PrepareQueue(job);
    } catch (const CppSQLite3Exception& e) {
        platform::ShowMessageBox(e.ErrorMessage());
    }
    job.info->finished = true;
    job.info->ready.Set();
}

} // namespace online
