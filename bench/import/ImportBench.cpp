// The acquire wizard's import without its window, for timing beside
// `cp -r` and `orvanta-cli index` (run.sh beside this file):
//   orvanta_import_bench DEST FILE...
// copies the files into DEST with the browse manager's copy job, as the
// wizard's last page starts it: thumbnails made and every photo recorded in
// the user's catalogue (the data folder of $HOME, as orvanta-cli uses).
// Prints how many photos were placed and the seconds the job took.

#include "catalogue/Catalog.h"
#include "catalogue/CatalogTemplate.h"
#include "files/browse/BrowseManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/CachePaths.h"
#include "platform/Messages.h"
#include "platform/Paths.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DEST FILE...\n", argv[0]);
        return 1;
    }
    const std::string dest = argv[1];
    const std::string data = platform::AppDataDirectory();
    platform::CreateDirectories(data);
    const std::string catalogPath = platform::JoinPath(data, "db.db3");
    const std::string thumbs = platform::JoinPath(data, "Thumbs");
    platform::CreateDirectory(thumbs);
    files::SetThumbnailDir(thumbs);
    catalogue::SetCatalogPath(catalogPath);
    if (!catalogue::InstallCatalogTemplate(
            platform::JoinPath(platform::ResourceDirectory(), "db.db3"), catalogPath)) {
        std::fprintf(stderr, "no catalogue at %s\n", catalogPath.c_str());
        return 1;
    }
    {
        CCatalog catalog(catalogPath);
        if (catalog.OpenMain()) {
            catalog.UpgradeSchema();
        }
    }

    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    bool finished = false;
    int reported = 0;
    const platform::WindowHandle window = loop.Register([&](const platform::Message& message) {
        if (message.id == platform::kMsgItemReady) {
            ++reported;
        } else if (message.id == platform::kMsgListingReady) {
            finished = true;
        }
        return std::intptr_t{0};
    });
    {
        CFileObjectRegistry registry(catalogPath);
        CBrowseManager manager(registry, window, thumbs);
        CFileObjectTable sources;
        for (int i = 2; i < argc; ++i) {
            const std::string path = argv[i];
            const std::string folder = path.substr(0, path.rfind('/'));
            sources.Add(registry.GetFileObject(path, registry.FolderIdForPath(folder)));
        }
        const auto start = std::chrono::steady_clock::now();
        manager.CopyIntoFolder(window, dest, sources, false);
        while (!finished) {
            loop.DrainPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard lock(manager.ListingLock());
        const CopyReport& report = manager.CopyResults();
        std::printf("%d of %d photos imported (%d reported), %zu failures, %.2f s\n", report.placed,
                    report.total, reported, report.failures.size(), seconds);
    }
    loop.Unregister(window);
    return 0;
}
