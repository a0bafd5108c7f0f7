// A desktop listing in a process of its own, for the tests that kill it:
// the registry and browse manager as the main window makes them, a folder
// listed, then its thumbnail job run to the end.
//
//   orvanta_listing_child CATALOGUE FOLDER THUMBNAIL_DIR
//
// Exits 0 when both jobs finished, 1 on bad arguments.

#include "files/browse/BrowseManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "platform/Messages.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: orvanta_listing_child CATALOGUE FOLDER THUMBNAIL_DIR\n");
        return 1;
    }
    files::SetThumbnailDir(argv[3]);
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    loop.SetUiThread();
    bool listed = false;
    const platform::WindowHandle window = loop.Register([&](const platform::Message& m) {
        listed = listed || m.id == platform::kMsgListingReady;
        return 0;
    });
    CFileObjectRegistry registry(argv[1]);
    {
        CBrowseManager manager(registry, window, argv[3]);
        manager.BrowseFolder(argv[2]);
        while (!listed) {
            manager.RunningCounter().IsZeroEvent().Wait(std::chrono::milliseconds(5));
            loop.DrainPending();
        }
        manager.StartThumbnails(window);
        manager.RunningCounter().IsZeroEvent().Wait();
        loop.DrainPending();
    }
    loop.Unregister(window);
    return 0;
}
