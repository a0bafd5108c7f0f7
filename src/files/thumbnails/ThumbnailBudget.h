#pragma once

// The process-wide budget of decoded thumbnails. A listing may hold 100,000
// file objects; a decoded thumbnail is about 120 KB, so only those drawn
// lately stay in memory. Every object that holds a thumbnail is on one list,
// least recently drawn first: drawing a thumbnail moves it to the end, a
// thumbnail that was never drawn joins at the front, and whenever the bytes
// held pass the budget the front ones are let go (evicted: the object keeps
// its "loaded" flag and IsThumbnailEvicted() tells the grid to read it back
// from its cache file, see ReloadThumbnail). So a job loading a whole
// listing keeps the first ones that fit and drops the rest at once, and what
// is on screen stays. Any thread; called with the object's lock held.

#include <cstddef>

class CFileObject;

namespace thumbnails {

// 128 MiB unless set (the "thumbnailbudget" setting, in MiB); at least one
// thumbnail is always kept. Lowering it evicts at once.
constexpr std::size_t kDefaultThumbnailBudget = std::size_t{128} << 20;
void SetThumbnailBudget(std::size_t bytes);
std::size_t ThumbnailBudget();
// Bytes of decoded thumbnails held now, and how many objects hold one.
std::size_t ThumbnailBytesHeld();
std::size_t ThumbnailsHeld();

// The object took a thumbnail of `bytes` (0: it let its thumbnail go), as
// the last drawn when `onScreen`, else as never drawn. Called by
// CFileObject::SetThumbnail; may evict other objects' thumbnails.
void NoteThumbnailHeld(CFileObject& object, std::size_t bytes, bool onScreen);
// The object's thumbnail was drawn: it becomes the last to go.
void NoteThumbnailDrawn(const CFileObject& object);
// The object is going away (its destructor).
void ForgetThumbnail(const CFileObject& object);

} // namespace thumbnails
