#pragma once

// The arithmetic of batch resize: the options the dialog reads, the size a
// picture gets, and the name of its copy. Plain values and functions; any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace batch {

struct ResizeOptions {
    int maxSize = 800;                   // the longer side of a copy, in pixels
    std::string appendText = "_resized"; // added to the source's name before ".jpg"
};

inline constexpr int kMinResizeSize = 10;

enum class ResizeProblem {
    None,
    NoAppendText, // the copies would take the originals' names
    TooSmall,     // below kMinResizeSize
    Separator,    // a '/' (or a NUL byte) would put the copies into another folder
};
ResizeProblem CheckResizeOptions(const ResizeOptions& options);

// The size field as a number: its leading decimal digits, 0 when there are
// none; values past what any picture needs saturate.
int ParseSize(const std::string& text);

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size of the copy: scale = min(max / width, max / height), each side
// multiplied and rounded half up (never below one pixel). Nothing when the
// scale is above 1: the picture already fits and gets no copy.
std::optional<PixelSize> FitWithin(std::uint32_t width, std::uint32_t height, int maxSize);

// The source path without its extension, the appended text, then ".jpg".
std::string ResizedCopyPath(const std::string& source, const std::string& appendText);

} // namespace batch
