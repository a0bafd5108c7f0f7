// Batch resize as the dialog runs it, for timing beside other tools:
//   orvanta_resize_bench MAX_SIZE [--threads N] FILE...
// writes FILE's copy "<name>_resized.jpg" beside each file (on every core
// unless --threads says otherwise) and prints how many copies were written.

#include "batch/ResizeRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MAX_SIZE [--threads N] FILE...\n", argv[0]);
        return 1;
    }
    const int maxSize = std::atoi(argv[1]);
    unsigned threads = 0;
    int first = 2;
    if (std::string(argv[2]) == "--threads" && argc > 3) {
        threads = static_cast<unsigned>(std::atoi(argv[3]));
        first = 4;
    }
    std::vector<std::string> files(argv + first, argv + argc);
    batch::ResizeRun run(files, {maxSize, "_resized"}, 0, threads);
    run.RunHere();
    const batch::RunReport& report = run.Report();
    std::printf("%zu copies, %zu already fitting, %zu failed\n", report.done, report.alreadyFitting,
                report.failures.size());
    return report.failures.empty() ? 0 : 2;
}
