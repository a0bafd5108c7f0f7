/*
 * Runs ResizeRun on pictures it paints with CxImage inside a temporary home, then checks the JPEG
 * copies written beside them, the report, the messages and the summaries. Each copy is named after
 * its source plus "_resized" with a .jpg extension. Its size comes from fitting the longer side
 * within the maximum. The tests cover format conversion, transparency, Exif carried into the copy,
 * clashing copy names planned by PlanCopies, a file-size limit that makes writes fail, and a
 * locked folder. After a cancel or a kill, they also check that each copy is whole or absent.
 */
#include "batch/ResizeRun.h"

#include "batch/Strings.h"
#include "files/properties/ImageProperties.h"
#include "imaging/Image.h"
#include "imaging/ImageFormats.h"

#include "BatchFixture.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace batch;

namespace {

// Chooses how WritePicture fills the pixels, which controls how large the saved JPEG becomes.
enum class Paint { Gradient, Flat, Noise };

// A picture of the size given; noise compresses badly, flat colour very well.
void WritePicture(const std::string& path, std::uint32_t w, std::uint32_t h, Paint paint,
                  int type = imaging::kFormatJpg) {
    CxImage image(w, h, 24);
    // The fixed seed makes every call paint the same pixels, so file sizes are repeatable. Each
    // pixel advances the seed by a multiply-and-add step and takes its top byte as the shade.
    std::uint32_t seed = 12345;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const auto n = static_cast<std::uint8_t>(seed >> 24);
            const RgbQuad c = paint == Paint::Noise  ? MakeRgb(n, n ^ 0x5A, 255 - n)
                              : paint == Paint::Flat ? MakeRgb(40, 90, 160)
                                                     : MakeRgb(x * 255 / w, y * 255 / h, 128);
            image.SetPixelColor(x, y, c);
        }
    }
    // An ASSERT in a void helper only returns from the helper; the calling test carries on.
    ASSERT_TRUE(image.SaveFile(path, type)) << path;
}

// Returns the width and height only when the file loads and is a JPEG; otherwise it returns a
// default PixelSize, so a PNG or unreadable copy never matches an expected size.
PixelSize SizeOf(const std::string& path) {
    CxImage image;
    if (!image.LoadFile(path) || image.GetType() != imaging::kFormatJpg) {
        return {};
    }
    return {image.Width(), image.Height()};
}

// Runs the batch synchronously with "_resized" as the append text. threads is passed through and
// is 0 unless the test sets it.
RunReport Resize(const std::vector<std::string>& sources, int maxSize, unsigned threads = 0) {
    ResizeRun run(sources, {maxSize, "_resized"}, 0, threads);
    run.RunHere();
    return run.Report();
}

