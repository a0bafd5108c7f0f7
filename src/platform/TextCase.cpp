/*
 * Compares and lowers text one byte at a time through std::tolower, casting to unsigned char first
 * so that bytes above 127 never reach tolower as negative values.
 */
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool SameIgnoringCase(char a, char b) {
    return Lower(a) == Lower(b);
}

} // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Lengths are compared first, so strings of different sizes are unequal without any folding.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameIgnoringCase);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Lower);
    return text;
}

} // namespace platform
