// The folder tree opening a folder of N subfolders: the worker's listing
// (read, skip what is no folder, sort in the shell's order), and the part
// the user-interface thread pays when the listing arrives (the tree's model
// takes the N children, and again when the folder is opened a second time
// and most children stay). The folders are made once in a temporary
// directory, removed at exit.

#include "ui/FolderItemModel.h"
#include "ui/FolderListing.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

class Folders {
public:
    Folders() {
        std::string dir = (fs::temp_directory_path() / "orvanta-navpane-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) {
            std::abort();
        }
        m_dir = dir;
    }
    ~Folders() { fs::remove_all(m_dir); }

    // A folder of `count` subfolders ("Roll 1" ... "Roll N") and as many
    // photos beside them, made on first use.
    std::string WithSubfolders(int count) {
        const fs::path folder = m_dir / std::to_string(count);
        if (m_made.emplace(count, true).second) {
            fs::create_directories(folder);
            for (int i = 1; i <= count; ++i) {
                fs::create_directory(folder / ("Roll " + std::to_string(i)));
                std::ofstream(folder / ("IMG_" + std::to_string(i) + ".JPG")).put('x');
            }
        }
        return folder.string();
    }

private:
    fs::path m_dir;
    std::map<int, bool> m_made;
};

Folders& Shared() {
    static Folders folders;
    return folders;
}

void BM_FolderTreeListOnWorker(benchmark::State& state) {
    const std::string folder = Shared().WithSubfolders(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ui::FolderListing listing = ui::ListChildFolders(folder);
        benchmark::DoNotOptimize(listing.children.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FolderTreeListOnWorker)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// What the window's thread does with a finished listing: a first opening
// (every child new), then the same listing again (every child stays).
void BM_FolderTreeTakeListing(benchmark::State& state) {
    const std::string folder = Shared().WithSubfolders(static_cast<int>(state.range(0)));
    const ui::FolderListing listing = ui::ListChildFolders(folder);
    const bool again = state.range(1) != 0;
    ui::FolderItemModel model;
    std::vector<std::shared_ptr<ui::FolderEnumerator::Job>> orphaned;
    for (auto _ : state) {
        state.PauseTiming();
        model.Reset(ui::FolderEntry{"Desktop", folder, ui::FolderKind::Desktop});
        if (again) {
            model.SetChildren(model.Desktop(), listing.children, &orphaned);
        }
        state.ResumeTiming();
        model.SetChildren(model.Desktop(), listing.children, &orphaned);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FolderTreeTakeListing)
    ->Args({500, 0})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The model draws its icons through Qt: a window-less platform will do.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
