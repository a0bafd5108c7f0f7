#pragma once

// Large pixel buffers kept for reuse. A picture of 24 megapixels is 72 MB;
// fresh memory of that size comes from the system untouched, and every page
// of it faults in on first use (about 300 ms for 96 MB here, against 8 ms to
// fill a buffer already in use). Blocks of a megabyte and more that an image
// object lets go are therefore kept, up to a limit, and handed out again to
// the next buffer of about the same size: the viewer's edits, undo snapshots
// and every pixel operation draw on the same few blocks. Smaller blocks come
// and go as usual. Any thread.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace imaging {

// A block of at least `bytes` (uninitialised); throws std::bad_alloc.
void* TakePixelBlock(std::size_t bytes);
// Gives back a block from TakePixelBlock, with the size asked for.
void GivePixelBlock(void* block, std::size_t bytes) noexcept;

// How many bytes of idle blocks are kept at most (160 MiB unless set: two
// buffers of a 24-MP picture); 0 keeps none. Lowering it frees at once.
void SetPixelPoolLimit(std::size_t bytes);
std::size_t PixelPoolLimit();
// Bytes of idle blocks kept now.
std::size_t PixelPoolIdleBytes();

template <class T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() noexcept = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakePixelBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GivePixelBlock(p, n * sizeof(T)); }
    template <class U> bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

// The storage of an image object's pixels, alpha plane and selection mask.
using PixelVector = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

} // namespace imaging
