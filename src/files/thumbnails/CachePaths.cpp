/*
 * Keeps the thumbnail cache directory in one file-local SharedValue: SetThumbnailDir stores it,
 * GetThumbnailDir returns it.
 */
#include "files/thumbnails/CachePaths.h"

#include "platform/SharedValue.h"

namespace files {
namespace {

platform::SharedValue<std::string> g_thumbnailDir;

} // namespace

void SetThumbnailDir(const std::string& dir) {
    g_thumbnailDir.Set(dir);
}

std::string GetThumbnailDir() {
    return g_thumbnailDir.Get();
}

} // namespace files
