#pragma once

// Texts from files and the catalogue made safe to print on a terminal.

#include <string>
#include <string_view>

namespace cli {

// The text with every control character (C0, DEL, C1) and every byte that
// is not part of valid UTF-8 escaped: \n, \r, \t, \xNN for single bytes,
// \u0085 for the C1 controls. A backslash is doubled, so that an escape
// reads one way only. Other UTF-8 text is kept as it is.
std::string EscapedText(std::string_view text);

// A binary value as its byte count and a short hex prefix:
// "212 bytes: 4e 69 6b 6f 6e 00 02 10 00 00 4d 4d 00 2a 00 00 ...".
// Empty for an empty value.
std::string BinaryValueText(std::string_view bytes);

} // namespace cli
