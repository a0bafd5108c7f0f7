// Printing speed on camera-sized photos:
//   orvanta_print_bench DIR [COUNT]
// takes the first COUNT (50) *.JPG of DIR, starts a private scheduler with a
// Letter PDF queue (scripts/private-cupsd.sh) and measures
//   1. the print dialog opening on them in the 4x6 cutout layout until the
//      first page's preview pictures are rendered, and
//   2. the whole job through the scheduler until the PDF is written.
// Prints wall and CPU time of this process with the load average.

#include "print/PrintFormat.h"
#include "print/PrintJob.h"
#include "print/PrintSettings.h"
#include "print/ui/CupsPrintTarget.h"
#include "print/ui/PrintDlg.h"
#include "print/ui/PrintPreviewWnd.h"
#include "print/ui/PrinterDevice.h"

#include "platform/Settings.h"
#include "widgets/QtPlatform.h"

#include "BenchProcess.h"

#include <QApplication>
#include <QPrinter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Queue name used when creating the queue, setting its page size, opening the printer and naming
// the output PDF.
constexpr char kQueue[] = "Bench_Letter";

// Records the wall and CPU readings when the object is made; both methods return the milliseconds
// elapsed since then.
struct Clock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = bench::CpuSeconds();
    double WallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall)
            .count();
    }
    double CpuMs() const { return (bench::CpuSeconds() - cpu) * 1000; }
};

class Scheduler {
public:
    explicit Scheduler(std::string script) : m_script(std::move(script)) {
        std::string pattern = "/tmp/orvanta-bench-cups-XXXXXX";
        // mkdtemp rewrites the pattern in place. If it fails, m_dir stays empty and m_ok ends up
        // false.
        m_dir = mkdtemp(pattern.data()) ? pattern : "";
        // The && chain stops at the first failing step: start the scheduler, add the PDF queue,
        // then set its page size to Letter.
        m_ok = !m_dir.empty() && Run(m_script + " start " + m_dir) &&
               Run(m_script + " add-pdf " + m_dir + " " + kQueue) &&
               Run("CUPS_SERVER=" + Socket() + " lpadmin -p " + kQueue + " -o PageSize=Letter");
        // CUPS_SERVER points this process and the commands it runs at the private scheduler's
        // socket.
        setenv("CUPS_SERVER", Socket().c_str(), 1);
    }
    ~Scheduler() {
        Run(m_script + " stop " + m_dir);
        std::error_code ignored;
        // The error_code overload keeps remove_all from throwing in the destructor.
        fs::remove_all(m_dir, ignored);
    }
    bool Ok() const { return m_ok; }
    std::string Socket() const { return m_dir + "/cups.sock"; }
    std::string Output() const { return m_dir + "/out/" + kQueue + ".pdf"; }
    void WaitUntilIdle() const {
        // lpstat -o lists the unfinished jobs; test -z succeeds only when that list is empty. The
        // loop polls every 20 ms until it is.
        const std::string idle = "test -z \"$(CUPS_SERVER=" + Socket() + " lpstat -o)\"";
        while (!Run(idle)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

private:
    static bool Run(const std::string& command) {
        // Output is discarded; the command succeeds only when its exit status is 0.
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string m_script;
    std::string m_dir;
    bool m_ok = false;
};

// Sorts its own copy. For five values it returns index 2; for an even count it takes the upper of
// the two middle values.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BenchPreview(const std::vector<std::string>& files) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 0; run < 5; ++run) {
        // Each run times from before the dialog is built, with a fresh dialog each time.
        Clock clock;
        print::CPrintDlg dialog;
        dialog.SetFiles(files);
        if (!dialog.Open()) {
            std::fprintf(stderr, "the dialog did not open\n");
            std::exit(1);
        }
        dialog.resize(1000, 700);
        dialog.show();
        QApplication::processEvents();
        dialog.FlushPreviewTimer();
        // The first grab paints and asks for the pictures. WaitForPreview lets them finish, and
        // the second grab paints with them in place.
        dialog.Preview()->grab(); // the paint asks for the page's pictures
        dialog.WaitForPreview();
        dialog.Preview()->grab();
        wall.push_back(clock.WallMs());
        cpu.push_back(clock.CpuMs());
        // A run that rendered other than the three pictures of page 1 ends the program, so the
        // figure reports only that work.
        if (dialog.PreviewCache().RenderCount() != 3) {
            std::fprintf(stderr, "expected 3 rendered previews, got %d\n",
                         dialog.PreviewCache().RenderCount());
            std::exit(1);
        }
    }
    std::printf("preview of page 1 (4x6 cutout, 3 of %zu photos): %.0f ms wall, %.0f ms CPU "
                "(median of 5)\n",
                files.size(), Median(wall), Median(cpu));
}

void BenchJob(const std::vector<std::string>& files, const Scheduler& scheduler) {
    auto printer = print::OpenPrinter(kQueue);
    if (!printer) {
        std::fprintf(stderr, "no printer %s\n", kQueue);
        std::exit(1);
    }
    print::PrintJobRequest request;
    request.files = files;
    // Format 0 is the same index main saves as the last selected format.
    request.format = print::PrintFormats()[0];
    request.geometry = print::ReadGeometry(*printer);
    print::CupsPrintTarget target(kQueue, std::move(printer), request.geometry);
    std::atomic<bool> cancel{false};
    Clock clock;
    const print::PrintJobResult result = print::RunPrintJob(request, target, cancel, {});
    // The send times are taken when RunPrintJob returns; doneWall also includes waiting for the
    // scheduler to write the PDF.
    const double sentWall = clock.WallMs();
    const double sentCpu = clock.CpuMs();
    scheduler.WaitUntilIdle();
    const double doneWall = clock.WallMs();
    if (result.status != print::PrintJobStatus::Completed) {
        std::fprintf(stderr, "the job failed: %s\n", result.error.c_str());
        std::exit(1);
    }
    std::error_code ec;
    const auto bytes = fs::file_size(scheduler.Output(), ec);
    // The CPU time per photo divides by the file count: 5,000 ms for 50 photos gives 100 ms. A
    // size that cannot be read prints as 0.0 MB.
    std::printf("whole job (%zu photos, %d pages): document sent in %.0f ms wall, %.0f ms CPU "
                "(%.0f ms CPU per photo); PDF written after %.0f ms wall, %.1f MB\n",
                files.size(), result.pages, sentWall, sentCpu, sentCpu / files.size(), doneWall,
                ec ? 0.0 : bytes / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [COUNT]\n", argv[0]);
        return 2;
    }
    // Defaults to 50 photos when no COUNT is given.
    const std::size_t count = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 50;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(argv[1])) {
        // Only the exact, case-sensitive extension .JPG is taken.
        if (entry.path().extension() == ".JPG") {
            files.push_back(entry.path().string());
        }
    }
    // directory_iterator gives no set order, so sorting makes the first COUNT files the same on
    // every run.
    std::sort(files.begin(), files.end());
    if (files.size() < count) {
        std::fprintf(stderr, "%s holds %zu pictures, %zu needed\n", argv[1], files.size(), count);
        return 1;
    }
    files.resize(count);

