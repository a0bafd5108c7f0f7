#include "files/thumbnails/ThumbnailCache.h"

#include "catalogue/DateTime.h"
#include "files/objects/FileObject.h"
#include "files/properties/ImageProperties.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"
#include "imaging/ImageJPG.h"
#include "imaging/ImageRAW.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <span>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace thumbnails {

namespace {

bool IsJpeg(const std::vector<std::uint8_t>& data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// A JPEG decoded at the DCT scale that still covers the thumbnail, when the
// header's size is known and the decoder agrees with it.
bool DecodeJpegReduced(const std::vector<std::uint8_t>& data, const ImageMetadata& metadata,
                       CxImage& picture, ThumbnailSource& source) {
    const std::uint32_t w = metadata.PixelWidth();
    const std::uint32_t h = metadata.PixelHeight();
    if (w == 0 || h == 0) {
        return false;
    }
    const ThumbnailExtent thumb = ThumbnailSize(w, h);
    const unsigned m = CxImageJPG::ScaleFor(w, h, thumb.width, thumb.height);
    if (!picture.DecodeReduced(data, thumb.width, thumb.height, imaging::kFormatJpg)) {
        return false;
    }
    // libjpeg rounds scaled sizes up; any other size means the header we
    // read and the decoder's frame differ, so trust a full decode instead.
    if (picture.Width() != (std::uint64_t{w} * m + 7) / 8 ||
        picture.Height() != (std::uint64_t{h} * m + 7) / 8) {
        return false;
    }
    source.fileWidth = w;
    source.fileHeight = h;
    return true;
}

// Cache files are not synced: a lost one is made again.
bool WriteCacheFile(CxImage& thumbnail, const std::string& path) {
    if (path.empty()) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    // A cache file is written once per picture and read often: a fast save
    // costs a few more bytes, not a noticeable share of the indexing time.
    thumbnail.SetPngCompression(1);
    if (!thumbnail.Encode(bytes, imaging::kFormatPng)) {
        return false;
    }
    return static_cast<bool>(
        platform::WriteFileAtomically(path, bytes, platform::Durability::Unsynced));
}

void StoreThumbnail(CFileObject& object, const CxImage& picture) {
    object.SetThumbnail(ThumbnailDib::FromImage(picture.FlattenedOnWhite()));
}

std::string WithoutAscii(std::string text) {
    for (auto at = text.find("ASCII"); at != std::string::npos; at = text.find("ASCII", at)) {
        text.erase(at, 5);
    }
    return text;
}

// The picture's metadata into the object's texts: the first five only when
// the object has none yet (the user may have typed them), the rest always.
void ReadMetadataInto(CFileObject& object, ImageMetadata& metadata) {
    namespace tag = propertytag;
    const CImageProperties properties(metadata);
    const auto fillEmpty = [&](std::string& field, std::uint32_t id) {
        if (field.empty()) {
            field = properties.PropertyText(id);
        }
    };
    fillEmpty(object.description, tag::kImageDescription);
    fillEmpty(object.title, tag::kImageTitle);
    fillEmpty(object.artist, tag::kArtist);
    fillEmpty(object.copyright, tag::kCopyright);
    if (object.usercomment.empty()) {
        object.usercomment = WithoutAscii(properties.PropertyText(tag::kUserComment));
    }
    const std::pair<std::string CFileObject::*, std::uint32_t> always[] = {
        {&CFileObject::equipmake, tag::kEquipMake},
        {&CFileObject::equipmodel, tag::kEquipModel},
        {&CFileObject::orientation, tag::kOrientation},
        {&CFileObject::datetaken, tag::kDateTime},
        {&CFileObject::exposuretime, tag::kExposureTime},
        {&CFileObject::fnumber, tag::kFNumber},
        {&CFileObject::exposureprog, tag::kExposureProgram},
        {&CFileObject::isospeed, tag::kIsoSpeed},
        {&CFileObject::shutterspeed, tag::kShutterSpeed},
        {&CFileObject::aperture, tag::kAperture},
        {&CFileObject::brightness, tag::kBrightness},
        {&CFileObject::exposurebios, tag::kExposureBias},
        {&CFileObject::maxaperture, tag::kMaxAperture},
        {&CFileObject::meteringmode, tag::kMeteringMode},
        {&CFileObject::lightsource, tag::kLightSource},
        {&CFileObject::flash, tag::kFlash},
        {&CFileObject::focallength, tag::kFocalLength},
        {&CFileObject::makernote, tag::kMakerNote},
    };
    for (const auto& [field, id] : always) {
        object.*field = properties.PropertyText(id);
    }
}

// One picture file read for its thumbnail, owned jointly by the loader and
// the thread that reads it, so that a read given up on still has all it
// touches.
struct PictureRead {
    std::string path;
    CxImage picture;
    ThumbnailSource source;
    ImageMetadata metadata;
    bool decoded = false;
    bool scaled = false;

    std::mutex mutex; // guards done
    std::condition_variable finished;
    bool done = false;
};

std::atomic<std::int64_t> g_readLimitMs{120'000};
std::atomic<int> g_unfinishedReads{0};

void ReadPicture(PictureRead& read) {
    read.decoded = DecodeForThumbnail(read.path, read.picture, read.source, read.metadata);
    if (!read.decoded) {
        return;
    }
    const ThumbnailExtent size = ThumbnailSize(read.source.fileWidth, read.source.fileHeight);
    read.scaled = (read.picture.Width() == size.width && read.picture.Height() == size.height) ||
                  read.picture.ResampleTo(size.width, size.height);
}

// Reads on a thread of its own and waits for it up to the limit. False when
// the read ran past it: the thread is left to finish by itself.
bool ReadWithinLimit(const std::shared_ptr<PictureRead>& read) {
    ++g_unfinishedReads;
    try {
        std::thread([read = std::shared_ptr<PictureRead>(read)]() mutable {
            ReadPicture(*read);
            {
                std::lock_guard lock(read->mutex);
                read->done = true;
            }
            read->finished.notify_all();
            read.reset(); // the last owner when the loader gave up
            --g_unfinishedReads;
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: read here, without a limit.
        --g_unfinishedReads;
        ReadPicture(*read);
        return true;
    }
    std::unique_lock lock(read->mutex);
    return read->finished.wait_for(lock, std::chrono::milliseconds(g_readLimitMs.load()),
                                   [&] { return read->done; });
}

// Step 6 of the loader: the picture file itself.
ThumbnailLoad MakeThumbnail(CFileObject& object, const std::string& cachePath) {
    object.metaModified = true;
    object.fileModified = true;
    auto read = std::make_shared<PictureRead>();
    read->path = object.GetFullPath();
    if (!ReadWithinLimit(read)) {
        return ThumbnailLoad::OverLimit;
    }
    if (!read->decoded) {
        return ThumbnailLoad::NoPicture;
    }
    object.isimage = true;
    object.width = static_cast<std::int32_t>(read->source.fileWidth);
    object.height = static_cast<std::int32_t>(read->source.fileHeight);
    if (!read->scaled) {
        return ThumbnailLoad::NoPicture;
    }
    WriteCacheFile(read->picture, cachePath); // a failure still shows the thumbnail from memory
    StoreThumbnail(object, read->picture);
    object.timescanned = DateTime::Now();
    ReadMetadataInto(object, read->metadata);
    return ThumbnailLoad::Ready;
}

} // namespace

void SetPictureReadLimit(std::chrono::milliseconds limit) {
    g_readLimitMs = std::max<std::int64_t>(0, limit.count());
}

std::chrono::milliseconds PictureReadLimit() {
    return std::chrono::milliseconds(g_readLimitMs.load());
}

int UnfinishedPictureReads() {
    return g_unfinishedReads.load();
}

ThumbnailExtent ThumbnailSize(std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) {
        return {};
    }
    const double scale = std::min({static_cast<double>(kThumbnailMax) / width,
                                   static_cast<double>(kThumbnailMax) / height, 1.0});
    const auto side = [scale](std::uint32_t n) {
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(n * scale + 0.5));
    };
    return {side(width), side(height)};
}

std::string CachePath(const std::string& thumbnailDir, std::int32_t assetId) {
    if (thumbnailDir.empty()) {
        return {}; // no cache directory: nothing is read or written
    }
    std::string path = thumbnailDir;
    if (path.back() != '/') {
        path.push_back('/');
    }
    return path + std::to_string(assetId) + ".png";
}

namespace {

// The raw file's own pixel size is the one its metadata gives when that has
// the preview's proportions (a rotated or cropped preview does not); else
// the preview stands for the file, as a half-size decode is twice as small.
bool DecodeRawReduced(std::span<const std::uint8_t> data, const ImageMetadata& metadata,
                      CxImage& picture, ThumbnailSource& source) {
    CxImage preview;
    if (!CxImageRAW::DecodeThumbnail(data, preview, kThumbnailMax, kThumbnailMax)) {
        return false;
    }
    source.fileWidth = preview.Width();
    source.fileHeight = preview.Height();
    const double w = metadata.PixelWidth(), h = metadata.PixelHeight();
    if (w > 0 && h > 0 &&
        std::abs(w / h - static_cast<double>(preview.Width()) / preview.Height()) <
            0.02 * (w / h)) {
        source.fileWidth = metadata.PixelWidth();
        source.fileHeight = metadata.PixelHeight();
    }
    picture = std::move(preview);
    return true;
}

} // namespace

bool DecodeForThumbnail(const std::string& path, CxImage& picture, ThumbnailSource& source,
                        ImageMetadata& metadata) {
    std::vector<std::uint8_t> data;
    if (!platform::ReadWholeFile(path, imaging::kMaxPictureFileBytes, data) || data.empty()) {
        return false;
    }
    metadata.ReadBytes(data);
    if (IsJpeg(data) && DecodeJpegReduced(data, metadata, picture, source)) {
        return true;
    }
    // Camera raw files: the embedded preview (or a half-size decode) covers
    // the thumbnail, so the full demosaic never runs here.
    if (CxImageRAW::LooksLikeRaw(data) && DecodeRawReduced(data, metadata, picture, source)) {
        return true;
    }
    if (!picture.Decode(data)) {
        return false;
    }
    source.fileWidth = picture.Width();
    source.fileHeight = picture.Height();
    return true;
}

} // namespace thumbnails

ThumbnailLoad LoadThumbnail(CFileObject& object, const std::string& thumbnailDir) {
    std::lock_guard lock(object.Lock());
    // The file changed since it was last read.
    if (object.timescanned.IsValid() && object.GetModified().IsValid() &&
        object.timescanned <= object.GetModified()) {
        object.SetThumbnailLoaded(false);
    }
    if (object.assetId == -1 || object.IsThumbnailLoaded()) {
        return object.isimage ? ThumbnailLoad::Ready : ThumbnailLoad::NoPicture;
    }
    const std::string cachePath = thumbnails::CachePath(thumbnailDir, object.assetId);
    struct stat st {};
    const bool cacheGood = object.width > 0 && object.height != 0 &&
                           ::stat(cachePath.c_str(), &st) == 0 &&
                           object.timescanned > object.GetModified();
    ThumbnailLoad load = ThumbnailLoad::Ready;
    if (cacheGood) {
        object.isimage = true;
        CxImage cached;
        if (cached.LoadFile(cachePath, imaging::kFormatPng)) {
            thumbnails::StoreThumbnail(object, cached);
        }
    } else {
        load = thumbnails::MakeThumbnail(object, cachePath);
    }
    object.SetThumbnailLoaded(true);
    return load;
}
