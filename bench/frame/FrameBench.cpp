// Navigation in the main frame to a folder whose thumbnails are cached:
//   orvanta_frame_bench FOLDER [RUNS]
// Lists FOLDER once so its thumbnails are made and cached, then, RUNS
// times, browses away and back and times the way back from the click to
// the moment every cell in view holds its thumbnail. Prints the median and
// each run's wall and CPU time (all threads). Offscreen, 1600 x 1000.
//
//   orvanta_frame_bench --scroll FOLDER ACCOUNT [STRIDE]
// Memory at scale: lists FOLDER in the account ACCOUNT (made on first use
// and kept, with its catalogue and thumbnail cache, so that a second run
// lists a cached folder), waits for the listing's thumbnail job, scrolls
// from the top to the end a screen at a time (every STRIDE-th screen, 1
// unless given) waiting at each stop for every visible cell's thumbnail,
// then jumps to the top and back to the end, timing the jump until the
// cells in view are painted. In a new folder it also jumps to the end as soon
// as the listing is shown, while the thumbnails are still being made. Prints
// the peak resident memory of the process and the decoded thumbnails held.

#include "catalogue/Catalog.h"
#include "files/draw/ThumbnailManager.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailBudget.h"
#include "platform/MessageLoop.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "ui/MainFrame.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include "BenchProcess.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

void Pump() {
    platform::MessageLoop::Instance().DrainPending();
    QCoreApplication::processEvents();
}

bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (std::chrono::steady_clock::now() < deadline) {
        Pump();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// Every cell the grid shows has its thumbnail (or is no picture).
bool VisibleCellsReady(ui::CMainFrame& frame, int expectedRows) {
    CFileListCtrl* list = frame.FileList();
    CFileListModel& model = frame.FileListModel();
    if (frame.IsListingBusy() || model.rowCount() != expectedRows) {
        return false;
    }
    const QRect view = list->viewport()->rect();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QRect cell = list->visualRect(model.index(row));
        if (cell.top() > view.bottom()) {
            break;
        }
        if (!cell.intersects(view)) {
            continue;
        }
        const CFileObjectPtr entry = model.EntryAt(row);
        std::lock_guard lock(entry->Lock());
        if (!entry->IsThumbnailLoaded() || (entry->isimage && entry->GetThumbnail() == nullptr)) {
            return false;
        }
    }
    return true;
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Points the process at the account in `home` (no XDG folders of the
// caller's), offscreen. Before the application object exists.
void UseAccount(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        unsetenv(name);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The account's data folder, with a catalogue from the template when it has
// none yet and its thumbnail cache; the catalogue and cache are used from there.
std::string OpenAccountData() {
    const std::string data = platform::AppDataDirectory();
    platform::CreateDirectories(data + "/Thumbs");
    if (!fs::exists(data + "/db.db3")) {
        fs::copy_file(ORVANTA_TEMPLATE_CATALOG, data + "/db.db3");
    }
    catalogue::SetCatalogPath(data + "/db.db3");
    files::SetThumbnailDir(data + "/Thumbs");
    return data;
}

int Scroll(int argc, char** argv) {
    const std::string folder = fs::absolute(argv[2]).string();
    const std::string home = fs::absolute(argv[3]).string();
    const int stride = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        pictures += entry.is_regular_file() ? 1 : 0;
    }
    fs::create_directories(home);
    UseAccount(home);
    QApplication application(argc, argv);
    platform::MessageLoop::Instance().SetUiThread();
    const bool cached = fs::exists(platform::AppDataDirectory() + "/db.db3");
    const std::string data = OpenAccountData();
    platform::SettingsStore settings(home + "/Orvanta.conf");
    settings.WriteInt("", "ShowAquire", 0); // a card mounted meanwhile opens no wizard
    ui::CMainFrame frame(settings, platform::ResourceDirectory(), data + "/Thumbs");
    frame.resize(1600, 1000);
    frame.show();
    CFileListCtrl* list = frame.FileList();
    CFileListModel& model = frame.FileListModel();

    const auto listed = std::chrono::steady_clock::now();
    frame.BrowseToFolder(folder, true);
    if (!cached) {
        // A new folder: its thumbnail job has just begun when the grid shows
        // the listing, and makes the cells in view first.
        PumpUntil([&] { return !frame.IsListingBusy() && model.rowCount() == pictures; });
        QScrollBar* bar = list->verticalScrollBar();
        const auto jumped = std::chrono::steady_clock::now();
        bar->setValue(bar->maximum());
        PumpUntil([&] { return VisibleCellsReady(frame, pictures); });
        std::printf("  new folder, jump to the end while its thumbnails are made: every visible "
                    "cell painted after %.1f ms\n",
                    MsSince(jumped));
        bar->setValue(0);
    }
    // Until the thumbnail job has made or read every thumbnail.
    PumpUntil([&] {
        return !frame.IsListingBusy() && model.rowCount() == pictures &&
               frame.BrowseManager().RunningCounter().Value() == 0;
    });
    std::printf("%s listing of %d pictures: %.1f s; peak %ld MiB, thumbnails held %zu (%zu MiB)\n",
                cached ? "cached" : "first", pictures, MsSince(listed) / 1000, PeakKiB() / 1024,
                thumbnails::ThumbnailsHeld(), thumbnails::ThumbnailBytesHeld() >> 20);

    QScrollBar* bar = list->verticalScrollBar();
    const int page = std::max(1, list->viewport()->height());
    const auto scrolled = std::chrono::steady_clock::now();
    int stops = 0;
    for (int at = 0;; at = std::min(at + stride * page, bar->maximum())) {
        bar->setValue(at);
        if (!PumpUntil([&] { return VisibleCellsReady(frame, pictures); })) {
            std::fprintf(stderr, "the cells at %d never filled\n", at);
            return 1;
        }
        ++stops;
        if (at == bar->maximum()) {
            break;
        }
    }
    std::printf("scrolled through %d screens in %.1f s; peak %ld MiB, thumbnails held %zu (%zu "
                "MiB)\n",
                stops, MsSince(scrolled) / 1000, PeakKiB() / 1024, thumbnails::ThumbnailsHeld(),
                thumbnails::ThumbnailBytesHeld() >> 20);
    for (int run = 0; run < 3; ++run) {
        bar->setValue(0);
        PumpUntil([&] { return VisibleCellsReady(frame, pictures); });
        const auto jumped = std::chrono::steady_clock::now();
        bar->setValue(bar->maximum());
        PumpUntil([&] { return VisibleCellsReady(frame, pictures); });
        std::printf("  jump to the end: every visible cell painted after %.1f ms\n",
                    MsSince(jumped));
    }
    std::printf("peak resident memory: %ld MiB\n", PeakKiB() / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--scroll") {
        return Scroll(argc, argv);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvanta_frame_bench FOLDER [RUNS]\n");
        return 1;
    }
    const std::string folder = fs::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        pictures += entry.is_regular_file() ? 1 : 0;
    }

    // A private account: catalogue from the template, its own cache.
    char pattern[] = "/tmp/orvanta-frame-bench-XXXXXX";
    const std::string home = mkdtemp(pattern);
    UseAccount(home);
    QApplication application(argc, argv);
    platform::MessageLoop::Instance().SetUiThread();
    const std::string data = OpenAccountData();
    const std::string other = home + "/elsewhere";
    fs::create_directories(other);

    platform::SettingsStore settings(home + "/Orvanta.conf");
    settings.WriteInt("", "ShowAquire", 0); // a card mounted meanwhile opens no wizard
    int code = 0;
    {
        ui::CMainFrame frame(settings, platform::ResourceDirectory(), data + "/Thumbs");
        frame.resize(1600, 1000);
        frame.show();
        // The first listing makes and caches every thumbnail.
        frame.BrowseToFolder(folder, true);
        PumpUntil([&] {
            if (frame.IsListingBusy() || frame.FileListModel().rowCount() != pictures) {
                return false;
            }
            const CFileObjectPtr last = frame.FileListModel().EntryAt(pictures - 1);
            std::lock_guard lock(last->Lock());
            return last->IsThumbnailLoaded();
        });
        std::vector<double> wall;
        std::vector<double> cpu;
        for (int run = 0; run < runs; ++run) {
            frame.BrowseToFolder(other, true);
            PumpUntil([&] { return !frame.IsListingBusy(); });
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = bench::CpuSeconds();
            frame.BrowseToFolder(folder, true);
            if (!PumpUntil([&] { return VisibleCellsReady(frame, pictures); })) {
                std::fprintf(stderr, "the cells never filled\n");
                code = 1;
                break;
            }
            wall.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            cpu.push_back((bench::CpuSeconds() - cpuStart) * 1000);
        }
        if (!wall.empty()) {
            std::vector<double> sorted = wall;
            std::sort(sorted.begin(), sorted.end());
            std::printf("navigation to a cached folder of %d pictures, until every visible cell "
                        "shows its thumbnail: median %.1f ms\n",
                        pictures, sorted[sorted.size() / 2]);
            for (std::size_t i = 0; i < wall.size(); ++i) {
                std::printf("  run %zu: %.1f ms wall, %.1f ms CPU\n", i + 1, wall[i], cpu[i]);
            }
        }
    }
    fs::remove_all(home);
    return code;
}
