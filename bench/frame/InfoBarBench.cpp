// The info bar's own work over large selections: merging the 29 fields of
// N photos (what every new selection and every arriving thumbnail costs),
// and a typed title written to N photos (one catalogue save each, as the
// program runs them, statement by statement on the main connection).
//
// The photos are empty files in a temporary directory, recorded in a
// catalogue copied from the template; both are removed at exit.

#include "catalogue/Catalog.h"
#include "files/objects/FileObjectRegistry.h"
#include "ui/InfoBarModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Photos {
public:
    Photos() : m_dir(MakeDir()) {
        fs::copy_file(ORVANTA_TEMPLATE_CATALOG, m_dir / "db.db3");
        m_registry = std::make_unique<CFileObjectRegistry>((m_dir / "db.db3").string());
    }
    ~Photos() {
        m_photos.clear();
        m_registry.reset();
        fs::remove_all(m_dir);
    }

    // The first `count` photos, made on first use: tagged, with camera texts.
    CFileObjectRefTable Selection(int count) {
        CCatalog& catalog = m_registry->Catalog();
        const std::int32_t folder = m_registry->FolderIdForPath(m_dir.string());
        const std::vector<std::int32_t> tags = {m_registry->KeywordIdForName("beach"),
                                                m_registry->KeywordIdForName("family"),
                                                m_registry->KeywordIdForName("2009")};
        catalog.MainDb().Execute("BEGIN"); // set-up only: the program never does this
        while (static_cast<int>(m_photos.size()) < count) {
            const std::string path =
                (m_dir / ("IMG_" + std::to_string(m_photos.size()) + ".JPG")).string();
            std::ofstream(path).put('x');
            CFileObjectPtr photo = m_registry->GetFileObject(path, folder, true);
            photo->isimage = true;
            photo->equipmake = "Canon";
            photo->equipmodel = "Canon EOS 20D";
            photo->exposuretime = "0.016667 (1/60)";
            photo->datetaken = "2009:08:02 21:53:0" + std::to_string(m_photos.size() % 10);
            photo->keywordIds = tags;
            catalog.InsertAsset(photo.get());
            m_photos.push_back(photo);
        }
        catalog.MainDb().Execute("COMMIT");
        CFileObjectRefTable table;
        CFileObjectTable& rows = table;
        for (int i = 0; i < count; ++i) {
            rows.Add(m_photos[static_cast<std::size_t>(i)]);
        }
        return table;
    }

    CFileObjectRegistry& Registry() { return *m_registry; }

private:
    static fs::path MakeDir() {
        std::string dir = (fs::temp_directory_path() / "orvanta-infobar-XXXXXX").string();
        if (::mkdtemp(dir.data()) == nullptr) {
            std::abort();
        }
        return dir;
    }

    fs::path m_dir;
    std::unique_ptr<CFileObjectRegistry> m_registry;
    std::vector<CFileObjectPtr> m_photos;
};

Photos& Shared() {
    static Photos photos;
    return photos;
}

void BM_InfoBarMergeSelection(benchmark::State& state) {
    const CFileObjectRefTable selection = Shared().Selection(static_cast<int>(state.range(0)));
    ui::CInfoBarModel model(Shared().Registry());
    for (auto _ : state) {
        model.SetSelection(selection);
        benchmark::DoNotOptimize(model.ShownValues());
        benchmark::DoNotOptimize(model.ShownRating());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InfoBarMergeSelection)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InfoBarTitleSave(benchmark::State& state) {
    const CFileObjectRefTable selection = Shared().Selection(static_cast<int>(state.range(0)));
    ui::CInfoBarModel model(Shared().Registry());
    model.SetSelection(selection);
    int n = 0;
    for (auto _ : state) {
        model.CommitText(ui::kFieldTitle, "Title " + std::to_string(n++));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InfoBarTitleSave)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
