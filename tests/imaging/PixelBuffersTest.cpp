#include "imaging/PixelBuffers.h"

#include "imaging/Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PixelBuffers, LargeBlocksAreReusedWithinTheLimit) {
    const std::size_t limit = imaging::PixelPoolLimit();
    imaging::SetPixelPoolLimit(0); // start empty
    imaging::SetPixelPoolLimit(std::size_t{8} << 20);
    const void* first = nullptr;
    {
        CxImage picture(1200, 1000, 24); // 3.6 MB of pixels
        first = picture.GetBits(0);
        std::memset(picture.GetBits(0), 0xFF, 1000);
    }
    EXPECT_GE(imaging::PixelPoolIdleBytes(), std::size_t{3600000});
    {
        // A little smaller: the same block again, its pixels cleared.
        CxImage picture(1200, 990, 24);
        EXPECT_EQ(static_cast<const void*>(picture.GetBits(0)), first);
        EXPECT_EQ(picture.GetBits(0)[100], 0);
        // Far smaller: a block of its own rather than a quarter wasted.
        CxImage small(600, 990, 24);
        EXPECT_NE(static_cast<const void*>(small.GetBits(0)), first);
    }
    { CxImage a(1200, 1000, 24), b(1200, 1000, 24), c(1200, 1000, 24); }
    EXPECT_LE(imaging::PixelPoolIdleBytes(), std::size_t{8} << 20);
    imaging::SetPixelPoolLimit(0);
    EXPECT_EQ(imaging::PixelPoolIdleBytes(), 0u);
    imaging::SetPixelPoolLimit(limit);
}

} // namespace
