/*
 * Tests StripModel, which chooses which picture files of a listing appear as a row of thumbnail
 * boxes and where those boxes go. Each test gets 100 pictures and a width of 1000, then calls
 * SetList with a listing and a current file. It then queries the visible range, the neighbours,
 * the box layouts at rest and under the pointer, hit testing, and scrolling at the ends. Adopt
 * moves the current picture and brings it into view, while SetWidth and ScrollBy change the range
 * without moving it.
 */
#include "viewer/StripModel.h"

#include "ViewerTestFiles.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

struct StripFixture : ::testing::Test {
    testing::TestFiles files;
    std::vector<CFileObjectPtr> pictures = files.Pictures(100);
    StripModel strip;

    // At 1000 pixels wide, 20 boxes fit, which is the count most cases below rely on.
    void SetUp() override { strip.SetWidth(1000); }
};

TEST_F(StripFixture, ShowsWhatFitsAroundTheCurrentPicture) {
    const struct {
        int width, current, visible, first;
    } cases[] = {
        {1000, 49, 20, 39}, // (1000 - 12) / 48 = 20; the current one in the middle
        {1000, 0, 20, 0},   {1000, 99, 20, 80}, {1000, 95, 20, 80},
        {60, 50, 1, 50},    {5000, 50, 100, 0}, // all fit
        {10, 50, 0, 50},                        // a strip too narrow for one
    };
    // The width is set before each listing, so the range is chosen for that case's width.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        strip.SetWidth(c.width);
        strip.SetList(pictures, pictures[static_cast<std::size_t>(c.current)]);
        EXPECT_EQ(strip.Current(), c.current);
        EXPECT_EQ(strip.VisibleCount(), c.visible);
        EXPECT_EQ(strip.First(), c.first);
    }
}

TEST_F(StripFixture, KeepsTheListingsPicturesOnly) {
    // Entries made with false are not pictures and are skipped, so pictures[1] becomes index 1 and
    // has nothing after it.
    std::vector<CFileObjectPtr> listing = {files.Make("/pictures/notes.txt", false), pictures[0],
                                           files.Make("/pictures/song.mp3", false), pictures[1]};
    strip.SetList(listing, pictures[1]);
    EXPECT_EQ(strip.Count(), 2);
    EXPECT_EQ(strip.Current(), 1);
    EXPECT_EQ(strip.PreviousFile(), pictures[0]);
    EXPECT_EQ(strip.NextFile(), CFileObjectPtr());
    strip.SetList(listing, CFileObjectPtr()); // no file: the first
    EXPECT_EQ(strip.Current(), 0);
}

TEST_F(StripFixture, AFileDeletedWhileShownKeepsItsPlace) {
    strip.SetList(pictures, pictures[10]);
    std::vector<CFileObjectPtr> after = pictures;
    after.erase(after.begin() + 10);
    // The current file is gone from the new listing but keeps its place, so its neighbours are
    // still pictures 9 and 11.
    strip.SetList(after, pictures[10]);
    EXPECT_TRUE(strip.IsCurrentMissing());
    EXPECT_EQ(strip.PreviousFile(), pictures[9]);
    EXPECT_EQ(strip.NextFile(), pictures[11]);
    strip.Adopt(strip.NextIndex());
    EXPECT_FALSE(strip.IsCurrentMissing());
    EXPECT_EQ(strip.At(strip.Current()), pictures[11]);

    // The last picture of the folder goes: nothing before or after.
    strip.SetList({pictures[0]}, pictures[0]);
    strip.SetList({}, pictures[0]);
    EXPECT_TRUE(strip.IsCurrentMissing());
    EXPECT_EQ(strip.PreviousIndex(), -1);
    EXPECT_EQ(strip.NextIndex(), -1);
    EXPECT_EQ(strip.VisibleCount(), 0);
}

