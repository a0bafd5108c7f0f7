#include "batch/ResizeOptions.h"

#include <algorithm>

namespace batch {
namespace {

// Far beyond any picture's side, and small enough that the products below stay exact.
constexpr int kSaturatedSize = 1 << 24;

bool HasSeparator(const std::string& text) {
    return text.find('/') != std::string::npos || text.find('\0') != std::string::npos;
}

// round(side × maxSize / longest), half up, in integers so that x.5 is exact.
std::uint32_t ScaledSide(std::uint32_t side, std::uint32_t maxSize, std::uint32_t longest) {
    const std::uint64_t twice = 2 * std::uint64_t{side} * maxSize + longest;
    return static_cast<std::uint32_t>(
        std::max<std::uint64_t>(1, twice / (2 * std::uint64_t{longest})));
}

} // namespace

ResizeProblem CheckResizeOptions(const ResizeOptions& options) {
    if (options.appendText.empty()) {
        return ResizeProblem::NoAppendText;
    }
    if (options.maxSize < kMinResizeSize) {
        return ResizeProblem::TooSmall;
    }
    if (HasSeparator(options.appendText)) {
        return ResizeProblem::Separator;
    }
    return ResizeProblem::None;
}

int ParseSize(const std::string& text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        value = std::min(kSaturatedSize, value * 10 + (c - '0'));
    }
    return value;
}

std::optional<PixelSize> FitWithin(std::uint32_t width, std::uint32_t height, int maxSize) {
    if (width == 0 || height == 0 || maxSize <= 0) {
        return std::nullopt;
    }
    const auto max = static_cast<std::uint32_t>(maxSize);
    const std::uint32_t longest = std::max(width, height);
    // The smaller of max / width and max / height is max / longest.
    if (max > longest) {
        return std::nullopt;
    }
    return PixelSize{ScaledSide(width, max, longest), ScaledSide(height, max, longest)};
}

std::string ResizedCopyPath(const std::string& source, const std::string& appendText) {
    const std::size_t slash = source.rfind('/');
    const std::size_t dot = source.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? source.substr(0, dot) : source) + appendText + ".jpg";
}

} // namespace batch
