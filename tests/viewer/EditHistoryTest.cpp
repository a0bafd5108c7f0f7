#include "viewer/EditHistory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace viewer {
namespace {

// A 1 x 1 picture whose one pixel says which edit made it.
EditHistory::Snapshot Picture(int id) {
    auto image = std::make_shared<CxImage>(1, 1, 24);
    image->GetBits(0)[0] = static_cast<std::uint8_t>(id);
    return image;
}

int IdOf(const EditHistory::Snapshot& image) {
    return image ? image->GetBits(0)[0] : -1;
}

// Runs a script: L loads (reset, then the picture as loaded, id 0), E
// pushes the next edit, U undoes, R redoes, S marks saved. Returns the
// id of the snapshot current after the last step.
int Play(EditHistory& history, const std::string& script) {
    int next = 1;
    for (char step : script) {
        switch (step) {
        case 'L':
            history.Reset();
            history.Push(Picture(0));
            next = 1;
            break;
        case 'E':
            history.Push(Picture(next++));
            break;
        case 'U':
            history.Undo();
            break;
        case 'R':
            history.Redo();
            break;
        case 'S':
            history.MarkSaved();
            break;
        }
    }
    return IdOf(history.Current());
}

TEST(EditHistory, FollowsEditsUndoRedoAndSaves) {
    const struct {
        const char* script;
        int current, count, index;
        bool dirty, canUndo, canRedo;
    } cases[] = {
        {"", -1, 0, 0, false, false, false},
        {"L", 0, 1, 0, false, false, false},
        {"LE", 1, 2, 1, true, true, false},
        {"LEU", 0, 2, 0, false, false, true}, // back to the file: clean
        {"LEUR", 1, 2, 1, true, true, false},
        {"LEES", 2, 3, 2, false, true, false},
        {"LEESU", 1, 3, 1, true, true, true},
        {"LEESUR", 2, 3, 2, false, true, false}, // redo back to the saved one
        {"LEEUE", 3, 3, 2, true, true, false},   // a new edit drops the redo branch
        {"LEEUU", 0, 3, 0, false, false, true},
        // The saved snapshot went with the redo branch: no later snapshot
        // is the file, even one at the same index.
        {"LEESUE", 3, 3, 2, true, true, false},
        {"LEESUEUR", 3, 3, 2, true, true, false},
        // 16 edits: the list holds 15, the picture as loaded stays first.
        {"LEEEEEEEEEEEEEEEE", 16, 15, 14, true, true, false},
        {"LEEEEEEEEEEEEEEEEUUUUUUUUUUUUUUUUUUU", 0, 15, 0, false, false, true},
        // The saved snapshot moves down with the list...
        {"LEEEEESEEEEEEEEEEE", 16, 15, 14, true, true, false},
        {"LEEEEESEEEEEEEEEEEUUUUUUUUUUU", 5, 15, 3, false, true, true},
        // ... and when it is the one dropped, nothing is the file any more.
        {"LESEEEEEEEEEEEEEEUUUUUUUUUUUUUUU", 0, 15, 0, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EditHistory history;
        EXPECT_EQ(Play(history, c.script), c.current);
        EXPECT_EQ(history.Count(), c.count);
        EXPECT_EQ(history.CurrentIndex(), c.index);
        EXPECT_EQ(history.IsDirty(), c.dirty);
        EXPECT_EQ(history.CanUndo(), c.canUndo);
        EXPECT_EQ(history.CanRedo(), c.canRedo);
    }
}

TEST(EditHistory, UndoAndRedoHandBackTheSnapshotsInOrder) {
    EditHistory history;
    Play(history, "LEEE");
    EXPECT_EQ(IdOf(history.Undo()), 2);
    EXPECT_EQ(IdOf(history.Undo()), 1);
    EXPECT_EQ(IdOf(history.Undo()), 0);
    EXPECT_EQ(history.Undo(), nullptr);
    EXPECT_EQ(IdOf(history.Redo()), 1);
    EXPECT_EQ(IdOf(history.Redo()), 2);
    EXPECT_EQ(IdOf(history.Redo()), 3);
    EXPECT_EQ(history.Redo(), nullptr);
}

TEST(EditHistory, ACopiedPushIsNotChangedByLaterEditsOfTheImage) {
    CxImage working(1, 1, 24);
    working.GetBits(0)[0] = 7;
    EditHistory history;
    history.Push(working);
    working.GetBits(0)[0] = 9;
    EXPECT_EQ(IdOf(history.Current()), 7);
}

// Pictures whose every byte says which edit made them: noise from a seed,
// in three kinds (24-bit, 24-bit with alpha, 8-bit with its palette).
EditHistory::Snapshot Noise(int seed, std::uint32_t width = 37, std::uint32_t height = 23) {
    const std::uint32_t bpp = seed % 3 == 2 ? 8 : 24;
    auto image = std::make_shared<CxImage>(width, height, bpp);
    std::mt19937 random(static_cast<unsigned>(seed));
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = image->GetBits(y);
        for (std::size_t i = 0; i < image->GetEffWidth(); ++i) {
            row[i] = static_cast<std::uint8_t>(random());
        }
    }
    if (seed % 3 == 1) {
        image->AlphaCreate();
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                image->AlphaSet(x, y, static_cast<std::uint8_t>(random()));
            }
        }
    }
    if (bpp == 8) {
        image->SetPaletteColor(3, RgbQuad{1, 2, static_cast<std::uint8_t>(seed), 0});
    }
    image->SetXDPI(72 + seed);
    return image;
}

