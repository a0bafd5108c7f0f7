// The viewer's speed and memory:
//   orvanta_viewer_bench LARGE_FOLDER STEP_FOLDER [RUNS]
// 1. The floor: reading the first JPEG of LARGE_FOLDER and decoding it at
//    full size with libjpeg-turbo alone, into a fresh buffer.
// 2. Open to first frame: the viewer (hidden, as the main frame hands it
//    the file) opens that JPEG and shows; the time until the fitted
//    picture has been painted.
// 3. Stepping: through LARGE_FOLDER and the first photos of STEP_FOLDER,
//    each step (the right arrow to the next picture painted) taken once
//    the next picture was prefetched, as a person looking at each photo;
//    wall time and the user-interface thread's own CPU time, with the
//    steps that took that thread more than a frame listed.
// 4. Memory: stepping through every photo of STEP_FOLDER, the resident
//    size after each step and the peak.
// Wall and CPU time (all threads); offscreen, a 1600 x 1000 window.

#include "files/objects/FileObjectRegistry.h"
#include "platform/MessageLoop.h"
#include "platform/WholeFile.h"
#include "viewer/PictureDisplay.h"
#include "viewer/ViewerNav.h"
#include "viewer/ViewerWnd.h"

#include "BenchProcess.h"

#include <QApplication>
#include <QTest>

#include <cstdio> // jpeglib.h needs FILE first
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
        }
    }
    return -1;
}

