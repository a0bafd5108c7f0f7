#pragma once

// Debug-build checks of the thread and index rules the headers state. They
// compile to nothing when NDEBUG is set, so release builds pay nothing.

#include "platform/MessageLoop.h"

#include <cassert>
#include <cstddef>
#include <type_traits>

// First line of every entry point that only the user-interface thread may call
// (windows, the browse manager, the registry calls kept on that thread).
#define ORVANTA_ASSERT_UI_THREAD() assert(::platform::MessageLoop::Instance().IsUiThread())

namespace platform {

// index in [0, count), for signed and unsigned indexes alike (an unsigned
// one compared with 0 would only draw a warning).
template <class Index, class Count> constexpr bool IndexInRange(Index index, Count count) {
    if constexpr (std::is_signed_v<Index>) {
        if (index < 0) {
            return false;
        }
    }
    return static_cast<std::size_t>(index) < static_cast<std::size_t>(count);
}

} // namespace platform

// An index a caller hands in must lie in [0, count).
#define ORVANTA_ASSERT_INDEX(index, count) assert(::platform::IndexInRange((index), (count)))
