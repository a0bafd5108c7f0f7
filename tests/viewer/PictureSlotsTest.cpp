#include "viewer/PictureSlots.h"

#include "imaging/ImageFormats.h"
#include "platform/MessageLoop.h"
#include "platform/Messages.h"

#include "TestEnv.h"
#include "ViewerTestFiles.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace viewer {
namespace {

void WriteJpeg(const std::string& path, int width, int height) {
    CxImage picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.GetBits(static_cast<std::uint32_t>(y));
        for (int x = 0; x < width * 3; ++x) {
            row[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
        }
    }
    ASSERT_TRUE(picture.SaveFile(path, imaging::kFormatJpg));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs loads as the viewer does: a window whose handler hands each stage to
// the slots, and a pump on this (the user-interface) thread.
struct LoadFixture : ::testing::Test {
    testsupport::ScopedTestHome home;
    testing::TestFiles files;
    PictureSlots slots;
    std::vector<int> accepted; // the slot of every stage, -1 when dropped
    platform::WindowHandle window = 0;

    LoadFixture() {
        platform::MessageLoop::Instance().SetUiThread();
        window = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
            auto request = std::static_pointer_cast<ImageLoadRequest>(m.payload);
            if (m.id == platform::kMsgImageLoaded && request->stage != kStageFinished) {
                accepted.push_back(slots.Accept(*request));
            }
            return std::intptr_t{0};
        });
    }
    ~LoadFixture() override { platform::MessageLoop::Instance().Unregister(window); }

    CFileObjectPtr Picture(const std::string& name, int width, int height) {
        const std::string path = home.Root() + "/" + name;
        WriteJpeg(path, width, height);
        return files.Make(path);
    }

    // The worker runs while this thread delivers its sends.
    static void Run(const std::shared_ptr<ImageLoadRequest>& request) {
        ASSERT_NE(request, nullptr);
        LoaderThreads threads;
        threads.Start(request);
        while (threads.Running() > 0) {
            platform::MessageLoop::Instance().DrainPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        platform::MessageLoop::Instance().DrainPending();
    }

    int WidthOf(PictureSlots::Slot slot) const {
        return slots.HasImage(slot) ? static_cast<int>(slots.Get(slot).image->Width()) : 0;
    }
};

TEST_F(LoadFixture, ALateLoadIsDropped) {
    const CFileObjectPtr first = Picture("first.jpg", 30, 20);
    const CFileObjectPtr second = Picture("second.jpg", 40, 10);
    slots.MoveTo(first, {}, {});
    auto early = slots.MakeRequest(window);
    slots.MoveTo(second, {}, {});
    auto late = slots.MakeRequest(window);
    ASSERT_EQ(early->generation + 1, late->generation);

    Run(late);
    EXPECT_EQ(WidthOf(PictureSlots::kCurrent), 40);
    // The first file's stage arrives after: the handler drops it...
    early->stages[kStageCurrent].image = std::make_unique<CxImage>(30, 20, 24);
    early->stage = kStageCurrent;
    EXPECT_EQ(slots.Accept(*early), -1);
    // ... and a worker that was overtaken before it began decodes nothing.
    early->stages[kStageCurrent].image.reset();
    Run(early);
    EXPECT_EQ(early->stages[kStageCurrent].image, nullptr);
    EXPECT_EQ(accepted, std::vector<int>{PictureSlots::kCurrent});
    EXPECT_EQ(WidthOf(PictureSlots::kCurrent), 40);
}

TEST_F(LoadFixture, SteppingSwapsThePrefetchedPictures) {
    const CFileObjectPtr a = Picture("a.jpg", 11, 8);
    const CFileObjectPtr b = Picture("b.jpg", 12, 8);
    const CFileObjectPtr c = Picture("c.jpg", 13, 8);
    slots.MoveTo(b, a, c);
    Run(slots.MakeRequest(window));
    EXPECT_EQ(accepted, (std::vector<int>{0, 1, 2})); // current first, then next, then previous
    const CxImage* decodedC = slots.Get(PictureSlots::kNext).image.get();

    slots.MoveTo(c, b, {}); // the next file: no decoding
    EXPECT_EQ(slots.Get(PictureSlots::kCurrent).image.get(), decodedC);
    EXPECT_EQ(WidthOf(PictureSlots::kPrevious), 12);
    // What goes is handed out to be freed elsewhere, not freed here.
    const std::vector<viewer::Picture> dropped = slots.TakeDropped();
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].image->Width(), 11u);
    EXPECT_TRUE(slots.TakeDropped().empty());
    EXPECT_EQ(slots.MakeRequest(window), nullptr);

    slots.MoveTo(b, a, c); // back: only the previous one is missing
    EXPECT_EQ(WidthOf(PictureSlots::kCurrent), 12);
    EXPECT_EQ(slots.Get(PictureSlots::kNext).image.get(), decodedC);
    const auto request = slots.MakeRequest(window);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->stages[kStageCurrent].path.empty());
    EXPECT_TRUE(request->stages[kStageNext].path.empty());
    EXPECT_EQ(request->stages[kStagePrevious].path, a->GetFullPath());

    // A jump elsewhere is no step: everything goes, even a picture that
    // stays beside the new file.
    slots.MoveTo(files.Make(home.Root() + "/elsewhere.jpg"), {}, b);
    EXPECT_FALSE(slots.HasImage(PictureSlots::kCurrent));
    EXPECT_FALSE(slots.HasImage(PictureSlots::kNext));
}

