// The thumbnail grid's figures, offscreen at 1600 x 1000:
//   orvanta_grid_bench
// 1. "listing ready" to the grid shown with every visible cell's frame, for
//    10,000 and 100,000 entries (the table copied as the frame copies it,
//    the rows reset, the first screen painted);
// 2. a scroll repaint of a screen of thumbnails, 95th percentile;
// 3. the view's own memory per entry (the heap it holds for a listing of
//    100,000, file objects not counted: the listing holds them anyway);
// 4. floods of wheel notches and key repeats, 1 ms apart: repaints against
//    display frames.
// Each figure with wall and CPU time; the load average is printed.

#include "files/draw/ThumbnailManager.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "imaging/Image.h"
#include "platform/MessageLoop.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include "BenchProcess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Process CPU time of every thread in milliseconds, from the POSIX clock. ShowFigure uses it
// because the timed show may hand work to other threads, and their time counts too.
double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// CPU time of the calling thread only. ScrollFigure uses it so work on other threads during a
// repaint is left out.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Steady-clock milliseconds since an unspecified epoch, so only differences between two readings
// mean anything.
double WallMs() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// glibc's count of bytes in allocated heap chunks; MemoryFigure reads it twice and takes the
// difference.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// Event filter for the viewport that counts paint events; the bool adds 1 or 0 to the count.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        // Returning false lets every event, paints included, still reach the viewport, so counting
        // does not change what is drawn.
        return false;
    }
};

// A listing of `count` pictures with one shared-looking 200 x 133 thumbnail each.
CFileObjectRefTable MakeListing(CFileObjectRegistry& registry, int count, bool thumbnails) {
    CFileObjectRefTable table;
    CFileObjectTable& plain = table; // appended as a listing job appends
    // A 24-bit image with a fixed gradient, 3 bytes per pixel: the first byte follows x, the
    // second 2*y wrapping at 256 (y = 130 gives 260, stored as 4), the third is constant.
    CxImage pixels(200, 133, 24);
    for (std::uint32_t y = 0; y < 133; ++y) {
        std::uint8_t* row = pixels.GetBits(y);
        for (std::uint32_t x = 0; x < 200; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 2);
            row[3 * x + 2] = 0x80;
        }
    }
    for (int i = 0; i < count; ++i) {
        char name[32];
        // Six zero-padded digits keep the names in index order: i = 42 gives IMG_000042.JPG.
        std::snprintf(name, sizeof name, "IMG_%06d.JPG", i);
        CFileObjectPtr object =
            registry.GetFileObject(std::string("/bench/pictures/") + name, 1, true);
        object->isimage = true;
        object->SetThumbnailLoaded(thumbnails);
        if (thumbnails) {
            // The thumbnail is set under the object's own lock; each object gets its own
            // ThumbnailDib made from the same pixels.
            std::lock_guard lock(object->Lock());
            object->SetThumbnail(ThumbnailDib::FromImage(pixels));
        }
        plain.Add(object);
    }
    return table;
}

// Members are built in declaration order, so the registry exists before the model that takes its
// address. They are destroyed in reverse, so the list, declared last, goes before the model, the
// thumbnails and the registry it uses.
struct Bench {
    platform::SettingsStore settings;
    CFileObjectRegistry registry;
    CThumbnailManager thumbnails{platform::ResourceDirectory()};
    CFileListModel model{&registry};
    std::unique_ptr<CFileListCtrl> list;

    Bench(const std::string& home, const std::string& catalog)
        : settings(home + "/Orvanta.conf"), registry(catalog) {
        list = std::make_unique<CFileListCtrl>(model, &thumbnails, settings);
        list->resize(1400, 800);
        list->show();
        // Handles the show and layout events now, so none of them fall inside a later measurement.
        QCoreApplication::processEvents();
    }
};

