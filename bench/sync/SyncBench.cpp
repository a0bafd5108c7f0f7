// Synchronising camera-sized photos to the reference service on loopback:
//   orvanta_sync_bench PICTURES_DIR [COUNT] [SIZES]
// PICTURES_DIR holds the corpus's JPEGs (orvanta_bench_corpus pictures DIR
// 500 4000 3000 makes 500 of 12 megapixels); COUNT of them (500) go into a
// fresh catalogue in one published album, and one synchronisation sends
// them to a fresh reference service whose account has the photo sizes
// SIZES ("Large:1024,Thumbnail:160"). Prints the run's time, where the
// upload step's time went and how much preparing and sending overlapped,
// with the load average. Never part of the test run.

#include "catalogue/CppSQLite3.h"
#include "online/ServerRequestLogin.h"
#include "online/ServerRequestSyncUp.h"

#include "BenchProcess.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One fixed account: the control request creates it with these credentials and the login uses the
// same ones.
constexpr const char* kEmail = "bench@example.org";
constexpr const char* kPassword = "bench-password";
// The same computer id goes to both the login and the sync request.
constexpr const char* kComputerId = "{B0B0B0B0-0000-4000-8000-000000000BEC}";

// Posts fields as a form body and reports success only for HTTP 200. status stays 0 when the
// transfer itself fails, so that case counts as failure too.
bool PostForm(const std::string& url, const std::string& fields) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, fields.c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) { return size * count; });
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    }
    curl_easy_cleanup(curl);
    return status == 200;
}