TEST_F(StripFixture, SteppingBringsTheNewPictureIntoView) {
    strip.SetList(pictures, pictures[49]); // first 39, visible 39..58
    strip.Adopt(58);
    EXPECT_EQ(strip.First(), 39);
    // One past the last visible box shifts the range by one; stepping back to 40 does not move it,
    // but 39 does.
    strip.Adopt(59);
    EXPECT_EQ(strip.First(), 40);
    strip.Adopt(40);
    EXPECT_EQ(strip.First(), 40);
    strip.Adopt(39);
    EXPECT_EQ(strip.First(), 39);
    strip.Adopt(100); // outside the list: nothing
    EXPECT_EQ(strip.Current(), 39);
    strip.SetWidth(2000); // 41 fit: the range is pulled back to end in the list
    strip.Adopt(99);
    strip.SetWidth(3000);
    EXPECT_EQ(strip.First() + strip.VisibleCount(), 100);
}

TEST_F(StripFixture, RestLayoutAndHitTest) {
    strip.SetList(pictures, pictures[0]);
    const std::vector<StripBox> boxes = strip.RestLayout(60);
    ASSERT_EQ(boxes.size(), 20u);
    // The box pitch is 46: a size of 40 plus a gap of 6. The top is 60 - 6 - 40 = 14.
    EXPECT_EQ(boxes[0], (StripBox{40, 14, 40})); // (1000 - 20 * 46) / 2; 6 above the bottom
    EXPECT_EQ(boxes[1].left - boxes[0].left, 46);
    EXPECT_EQ(strip.RestLayout(220)[0].Bottom(), 214);
    const struct {
        int x, box;
    } hits[] = {{31, -1}, {32, 0},   {83, 0},   {84, 1},  {129, 1},
                {130, 2}, {962, 19}, {963, -1}, {500, 10}};
    for (const auto& h : hits) {
        EXPECT_EQ(strip.HitTest(h.x), h.box) << h.x;
    }
    // A position off the strip gives the box nearest to it.
    EXPECT_EQ(strip.NearestBox(0), 0);
    EXPECT_EQ(strip.NearestBox(999), 19);
    // A box number plus First gives the index (First is 0 here); box 20 lies past the 20 visible
    // boxes and gives -1.
    EXPECT_EQ(strip.IndexOfBox(3), 3);
    EXPECT_EQ(strip.IndexOfBox(20), -1);
}

TEST_F(StripFixture, MagnifiedBoxesSpreadOutAndShrinkWithDistance) {
    strip.SetList(pictures, pictures[0]);
    const int centre = strip.RestLayout(220)[10].CentreX(); // 520
    const std::vector<StripBox> boxes = strip.MagnifiedLayout(220, 10, centre, 200);
    EXPECT_EQ(boxes[10], (StripBox{420, 14, 200}));
    EXPECT_EQ(boxes[9], (StripBox{285, 85, 129})); // 200 * (414 - 520 + 300) / 300
    EXPECT_EQ(boxes[11], (StripBox{626, 85, 129}));
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        // Every neighbouring pair stays 6 apart and sits on the same bottom line, whatever their
        // magnified sizes.
        EXPECT_EQ(boxes[i].left - boxes[i - 1].Right(), 6);
        EXPECT_GE(boxes[i].size, 40);
        EXPECT_EQ(boxes[i].Bottom(), 214);
    }
    EXPECT_EQ(boxes.front().size, 40); // far away: rest size
    // The hovered box moves against the pointer, 3.4 times its distance.
    EXPECT_EQ(strip.MagnifiedLayout(220, 10, centre + 10, 200)[10].left, 420 - 34);
}

TEST_F(StripFixture, HoveringTheEndsScrollsTowardThem) {
    strip.SetList(pictures, pictures[49]); // 39..58
    const int lastCentre = strip.RestLayout(220)[19].CentreX();
    const int firstCentre = strip.RestLayout(220)[0].CentreX();
    EXPECT_EQ(strip.AutoScrollDirection(19, lastCentre + 2), 1); // shift -7
    EXPECT_EQ(strip.AutoScrollDirection(19, lastCentre + 1), 0); // shift -3
    EXPECT_EQ(strip.AutoScrollDirection(0, firstCentre - 2), -1);
    EXPECT_EQ(strip.AutoScrollDirection(5, firstCentre - 2), 0);
    // ScrollBy returns true while it still moves; going from First 39 to 80 takes 41 steps.
    int steps = 0;
    while (strip.ScrollBy(1)) {
        ++steps;
    }
    EXPECT_EQ(steps, 41); // until the list's end: 80 + 20 = 100
    EXPECT_EQ(strip.First(), 80);
}

} // namespace
} // namespace viewer