// Sorts the names so comparisons do not depend on directory order.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ResizeRun, CopiesBesideTheOriginalsFitTheSizeAsJpeg) {
    testsupport::ScopedTestHome home;
    const std::string d = home.Root() + "/pictures/";
    fs::create_directories(d);
    WritePicture(d + "name.jpg", 4000, 3000, Paint::Gradient);
    WritePicture(d + "small.jpg", 640, 480, Paint::Gradient);
    WritePicture(d + "tall.jpg", 300, 400, Paint::Gradient);
    WritePicture(d + "x.png", 900, 600, Paint::Gradient, imaging::kFormatPng);
    // Its header promises a picture too big to fit; the data ends early.
    testsupport::WriteFile(d + "broken.jpg", testsupport::ReadFile(d + "name.jpg").substr(0, 9000));
    const std::string original = testsupport::ReadFile(d + "name.jpg");
    batchtest::MessageLog log;

    // The order of sources fixes the order of the messages, so item 5 is x.png.
    ResizeRun run({d + "name.jpg", d + "small.jpg", d + "broken.jpg", d + "tall.jpg", d + "x.png"},
                  {800, "_resized"}, log.Window());
    run.Start();
    run.Wait();

    EXPECT_EQ(SizeOf(d + "name_resized.jpg"), (PixelSize{800, 600}));
    EXPECT_FALSE(fs::exists(d + "small_resized.jpg")) << "it already fits";
    EXPECT_FALSE(fs::exists(d + "broken_resized.jpg"));
    EXPECT_FALSE(fs::exists(d + "tall_resized.jpg"));
    // 900x600 into 800 gives 600*800/900 = 533.3, which rounds to 533. The copy of the PNG is
    // still a JPEG.
    EXPECT_EQ(SizeOf(d + "x_resized.jpg"), (PixelSize{800, 533}));
    EXPECT_EQ(testsupport::ReadFile(d + "name.jpg"), original) << "the original is only read";
    // The folder holds the five sources plus the two copies written.
    EXPECT_EQ(FilesIn(d).size(), 5u + 2u) << "nothing else is left in the folder";

    const RunReport& report = run.Report();
    EXPECT_EQ(report.done, 2u);
    // small.jpg and tall.jpg both fit within 800, so they count as already fitting rather than as
    // failures.
    EXPECT_EQ(report.alreadyFitting, 2u);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_EQ(FailureLine(report.failures[0]), "broken.jpg: it could not be read as a picture");
    std::vector<std::pair<unsigned, std::uintptr_t>> messages = log.Drain();
    // There are five kMsgItemDone messages, one per source, then kMsgRunDone.
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_EQ(messages[4], (std::pair<unsigned, std::uintptr_t>{kMsgItemDone, 5}));
    EXPECT_EQ(messages[5].first, kMsgRunDone);

    // Sizes that round: a portrait source and a maximum that does not divide evenly.
    EXPECT_EQ(Resize({d + "tall.jpg"}, 100).done, 1u);
    // 300x400 into 100: the long side 400 becomes 100, and the short side becomes 300*100/400 =
    // 75.
    EXPECT_EQ(SizeOf(d + "tall_resized.jpg"), (PixelSize{75, 100}));
    EXPECT_EQ(Resize({d + "tall.jpg"}, 99).done, 1u) << "an existing copy is replaced";
    // Into 99, 300*99/400 = 74.25 rounds to 74, and this copy overwrites the 75x100 one.
    EXPECT_EQ(SizeOf(d + "tall_resized.jpg"), (PixelSize{74, 99}));
}

TEST(ResizeRun, TransparentPartsOfACopyAreWhite) {
    testsupport::ScopedTestHome home;
    const std::string d = home.Root() + "/pictures/";
    fs::create_directories(d);
    CxImage logo(200, 100, 24);
    logo.AlphaCreate();
    for (std::uint32_t y = 0; y < 100; ++y) {
        for (std::uint32_t x = 0; x < 200; ++x) {
            logo.SetPixelColor(x, y, MakeRgb(0, 0, 0));
            logo.AlphaSet(x, y, x < 100 ? 0 : 255); // left half transparent black
        }
    }
    ASSERT_TRUE(logo.SaveFile(d + "logo.png", imaging::kFormatPng));
    // 200x100 into 50 gives 50x25, so on the middle row 12, x 5 lies in the transparent left half
    // and x 45 in the opaque black right half.
    ASSERT_EQ(Resize({d + "logo.png"}, 50).done, 1u);
    CxImage copy;
    ASSERT_TRUE(copy.LoadFile(d + "logo_resized.jpg"));
    EXPECT_GT(copy.GetPixelColor(5, 12).red, 240);
    EXPECT_LT(copy.GetPixelColor(45, 12).red, 15);
}

