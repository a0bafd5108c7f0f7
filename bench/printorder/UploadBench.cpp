// Sending an order's photos to the sample print company of the reference
// service on loopback, as the print ordering wizard's upload thread does:
//   orvanta_printupload_bench [COUNT] [MEGABYTES]
// COUNT files (20) of MEGABYTES each (6) of random bytes go out, one
// multipart POST each. Prints the time, the throughput, the CPU time of
// this process (the upload thread and the loop that takes its progress
// messages) and of the service, the number of progress messages, and the
// load average. Never part of the test run.

#include "online/PrintUpload.h"
#include "platform/MessageLoop.h"

#include "BenchProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fills an 8192-word (64 KiB) block from a 64-bit Mersenne Twister seeded with seed and writes it
// until bytes are out, so a given seed and size always give the same file contents.
void WriteRandomFile(const std::string& path, std::size_t bytes, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> block(8192);
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes;) {
        for (std::uint64_t& word : block) {
            word = random();
        }
        // The last pass writes only what is left. For example, 6 MB is 6291456 bytes, which is
        // exactly 96 full blocks, so nothing is trimmed; a size that is not a multiple of 65536
        // gets a shorter final write.
        const std::size_t n = std::min(bytes - written, block.size() * sizeof(std::uint64_t));
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        written += n;
    }
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, and the check below turns that into the usage
    // message.
    const int count = argc > 1 ? std::atoi(argv[1]) : 20;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 6;
    if (count <= 0 || megabytes <= 0) {
        std::fprintf(stderr, "usage: orvanta_printupload_bench [COUNT] [MEGABYTES]\n");
        return 2;
    }
    // The process id in the directory name keeps runs that happen at the same time apart.
    const fs::path root =
        fs::temp_directory_path() / ("orvanta-printupload-" + std::to_string(getpid()));
    fs::create_directories(root / "photos");
    fs::create_directories(root / "data");
    online::PrintUploadJob job;
    bench::ReferenceService service;
    if (!service.Start(ORVANTA_RUNTIME_DIR "/orvanta-community-server", (root / "data").string(),
                       (root / "service.log").string())) {
        std::fprintf(stderr, "the reference service did not start\n");
        return 1;
    }
    // Shifting by 20 turns megabytes into bytes, for example 6 << 20 = 6291456. The cast comes
    // first, so the shift is done in size_t.
    const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;
    for (int i = 0; i < count; ++i) {
        online::ManifestFile file;
        file.id = i;
        file.source = (root / "photos" / ("IMG_" + std::to_string(1000 + i) + ".JPG")).string();
        // Using the file index as the seed gives each photo different bytes.
        WriteRandomFile(file.source, bytes, static_cast<unsigned>(i));
        file.hasPost = true;
        file.href = service.baseUrl + "/prints/upload";
        file.name = "photo";
        file.filename = fs::path(file.source).filename().string();
        // These form fields go into every multipart POST beside the file part named "photo".
        file.fields = {{"order", "7"}, {"size", "4x6"}, {"copies", "1"}};
        job.files.push_back(file);
    }

    // -1 means the done message has not arrived yet. The wait loop below runs until the handler
    // stores the done message's wParam here.
    int result = -1;
    int progressMessages = 0;
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    const platform::WindowHandle window = loop.Register([&](const platform::Message& message) {
        if (message.id == online::kMsgPrintUploadProgress) {
            ++progressMessages;
        } else if (message.id == online::kMsgPrintUploadDone) {
            result = static_cast<int>(message.wParam);
        }
        return std::intptr_t{0};
    });
    // Both CPU readings are taken before Start, so they take in the upload thread's work and the
    // service's handling of it.
    const double cpuBefore = bench::CpuSeconds();
    const double serviceBefore = bench::ProcessCpuSeconds(service.pid);
    const auto start = std::chrono::steady_clock::now();
    {
        online::CPrintUpload upload(window);
        upload.Start(job);
        // The loop drains pending messages every 5 ms. The done message is therefore noticed a few
        // milliseconds late at most, and progress messages are counted as they are drained.
        while (result < 0) {
            loop.DrainPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Wait runs only after the done message has been handled, once result has been set.
        upload.Wait();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = bench::CpuSeconds() - cpuBefore;
    const double serviceCpu = bench::ProcessCpuSeconds(service.pid) - serviceBefore;
    loop.Unregister(window);

    // Total megabytes, for example 20 × 6 = 120. The throughput is 120 / seconds, and the CPU per
    // 100 MB is cpu × 100 / 120.
    const double total = static_cast<double>(count) * megabytes;
    std::printf("print upload: %d files of %d MB, result %s\n", count, megabytes,
                result == online::kPrintSent ? "sent" : "FAILED");
    std::printf("  wall %.2f s, %.1f MB/s\n", seconds, total / seconds);
    std::printf("  CPU of the program %.2f s (%.3f s per 100 MB), of the service %.2f s\n", cpu,
                cpu * 100 / total, serviceCpu);
    std::printf("  progress messages %d (%.1f per file)\n", progressMessages,
                static_cast<double>(progressMessages) / count);
    std::printf("  load average %s\n", bench::LoadAverage().c_str());
    // The error_code overload reports a failed cleanup there instead of throwing, so the exit
    // status still reflects the upload.
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result == online::kPrintSent ? 0 : 1;
}
