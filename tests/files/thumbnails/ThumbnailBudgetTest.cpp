#include "files/thumbnails/ThumbnailBudget.h"

#include "files/objects/FileObject.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "files/thumbnails/ThumbnailDib.h"
#include "files/thumbnails/ThumbnailReloader.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"

#include "CatalogFixture.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace {

CxImage Plain(std::uint32_t w, std::uint32_t h, RgbQuad colour) {
    CxImage picture(w, h, 24);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            picture.SetPixelColor(x, y, colour);
        }
    }
    return picture;
}

std::unique_ptr<ThumbnailDib> Thumb() {
    return ThumbnailDib::FromImage(Plain(100, 75, MakeRgb(1, 2, 3)));
}

// The budget is one per process: each test sets its own and leaves the default.
struct BudgetFixture : ::testing::Test {
    std::size_t one = Thumb()->Bytes();
    std::vector<std::unique_ptr<CFileObject>> objects;

    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            objects.push_back(std::make_unique<CFileObject>("/p/" + std::to_string(i), nullptr));
        }
    }
    void TearDown() override {
        objects.clear();
        thumbnails::SetThumbnailBudget(thumbnails::kDefaultThumbnailBudget);
    }
    std::vector<int> Held() const {
        std::vector<int> held;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] && objects[i]->GetThumbnail() != nullptr) {
                held.push_back(static_cast<int>(i));
            }
        }
        return held;
    }
};

TEST_F(BudgetFixture, KeepsTheFirstThatFitAndThenWhatWasDrawnLast) {
    thumbnails::SetThumbnailBudget(3 * one);
    const std::size_t before = thumbnails::ThumbnailBytesHeld();
    for (int i = 0; i < 5; ++i) {
        objects[i]->SetThumbnail(Thumb());
    }
    // A job loading a listing keeps the first that fit; the rest go at once.
    EXPECT_EQ(Held(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(objects[3]->IsThumbnailEvicted());
    EXPECT_FALSE(objects[0]->IsThumbnailEvicted());
    EXPECT_EQ(thumbnails::ThumbnailBytesHeld() - before, 3 * one);

    // 0 and 1 were drawn, 2 never: when 3 comes back on screen, 2 goes.
    thumbnails::NoteThumbnailDrawn(*objects[0]);
    thumbnails::NoteThumbnailDrawn(*objects[1]);
    objects[3]->SetThumbnail(Thumb(), true);
    EXPECT_EQ(Held(), (std::vector<int>{0, 1, 3}));
    EXPECT_FALSE(objects[3]->IsThumbnailEvicted());
    EXPECT_TRUE(objects[2]->IsThumbnailEvicted());
    // 0 was drawn before 1: it is the next to go.
    objects[4]->SetThumbnail(Thumb(), true);
    EXPECT_EQ(Held(), (std::vector<int>{1, 3, 4}));

    // Objects that go away, or let their thumbnail go, stop counting.
    objects[1].reset();
    objects[3]->SetThumbnail(nullptr);
    EXPECT_FALSE(objects[3]->IsThumbnailEvicted());
    EXPECT_EQ(thumbnails::ThumbnailBytesHeld() - before, one);
    // Lowering the budget evicts at once, but one thumbnail always stays.
    objects[5]->SetThumbnail(Thumb(), true);
    thumbnails::SetThumbnailBudget(0);
    EXPECT_EQ(thumbnails::ThumbnailsHeld(), 1u);
    EXPECT_EQ(Held(), (std::vector<int>{5}));
}

TEST_F(BudgetFixture, ObjectLockedElsewhereIsPassedOver) {
    thumbnails::SetThumbnailBudget(2 * one);
    objects[0]->SetThumbnail(Thumb(), true);
    objects[1]->SetThumbnail(Thumb(), true);
    std::mutex m;
    std::condition_variable cv;
    bool locked = false, release = false;
    // Another thread draws object 0 (holding its lock) while 2 arrives.
    std::thread drawer([&] {
        std::lock_guard objectLock(objects[0]->Lock());
        std::unique_lock lock(m);
        locked = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return locked; });
    }
    objects[2]->SetThumbnail(Thumb(), true);
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    drawer.join();
    EXPECT_EQ(Held(), (std::vector<int>{0, 2}));
}

struct ReloadFixture : ::testing::Test {
    testsupport::ScopedTestHome home;
    std::string thumbs = home.Temp() + "/Thumbs";
    CFileObjectRegistry registry{testsupport::CopyTemplateCatalog(home)};

    void SetUp() override { std::filesystem::create_directories(thumbs); }
    void TearDown() override {
        thumbnails::SetThumbnailBudget(thumbnails::kDefaultThumbnailBudget);
    }

    // An image entry with asset id `id` whose cache file is a plain colour.
    CFileObjectPtr Entry(int id, RgbQuad colour) {
        CFileObjectPtr entry =
            registry.GetFileObject(home.Temp() + "/" + std::to_string(id) + ".jpg", -1, true);
        entry->assetId = id;
        entry->isimage = true;
        CxImage cached = Plain(60, 40, colour);
        EXPECT_TRUE(cached.SaveFile(thumbnails::CachePath(thumbs, id), imaging::kFormatPng));
        entry->SetThumbnail(ThumbnailDib::FromImage(cached));
        entry->SetThumbnailLoaded(true);
        return entry;
    }
};

TEST_F(ReloadFixture, EvictedThumbnailComesBackFromItsCacheFile) {
    const RgbQuad red = MakeRgb(200, 10, 10);
    CFileObjectPtr kept = Entry(7, MakeRgb(0, 0, 0));
    CFileObjectPtr evicted = Entry(8, red);
    CFileObjectPtr gone = Entry(9, red);
    thumbnails::NoteThumbnailDrawn(*evicted);
    thumbnails::NoteThumbnailDrawn(*gone);
    thumbnails::NoteThumbnailDrawn(*kept);
    thumbnails::SetThumbnailBudget(kept->GetThumbnail()->Bytes());
    ASSERT_TRUE(evicted->IsThumbnailEvicted());
    ASSERT_TRUE(gone->IsThumbnailEvicted());
    EXPECT_FALSE(ReloadThumbnail(*kept, thumbs)); // not evicted: nothing to do

    // The reloader brings back what is asked for and reports only what it read.
    std::filesystem::remove(thumbnails::CachePath(thumbs, 9));
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> rows;
    {
        CThumbnailReloader reloader(
            thumbs,
            [&](int row, const CFileObjectPtr&) {
                std::lock_guard lock(m);
                rows.push_back(row);
                cv.notify_all();
            },
            1);
        thumbnails::SetThumbnailBudget(thumbnails::kDefaultThumbnailBudget);
        reloader.Want({{4, gone}, {3, evicted}});
        std::unique_lock lock(m);
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return !rows.empty(); });
    }
    EXPECT_EQ(rows, (std::vector<int>{3}));
    std::lock_guard lock(evicted->Lock());
    ASSERT_NE(evicted->GetThumbnail(), nullptr);
    EXPECT_FALSE(evicted->IsThumbnailEvicted());
    EXPECT_EQ(evicted->GetThumbnail()->Width(), 60);
    EXPECT_EQ(evicted->GetThumbnail()->bits[2], red.red);
    // A cache file that is gone: no thumbnail, and the next job makes it again.
    EXPECT_EQ(gone->GetThumbnail(), nullptr);
    EXPECT_FALSE(gone->IsThumbnailEvicted());
    EXPECT_FALSE(gone->IsThumbnailLoaded());
}

} // namespace