bool Same(const CxImage& a, const CxImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.GetBpp() != b.GetBpp() ||
        a.GetXDPI() != b.GetXDPI() || a.AlphaIsValid() != b.AlphaIsValid() ||
        !std::equal(a.GetPalette().begin(), a.GetPalette().end(), b.GetPalette().begin(),
                    b.GetPalette().end())) {
        return false;
    }
    for (std::uint32_t y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.GetBits(y), b.GetBits(y), a.GetEffWidth()) != 0) {
            return false;
        }
        for (std::uint32_t x = 0; a.AlphaIsValid() && x < a.Width(); ++x) {
            if (a.AlphaGet(x, y) != b.AlphaGet(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(EditHistory, PackedAndSpilledSnapshotsComeBackExactly) {
    for (const std::size_t budget : {EditHistory::kPackedMemoryBudget, std::size_t{0}}) {
        SCOPED_TRACE(budget == 0 ? "every packed snapshot in a file" : "packed in memory");
        EditHistory history;
        history.SetPackedMemoryBudget(budget);
        std::vector<EditHistory::Snapshot> pushed;
        for (int seed = 0; seed < 20; ++seed) {
            pushed.push_back(Noise(seed));
            history.Push(std::make_shared<CxImage>(*pushed.back()));
            // Only the current snapshot and the one before stay as pixels.
            EXPECT_LE(history.PixelSnapshots(), 2);
        }
        EXPECT_EQ(history.SpilledSnapshots(), budget == 0 ? 13 : 0);
        // Held: the picture as loaded (seed 0), then seeds 6 ... 19.
        for (int seed = 18; seed >= 6; --seed) {
            const EditHistory::Snapshot back = history.Undo();
            ASSERT_TRUE(back);
            EXPECT_TRUE(Same(*back, *pushed[static_cast<std::size_t>(seed)])) << seed;
            EXPECT_LE(history.PixelSnapshots(), 3);
        }
        ASSERT_TRUE(Same(*history.Undo(), *pushed[0]));
        for (int seed = 6; seed < 20; ++seed) {
            ASSERT_TRUE(Same(*history.Redo(), *pushed[static_cast<std::size_t>(seed)])) << seed;
        }
    }
}

TEST(EditHistory, FifteenLargeStepsStayWithinTheirBound) {
    // A 1-megapixel picture stands for the 24-megapixel one: the bound is
    // the same number of full pictures (512 MiB is seven 24-MP pictures).
    constexpr std::uint32_t kWidth = 800, kHeight = 600;
    const std::size_t picture = CxImage::RowBytes(kWidth, 24) * kHeight;
    EditHistory history;
    history.SetPackedMemoryBudget(picture); // in proportion to 24 MP's budget
    for (int i = 0; i < 15; ++i) {
        history.Push(Noise(3 * i, kWidth, kHeight));
    }
    for (int i = 0; i < 5; ++i) {
        history.Undo();
    }
    // At most three snapshots and a spare as pixels, and the packed budget.
    EXPECT_LE(history.MemoryBytes(), 5 * picture);
}

} // namespace
} // namespace viewer
