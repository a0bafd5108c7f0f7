/*
 * Translates between pane rows and SplitterShares coordinates. The first header's 20 rows are
 * taken off the pane height, and the two lower header bars serve as the shares' splitter bars, so
 * header i (1 or 2) is bar i-1. Layout adds kHeader back, and dragging subtracts it. ToStore and
 * Restore add and remove fixed per-section offsets for the settings.
 */
#include "ui/NavSections.h"

#include <algorithm>

namespace ui {

// The shares lay out the rows below the first header; the header bars
// between sections are their bars.
NavSections::NavSections() : m_shares(kCount, kMinimum, kHeader) {}

// Span starts are in the reduced space. For a span starting at 0 with size 100, the header
// occupies rows 0 to 19 and the section rows 20 to 119.
std::vector<NavSections::Section> NavSections::Layout(int height) {
    const std::vector<SplitterShares::Span> spans = m_shares.Layout(std::max(0, height - kHeader));
    std::vector<Section> sections;
    for (const SplitterShares::Span& span : spans) {
        const int top = span.start + kHeader;
        sections.push_back({top - kHeader, top, span.size});
    }
    return sections;
}

int NavSections::HeaderAt(int y, int height) {
    const std::vector<Section> sections = Layout(height);
    for (int i = 0; i < kCount; ++i) {
        const Section& s = sections[static_cast<std::size_t>(i)];
        if (y >= s.headerTop && y < s.top) {
            return i;
        }
    }
    return -1;
}

// Headers other than 1 and 2 come back unchanged.
int NavSections::ClampHeader(int header, int top, int height) {
    if (header < 1 || header >= kCount) {
        return top;
    }
    return m_shares.ClampBar(header - 1, top - kHeader, std::max(0, height - kHeader)) + kHeader;
}

// Headers other than 1 and 2 are ignored.
void NavSections::MoveHeader(int header, int top, int height) {
    if (header < 1 || header >= kCount) {
        return;
    }
    m_shares.MoveBar(header - 1, top - kHeader, std::max(0, height - kHeader));
}

// For example, sections of 100, 80 and 100 rows store 94, 70 and 116.
NavSections::Stored NavSections::ToStore(int height) {
    const std::vector<Section> sections = Layout(height);
    return {sections[kAlbums].height + kTopOffset, sections[kFolders].height + kMiddleOffset,
            sections[kBasket].height + kBottomOffset};
}

// Reversing the example: a stored bottom of 116 gives 100. A missing value gives a third of the
// pane.
void NavSections::Restore(std::optional<int> top, std::optional<int> middle,
                          std::optional<int> bottom, int height) {
    const int third = std::max(0, height / 3);
    // Values from a damaged settings file stay within what a pane can be.
    const auto section = [third](std::optional<int> stored, int offset) {
        if (!stored) {
            return third;
        }
        return std::clamp(*stored - offset, 0, 1 << 20);
    };
    m_shares.SetSizes(
        {section(top, kTopOffset), section(middle, kMiddleOffset), section(bottom, kBottomOffset)});
}

} // namespace ui
