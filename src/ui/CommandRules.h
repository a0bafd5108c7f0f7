#pragma once

// When the main frame's commands are enabled (and checked): one rule per
// id over the state the handlers read. Plain C++, tested without a window.
// Whether a command can run at all (its target exists) is the frame's
// concern; these rules say when a command that can run is offered.

namespace ui {

struct CommandState {
    int mode = 1; // 1 browser, 2 viewer
    bool hasSelection = false;
    int selectionCount = 0;
    int locationKind = -1;  // 0 folder, 1 album, 2 mini-basket, 3 search, -1 none
    bool driveList = false; // the computer's drives are listed (a folder kind, no folder)
    bool previewShown = false;
    int thumbSize = 150; // the file list's thumbnail edge
    bool clipboardHasFiles = false;
    bool nonSystemAlbumSelected = false;
};

bool IsCommandEnabled(int id, const CommandState& state);
bool IsCommandChecked(int id, const CommandState& state);

} // namespace ui
