#include "batch/ResizeRun.h"

#include "files/properties/ImageProperties.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

namespace batch {
namespace {

constexpr char kSoftwareName[] = "Orvanta";
constexpr std::uint32_t kPixelXDimension = 0xA002;
constexpr std::uint32_t kPixelYDimension = 0xA003;
// Larger than any camera's raw file; a bigger "picture" is not read whole.
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{1} << 30;

bool LooksLikeJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

PropertyItem LongItem(std::uint32_t tag, std::uint32_t value) {
    PropertyItem item{tag, kPropertyLong, {}};
    for (int shift = 0; shift < 32; shift += 8) {
        item.value.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return item;
}

// JPEG has no transparency: transparent parts become white, as on paper.
void FlattenOnWhite(CxImage& image) {
    if (!image.AlphaIsValid()) {
        return;
    }
    const std::uint32_t channels = image.GetBpp() == 24 ? 3 : (image.GetBpp() == 8 ? 1 : 0);
    for (std::uint32_t y = 0; y < image.Height() && channels; ++y) {
        std::uint8_t* row = image.GetBits(y);
        const std::uint8_t* alpha = image.AlphaGetPointer(0, y);
        for (std::uint32_t x = 0; x < image.Width(); ++x) {
            const unsigned a = alpha[x];
            for (std::uint32_t c = 0; c < channels; ++c) {
                std::uint8_t& v = row[x * channels + c];
                v = static_cast<std::uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
            }
        }
    }
    image.AlphaDelete();
}

// The source's EXIF items go into the encoded copy, with the copy's own
// size and our software tag. A copy whose metadata cannot be written keeps
// its pixels: it is still the copy the user asked for.
void KeepMetadata(const ImageMetadata& source, PixelSize size, std::vector<std::uint8_t>& jpeg) {
    if (source.HasError() || source.Items().empty()) {
        return;
    }
    ImageMetadata copy;
    CImageProperties properties(copy);
    properties.CopyPropertiesFrom(source);
    properties.SetSoftware(kSoftwareName);
    if (source.GetItem(kPixelXDimension) || source.GetItem(kPixelYDimension)) {
        copy.SetItem(LongItem(kPixelXDimension, size.width));
        copy.SetItem(LongItem(kPixelYDimension, size.height));
    }
    copy.WriteBytes(jpeg);
}

FailedItem WriteFailure(const std::string& source, int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {source, FailureReason::DiskFull, {}};
    case EACCES:
    case EPERM:
    case EROFS:
        return {source, FailureReason::FolderReadOnly, {}};
    case ENAMETOOLONG:
        return {source, FailureReason::NameTooLong, {}};
    case ENOENT:
        return {source, FailureReason::Gone, {}};
    default:
        return {source, FailureReason::NotWritten, std::strerror(error)};
    }
}

ResizeOutcome Failed(const std::string& source, FailureReason reason, std::string detail = {}) {
    return {ResizeResult::Failed, {source, reason, std::move(detail)}, {}};
}

// Decodes the picture and gives the copy's size; nothing in `fit` when it
// already fits. A JPEG whose header gives its size is decoded at the
// smallest DCT scale (1/8 to 8/8) that still covers the copy's size, and
// the resampling averages the rest: the decoder's scaling drops the fine
// detail cleanly, so the copy differs from one made from every pixel by
// less than its own JPEG compression does, for a fraction of the work.
bool DecodeFor(const std::vector<std::uint8_t>& bytes, const ImageMetadata& metadata, int maxSize,
               CxImage& image, std::optional<PixelSize>& fit) {
    if (LooksLikeJpeg(bytes) && metadata.PixelWidth() > 0 && metadata.PixelHeight() > 0) {
        fit = FitWithin(metadata.PixelWidth(), metadata.PixelHeight(), maxSize);
        if (!fit) {
            return true;
        }
        if (image.DecodeReduced(bytes, fit->width, fit->height, imaging::kFormatJpg)) {
            return true;
        }
    }
    if (!image.Decode(bytes)) {
        return false;
    }
    fit = FitWithin(image.Width(), image.Height(), maxSize);
    return true;
}

} // namespace

std::vector<CopyPlan> PlanCopies(const std::vector<std::string>& sources,
                                 const std::string& appendText) {
    std::vector<CopyPlan> plans(sources.size());
    std::unordered_map<std::string, std::size_t> firstSource;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        plans[i].target = ResizedCopyPath(sources[i], appendText);
        plans[i].skip = !firstSource.emplace(sources[i], i).second;
    }
    // A source named as another's copy is that copy from an earlier run: it
    // is replaced by the new copy rather than copied itself.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const auto copyOf = firstSource.find(plans[i].target);
        if (!plans[i].skip && copyOf != firstSource.end()) {
            plans[copyOf->second].skip = true;
        }
    }
    std::unordered_map<std::string, std::size_t> firstTarget;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (plans[i].skip) {
            continue;
        }
        const auto [first, inserted] = firstTarget.emplace(plans[i].target, i);
        if (!inserted) {
            plans[i].refusal = FailedItem{sources[i], FailureReason::CopyRepeats,
                                          platform::LastPathComponent(sources[first->second])};
        }
    }
    return plans;
}

