#pragma once

// The rules of dragging files out of the list and dropping them onto it,
// apart from the window: the 100-pixel dead zone of a drag that started in
// the list, the effect offered while it moves, and the plan of a drop (each
// path moved, copied or left with the reason). Plain C++; PlanDrop looks at
// the disk. User-interface thread.

#include <string>
#include <vector>

namespace widgets {

inline constexpr int kDragDeadZone = 100; // pixels, the larger of dx and dy

// The dead zone of a drag that started in this list: until the cursor has
// once been more than 100 pixels away from the start, dropping does nothing.
class DragDeadZone {
public:
    void Start(int x, int y);
    void End();
    bool Active() const { return m_active; }
    // At the cursor's screen position: true once the zone was left (for the
    // rest of the drag).
    bool Passed(int x, int y);
    bool WasPassed() const { return m_passed; }

private:
    bool m_active = false;
    bool m_passed = false;
    int m_x = 0;
    int m_y = 0;
};

enum class DropEffect { None, Copy, Move };

struct DropState {
    bool locationIsFolder = false; // the list shows a folder of the disk
    bool hasFiles = false;         // the data holds "HarbinorFile" or a file list
    bool entering = false;         // the moment the drag enters the list
    bool insideDeadZone = false;   // a drag from this list still within 100 pixels
    bool ctrl = false;
};

DropEffect DropEffectFor(const DropState& state);

struct DropStep {
    enum Kind { Move, Copy, SkipGone, SkipIntoItself, SkipFolderCopy };
    std::string path;
    Kind kind = Copy;
};

// For each dropped path in order. `destination` is a folder path. A folder
// is never moved into itself or below itself; folders are moved but not
// copied; a path that no longer exists is left out.
std::vector<DropStep> PlanDrop(const std::vector<std::string>& paths,
                               const std::string& destination, bool move);

// "" when every step went; else a message naming the items left and why.
std::string DropReport(const std::vector<DropStep>& steps, const std::vector<std::string>& failed,
                       bool move);

} // namespace widgets
