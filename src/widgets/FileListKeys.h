#pragma once

// What a key does in the file list, apart from its window: the navigation
// keys go to the cursor, Enter activates, Delete and its Ctrl forms ask
// before deleting or removing from an album or the basket, Ctrl + keypad
// plus and minus zoom. A read-only list (the acquire wizard's picker while
// it copies) ignores every key. Plain C++, any thread.

namespace widgets {

enum class ListKey {
    Home,
    End,
    Up,
    Down,
    PageUp,
    PageDown,
    Left,
    Right,
    Enter,
    Delete,
    Plus,
    Minus,
    Other
};

enum class ListKeyAction {
    PassOn,   // not the list's key: the window's shortcuts may take it
    Ignore,   // the list's key, but nothing happens
    Navigate, // the cursor moves (FileListCursor::Navigate)
    Activate,
    AskDelete,              // string 157, then DeleteSelected
    AskRemoveFromAllAlbums, // string 155, then RemoveSelectedFromAllAlbums
    AskRemoveFromAlbum,     // string 156, then RemoveSelectedFromAlbum
    AskRemoveFromBasket,    // string 158, then RemoveSelectedFromBasket
    ZoomIn,
    ZoomOut,
};

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool keypad = false;
};

// `locationKind`: 0 folder, 1 album, 2 mini-basket, 3 search, -1 none.
ListKeyAction KeyActionFor(ListKey key, KeyModifiers mods, int locationKind, bool readOnly);

} // namespace widgets
