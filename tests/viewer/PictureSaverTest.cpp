/*
 * Tests that saving an edited picture picks the encoder from the destination's extension, carries
 * the source photo's EXIF items into formats that can hold them and sets the Software tag. It also
 * checks that failures report a reason and never damage the photo or leave stray files. Each save
 * test builds a SaveFixture, which copies the shared EXIF photo into a scoped test home, makes it
 * writable, keeps its bytes and loads it, so OriginalUntouched can later compare the file byte for
 * byte. The failure tests change permissions, lower the process file-size limit, or kill a forked
 * child part-way through a save, then inspect the file and the folder.
 */
#include "viewer/PictureSaver.h"

#include "files/properties/ImageProperties.h"
#include "imaging/ImageFormats.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace viewer {
namespace {

namespace fs = std::filesystem;

// A missing tag gives an empty string, so a tag absent both before and after compares equal.
std::string ItemText(const ImageMetadata& metadata, std::uint32_t tag) {
    const PropertyItem* item = metadata.GetItem(tag);
    return item ? CImageProperties::ItemText(*item) : std::string();
}

// A camera's photo with its EXIF, copied where the test may change it.
struct SaveFixture {
    // Declared first on purpose: members are initialised in declaration order, and folder and
    // photo read home.Root().
    testsupport::ScopedTestHome home;
    std::string folder = home.Root() + "/photos";
    std::string photo = folder + "/Reagan.jpg";
    std::string original;
    CxImage picture;

    SaveFixture() {
        fs::create_directories(folder);
        fs::copy_file(testsupport::SharedTestData("exif/Reagan.jpg"), photo);
        ::chmod(photo.c_str(), 0644); // the shared copy is read-only
        // Taken after the copy and before any save, so it is the reference for every later
        // OriginalUntouched check.
        original = testsupport::ReadFile(photo);
        EXPECT_TRUE(picture.LoadFile(photo));
    }
    // Compares raw bytes, not pixels, so any rewrite of the file counts as a change, even one with
    // the same picture.
    bool OriginalUntouched() const { return testsupport::ReadFile(photo) == original; }
};

TEST(PictureSaver, EncoderFollowsTheExtension) {
    // Matching ignores case and looks only at the last extension of the file name: "a.jpg.txt" and
    // a dot in a folder name ("/p.d/name") both give 0, which means no encoder.
    const std::pair<const char*, int> cases[] = {
        {"/p/a.jpg", imaging::kFormatJpg},
        {"/p/A.JPEG", imaging::kFormatJpg},
        {"/p/a.jfif", imaging::kFormatJpg},
        {"/p/a.png", imaging::kFormatPng},
        {"/p/a.Tif", imaging::kFormatTif},
        {"/p/a.tiff", imaging::kFormatTif},
        {"/p/a.bmp", imaging::kFormatBmp},
        {"/p/a.gif", imaging::kFormatGif},
        {"/p/a.webp", 0},
        {"/p/a.jpg.txt", 0},
        {"/p/noextension", 0},
        {"/p.d/name", 0},
    };
    for (const auto& [path, format] : cases) {
        EXPECT_EQ(SaveFormatFor(path), format) << path;
    }
}

TEST(PictureSaver, SaveOverThePhotoKeepsItsExifAndSetsTheSoftware) {
    SaveFixture f;
    ImageMetadata before;
    ASSERT_TRUE(before.ReadFile(f.photo));
    ASSERT_TRUE(f.picture.Invert());
    // The second path is the file the metadata is read from and the third is the destination; here
    // both are the photo itself.
    const SaveResult saved = SavePicture(f.picture, f.photo, f.photo, "Orvanta");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved.metadataKept);

    ImageMetadata after;
    ASSERT_TRUE(after.ReadFile(f.photo));
    for (std::uint32_t tag :
         {propertytag::kEquipMake, propertytag::kEquipModel, propertytag::kDateTime,
          propertytag::kOrientation, propertytag::kExposureTime, propertytag::kFNumber}) {
        EXPECT_EQ(ItemText(after, tag), ItemText(before, tag)) << tag;
    }
    // Checked against a literal as well, so the test fails if the make could not be read and both
    // sides came back as empty strings.
    EXPECT_EQ(ItemText(after, propertytag::kEquipMake), "NIKON CORPORATION");
    EXPECT_EQ(ItemText(after, propertytag::kSoftware), "Orvanta");
    // The pixels are the edited ones.
    CxImage back;
    ASSERT_TRUE(back.LoadFile(f.photo));
    EXPECT_EQ(back.Width(), f.picture.Width());
    // A tolerance of 12 because the JPEG encoding is lossy.
    EXPECT_NEAR(back.GetPixelColor(10, 10).green, f.picture.GetPixelColor(10, 10).green, 12);
}

