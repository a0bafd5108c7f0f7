/*
 * Decides, for each command id, whether the main frame shows it enabled or checked, from a
 * CommandState snapshot alone. Any id without its own rule is enabled.
 */
#include "ui/CommandRules.h"

#include "widgets/CommandIds.h"
#include "widgets/FileListGeometry.h"

namespace ui {
namespace {

// The codes CommandState::locationKind uses for a folder, an album and the mini-basket.
constexpr int kFolder = 0;
constexpr int kAlbum = 1;
constexpr int kBasket = 2;

} // namespace

bool IsCommandEnabled(int id, const CommandState& s) {
    using namespace cmd;
    switch (id) {
    case kEditWith:
    case kEditWithKey:
    case kBatchEdit:
    case kRemoveFromAllAlbums:
        return s.hasSelection;
    case kPrint:
        return s.mode == 2 || s.hasSelection; // in viewer mode: the shown picture
    case kRemoveFromAlbum:
    case kOpenContainingFolder:
        return s.hasSelection && s.locationKind == kAlbum;
    case kAddToBasket:
    case kAddToBasketKey:
        return s.hasSelection && s.locationKind != kBasket;
    case kRemoveFromBasket:
        return s.hasSelection && s.locationKind == kBasket;
    case kCopy:
        // Copy works in the browser only, even with a selection in the viewer.
        return s.mode == 1 && s.hasSelection;
    case kPaste:
        // Paste needs a real folder: a drive listing has the folder kind but no folder to paste
        // into.
        return s.mode == 1 && s.locationKind == kFolder && !s.driveList && s.clipboardHasFiles;
    case kZoomInThumbnails:
        // The bounds are strict, so at the largest size zoom-in is disabled, and likewise zoom-out
        // at the smallest.
        return s.thumbSize < widgets::kMaxThumbSize;
    case kZoomOutThumbnails:
        return s.thumbSize > widgets::kMinThumbSize;
    case kInsertAlbum:
    case kEditAlbum:
    case kDeleteAlbum:
    case kPublishAlbum:
        return s.nonSystemAlbumSelected;
    case kProperties:
        return false; // nothing handles it: shown disabled
    default:
        return true;
    }
}

bool IsCommandChecked(int id, const CommandState& s) {
    // Only the preview toggle is ever shown checked.
    return id == cmd::kTogglePreview && s.previewShown;
}

} // namespace ui
