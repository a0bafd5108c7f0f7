#include "viewer/EditHistory.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace viewer