// Five timed runs, each starting from an empty table so every run shows the full listing anew.
// After sorting, index 2 of the five values is the median.
void ShowFigure(Bench& bench, int count) {
    CFileObjectRefTable listing = MakeListing(bench.registry, count, false);
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < 5; ++run) {
        bench.model.ShowTable(CFileObjectRefTable());
        bench.list->OnTableShown();
        // Drains the work queued by the empty reset before the clocks start.
        QCoreApplication::processEvents();
        const double w0 = WallMs();
        const double c0 = CpuMs();
        CFileObjectRefTable copy = listing; // the frame's copy under the listing lock
        bench.model.ShowTable(copy);
        bench.list->OnTableShown();
        // repaint() paints at once, unlike update(), so the paint lies inside the timed span.
        bench.list->viewport()->repaint(); // every visible cell with its frame
        wall.push_back(WallMs() - w0);
        cpu.push_back(CpuMs() - c0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("grid shown after 1124, %d entries: median %.1f ms wall, %.1f ms CPU "
                "(best %.1f, worst %.1f ms wall)\n",
                count, wall[2], cpu[2], wall.front(), wall.back());
}

// Scrolls 300 times by 60 and 61 pixels in turn (60.5 on average, 18,150 pixels in all) and times
// only the repaint, not setValue.
void ScrollFigure(Bench& bench) {
    bench.model.ShowTable(MakeListing(bench.registry, 5000, true));
    bench.list->OnTableShown();
    QCoreApplication::processEvents();
    QScrollBar* bar = bench.list->verticalScrollBar();
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < 300; ++i) {
        bar->setValue(bar->value() + (i % 2 == 0 ? 60 : 61));
        const double w0 = WallMs();
        const double c0 = ThreadCpuMs();
        bench.list->viewport()->repaint();
        wall.push_back(WallMs() - w0);
        cpu.push_back(ThreadCpuMs() - c0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    // On a loaded machine the wall time waits for a core; the CPU time is the repaint's own.
    std::printf("scroll repaint of a screen of thumbnails (%d x %d cells): 95th percentile "
                "%.2f ms CPU (median %.2f), %.2f ms wall (median %.2f)\n",
                bench.list->Columns(), bench.list->RowsInView() + 1, cpu[cpu.size() * 95 / 100],
                cpu[cpu.size() / 2], wall[wall.size() * 95 / 100], wall[wall.size() / 2]);
}

// The listing is built before the baseline is read, so its file objects are not counted. Showing
// an empty table first leaves nothing from earlier figures in the view.
void MemoryFigure(Bench& bench) {
    constexpr int kCount = 100000;
    bench.model.ShowTable(CFileObjectRefTable());
    bench.list->OnTableShown();
    QCoreApplication::processEvents();
    CFileObjectRefTable listing = MakeListing(bench.registry, kCount, false);
    malloc_trim(0);
    const std::size_t before = HeapInUse();
    bench.model.ShowTable(listing);
    bench.list->OnTableShown();
    bench.list->viewport()->repaint();
    QCoreApplication::processEvents();
    const std::size_t after = HeapInUse();
    // The growth is divided by the entry count: a growth of 4,000,000 bytes prints 40.0 bytes per
    // entry.
    std::printf("the view's own memory for %d entries: %.1f bytes per entry (heap in use "
                "%zu -> %zu)\n",
                kCount, static_cast<double>(after - before) / kCount, before, after);
}

void FloodFigure(Bench& bench, bool keys) {
    bench.model.ShowTable(MakeListing(bench.registry, 5000, true));
    bench.list->OnTableShown();
    bench.list->setFocus();
    // Selecting the first cell gives each Down key a cursor to move from.
    bench.list->Cursor().SelectOnly(0);
    QCoreApplication::processEvents();
    PaintCounter counter;
    bench.list->viewport()->installEventFilter(&counter);
    constexpr int kEvents = 600;
    const double start = WallMs();
    for (int i = 0; i < kEvents; ++i) {
        if (keys) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
            // sendEvent delivers the event at once; the repaints it asks for are handled by the
            // processEvents calls that follow.
            QCoreApplication::sendEvent(bench.list.get(), &key);
        } else {
            // A delta of -120 is one wheel notch downward.
            QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(bench.list->viewport(), &wheel);
        }
        QCoreApplication::processEvents();
        // One event per millisecond, as a spun wheel or a fast key repeat.
        while (WallMs() - start < i + 1) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    // The last frame.
    const double end = WallMs();
    // A further 50 ms of event handling lets the last queued paint be counted. end was read before
    // this, so the frame count covers only the flood.
    while (WallMs() - end < 50) {
        QCoreApplication::processEvents();
    }
    const double frameMs = 1000.0 / 60.0;
    // For example, 600 events over 600 ms make 36 frames at 60 Hz, and 36 repaints give 1.00 per
    // frame.
    const double frames = (end - start) / frameMs;
    std::printf("%s flood, %d events in %.0f ms (%.0f display frames): %d repaints, "
                "%.2f per frame\n",
                keys ? "key-repeat (Down)" : "wheel", kEvents, end - start, frames, counter.paints,
                counter.paints / frames);
    // The filter is removed because the counter is a local that is destroyed when the function
    // returns.
    bench.list->viewport()->removeEventFilter(&counter);
}

} // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/orvanta-grid-bench-XXXXXX";
    // mkdtemp fills the XXXXXX in place. Setting HOME to the new directory makes anything resolved
    // from HOME land there.
    const std::string home = mkdtemp(pattern);
    setenv("HOME", home.c_str(), 1);
    // The platform plugin is chosen when QApplication is constructed, so the variable must be set
    // before it.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::MessageLoop::Instance().SetUiThread();
    const std::string catalog = home + "/db.db3";
    fs::copy_file(ORVANTA_TEMPLATE_CATALOG, catalog);
    std::printf("load average: %s\n", bench::LoadAverage().c_str());
    {
        Bench bench(home, catalog);
        MemoryFigure(bench);
        ShowFigure(bench, 10000);
        ShowFigure(bench, 100000);
        ScrollFigure(bench);
        FloodFigure(bench, false);
        FloodFigure(bench, true);
    }
    std::printf("load average: %s\n", bench::LoadAverage().c_str());
    fs::remove_all(home);
    return 0;
}
