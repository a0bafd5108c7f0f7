#pragma once

// Reading what the online photo service answers: the result code of a
// response, and the strict number and name checks that keep a malformed or
// hostile answer from reaching the catalogue, the form or the disk. Plain
// functions; any thread.

#include "online/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace online {

// Result codes. 0 is the service's success; 1 is what a request holds
// before any response was read; 1005 and 1006 are the client's own.
constexpr int kResultOk = 0;
constexpr int kResultNone = 1;
constexpr int kResultSessionExpired = 4; // our service: sign in again
constexpr int kResultEmptyBody = 1005;
constexpr int kResultNotXml = 1006; // not well-formed, no response element, or unusable values

// A response larger than this is refused while it arrives; the longest one
// expected, the id lists of a large account, stays well below it.
constexpr std::size_t kMaxResponseBytes = std::size_t{8} << 20;
// Responses nest three levels deep; anything far deeper is not one.
constexpr std::uint32_t kMaxResponseDepth = 16;

// A decimal integer and nothing else (an optional "-" then digits) that fits
// 32 bits signed.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// A catalogue row id as the service echoes it: digits only, 1 to 2^31 - 1.
std::optional<std::int32_t> ParseRowId(std::string_view text);

// A photo size name the service may give: 1 to 64 letters, digits, "_", "-"
// or "." (it becomes a form part name).
bool IsUsableSizeName(std::string_view name);

// Parses the body into the document and returns its result code: 1005 for
// an empty body; 1006 for text that is not a well-formed document, nests
// too deeply, has no response root or whose resultcode is not a number (the
// document is emptied then); otherwise resultcode, a missing one reading 0.
int ReadResponse(std::string_view body, CXmlDocument& response);

} // namespace online