TEST(ResizeRun, TheCopyKeepsTheExifWithItsOwnSize) {
    testsupport::ScopedTestHome home;
    const std::string d = home.Root() + "/pictures/";
    fs::create_directories(d);
    WritePicture(d + "cam.jpg", 1200, 900, Paint::Gradient);
    ImageMetadata exif;
    exif.SetItem(AsciiItem(propertytag::kEquipMake, "Fjord Optics"));
    exif.SetItem(AsciiItem(propertytag::kDateTime, "2024:06:01 10:20:30"));
    exif.SetItem(PropertyItem{propertytag::kOrientation, kPropertyShort, {6, 0}});
    exif.SetItem(PropertyItem{0xA002, kPropertyLong, {0xB0, 0x04, 0, 0}}); // 1200
    exif.SetItem(PropertyItem{0xA003, kPropertyLong, {0x84, 0x03, 0, 0}}); // 900
    ASSERT_TRUE(exif.WriteFile(d + "cam.jpg"));

    // 1200x900 into 400 gives 400x300, since 900*400/1200 = 300.
    ASSERT_EQ(Resize({d + "cam.jpg"}, 400).done, 1u);
    EXPECT_EQ(SizeOf(d + "cam_resized.jpg"), (PixelSize{400, 300}));
    ImageMetadata copy;
    ASSERT_TRUE(copy.ReadFile(d + "cam_resized.jpg"));
    const CImageProperties text(copy);
    EXPECT_EQ(text.PropertyText(propertytag::kEquipMake), "Fjord Optics");
    EXPECT_EQ(text.PropertyText(propertytag::kDateTime), "2024:06:01 10:20:30");
    EXPECT_EQ(text.PropertyText(propertytag::kOrientation), "Ccw 90°")
        << "the pixels are not turned, so the orientation still applies";
    // The copy carries a software tag that the source metadata written above did not set.
    EXPECT_EQ(text.PropertyText(propertytag::kSoftware), "Orvanta");
    // The two tags that held 1200 and 900 are rewritten to the copy's own 400 and 300.
    EXPECT_EQ(text.PropertyText(0xA002), "400 (= 0x000190)");
    EXPECT_EQ(text.PropertyText(0xA003), "300 (= 0x00012c)");
}

TEST(ResizeRun, CopyNamesThatWouldClash) {
    // Gives one plan per source, in order, working on paths that need not exist.
    const std::vector<CopyPlan> plans = PlanCopies(
        {"/p/a.jpg", "/p/a_resized.jpg", "/p/x.png", "/p/x.jpg", "/p/a.jpg"}, "_resized");
    ASSERT_EQ(plans.size(), 5u);
    EXPECT_EQ(plans[0].target, "/p/a_resized.jpg");
    EXPECT_FALSE(plans[0].skip);
    EXPECT_TRUE(plans[1].skip) << "a copy from an earlier run is replaced, not copied again";
    EXPECT_FALSE(plans[1].refusal);
    EXPECT_FALSE(plans[2].refusal);
    // x.png comes first, so it keeps x_resized.jpg and the later x.jpg is refused.
    ASSERT_TRUE(plans[3].refusal) << "x.jpg's copy would overwrite the copy of x.png";
    EXPECT_EQ(FailureLine(*plans[3].refusal),
              "x.jpg: its copy would have the same name as the copy of \"x.png\"");
    EXPECT_TRUE(plans[4].skip) << "a repeat of a source";
    EXPECT_FALSE(plans[4].refusal);
}

TEST(ResizeRun, AFullDiskStopsTheRunAndLeavesNoPartialCopy) {
    testsupport::ScopedTestHome home;
    const std::string d = home.Root() + "/pictures/";
    fs::create_directories(d);
    WritePicture(d + "1.jpg", 800, 600, Paint::Flat);
    WritePicture(d + "2.jpg", 800, 600, Paint::Flat);
    WritePicture(d + "3-noise.jpg", 800, 600, Paint::Noise);
    WritePicture(d + "4.jpg", 800, 600, Paint::Flat);
    const std::string summary = home.Root() + "/summary.txt";
    const std::vector<std::string> sources = {d + "1.jpg", d + "2.jpg", d + "3-noise.jpg",
                                              d + "4.jpg"};

    // Runs in a child because the file-size limit and the signal setting apply to the whole
    // process.
    const int status = batchtest::RunInChild([&] {
        // The flat copies take a few kilobytes, the noisy one far more.
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        // Limits each file written to 48 KiB, keeping the previous value so it can be restored
        // below.
        limit.rlim_cur = 48 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // One thread keeps the order fixed: 1 and 2 finish before 3 fails, and 4 is never started.
        ResizeRun run(sources, {400, "_resized"}, 0, 1);
        run.RunHere();
        // The limit is restored before the summary is written, so that write is not cut short.
        limit.rlim_cur = unlimited;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        testsupport::WriteFile(summary, ResizeSummary(run.Report(), 400));
        // The exit status is 0 only when the report says the disk filled.
        return run.Report().diskFull ? 0 : 1;
    });

    EXPECT_EQ(status, 0);
    // 3-noise has no copy at all, not even part of one, and 4.jpg has none because the run
    // stopped.
    EXPECT_EQ(FilesIn(d), (std::vector<std::string>{"1.jpg", "1_resized.jpg", "2.jpg",
                                                    "2_resized.jpg", "3-noise.jpg", "4.jpg"}))
        << "no partial copy, nothing after the full disk";
    EXPECT_EQ(SizeOf(d + "2_resized.jpg"), (PixelSize{400, 300}));
    EXPECT_EQ(testsupport::ReadFile(summary),
              "The disk is full, so the resize stopped. 2 copies were written completely; no "
              "partial copy was left.\n");
}

