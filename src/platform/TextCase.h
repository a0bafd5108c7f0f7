#pragma once

// Letter case where names compare without it: setting and section names,
// file extensions, the special folder names of the browse manager, web
// address schemes. Byte by byte as the C library folds them (the ASCII
// letters; other bytes of UTF-8 text stay as they are). Any thread.

#include <string>
#include <string_view>

namespace platform {

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
std::string LowerCase(std::string text);

} // namespace platform