    const char* source = std::getenv("ORVANTA_SOURCE_DIR");
    const std::string script =
        std::string(source ? source : ORVANTA_SOURCE_DIR) + "/scripts/private-cupsd.sh";
    // Built before QApplication and before any printer call, so CUPS_SERVER is already set when
    // those run.
    Scheduler scheduler(script);
    if (!scheduler.Ok()) {
        std::fprintf(stderr, "the private scheduler did not start\n");
        return 1;
    }
    const std::string config =
        fs::temp_directory_path() / ("orvanta-bench-config-" + std::to_string(getpid()));
    // A per-process config directory keeps the saved printer and format away from the user's own
    // settings.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The last argument 0 keeps a platform the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::InstallQtPlatform();
    // Stored as last used before any dialog opens; they match the queue and format index 0 that
    // BenchJob uses.
    print::SaveLastUsedPrinter(platform::AppSettings(), kQueue);
    print::SaveLastSelectedFormat(platform::AppSettings(), 0);

    std::printf("load average before: %s (%u cores)\n", bench::LoadAverage().c_str(),
                std::thread::hardware_concurrency());
    BenchPreview(files);
    BenchJob(files, scheduler);
    std::printf("load average after: %s\n", bench::LoadAverage().c_str());
    // Uninstalled while the application still exists, then the per-process config is removed.
    ui::UninstallQtPlatform();
    std::error_code ignored;
    fs::remove_all(config, ignored);
    return 0;
}
