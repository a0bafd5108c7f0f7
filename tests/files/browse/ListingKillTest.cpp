// The desktop listing killed at points: the catalogue it leaves passes the
// integrity check and keeps every row from before, and the next listing
// finishes the folder without recording any file twice.

#include "imaging/Image.h"

#include "CatalogFixture.h"
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct KilledListing {
    testsupport::ScopedTestHome home;
    std::string catalog = testsupport::CopyTemplateCatalog(home);
    std::string thumbs = home.Root() + "/Thumbs";

    // Killed once the count of `table` reaches `count` (table empty: never).
    testsupport::ChildRun List(const std::string& folder, const std::string& table = "",
                               int count = 0) {
        return testsupport::RunChild(
            testsupport::BinDir() + "/orvanta_listing_child", {catalog, folder, thumbs},
            {table.empty() ? 0 : SIGKILL, [&] { return Count(table) >= count; }});
    }
    int Count(const std::string& table) const {
        try {
            return std::stoi(testsupport::RawColumn(catalog, "SELECT COUNT(*) FROM " + table)[0]);
        } catch (const std::exception&) {
            return 0; // busy for a moment: asked again
        }
    }
    std::string Rows() const {
        return testsupport::RawColumn(catalog, "SELECT group_concat(id || filename) FROM (SELECT "
                                               "* FROM assets ORDER BY id)")[0];
    }
};

} // namespace

TEST(DesktopListing, KillingItLeavesASoundCatalogueWithEveryEarlierRow) {
    KilledListing k;
    const std::string earlier = k.home.Root() + "/earlier";
    const std::string pics = k.home.Root() + "/pics";
    fs::create_directories(earlier);
    fs::create_directories(pics);
    for (int i = 0; i < 20; ++i) {
        testsupport::WriteFile(earlier + "/e" + std::to_string(i) + ".dat", "x");
    }
    // Files the listing records and pictures whose thumbnails its thumbnail
    // job saves, so that kills land in both.
    constexpr int kFiles = 1500, kPictures = 300;
    for (int i = 0; i < kFiles; ++i) {
        testsupport::WriteFile(pics + "/f" + std::to_string(i) + ".dat", "x");
    }
    CxImage picture(40, 30, 24);
    for (int i = 0; i < kPictures; ++i) {
        ASSERT_TRUE(
            picture.SaveFile(pics + "/p" + std::to_string(i) + ".png", imaging::kFormatPng));
    }
    ASSERT_EQ(k.List(earlier).status, 0);
    const std::string before = k.Rows();

    // Two kills while the listing records files, one while its thumbnail
    // job saves what it read from the pictures.
    const std::pair<const char*, int> kills[] = {
        {"assets", 20 + 100}, {"assets", 20 + 700}, {"image", 50}};
    for (const auto& [table, count] : kills) {
        SCOPED_TRACE(std::string(table) + " " + std::to_string(count));
        const testsupport::ChildRun run = k.List(pics, table, count);
        EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
        EXPECT_EQ(testsupport::RawColumn(k.catalog, "PRAGMA integrity_check")[0], "ok");
        EXPECT_EQ(k.Rows().substr(0, before.size()), before) << "every row from before is there";
    }
    ASSERT_EQ(k.List(pics).status, 0);
    EXPECT_EQ(testsupport::RawColumn(k.catalog, "PRAGMA integrity_check")[0], "ok");
    EXPECT_EQ(k.Rows().substr(0, before.size()), before);
    EXPECT_EQ(k.Count("assets"), 20 + kFiles + kPictures) << "no file is recorded twice";
    EXPECT_EQ(testsupport::RawColumn(k.catalog, "SELECT COUNT(*) FROM image WHERE width = 40 AND "
                                                "height = 30")[0],
              std::to_string(kPictures))
        << "every picture has its thumbnail and size";
}
