// A save over a listed photo: its catalogue row and its cached thumbnail
// follow the new file. Read back on a connection of the test's own.

#include "viewer/SavedFile.h"

#include "catalogue/Catalog.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "viewer/EditOps.h"
#include "viewer/PictureSaver.h"

#include "CatalogFixture.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace viewer {
namespace {

namespace fs = std::filesystem;

TEST(SavedFile, CatalogueRowAndThumbnailFollowTheSavedPhoto) {
    testsupport::ScopedTestHome home;
    const std::string catalog = home.Root() + "/db.db3";
    // Copied from the template, so the test writes only to its own catalogue.
    fs::copy_file(testsupport::TemplateCatalogPath(), catalog);
    const std::string pics = home.Root() + "/pics";
    const std::string thumbs = home.Root() + "/Thumbs";
    fs::create_directories(pics);
    fs::create_directories(thumbs);
    const std::string path = pics + "/Reagan.jpg";
    fs::copy_file(testsupport::SharedTestData("exif/Reagan.jpg"), path);
    ::chmod(path.c_str(), 0644);

    CFileObjectRegistry registry(catalog);
    CFileObjectPtr photo = registry.GetFileObject(path, registry.FolderIdForPath(pics), true);
    photo->isimage = true;
    ASSERT_TRUE(registry.Catalog().InsertAsset(photo.get()));
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Recorded 60 seconds before the file's real mtime, so the catalogued time differs from the
    // file's after the save.
    photo->SetModified(DateTime::FromTimeT(st.st_mtime - 60)); // scanned a while ago
    ASSERT_EQ(LoadThumbnail(*photo, thumbs), ThumbnailLoad::Ready);
    ASSERT_TRUE(registry.Catalog().SaveAsset(photo.get()));
    // Both flags are cleared, so the later check for isfilemodified=1 passes only if
    // FollowSavedFile sets it.
    registry.Catalog().MainDb().Execute("UPDATE assets SET isfilemodified=0, ismetamodified=0");
    const std::string cache = thumbnails::CachePath(thumbs, photo->assetId);
    ASSERT_TRUE(fs::exists(cache));
    const int width = photo->width;

    // Cropped to its left half and saved over itself.
    CxImage picture;
    ASSERT_TRUE(picture.LoadFile(path));
    // For an odd width the half is truncated; for example, 641 becomes 320, and every expected
    // value below uses the same width / 2.
    ASSERT_TRUE(CropToPixels(picture, ImageRect{0, 0, width / 2, photo->height}));
    ASSERT_TRUE(SavePicture(picture, path, path, "Orvanta"));
    // Called after the save, so that it reads the new file's size, dimensions and time.
    ASSERT_TRUE(FollowSavedFile(*photo, registry.Catalog(), thumbs));

    EXPECT_EQ(photo->width, width / 2);
    EXPECT_EQ(photo->GetSize(), fs::file_size(path));
    // Gives an empty string when the query returns no row, so a missing row fails the comparison
    // instead of indexing an empty vector.
    const auto column = [&](const std::string& sql) {
        const std::vector<std::string> rows = testsupport::RawColumn(catalog, sql);
        return rows.empty() ? std::string() : rows[0];
    };
    const std::string id = std::to_string(photo->assetId);
    EXPECT_EQ(column("SELECT width FROM image WHERE assetid=" + id), std::to_string(width / 2));
    EXPECT_EQ(column("SELECT isfilemodified FROM assets WHERE id=" + id), "1");
    // The cached thumbnail is the new picture's.
    CxImage cached;
    ASSERT_TRUE(cached.LoadFile(cache));
    // The thumbnail should have the extent computed from the cropped dimensions, not from the old
    // ones.
    const thumbnails::ThumbnailExtent expected =
        thumbnails::ThumbnailSize(width / 2, photo->height);
    EXPECT_EQ(cached.Width(), expected.width);
    EXPECT_EQ(cached.Height(), expected.height);
}

} // namespace
} // namespace viewer