TEST(ResizeRun, AFolderThatCannotBeWrittenCostsOnlyItsPicturesTheirCopies) {
    testsupport::ScopedTestHome home;
    const std::string locked = home.Root() + "/locked", open = home.Root() + "/open";
    fs::create_directories(locked);
    fs::create_directories(open);
    WritePicture(locked + "/a.jpg", 300, 200, Paint::Gradient);
    WritePicture(open + "/b.jpg", 300, 200, Paint::Gradient);
    ::chmod(locked.c_str(), 0555);
    const std::string summary = home.Root() + "/summary.txt";

    const int status = batchtest::RunInChild([&] {
        batchtest::ObeyFilePermissions();
        ResizeRun run({locked + "/a.jpg", open + "/b.jpg"}, {100, "_resized"}, 0);
        run.RunHere();
        testsupport::WriteFile(summary, ResizeSummary(run.Report(), 100));
        // The exit status carries done, which should be 1, for b.jpg alone.
        return static_cast<int>(run.Report().done);
    });
    ::chmod(locked.c_str(), 0755);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(FilesIn(locked), std::vector<std::string>{"a.jpg"});
    // 300x200 into 100 gives 200*100/300 = 66.7, which rounds to 67.
    EXPECT_EQ(SizeOf(open + "/b_resized.jpg"), (PixelSize{100, 67}));
    EXPECT_EQ(testsupport::ReadFile(summary),
              "1 picture got no copy:\n\na.jpg: its folder cannot be written to");
}

TEST(ResizeRun, StoppedMidwayEveryCopyIsWholeOrAbsent) {
    testsupport::ScopedTestHome home;
    const std::string d = home.Root() + "/pictures/";
    fs::create_directories(d);
    std::vector<std::string> sources;
    for (int i = 0; i < 24; ++i) {
        sources.push_back(d + "p" + std::to_string(i) + ".jpg");
        WritePicture(sources.back(), 800, 600, Paint::Noise);
    }
    // The run is cancelled before RunHere, so no file is added to the folder.
    ResizeRun cancelled(sources, {300, "_resized"}, 0);
    cancelled.Cancel();
    cancelled.RunHere();
    EXPECT_TRUE(cancelled.Report().cancelled);
    EXPECT_EQ(FilesIn(d).size(), sources.size());

    // Killed by the system after a few pictures, wherever it is then.
    bool killed = false;
    // KillAfter should report 4 items seen before the worker was killed.
    ASSERT_EQ(
        batchtest::KillAfter(
            4,
            [&](unsigned window) {
                return std::make_unique<ResizeRun>(sources, ResizeOptions{300, "_resized"}, window);
            },
            killed),
        4u);
    EXPECT_TRUE(killed);

    std::size_t copies = 0;
    for (const std::string& name : FilesIn(d)) {
        if (name.find("_resized") == std::string::npos) {
            continue;
        }
        ++copies;
        // 800x600 into 300 is 300x225. A copy that fails to load gives the default size and fails
        // this check.
        EXPECT_EQ(SizeOf(d + name), (PixelSize{300, 225})) << name << " is not a whole copy";
    }
    EXPECT_GE(copies, 4u);
    // Any leftover file other than the sources and the whole copies would change this count.
    EXPECT_EQ(FilesIn(d).size(), sources.size() + copies) << "no temporary files are left";
}
