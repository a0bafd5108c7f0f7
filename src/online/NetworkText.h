#pragma once

// Text that arrives from the network: UTF-8, with any byte that does not
// form valid UTF-8 taken as Latin-1. Plain functions; any thread.

#include <string>
#include <string_view>

namespace online {

std::string DecodeNetworkText(std::string_view bytes);

// An http:// or https:// address (either letter case) without blanks or
// control characters: what may be fetched, or handed to a browser.
bool IsWebAddress(std::string_view address);

} // namespace online