// A catalogue with the pictures in one published album.
bool MakeCatalogue(const std::string& path, const std::string& folder,
                   const std::vector<std::string>& names) {
    // Starts from the runtime's template catalogue. copy_file throws if path already exists, which
    // the fresh work directory avoids.
    fs::copy_file(ORVANTA_RUNTIME_DIR "/db.db3", path);
    CppSQLite3DB db;
    db.Open(path);
    // The folder row comes first because each asset below refers to its id through LastRowId.
    db.Execute(FormatSql("INSERT INTO folders (path) VALUES('%s')", EscapeSql(folder).c_str()));
    const long long folderId = db.LastRowId();
    db.Execute("INSERT INTO albums (title, description, displayname, parentalbum, browseable, "
               "auto, system, ispublished, serverprivacy) VALUES('Bench', '', 'Bench', 0, 1, 0, "
               "0, 1, 0)");
    const long long albumId = db.LastRowId();
    // All inserts go into one transaction, so 500 pictures (1500 inserts) are committed once
    // instead of each statement separately.
    db.Execute("BEGIN");
    for (const std::string& name : names) {
        db.Execute(FormatSql("INSERT INTO assets (folderid, filename, isimage) VALUES(%lld, "
                             "'%s', 1)",
                             folderId, EscapeSql(name).c_str()));
        const long long assetId = db.LastRowId();
        // Every image row gives 4000 × 3000, the corpus size the header describes, whatever the
        // file actually holds.
        db.Execute(FormatSql("INSERT INTO image (assetid, width, height, title) VALUES(%lld, "
                             "4000, 3000, 'Bench %lld')",
                             assetId, assetId));
        db.Execute(FormatSql("INSERT INTO assettoalbum (assetid, albumid) VALUES(%lld, %lld)",
                             assetId, albumId));
    }
    db.Execute("COMMIT");
    // Always returns true, and main ignores the result.
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " PICTURES_DIR [COUNT] [SIZES]\n";
        return 2;
    }
    // The trailing slash is needed because picture names are appended directly to this string.
    const std::string pictures = fs::absolute(argv[1]).string() + "/";
    // stoul throws on text that is not a number, so a bad COUNT ends the program instead of giving
    // zero.
    const std::size_t count = argc > 2 ? std::stoul(argv[2]) : 500;
    const std::string sizes = argc > 3 ? argv[3] : "Large:1024,Thumbnail:160";

    std::vector<std::string> names;
    // Only the exact extension ".JPG" matches; ".jpg" files are skipped.
    for (const auto& entry : fs::directory_iterator(pictures)) {
        if (entry.path().extension() == ".JPG") {
            names.push_back(entry.path().filename().string());
        }
    }
    // Sorting makes the chosen COUNT pictures the same on every run whatever the directory order.
    std::sort(names.begin(), names.end());
    if (names.size() < count) {
        std::cerr << "only " << names.size() << " pictures in " << pictures << "\n";
        return 1;
    }
    names.resize(count);
    std::uintmax_t bytes = 0;
    for (const std::string& name : names) {
        bytes += fs::file_size(pictures + name);
    }

    // mkdtemp replaces the six X's in pattern with a unique suffix and creates the directory.
    char pattern[] = "/tmp/orvanta-sync-bench-XXXXXX";
    const std::string work = mkdtemp(pattern);
    fs::create_directories(work + "/service");
    fs::create_directories(work + "/temp");
    const std::string catalog = work + "/db.db3";
    MakeCatalogue(catalog, pictures, names);

    // curl's global setup must come before any handle, including the one PostForm makes.
    curl_global_init(CURL_GLOBAL_ALL);
    int status = 1;
    {
        bench::ReferenceService service;
        // The service starts with --control, and the account is then made through /control/account
        // with quota 100000 and the SIZES list. Failure at either step gives the same message.
        if (!service.Start(ORVANTA_RUNTIME_DIR "/orvanta-community-server", work + "/service",
                           work + "/service.log", {"--control"}) ||
            !PostForm(service.baseUrl + "/control/account", std::string("email=") + kEmail +
                                                                "&password=" + kPassword +
                                                                "&quota=100000&sizes=" + sizes)) {
            std::cerr << "the reference service did not start\n";
            fs::remove_all(work);
            return 1;
        }
        // The same account object is handed to both the login and the sync request.
        auto account = std::make_shared<online::SharedAccount>();
        online::ServiceTransfer transfer({});
        CppSQLite3DB db;
        db.Open(catalog);
        online::CServerRequestLogin login(0, service.baseUrl + "/api/v2/", account, kEmail,
                                          kPassword);
        login.SetComputerId(kComputerId);
        // A failed login stops the program before anything is timed.
        if (!login.Execute(transfer, db, {})) {
            std::cerr << "the login failed: " << login.ResultCode() << "\n";
            fs::remove_all(work);
            return 1;
        }
        online::SyncSettings settings;
        // Uploads go to /upload/v2/, while API requests go to /api/v2/.
        settings.uploadUrl = service.baseUrl + "/upload/v2/";
        settings.catalogPath = catalog;
        settings.temporaryDirectory = work + "/temp/";
        online::CServerRequestSyncUp sync(0, service.baseUrl + "/api/v2/", account, settings);
        sync.SetComputerId(kComputerId);

        // All readings are taken just before Execute, so only the synchronisation is measured.
        const std::string loadBefore = bench::LoadAverage();
        const double cpuBefore = bench::CpuSeconds();
        const double serverBefore = bench::ProcessCpuSeconds(service.pid);
        const auto started = std::chrono::steady_clock::now();
        const bool done = sync.Execute(transfer, db, {});
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double cpu = bench::CpuSeconds() - cpuBefore;
        const double serverCpu = bench::ProcessCpuSeconds(service.pid) - serverBefore;
        const online::SyncTimings& t = sync.Timings();
        // Busy time beyond the step's wall time is time spent preparing and sending at once. For
        // example, preparing 30 s and sending 40 s in a 50 s step overlap by 20 s, which is 67% of
        // the shorter 30 s.
        const double overlap = t.preparingSeconds + t.uploadingSeconds - t.uploadStepSeconds;
        const double shorter = std::min(t.preparingSeconds, t.uploadingSeconds);

        std::printf("sync of %zu photos (%.0f MB of 12-MP JPEGs), sizes %s: %s\n", count,
                    bytes / 1e6, sizes.c_str(), done ? "done" : "FAILED");
        std::printf("  photos accepted        %d\n", t.uploaded);
        std::printf("  whole run              %.2f s wall, %.2f photos/s\n", wall, count / wall);
        // Per-photo figures divide by COUNT, not by the number of photos accepted.
        std::printf("  client CPU             %.2f s (%.1f ms a photo)\n", cpu, cpu * 1000 / count);
        std::printf("  service CPU            %.2f s\n", serverCpu);
        std::printf("  upload step            %.2f s wall\n", t.uploadStepSeconds);
        std::printf("    preparing (thread)   %.2f s busy (%.1f ms a photo)\n", t.preparingSeconds,
                    t.preparingSeconds * 1000 / count);
        std::printf("    sending (POSTs)      %.2f s busy (%.1f ms a photo)\n", t.uploadingSeconds,
                    t.uploadingSeconds * 1000 / count);
        std::printf("    overlap              %.2f s = %.0f%% of the shorter one\n", overlap,
                    shorter > 0 ? 100 * overlap / shorter : 0.0);
        std::printf("  load average           %s before, %s after (%ld cores)\n",
                    loadBefore.c_str(), bench::LoadAverage().c_str(),
                    sysconf(_SC_NPROCESSORS_ONLN));
        // The exit status is 0 only when Execute reported the sync done.
        status = done ? 0 : 1;
    }
    curl_global_cleanup();
    fs::remove_all(work);
    return status;
}
