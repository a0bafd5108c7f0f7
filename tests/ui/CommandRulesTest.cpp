#include "ui/CommandRules.h"

#include "widgets/CommandIds.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(CommandRules, EachRuleAsTheCommandTableStatesIt) {
    const auto state = [](int kind, bool selection) {
        CommandState s;
        s.locationKind = kind;
        s.hasSelection = selection;
        s.selectionCount = selection ? 1 : 0;
        return s;
    };
    enum { kFolder = 0, kAlbum = 1, kBasket = 2, kSearch = 3 };
    struct Case {
        const char* what;
        int id;
        CommandState s;
        bool enabled;
    } cases[] = {
        {"add to basket in a folder", cmd::kAddToBasket, state(kFolder, true), true},
        {"add to basket in the basket", cmd::kAddToBasket, state(kBasket, true), false},
        {"add to basket, key", cmd::kAddToBasketKey, state(kBasket, true), false},
        {"remove from basket in the basket", cmd::kRemoveFromBasket, state(kBasket, true), true},
        {"remove from basket in a folder", cmd::kRemoveFromBasket, state(kFolder, true), false},
        {"remove from album in an album", cmd::kRemoveFromAlbum, state(kAlbum, true), true},
        {"remove from album in a folder", cmd::kRemoveFromAlbum, state(kFolder, true), false},
        {"remove from album in a search", cmd::kRemoveFromAlbum, state(kSearch, true), false},
        {"containing folder in a search", cmd::kOpenContainingFolder, state(kSearch, true), false},
        {"containing folder in an album", cmd::kOpenContainingFolder, state(kAlbum, true), true},
        {"print without a selection", cmd::kPrint, state(kFolder, false), false},
        {"edit with a selection", cmd::kEditWith, state(kFolder, true), true},
        {"refresh always", cmd::kRefresh, state(-1, false), true},
        {"properties never", cmd::kProperties, state(kFolder, true), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCommandEnabled(c.id, c.s), c.enabled) << c.what;
    }
}

TEST(CommandRules, PasteCopyZoomAndPreview) {
    CommandState s;
    s.locationKind = 0;
    s.clipboardHasFiles = true;
    EXPECT_TRUE(IsCommandEnabled(cmd::kPaste, s));
    for (int kind : {1, 2, 3}) {
        s.locationKind = kind;
        EXPECT_FALSE(IsCommandEnabled(cmd::kPaste, s)) << "paste needs a folder, kind " << kind;
    }
    s.locationKind = 0;
    s.mode = 2;
    EXPECT_FALSE(IsCommandEnabled(cmd::kPaste, s)) << "browser mode only";
    s.hasSelection = true;
    EXPECT_FALSE(IsCommandEnabled(cmd::kCopy, s));
    s.mode = 1;
    EXPECT_TRUE(IsCommandEnabled(cmd::kCopy, s));

    const struct {
        int size;
        bool in, out;
    } sizes[] = {{150, true, true}, {228, false, true}, {75, true, false}, {218, true, true}};
    for (const auto& z : sizes) {
        s.thumbSize = z.size;
        EXPECT_EQ(IsCommandEnabled(cmd::kZoomInThumbnails, s), z.in) << z.size;
        EXPECT_EQ(IsCommandEnabled(cmd::kZoomOutThumbnails, s), z.out) << z.size;
    }
    EXPECT_FALSE(IsCommandChecked(cmd::kTogglePreview, s));
    s.previewShown = true;
    EXPECT_TRUE(IsCommandChecked(cmd::kTogglePreview, s));
    EXPECT_TRUE(IsCommandEnabled(cmd::kTogglePreview, s));
}
