// The edit tools on a 4000 × 3000 (12-MP) photo-like JPEG, each as the
// viewer runs it: rotate a copy, crop a copy to its middle, blur radius 5,
// one sharpen pass, brightness and contrast, and Save as JPEG (encode at
// quality 90, the source's metadata with the software tag, a synced write
// through a new file beside the target). ORVANTA_BENCH_JPEG names the photo
// as for the imaging benchmark (edit_compare.sh hands the same file to the
// reference tools). BM_History24MP pushes fifteen edits of a 24-MP picture
// and undoes them, reporting the undo history's memory.

#include "imaging/ImageFormats.h"
#include "viewer/EditHistory.h"
#include "viewer/EditOps.h"
#include "viewer/PictureSaver.h"

#include "PhotoLike.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// The photo file every benchmark starts from.
const std::string& PhotoPath() {
    static const std::string path = [] {
        const char* named = std::getenv("ORVANTA_BENCH_JPEG");
        std::string path = named ? named : "/tmp/orvanta-edit-bench.jpg";
        if (std::ifstream(path).good()) {
            return path;
        }
        CxImage photo = bench::MakePhotoLike(4000, 3000);
        photo.SaveFile(path, imaging::kFormatJpg);
        return path;
    }();
    return path;
}

const CxImage& Photo() {
    static const CxImage photo = [] {
        CxImage image;
        image.LoadFile(PhotoPath());
        return image;
    }();
    return photo;
}

// Every benchmark works on a fresh copy, as the viewer does.
template <typename Edit> void RunOnCopy(benchmark::State& state, Edit edit) {
    const CxImage& photo = Photo();
    for (auto _ : state) {
        CxImage copy(photo);
        benchmark::DoNotOptimize(edit(copy));
    }
}

void BM_Copy(benchmark::State& state) {
    RunOnCopy(state, [](CxImage& p) { return p.IsValid(); });
}

void BM_RotateRight(benchmark::State& state) {
    RunOnCopy(state, [](CxImage& p) { return p.RotateRight90(); });
}

void BM_Crop(benchmark::State& state) {
    RunOnCopy(state, [](CxImage& p) {
        return viewer::CropToPixels(p, ImageRect{500, 400, 3500, 2600});
    });
}

void BM_Blur5(benchmark::State& state) {
    RunOnCopy(state, [](CxImage& p) { return viewer::ApplyAdjust(p, {5, 0, 0, 0}); });
}

void BM_Sharpen(benchmark::State& state) {
    RunOnCopy(state, [](CxImage& p) { return viewer::ApplyAdjust(p, {0, 1, 0, 0}); });
}

void BM_Light(benchmark::State& state) {
    RunOnCopy(state, [](CxImage& p) { return viewer::ApplyAdjust(p, {0, 0, 40, 20}); });
}

void BM_SaveJpeg(benchmark::State& state) {
    const CxImage& photo = Photo();
    const std::string target = PhotoPath() + ".saved.jpg";
    for (auto _ : state) {
        benchmark::DoNotOptimize(viewer::SavePicture(photo, PhotoPath(), target, "Orvanta"));
    }
    std::remove(target.c_str());
}

void BM_History24MP(benchmark::State& state) {
    const CxImage picture = bench::MakePhotoLike(6000, 4000);
    std::size_t memory = 0;
    int spilled = 0;
    for (auto _ : state) {
        viewer::EditHistory history;
        history.Push(picture);
        auto current = history.Current();
        for (int i = 0; i < 15; ++i) {
            auto edited = history.TakeSpare();
            if (edited) {
                *edited = *current;
            } else {
                edited = std::make_shared<CxImage>(*current);
            }
            edited->Invert();
            history.Push(edited);
            current = edited;
            memory = std::max(memory, history.MemoryBytes());
        }
        while (history.CanUndo()) {
            benchmark::DoNotOptimize(history.Undo());
            memory = std::max(memory, history.MemoryBytes());
        }
        spilled = history.SpilledSnapshots();
    }
    state.counters["peak_history_MiB"] = static_cast<double>(memory) / (1 << 20);
    state.counters["spilled_at_end"] = spilled;
}

} // namespace

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateRight)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Light)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History24MP)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
