#pragma once

// Debug-build checks of the thread and index rules the headers state. They
// compile to nothing when NDEBUG is set, so release builds pay nothing.

#include "platform/MessageLoop.h"

#include <cassert>
#include <cstddef>

// First line of every entry point that only the user-interface thread may call
// (windows, the browse manager, the registry calls kept on that thread).
#define ORVANTA_ASSERT_UI_THREAD() assert(::platform::MessageLoop::Instance().IsUiThread())

// An index a caller hands in must lie in [0, count).
#define ORVANTA_ASSERT_INDEX(index, count)                                                         \
    assert((index) >= 0 && static_cast<std::size_t>(index) < static_cast<std::size_t>(count))
