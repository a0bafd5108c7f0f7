#pragma once

// The tag list typed into the info bar apart from its window: the text is
// split at ";", two separators in a row count as one, each part loses its
// leading and trailing spaces, and a part made only of spaces ends the list
// (what follows it is dropped). A tag longer than 32 characters is cut to
// its first 32. Plain C++; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct TagToken {
    std::string text;
    bool truncated = false; // it was longer than 32 characters
};

std::vector<TagToken> ParseTags(std::string_view text);

// The tags in the order typed, each once: the catalogue links a keyword to
// a photo only once, so a repeated tag would be a link that is never stored.
std::vector<std::string> DistinctTags(const std::vector<TagToken>& tokens);

} // namespace ui
