/*
 * Loader threads of PictureLoads take files in hand-in order, read the thumbnails of the ones
 * named as pictures, and mark each one done for TakeOldest.
 */
#include "files/browse/PictureLoads.h"

#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "imaging/PictureExtensions.h"

bool NamedAsPicture(const CFileObject& object) {
    return object.isimage || imaging::IsPictureExtension(object.fileName);
}

void PictureLoads::Load() {
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_todo.empty(); });
            // The queue is empty here only after the stop, so files handed in before the stop are
            // still loaded.
            if (m_todo.empty()) {
                return;
            }
            item = std::move(m_todo.front());
            m_todo.pop_front();
        }
        CFileObject& object = *item->loaded.object;
        item->loaded.picture = NamedAsPicture(object);
        if (item->loaded.picture) {
            item->loaded.load = LoadThumbnail(object, files::GetThumbnailDir());
        }
        {
            // Set under the lock so that the wait in TakeOldest cannot miss the wake-up.
            std::lock_guard lock(m_mutex);
            item->done = true;
        }
        m_changed.notify_all();
    }
}
