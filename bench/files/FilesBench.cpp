// Speed of the file-object registry, the sort of a listing, the quick search
// and the folder listing job at the sizes photographers have.
//
// Work happens under $ORVANTA_BENCH_DIR (default /tmp), on the disk the
// user's photos would be on; each run makes and removes its own folder.

#include "files/browse/BrowseManager.h"
#include "files/browse/JobCatalog.h"
#include "files/objects/CatalogListing.h"
#include "files/objects/FileObjectRegistry.h"
#include "platform/Messages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

constexpr int kAssets = 100000;
constexpr int kFolders = 1000;

struct BenchDir {
    std::string root;
    BenchDir() {
        const char* base = std::getenv("ORVANTA_BENCH_DIR");
        static int made = 0;
        root = std::string(base != nullptr ? base : "/tmp") + "/orvanta-files-bench-" +
               std::to_string(::getpid()) + "-" + std::to_string(++made);
        fs::create_directories(root);
    }
    ~BenchDir() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

// 100,000 image assets in 1,000 folders, every file present on disk; half of
// them carry the title word "harbour".
struct LargeCatalogue {
    BenchDir dir;
    std::string catalog = dir.root + "/db.db3";
    std::vector<std::string> paths;

    LargeCatalogue() {
        fs::copy_file(ORVANTA_TEMPLATE_CATALOG, catalog);
        CppSQLite3DB db;
        db.Open(catalog);
        db.Execute("BEGIN");
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = dir.root + "/photos/" + std::to_string(f) + "/";
            fs::create_directories(folder);
            db.Execute(FormatSql("INSERT INTO folders (id, path) VALUES (%d, '%s')", f + 1,
                                 folder.c_str()));
            for (int i = 0; i < kAssets / kFolders; ++i) {
                const int id = f * (kAssets / kFolders) + i + 1;
                const std::string name = "IMG_" + std::to_string(id) + ".JPG";
                std::ofstream(folder + name).put('x');
                paths.push_back(folder + name);
                db.Execute(FormatSql("INSERT INTO assets (id, folderid, filename, isimage) VALUES "
                                     "(%d, %d, '%s', 1)",
                                     id, f + 1, name.c_str()));
                db.Execute(FormatSql("INSERT INTO image (assetid, title, rating) VALUES (%d, '%s', "
                                     "%d)",
                                     id, id % 2 == 0 ? "harbour at dusk" : "field", id % 6 - 1));
            }
        }
        db.Execute("COMMIT");
    }
};

LargeCatalogue& Catalogue() {
    static LargeCatalogue catalogue;
    return catalogue;
}

