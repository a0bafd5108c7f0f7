/*
 * Maps a key and its modifiers to a list action in a fixed order. Other is passed on, a read-only
 * list ignores every remaining key, and the navigation keys go to the cursor unless Alt is held.
 * Enter, Delete, Plus and Minus are then decided one by one, and the Ctrl forms of Delete depend
 * on whether the location is an album or the basket.
 */
#include "widgets/FileListKeys.h"

namespace widgets {
namespace {

// These match the album and mini-basket values of locationKind in the header.
constexpr int kAlbum = 1;
constexpr int kBasket = 2;

bool IsNavigation(ListKey key) {
    switch (key) {
    case ListKey::Home:
    case ListKey::End:
    case ListKey::Up:
    case ListKey::Down:
    case ListKey::PageUp:
    case ListKey::PageDown:
    case ListKey::Left:
    case ListKey::Right:
        return true;
    default:
        return false;
    }
}

ListKeyAction DeleteAction(KeyModifiers mods, int locationKind) {
    if (mods.alt) {
        return ListKeyAction::PassOn;
    }
    if (!mods.ctrl) {
        // Shift+Delete is the window's Cut shortcut, never a delete.
        return mods.shift ? ListKeyAction::PassOn : ListKeyAction::AskDelete;
    }
    if (mods.shift) {
        return ListKeyAction::AskRemoveFromAllAlbums;
    }
    if (locationKind == kBasket) {
        return ListKeyAction::AskRemoveFromBasket;
    }
    if (locationKind == kAlbum) {
        return ListKeyAction::AskRemoveFromAlbum;
    }
    // Ctrl+Delete in any other location is still the list's key, but it does nothing.
    return ListKeyAction::Ignore;
}

} // namespace

ListKeyAction KeyActionFor(ListKey key, KeyModifiers mods, int locationKind, bool readOnly) {
    // Other is tested before readOnly so that the window's shortcuts still reach a read-only list.
    if (key == ListKey::Other) {
        return ListKeyAction::PassOn;
    }
    if (readOnly) {
        return ListKeyAction::Ignore;
    }
    if (IsNavigation(key)) {
        // Alt + arrows belong to the viewer's scrolling shortcuts.
        return mods.alt ? ListKeyAction::PassOn : ListKeyAction::Navigate;
    }
    switch (key) {
    case ListKey::Enter:
        // Ctrl+Alt+Enter is the window's Activate shortcut; it does the same.
        return mods.ctrl || mods.alt ? ListKeyAction::PassOn : ListKeyAction::Activate;
    case ListKey::Delete:
        return DeleteAction(mods, locationKind);
    case ListKey::Plus:
    case ListKey::Minus:
        // Only the keypad plus and minus zoom, with Ctrl held and no Alt; Shift does not matter,
        // and the main keyboard's keys are passed on.
        if (!mods.ctrl || !mods.keypad || mods.alt) {
            return ListKeyAction::PassOn;
        }
        return key == ListKey::Plus ? ListKeyAction::ZoomIn : ListKeyAction::ZoomOut;
    default:
        return ListKeyAction::PassOn;
    }
}

} // namespace widgets