ResizeOutcome ResizePicture(const std::string& source, const std::string& target, int maxSize) {
    std::vector<std::uint8_t> bytes;
    if (const platform::FileResult read = platform::ReadWholeFile(source, kMaxPictureBytes, bytes);
        !read) {
        return Failed(source,
                      read.errorNumber == ENOENT ? FailureReason::Gone : FailureReason::Unreadable);
    }
    ImageMetadata metadata;
    metadata.ReadBytes(bytes);
    CxImage image;
    std::optional<PixelSize> fit;
    if (!DecodeFor(bytes, metadata, maxSize, image, fit)) {
        return Failed(source, FailureReason::Unreadable);
    }
    if (!fit) {
        return {ResizeResult::AlreadyFits, {}, {}};
    }
    bytes = {};
    if (!image.ResampleTo(fit->width, fit->height)) {
        return Failed(source, FailureReason::NotWritten, image.GetLastError());
    }
    FlattenOnWhite(image);
    std::vector<std::uint8_t> jpeg;
    if (!image.Encode(jpeg, imaging::kFormatJpg)) {
        return Failed(source, FailureReason::NotWritten, image.GetLastError());
    }
    KeepMetadata(metadata, *fit, jpeg);
    // A copy can be made again, so it is not flushed to the disk file by
    // file; it takes its name only when complete.
    if (const platform::FileResult written =
            platform::WriteFileAtomically(target, jpeg, platform::Durability::Unsynced);
        !written) {
        return {ResizeResult::Failed, WriteFailure(source, written.errorNumber), {}};
    }
    return {ResizeResult::Written, {}, *fit};
}

ResizeRun::ResizeRun(std::vector<std::string> sources, ResizeOptions options,
                     platform::WindowHandle window, unsigned threads)
    : BatchRun(window), m_sources(std::move(sources)), m_options(std::move(options)),
      m_threads(threads ? threads : std::max(1u, std::thread::hardware_concurrency())) {}

ResizeRun::~ResizeRun() {
    StopAndWait();
}

void ResizeRun::Work(RunReport& report) {
    report.itemCount = m_sources.size();
    if (CheckResizeOptions(m_options) != ResizeProblem::None) {
        report.couldNotStart = "the size or the text to append is not usable.";
        return;
    }
    const std::vector<CopyPlan> plans = PlanCopies(m_sources, m_options.appendText);
    std::vector<std::optional<ResizeOutcome>> outcomes(m_sources.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> diskFull{false};
    auto work = [&] {
        while (!IsCancelled() && !diskFull.load()) {
            const std::size_t i = next.fetch_add(1);
            if (i >= m_sources.size()) {
                return;
            }
            if (plans[i].refusal) {
                outcomes[i] = ResizeOutcome{ResizeResult::Failed, *plans[i].refusal, {}};
            } else if (!plans[i].skip) {
                outcomes[i] = ResizePicture(m_sources[i], plans[i].target, m_options.maxSize);
                if (outcomes[i]->failure.reason == FailureReason::DiskFull &&
                    outcomes[i]->result == ResizeResult::Failed) {
                    diskFull.store(true);
                }
            }
            ItemFinished();
        }
    };
    // This thread is one of the workers.
    const std::size_t workers = std::min<std::size_t>(m_threads, m_sources.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < workers; ++t) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::optional<ResizeOutcome>& outcome : outcomes) {
        if (!outcome) {
            continue;
        }
        if (outcome->result == ResizeResult::Written) {
            ++report.done;
        } else if (outcome->result == ResizeResult::AlreadyFits) {
            ++report.alreadyFitting;
        } else {
            report.failures.push_back(outcome->failure);
        }
    }
    report.diskFull = diskFull.load();
    report.cancelled = IsCancelled() && next.load() < m_sources.size();
}

} // namespace batch
