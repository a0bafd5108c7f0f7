#pragma once

// The folder photos are imported into, as the folder picker accepts it.
// Any thread.

#include <string>

namespace importing {

struct DestinationCheck {
    std::string folder; // the absolute folder, without a trailing '/'
    std::string error;  // empty when the folder can be used
};

// An existing folder the program may write to, or a new folder whose
// parent exists (made here). A relative path counts from `base`.
DestinationCheck PrepareDestination(const std::string& typed, const std::string& base);

} // namespace importing
