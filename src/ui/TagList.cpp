/*
 * Splits the tag text typed in the info bar into trimmed tokens, each capped at kMaxTagLength and
 * flagged when cut, and then removes repeats. DistinctTags takes what ParseTags returns and keeps
 * the first token of each text, in typed order.
 */
#include "ui/TagList.h"

#include "ui/InfoFields.h"

#include <algorithm>

namespace ui {
namespace {

// Only the space character is trimmed, not tabs; an empty or all-space view gives an empty view.
std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<TagToken> ParseTags(std::string_view text) {
    std::vector<TagToken> tokens;
    std::size_t start = 0;
    // The "<=" lets the part after the last ";" be read: "a;;b" gives "a", an empty part that is
    // skipped, and "b", and then start reaches 5 and the loop stops. Empty text gives no tokens.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue; // ";;" is one separator
        }
        const std::string_view tag = TrimSpaces(part);
        if (tag.empty()) {
            break; // a part of spaces ends the list
        }
        TagToken token;
        token.truncated = CharacterCount(tag) > kMaxTagLength;
        // A cut can end on a space, which would make a second spelling of the tag.
        token.text = token.truncated ? std::string(TrimSpaces(FirstCharacters(tag, kMaxTagLength)))
                                     : std::string(tag);
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Comparison is exact and case-sensitive; two tags that become equal only after truncation count
// once.
std::vector<std::string> DistinctTags(const std::vector<TagToken>& tokens) {
    std::vector<std::string> tags;
    for (const TagToken& token : tokens) {
        if (std::find(tags.begin(), tags.end(), token.text) == tags.end()) {
            tags.push_back(token.text);
        }
    }
    return tags;
}

} // namespace ui
