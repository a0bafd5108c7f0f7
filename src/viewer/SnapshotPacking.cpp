/*
 * Packs a CxImage into zstd-compressed bytes plus its settings, and unpacks it again. Pack copies
 * the picture's settings, then appends the compressed pixel rows into one buffer, followed by the
 * compressed alpha plane when the picture has one, and records each part's size. Spill can later
 * move that buffer into a nameless file from OpenUnnamedFile. Unpack reads the bytes back from
 * memory or from that file and decompresses both parts into a fresh or reused picture.
 */
#include "viewer/SnapshotPacking.h"

#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <zstd.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewer {
namespace {

// Fast rather than small: photos gain little from the higher levels.
constexpr int kLevel = 1;

bool Compress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out,
              std::size_t& written) {
    // Output is appended after what out already holds, so the alpha plane follows the pixels in
    // the same buffer. The buffer is first grown to zstd's worst case, then cut to the real size;
    // on error it is cut back to start, so earlier parts stay intact.
    const std::size_t start = out.size();
    out.resize(start + ZSTD_compressBound(size));
    const std::size_t n = ZSTD_compress(out.data() + start, out.size() - start, data, size, kLevel);
    if (ZSTD_isError(n)) {
        out.resize(start);
        return false;
    }
    out.resize(start + n);
    written = n;
    return true;
}

bool Decompress(const std::uint8_t* packed, std::size_t size, std::uint8_t* out,
                std::size_t expected) {
    const std::size_t n = ZSTD_decompress(out, expected, packed, size);
    // A result of any other length than expected counts as failure, so Unpack returns null rather
    // than a partly filled picture.
    return !ZSTD_isError(n) && n == expected;
}

// An unnamed file in the user's cache folder (on disk, where /tmp may be
// memory), else in the temporary folder.
int OpenUnnamedFile() {
    // Empty folder names are skipped; the result is -1 when neither folder yields a file.
    for (const std::string& dir : {platform::CacheHome(), platform::TempDirectory()}) {
        if (dir.empty()) {
            continue;
        }
        // O_TMPFILE makes a file with no name at all. Where the file system refuses it, a named
        // file is made and unlinked at once, so either way the file goes when its descriptor is
        // closed.
        int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            return fd;
        }
        std::string name = platform::JoinPath(dir, "orvanta-undo-XXXXXX");
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) {
            ::unlink(name.c_str());
            return fd;
        }
    }
    return -1;
}

} // namespace

PackedPicture::~PackedPicture() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::unique_ptr<PackedPicture> PackedPicture::Pack(const CxImage& picture) {
    if (!picture.IsValid()) {
        return nullptr;
    }
    std::unique_ptr<PackedPicture> packed(new PackedPicture);
    PackedPicture& p = *packed;
    p.m_width = picture.Width();
    p.m_height = picture.Height();
    p.m_bpp = picture.GetBpp();
    p.m_palette.assign(picture.GetPalette().begin(), picture.GetPalette().end());
    p.m_jpegQuality = picture.GetJpegQuality();
    p.m_pngCompression = picture.GetPngCompression();
    p.m_xDpi = picture.GetXDPI();
    p.m_yDpi = picture.GetYDPI();
    p.m_transIndex = picture.GetTransIndex();
    p.m_transColor = picture.GetTransColor();
    p.m_bkColor = picture.GetBkColor();
    p.m_type = picture.GetType();
    p.m_hasAlpha = picture.AlphaIsValid();
    // Effective width is the row length in bytes including padding, so the rows are packed exactly
    // as stored. The alpha plane below is one byte per pixel: width times height.
    const std::size_t bits = picture.GetEffWidth() * picture.Height();
    if (!Compress(picture.GetBits(0), bits, p.m_data, p.m_bitsSize)) {
        return nullptr;
    }
    if (p.m_hasAlpha && !Compress(picture.AlphaGetPointer(0, 0),
                                  static_cast<std::size_t>(picture.Width()) * picture.Height(),
                                  p.m_data, p.m_alphaSize)) {
        return nullptr;
    }
    // Compressing reserved the worst-case size; shrinking drops that slack, which MemoryBytes
    // would otherwise count.
    p.m_data.shrink_to_fit();
    return packed;
}

bool PackedPicture::Spill() {
    // Spilling a second time changes nothing.
    if (m_fd >= 0) {
        return true;
    }
    const int fd = OpenUnnamedFile();
    if (fd < 0) {
        return false;
    }
    // On a failed write the file is closed and the bytes stay in memory, so the snapshot is
    // unchanged.
    if (!platform::WriteAll(fd, m_data)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // Swapping with an empty vector releases the capacity, which clear would keep, so MemoryBytes
    // becomes 0.
    std::vector<std::uint8_t>().swap(m_data);
    return true;
}

bool PackedPicture::ReadPacked(std::vector<std::uint8_t>& out) const {
    if (m_fd < 0) {
        return false;
    }
    out.resize(m_bitsSize + m_alphaSize);
    std::size_t done = 0;
    while (done < out.size()) {
        // Reading at offset done works from the file's start whatever its position. EINTR is
        // retried; a zero return (the file ended early) or any other error fails.
        const ssize_t n =
            ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::shared_ptr<CxImage> PackedPicture::Unpack(std::shared_ptr<CxImage> reuse) const {
    std::vector<std::uint8_t> fromFile;
    // fromFile is filled only for a spilled snapshot, and it must outlive data, which then points
    // into it.
    if (m_fd >= 0 && !ReadPacked(fromFile)) {
        return nullptr;
    }
    const std::uint8_t* data = m_fd >= 0 ? fromFile.data() : m_data.data();

    std::shared_ptr<CxImage> picture = std::move(reuse);
    // A reused picture fits only with the same width, height and depth, so its pixel buffer is
    // exactly the size decompressed into; otherwise a new picture is created.
    const bool fits = picture && picture->IsValid() && picture->Width() == m_width &&
                      picture->Height() == m_height && picture->GetBpp() == m_bpp;
    if (!fits) {
        picture = std::make_shared<CxImage>();
        if (!picture->Create(m_width, m_height, m_bpp, m_type)) {
            return nullptr;
        }
    }
    if (!Decompress(data, m_bitsSize, picture->GetBits(0),
                    picture->GetEffWidth() * picture->Height())) {
        return nullptr;
    }
    picture->SetPalette(m_palette);
    // A reused picture may carry a selection or alpha plane of its own, so both are removed. Alpha
    // is created again only when the packed picture had one, and it is read from just after the
    // pixel bytes.
    picture->DeleteSelection();
    picture->AlphaDelete();
    if (m_hasAlpha) {
        if (!picture->AlphaCreate() ||
            !Decompress(data + m_bitsSize, m_alphaSize, picture->AlphaGetPointer(0, 0),
                        static_cast<std::size_t>(m_width) * m_height)) {
            return nullptr;
        }
    }
    // The stored settings are put back onto the picture, whether it is new or reused.
    picture->SetJpegQuality(m_jpegQuality);
    picture->SetPngCompression(m_pngCompression);
    picture->SetXDPI(m_xDpi);
    picture->SetYDPI(m_yDpi);
    picture->SetTransIndex(m_transIndex);
    picture->SetTransColor(m_transColor);
    picture->SetBkColor(m_bkColor);
    picture->SetType(m_type);
    return picture;
}

} // namespace viewer