// The calling thread's own CPU time: a step's work on the user-interface
// thread, apart from the time other programs held the cores.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + std::chrono::minutes(5);
    while (Clock::now() < deadline) {
        platform::MessageLoop::Instance().DrainPending();
        QCoreApplication::processEvents();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

std::vector<std::string> Jpegs(const std::string& folder) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".JPG" || ext == ".jpg") {
            paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The floor: the file read and decoded by libjpeg-turbo into a fresh buffer.
std::size_t DecodeWithLibjpeg(const std::string& path) {
    std::vector<std::uint8_t> data;
    platform::ReadWholeFile(path, std::uint64_t{1} << 30, data);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    const std::size_t stride = std::size_t{cinfo.output_width} * 3;
    std::vector<std::uint8_t> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels.size();
}

// A stand-in main window: the viewer and its strip over a listing.
struct Window {
    CFileObjectRegistry& registry;
    std::vector<CFileObjectPtr> listing;
    QWidget frame;
    viewer::CViewerWnd* viewer;
    viewer::CViewerNav* strip;

    Window(CFileObjectRegistry& r, const std::vector<std::string>& paths) : registry(r) {
        for (const std::string& path : paths) {
            CFileObjectPtr file = registry.GetFileObject(path, -1, true);
            file->isimage = true;
            listing.push_back(file);
        }
        frame.resize(1600, 1000);
        viewer = new viewer::CViewerWnd(&frame);
        viewer->setGeometry(0, 57, 1600, 883);
        strip = new viewer::CViewerNav(&frame);
        strip->SetRestGeometry(QRect(0, 940, 1600, 60));
        viewer->SetStrip(strip);
        strip->SetViewer(viewer);
        viewer->SetHost(viewer::ViewerHost{[this] { return listing; }, [](const std::string&) {},
                                           [](const CFileObjectPtr&) {}, [] {},
                                           [] { return false; }});
        viewer->hide();
        frame.show();
    }

    bool Settled() const {
        const viewer::PictureSlots& held = viewer->Slots();
        for (auto slot : {viewer::PictureSlots::kCurrent, viewer::PictureSlots::kNext,
                          viewer::PictureSlots::kPrevious}) {
            if (held.File(slot) && !held.IsSettled(slot)) {
                return false;
            }
        }
        return true;
    }
};

// Where the time of an open goes: the image object's load, then the
// fitted display the loader prepares beside it.
void BenchParts(const std::string& path, int runs) {
    std::vector<double> load, prepare;
    for (int run = 0; run < runs; ++run) {
        const double cpu0 = CpuMs();
        viewer::LoadFailure failure;
        std::string error;
        std::unique_ptr<CxImage> image = viewer::LoadPicture(path, failure, error);
        const double cpu1 = CpuMs();
        viewer::PictureDisplay display(*image);
        const QSize scaled(1324, 883); // fitted into 1600 x 876
        display.Prepare(scaled, QRect(QPoint(0, 0), scaled));
        load.push_back(cpu1 - cpu0);
        prepare.push_back(CpuMs() - cpu1);
    }
    std::printf("  of which (cpu, median): the image object's load %.0f ms, the fitted display "
                "%.0f ms\n",
                Median(load), Median(prepare));
}

void BenchOpen(CFileObjectRegistry& registry, const std::string& path, int runs) {
    std::vector<double> floorWall, floorCpu, openWall, openCpu;
    for (int run = 0; run < runs; ++run) {
        const double cpu0 = CpuMs();
        const auto t0 = Clock::now();
        DecodeWithLibjpeg(path);
        floorWall.push_back(Ms(Clock::now() - t0));
        floorCpu.push_back(CpuMs() - cpu0);

        Window window(registry, {path});
        QCoreApplication::processEvents(); // the window shows before the clock starts
        const double cpu1 = CpuMs();
        const auto t1 = Clock::now();
        window.viewer->Open(window.listing[0], true);
        window.viewer->show();
        PumpUntil([&] { return window.viewer->IsImageReady(); });
        window.viewer->repaint();
        openWall.push_back(Ms(Clock::now() - t1));
        openCpu.push_back(CpuMs() - cpu1);
        std::printf("  run %d: libjpeg-turbo alone %.0f ms (cpu %.0f), open to first fitted "
                    "frame %.0f ms (cpu %.0f)\n",
                    run + 1, floorWall.back(), floorCpu.back(), openWall.back(), openCpu.back());
    }
    std::printf("open %s: median %.0f ms to the first fitted frame, libjpeg-turbo alone %.0f ms "
                "(ratio %.2f); cpu %.0f against %.0f ms\n",
                fs::path(path).filename().c_str(), Median(openWall), Median(floorWall),
                Median(openWall) / Median(floorWall), Median(openCpu), Median(floorCpu));
}

void BenchSteps(CFileObjectRegistry& registry, const std::vector<std::string>& paths,
                const char* what, bool memory) {
    Window window(registry, paths);
    window.viewer->Open(window.listing[0], true);
    window.viewer->show();
    PumpUntil([&] { return window.viewer->IsImageReady() && window.Settled(); });
    window.viewer->repaint();
    std::vector<double> steps;
    std::vector<double> stepsCpu;
    long firstRss = 0;
    for (std::size_t i = 1; i < paths.size(); ++i) {
        const auto t0 = Clock::now();
        const double cpu0 = ThreadCpuMs();
        QTest::keyClick(window.viewer, Qt::Key_Right);
        window.viewer->repaint();
        steps.push_back(Ms(Clock::now() - t0));
        stepsCpu.push_back(ThreadCpuMs() - cpu0);
        if (stepsCpu.back() > 16.0) {
            std::printf("  step %zu: %.1f ms of the user-interface thread's cpu, %d render(s)\n", i,
                        stepsCpu.back(), window.viewer->RenderCount());
        }
        if (!window.viewer->IsImageReady()) {
            std::printf("  step %zu: the picture was not prefetched\n", i);
        }
        PumpUntil([&] { return window.Settled(); });
        if (!memory) {
            continue;
        }
        const long rss = StatusKb("VmRSS");
        if (i == 1) {
            firstRss = rss;
        }
        if (i == 1 || i % 50 == 0 || i + 1 == paths.size()) {
            std::printf("  after step %3zu: resident %ld MB\n", i, rss / 1024);
        }
    }
    std::printf("%s: %zu steps, median %.1f ms, slowest %.1f ms (key to next picture painted)\n",
                what, steps.size(), Median(steps), *std::max_element(steps.begin(), steps.end()));
    std::printf("  the user-interface thread's cpu per step: median %.1f ms, most %.1f ms\n",
                Median(stepsCpu), *std::max_element(stepsCpu.begin(), stepsCpu.end()));
    if (memory) {
        std::printf("  resident after the first step %ld MB, after the last %ld MB, peak %ld MB\n",
                    firstRss / 1024, StatusKb("VmRSS") / 1024, StatusKb("VmHWM") / 1024);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LARGE_FOLDER STEP_FOLDER [RUNS]\n", argv[0]);
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    platform::MessageLoop::Instance().SetUiThread();
    const std::vector<std::string> large = Jpegs(argv[1]);
    const std::vector<std::string> step = Jpegs(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    if (large.size() < 2 || step.size() < 2) {
        std::fprintf(stderr, "each folder needs two JPEGs or more\n");
        return 1;
    }
    std::printf("load average: %s\n", bench::LoadAverage().c_str());
    CFileObjectRegistry registry;
    BenchOpen(registry, large[0], runs);
    BenchParts(large[0], runs);
    BenchSteps(registry, large, "stepping through the large photos", false);
    BenchSteps(registry,
               std::vector<std::string>(step.begin(),
                                        step.begin() + std::min<std::size_t>(30, step.size())),
               "stepping through 12-MP photos", false);
    std::printf("memory, stepping through all %zu photos of %s:\n", step.size(), argv[2]);
    BenchSteps(registry, step, "stepping through every photo", true);
    std::printf("load average: %s\n", bench::LoadAverage().c_str());
    return 0;
}