TEST(PictureSaver, OtherFormatsCarryTheMetadataWhereTheyCan) {
    SaveFixture f;
    const std::string png = f.folder + "/copy.png";
    ASSERT_TRUE(SavePicture(f.picture, f.photo, png, "Orvanta"));
    ImageMetadata metadata;
    ASSERT_TRUE(metadata.ReadFile(png));
    EXPECT_EQ(ItemText(metadata, propertytag::kEquipMake), "NIKON CORPORATION");
    EXPECT_EQ(ItemText(metadata, propertytag::kSoftware), "Orvanta");

    const std::string bmp = f.folder + "/copy.bmp"; // no room for EXIF: saved without it
    const SaveResult saved = SavePicture(f.picture, f.photo, bmp, "Orvanta");
    ASSERT_TRUE(saved);
    // The BMP save still succeeds; only metadataKept reports the loss.
    EXPECT_FALSE(saved.metadataKept);
    CxImage back;
    ASSERT_TRUE(back.LoadFile(bmp, imaging::kFormatBmp));
    EXPECT_EQ(back.Height(), f.picture.Height());
    EXPECT_TRUE(f.OriginalUntouched());
}

TEST(PictureSaver, FailuresSayWhyAndLeaveThePhotoAlone) {
    SaveFixture f;
    ASSERT_TRUE(f.picture.Invert());

    // No encoder for the name.
    EXPECT_EQ(SavePicture(f.picture, f.photo, f.folder + "/photo.xyz", "Orvanta").error,
              SaveError::NoEncoder);
    EXPECT_FALSE(fs::exists(f.folder + "/photo.xyz"));

    // A read-only photo, though its folder would let a new file in.
    ::chmod(f.photo.c_str(), 0444);
    // ReadOnly comes from the file's own mode, since the folder would have allowed a new file.
    EXPECT_EQ(SavePicture(f.picture, f.photo, f.photo, "Orvanta").error, SaveError::ReadOnly);
    EXPECT_TRUE(f.OriginalUntouched());
    ::chmod(f.photo.c_str(), 0640);

    // A folder no one may write to (for the superuser, one of the system's).
    const std::string shut = ::geteuid() == 0 ? std::string("/proc") : f.folder + "/shut";
    if (::geteuid() != 0) {
        fs::create_directory(shut);
        ::chmod(shut.c_str(), 0555);
    }
    EXPECT_FALSE(SavePicture(f.picture, f.photo, shut + "/photo.jpg", "Orvanta"));
    EXPECT_FALSE(fs::exists(shut + "/photo.jpg"));

    // A full disk: the file may not grow past a few kilobytes.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails instead, and SavePicture must report that failure.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The encoded photo runs past 4096 bytes, so the write fails part-way.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveResult full = SavePicture(f.picture, f.photo, f.photo, "Orvanta");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(full.error, SaveError::WriteFailed);
    EXPECT_TRUE(f.OriginalUntouched());
    // Nothing left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f.folder)) {
        ++entries;
    }
    // Without superuser rights the folder holds the photo and the "shut" folder, which gives 2. As
    // the superuser "shut" is "/proc", which is outside the folder, so the count is 1.
    EXPECT_EQ(entries, ::geteuid() == 0 ? 1 : 2);
}

TEST(PictureSaver, APhotoDeletedWhileEditedIsSavedWithoutItsMetadata) {
    SaveFixture f;
    // The picture was loaded before the removal, so the save still has pixels but has no source to
    // read metadata from.
    fs::remove(f.photo);
    const SaveResult saved = SavePicture(f.picture, f.photo, f.photo, "Orvanta");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved.metadataKept);
    CxImage back;
    EXPECT_TRUE(back.LoadFile(f.photo));
}

TEST(PictureSaver, ASaveKilledMidwayLeavesTheOriginalOrTheWholeNewPhoto) {
    SaveFixture f;
    // A large picture, so that the kill lands while one save runs.
    CxImage large;
    // Enlarged so that each save takes long enough for the kill to land while one is running.
    ASSERT_TRUE(f.picture.FitOnCanvas(2400, 1800, RgbQuad{0, 0, 0, 0}, large));
    int replaced = 0;
    for (int round = 0; round < 3; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child saves in an endless loop and never returns; only the SIGKILL ends it.
        if (child == 0) {
            for (;;) {
                SavePicture(large, f.photo, f.photo, "Orvanta");
            }
        }
        // Waits of 150, 220 and 290 ms, so the kill lands at a different point of a save in each
        // round.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 70 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Either what was there or a complete new photo, never a torn one.
        CxImage back;
        ASSERT_TRUE(back.LoadFile(f.photo)) << back.GetLastError();
        // The width tells the two outcomes apart: the original photo's width, or 2400 for the
        // enlarged picture.
        const bool old = back.Width() == f.picture.Width();
        EXPECT_TRUE(old ? f.OriginalUntouched() : back.Width() == large.Width());
        replaced += old ? 0 : 1;
        int entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f.folder)) {
            ++entries;
        }
        // Exactly one entry: a killed save must leave no partial or extra file beside the photo.
        EXPECT_EQ(entries, 1);
    }
    EXPECT_GT(replaced, 0); // the saves did run
}

} // namespace
} // namespace viewer
