/*
 * File objects carry a path, flags and an optional thumbnail held under the object's lock and
 * reported to the thumbnail budget. CFileObjectPtr keeps a reference count in a cell that also
 * holds the object. When a registry holds one reference, releasing down to that last reference
 * unregisters the object, under the registry's lock. The ordering functions put null handles
 * first, then folders, then files, each by name with ASCII letters folded. SortFileObjects
 * precomputes 16-byte folded name heads, so most comparisons avoid the full name compare.
 */
#include "files/objects/FileObject.h"

#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailBudget.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "imaging/PictureExtensions.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

CFileObject::CFileObject(std::string fullPath, CFileObjectRegistry* registry)
    : m_fullPath(std::move(fullPath)), m_registry(registry) {
    // fileName is taken from the path once, at construction.
    fileName = platform::LastPathComponent(m_fullPath);
}

CFileObject::~CFileObject() {
    // Lets the budget drop its record of this object's thumbnail.
    thumbnails::ForgetThumbnail(*this);
}

void CFileObject::SetThumbnail(std::unique_ptr<ThumbnailDib> thumbnail, bool onScreen) {
    std::lock_guard lock(m_lock);
    m_thumbnail = std::move(thumbnail);
    m_thumbnailEvicted = false;
    // Last: the budget may evict this very thumbnail when it is full.
    thumbnails::NoteThumbnailHeld(*this, m_thumbnail ? m_thumbnail->Bytes() : 0, onScreen);
}

std::unique_ptr<ThumbnailDib> CFileObject::EvictThumbnail() {
    std::lock_guard lock(m_lock);
    // Marks the thumbnail as taken by eviction and hands it over, leaving the object without one.
    m_thumbnailEvicted = true;
    return std::move(m_thumbnail);
}

std::string CFileObject::KeywordsText() const {
    CFileObjectRegistry* registry = GetRegistry();
    if (registry == nullptr) {
        return {};
    }
    std::string text;
    for (std::int32_t id : keywordIds) {
        text += registry->KeywordNameForId(id);
        // Each name is followed by "; ", the last one too: ids for "a" and "b" give "a; b; ".
        text += "; ";
    }
    return text;
}

// ---- handles ----

CFileObjectPtr::CFileObjectPtr(const CFileObjectPtr& other) noexcept : m_cell(other.m_cell) {
    if (m_cell != nullptr) {
        // A new reference taken from a live handle needs no ordering; the release path uses
        // acquire-release.
        m_cell->count.fetch_add(1, std::memory_order_relaxed);
    }
}

CFileObjectPtr& CFileObjectPtr::operator=(const CFileObjectPtr& other) noexcept {
    if (m_cell != other.m_cell) {
        // Copy and swap: the copy takes a reference to other's cell, then leaves scope holding
        // this handle's old cell.
        CFileObjectPtr copy(other);
        std::swap(m_cell, copy.m_cell);
    }
    return *this;
}

CFileObjectPtr& CFileObjectPtr::operator=(CFileObjectPtr&& other) noexcept {
    // Self-move is skipped, since releasing first would drop the cell being moved.
    if (this != &other) {
        Release();
        m_cell = other.m_cell;
        other.m_cell = nullptr;
    }
    return *this;
}

CFileObject* CFileObjectPtr::get() const {
    return m_cell != nullptr ? &m_cell->object : nullptr;
}

long CFileObjectPtr::UseCount() const {
    return m_cell != nullptr ? m_cell->count.load(std::memory_order_acquire) : 0;
}

void CFileObjectPtr::Release() {
    Cell* cell = m_cell;
    if (cell == nullptr) {
        return;
    }
    m_cell = nullptr;
    CFileObjectRegistry* registry = cell->object.GetRegistry();
    if (registry == nullptr) {
        // Without a registry, the handle that takes the count from 1 to 0 deletes the cell.
        if (cell->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete cell;
        }
        return;
    }
    // The registry lock makes the step down to the registry's own handle and
    // the unregistering one move: no other thread can find the object in the
    // map meanwhile. It is re-entrant, as unregistering releases the map's handle.
    std::lock_guard lock(registry->Lock());
    const long remaining = cell->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // With the registry's handle plus two others, the count goes 3 → 2 → 1, and the second release
    // unregisters the object.
    if (remaining == 1) {
        registry->Unregister(&cell->object);
    } else if (remaining == 0) {
        delete cell;
    }
}