void BM_GetFileObjectFromTheCatalogue(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    for (auto _ : state) {
        CFileObjectRegistry registry(c.catalog);
        for (int f = 0; f < kFolders; ++f) {
            registry.FolderIdForPath(c.dir.root + "/photos/" + std::to_string(f) + "/");
        }
        std::vector<CFileObjectPtr> held;
        held.reserve(c.paths.size());
        for (size_t i = 0; i < c.paths.size(); ++i) {
            held.push_back(registry.GetFileObject(c.paths[i], static_cast<int>(i / 100) + 1));
        }
        benchmark::DoNotOptimize(held.data());
        state.PauseTiming();
        held.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_GetFileObjectFromTheCatalogue)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GetFileObjectAlreadyLive(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    CFileObjectRegistry registry(c.catalog);
    std::vector<CFileObjectPtr> held;
    for (const std::string& path : c.paths) {
        held.push_back(registry.GetFileObject(path, -1, true));
    }
    for (auto _ : state) {
        for (const std::string& path : c.paths) {
            benchmark::DoNotOptimize(registry.GetFileObject(path, -1, true).get());
        }
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_GetFileObjectAlreadyLive)->Unit(benchmark::kMillisecond);

void BM_SortHundredThousandHandles(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    CFileObjectRegistry registry(c.catalog);
    CFileObjectTable table;
    for (const std::string& path : c.paths) {
        table.Add(registry.GetFileObject(path, -1, true));
    }
    std::mt19937 random(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(table.begin(), table.end(), random);
        state.ResumeTiming();
        SortFileObjects(table.begin(), table.end()); // as the job ends
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_SortHundredThousandHandles)->Unit(benchmark::kMillisecond);

void BM_QuickSearchHittingHalf(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    CFileObjectRegistry registry(c.catalog);
    size_t found = 0;
    for (auto _ : state) {
        JobCatalog job(registry);
        CFileObjectRefTable table;
        job.listing.QuickSearch("harbour", table);
        SortFileObjects(table.begin(), table.end()); // as the job ends
        found = static_cast<size_t>(table.GetCount());
    }
    state.counters["hits"] = static_cast<double>(found);
}
BENCHMARK(BM_QuickSearchHittingHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The search listing as the search job makes it (term statements, the hits'
// rows, their file objects with their metadata, the existence check, the
// sort), side by side in every round with sqlite3 running the same term
// statements and the listing statement, and with building the 50,000 handles
// alone (registry objects for the hits' paths, no catalogue). Counters: CPU
// milliseconds per round (ours, sqlite3's process, the handles) and ours /
// sqlite3, ours / (sqlite3 + handles); the time shown is our CPU time.
// CPU seconds of the work: this process's, and its children's (a command).
// On a machine shared with other work they vary much less than the wall
// clock does.
double CpuSecondsOf(const std::function<void()>& work) {
    auto now = [] {
        rusage self{}, children{};
        ::getrusage(RUSAGE_SELF, &self);
        ::getrusage(RUSAGE_CHILDREN, &children);
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
               seconds(children.ru_stime);
    };
    const double start = now();
    work();
    return now() - start;
}

void BM_SearchListingBesideSqlite3(benchmark::State& state) {
    LargeCatalogue& c = Catalogue();
    std::string terms;
    for (const char* statement :
         {"SELECT DISTINCT assettokeyword.assetid FROM assettokeyword, keywords WHERE "
          "(keywords.keyword LIKE '%harbour%') AND keywords.id=assettokeyword.keywordid;",
          "SELECT DISTINCT id FROM assets WHERE filename LIKE '%harbour%';",
          "SELECT DISTINCT assetid FROM image WHERE description LIKE '%harbour%' OR title LIKE "
          "'%harbour%' OR artist LIKE '%harbour%' OR copyright LIKE '%harbour%' OR usercomment "
          "LIKE '%harbour%' OR equipmake LIKE '%harbour%' OR  equipmodel LIKE '%harbour%' OR "
          "makernote LIKE '%harbour%' OR datetaken LIKE '%harbour%';",
          "SELECT folderid, filename,id,timesynced,timescanned,isimage,isfolder FROM assets WHERE "
          "id IN (SELECT assetid FROM image WHERE title LIKE '%harbour%');"}) {
        terms += statement;
    }
    const std::string sqlite3 = "sqlite3 '" + c.catalog + "' \"" + terms + "\" >/dev/null";
    std::vector<std::pair<std::string, int>> hitPaths;
    for (size_t i = 1; i < c.paths.size(); i += 2) { // ids 2, 4, ... carry the title
        hitPaths.emplace_back(c.paths[i], static_cast<int>(i / 100) + 1);
    }
    double ours = 0, reference = 0, handles = 0;
    size_t found = 0;
    for (auto _ : state) {
        const double referenceNow = CpuSecondsOf([&] {
            if (std::system(sqlite3.c_str()) != 0) {
                state.SkipWithError("sqlite3 failed");
            }
        });
        double handlesNow;
        {
            CFileObjectRegistry registry(c.catalog);
            std::vector<CFileObjectPtr> held;
            held.reserve(hitPaths.size());
            handlesNow = CpuSecondsOf([&] {
                for (const auto& [path, folderId] : hitPaths) {
                    held.push_back(registry.GetFileObject(path, folderId, true));
                }
            });
        }
        CFileObjectRegistry registry(c.catalog);
        CFileObjectRefTable table;
        const double oursNow = CpuSecondsOf([&] {
            JobCatalog job(registry); // as the search job makes it
            job.listing.QuickSearch("harbour", table);
            SortFileObjects(table.begin(), table.end()); // as the job ends
        });
        found = static_cast<size_t>(table.GetCount());
        state.SetIterationTime(oursNow);
        ours += oursNow;
        reference += referenceNow;
        handles += handlesNow;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["hits"] = static_cast<double>(found);
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["sqlite3_ms"] = 1000 * reference / n;
    state.counters["handles_ms"] = 1000 * handles / n;
    state.counters["ours/sqlite3"] = ours / reference;
    state.counters["ours/(sqlite3+handles)"] = ours / (reference + handles);
}
BENCHMARK(BM_SearchListingBesideSqlite3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

// A folder "big" in `root` with 10,000 one-byte files named like photos.
std::string MakeTenThousandFiles(const std::string& root) {
    const std::string folder = root + "/big";
    fs::create_directories(folder);
    for (int i = 0; i < 10000; ++i) {
        std::ofstream(folder + "/DSC_" + std::to_string(i) + ".JPG").put('x');
    }
    return folder;
}

// This thread as the user-interface thread, and a window that sets `ready`
// when a listing is ready.
platform::WindowHandle ListingReadyWindow(bool& ready) {
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    loop.SetUiThread();
    return loop.Register([&ready](const platform::Message& m) {
        ready = ready || m.id == platform::kMsgListingReady;
        return 0;
    });
}

// Time from the browse call to listing-ready for a folder of 10,000 files.
void ListFolderOnce(benchmark::State& state, bool rowsKnown) {
    BenchDir dir;
    const std::string catalog = dir.root + "/db.db3";
    fs::copy_file(ORVANTA_TEMPLATE_CATALOG, catalog);
    const std::string folder = MakeTenThousandFiles(dir.root);
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    bool ready = false;
    auto window = ListingReadyWindow(ready);
    CFileObjectRegistry registry(catalog);
    for (auto _ : state) {
        state.PauseTiming();
        {
            CBrowseManager warmUp(registry, window, "");
            if (rowsKnown) {
                warmUp.BrowseFolder(folder);
                warmUp.RunningCounter().IsZeroEvent().Wait();
                std::lock_guard lock(warmUp.ListingLock());
                warmUp.ListingTable().Clear();
            }
        }
        loop.DrainPending();
        ready = false;
        state.ResumeTiming();
        CBrowseManager manager(registry, window, "");
        manager.BrowseFolder(folder);
        while (!ready) {
            manager.RunningCounter().IsZeroEvent().Wait(std::chrono::milliseconds(1));
            loop.DrainPending();
        }
        state.PauseTiming();
        {
            std::lock_guard lock(manager.ListingLock());
            manager.ListingTable().Clear();
        }
        state.ResumeTiming();
    }
    loop.Unregister(window);
}

void BM_ListFolderOfTenThousandNewFiles(benchmark::State& state) {
    ListFolderOnce(state, false);
}
BENCHMARK(BM_ListFolderOfTenThousandNewFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_ListFolderOfTenThousandKnownFiles(benchmark::State& state) {
    ListFolderOnce(state, true);
}
BENCHMARK(BM_ListFolderOfTenThousandKnownFiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// The three side by side, alternating in every round: the first listing of
// a folder of 10,000 new files (each recorded in the catalogue), the listing
// of the same folder once known (a fresh registry, as when the folder is
// visited again later), and the reference `ls -l` of the folder plus one
// sqlite3 query of its rows. Counters: milliseconds per round and the ratios
// first/known and known/reference.
double ListFolderSeconds(CFileObjectRegistry& registry, platform::WindowHandle window,
                         const bool& ready, const std::string& folder) {
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    const auto start = std::chrono::steady_clock::now();
    {
        CBrowseManager manager(registry, window, "");
        manager.BrowseFolder(folder);
        while (!ready) {
            manager.RunningCounter().IsZeroEvent().Wait(std::chrono::milliseconds(1));
            loop.DrainPending();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard lock(manager.ListingLock());
        manager.ListingTable().Clear();
        return seconds;
    }
}

double CommandSeconds(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ListFolderFirstVisitKnownAndReference(benchmark::State& state) {
    BenchDir dir;
    const std::string folder = MakeTenThousandFiles(dir.root);
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    bool ready = false;
    auto window = ListingReadyWindow(ready);
    double first = 0, known = 0, reference = 0;
    int round = 0;
    for (auto _ : state) {
        const std::string catalog = dir.root + "/db" + std::to_string(round++) + ".db3";
        fs::copy_file(ORVANTA_TEMPLATE_CATALOG, catalog);
        double firstNow, knownNow;
        {
            CFileObjectRegistry registry(catalog);
            ready = false;
            firstNow = ListFolderSeconds(registry, window, ready, folder);
        }
        loop.DrainPending();
        std::int32_t folderId;
        {
            CFileObjectRegistry registry(catalog);
            folderId = registry.FolderIdForPath(folder);
            ready = false;
            knownNow = ListFolderSeconds(registry, window, ready, folder);
        }
        loop.DrainPending();
        const double referenceNow = CommandSeconds(
            "ls -l '" + folder + "' >/dev/null && sqlite3 '" + catalog +
            "' \"SELECT assets.id,assets.filename,assets.timesynced,assets.timescanned,"
            "assets.isimage,assets.isfolder,image.* FROM assets LEFT JOIN image ON "
            "image.assetid = assets.id WHERE assets.folderid = " +
            std::to_string(folderId) + "\" >/dev/null");
        state.SetIterationTime(firstNow + knownNow + referenceNow);
        first += firstNow;
        known += knownNow;
        reference += referenceNow;
    }
    loop.Unregister(window);
    const double n = static_cast<double>(state.iterations());
    state.counters["first_ms"] = 1000 * first / n;
    state.counters["known_ms"] = 1000 * known / n;
    state.counters["ls+sqlite3_ms"] = 1000 * reference / n;
    state.counters["first/known"] = first / known;
    state.counters["known/reference"] = known / reference;
}
BENCHMARK(BM_ListFolderFirstVisitKnownAndReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

} // namespace