TEST_F(LoadFixture, NewNeighboursDropWhatIsNoLongerBeside) {
    const CFileObjectPtr a = Picture("a.jpg", 11, 8);
    const CFileObjectPtr b = Picture("b.jpg", 12, 8);
    const CFileObjectPtr c = Picture("c.jpg", 13, 8);
    const CFileObjectPtr d = Picture("d.jpg", 14, 8);
    slots.MoveTo(b, a, c);
    Run(slots.MakeRequest(window));
    const int generation = slots.Generation();
    EXPECT_FALSE(slots.SetNeighbours(a, c));
    EXPECT_EQ(slots.Generation(), generation);
    EXPECT_TRUE(slots.SetNeighbours(a, d)); // c was deleted from the listing
    EXPECT_EQ(slots.Generation(), generation + 1);
    EXPECT_EQ(WidthOf(PictureSlots::kPrevious), 11);
    EXPECT_FALSE(slots.HasImage(PictureSlots::kNext));
    const auto request = slots.MakeRequest(window);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->stages[kStageNext].path, d->GetFullPath());
    EXPECT_TRUE(request->stages[kStagePrevious].path.empty());
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(LoadFixture, FilesThatGiveNoPictureSayWhy) {
    const std::string good = home.Root() + "/good.jpg";
    WriteJpeg(good, 64, 48);
    const std::string jpeg = ReadBytes(good);
    // A picture claiming 30000 x 30000: the frame header's height and width.
    std::string huge = jpeg;
    const std::size_t sof = huge.find("\xff\xc0");
    ASSERT_NE(sof, std::string::npos);
    huge.replace(sof + 5, 4, std::string("\x75\x30\x75\x30", 4));
    // A BMP header with the same claim and no pixels behind it.
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    for (int at : {18, 22}) {
        bmp[static_cast<std::size_t>(at)] = 0x30;
        bmp[static_cast<std::size_t>(at) + 1] = 0x75;
    }
    bmp[26] = 1;
    bmp[28] = 24;
    const struct {
        const char* name;
        std::string bytes;
        LoadFailure failure;
    } cases[] = {
        {"truncated.jpg", jpeg.substr(0, jpeg.size() / 2), LoadFailure::Unreadable},
        {"noise.jpg", std::string(4096, '\x5a'), LoadFailure::Unreadable},
        {"empty.png", "", LoadFailure::Unreadable},
        {"huge.jpg", huge, LoadFailure::TooLarge},
        {"huge.bmp", bmp, LoadFailure::TooLarge},
    };
    const long before = PeakKilobytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = home.Root() + "/" + c.name;
        WriteBytes(path, c.bytes);
        LoadFailure failure = LoadFailure::None;
        std::string error;
        EXPECT_EQ(LoadPicture(path, failure, error), nullptr);
        EXPECT_EQ(failure, c.failure);
        EXPECT_FALSE(error.empty());
    }
    // Refused before any picture-sized allocation (30000 x 30000 would be 2.7 GB).
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);

    LoadFailure failure = LoadFailure::None;
    std::string error;
    EXPECT_EQ(LoadPicture(home.Root() + "/gone.jpg", failure, error), nullptr);
    EXPECT_EQ(failure, LoadFailure::Missing);

    // A failure settles the slot: the viewer does not decode the file again.
    const CFileObjectPtr broken = files.Make(home.Root() + "/noise.jpg");
    slots.MoveTo(broken, {}, {});
    Run(slots.MakeRequest(window));
    EXPECT_FALSE(slots.HasImage(PictureSlots::kCurrent));
    EXPECT_TRUE(slots.IsSettled(PictureSlots::kCurrent));
    EXPECT_EQ(slots.Failure(PictureSlots::kCurrent), LoadFailure::Unreadable);
    EXPECT_EQ(slots.MakeRequest(window), nullptr);
}

} // namespace
} // namespace viewer