// ---- ordering ----

namespace {

// Only A–Z are folded, and other bytes compare as unsigned. When one name is a prefix of the
// other, the shorter sorts first: "abc" before "ABCD".
int CompareNamesIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<unsigned char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<unsigned char>(y - 'A' + 'a');
        }
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::size_t TableTraits<CFileObjectPtr>::Hash(const CFileObjectPtr& h) {
    return std::hash<const CFileObject*>{}(h.get());
}

int CompareFileObjects(const CFileObjectPtr& a, const CFileObjectPtr& b) {
    const CFileObject* x = a.get();
    const CFileObject* y = b.get();
    if (x == nullptr || y == nullptr) {
        // A null handle sorts before any object.
        return x == y ? 0 : (x == nullptr ? -1 : 1);
    }
    // Folders sort before files, whatever their names.
    if (x->isfolder != y->isfolder) {
        return x->isfolder ? -1 : 1;
    }
    return CompareNamesIgnoringCase(x->fileName, y->fileName);
}

namespace {

// Eight bytes of the name from `from` on, A-Z folded, most significant first
// and zeros past its end: compared as numbers they order as the bytes do.
std::uint64_t FoldedBytes(const std::string& name, std::size_t from) {
    std::uint64_t bytes = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        // "Ab" from 0 gives 0x6162000000000000.
        bytes = (bytes << 8) | c;
    }
    return bytes;
}

struct OrderKey {
    std::uint32_t rank; // a null handle, then folders, then files
    std::uint32_t index;
    std::uint64_t head[2];
};

} // namespace

void SortFileObjects(CFileObjectPtr* first, CFileObjectPtr* last) {
    const auto count = static_cast<std::size_t>(last - first);
    if (count < 2) {
        return;
    }
    std::vector<OrderKey> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
        const CFileObject* object = first[i].get();
        OrderKey& key = keys[i];
        key.index = static_cast<std::uint32_t>(i);
        // Ranks match CompareFileObjects: null first, then folders, then files.
        key.rank = object == nullptr ? 0 : (object->isfolder ? 1 : 2);
        key.head[0] = object != nullptr ? FoldedBytes(object->fileName, 0) : 0;
        key.head[1] = object != nullptr ? FoldedBytes(object->fileName, 8) : 0;
    }
    // A file name holds no NUL byte, so equal heads mean names alike in
    // their first 16 bytes (or equal and shorter): the full names decide.
    std::sort(keys.begin(), keys.end(), [first](const OrderKey& a, const OrderKey& b) {
        if (a.rank != b.rank) {
            return a.rank < b.rank;
        }
        if (a.head[0] != b.head[0]) {
            return a.head[0] < b.head[0];
        }
        if (a.head[1] != b.head[1]) {
            return a.head[1] < b.head[1];
        }
        // Names equal in their first 16 folded bytes are ordered by the full comparison.
        return CompareFileObjects(first[a.index], first[b.index]) < 0;
    });
    std::vector<CFileObjectPtr> sorted;
    sorted.reserve(count);
    for (const OrderKey& key : keys) {
        // Handles are moved out in key order and then moved back, so no reference counts change.
        sorted.push_back(std::move(first[key.index]));
    }
    std::move(sorted.begin(), sorted.end(), first);
}

bool CFileObject::CountsAsPicture() const {
    // Folders and drives never count. Anything else counts when flagged as an image or when its
    // path has a picture extension.
    return !isfolder && !m_isDrive && (isimage || imaging::IsPictureExtension(m_fullPath));
}
