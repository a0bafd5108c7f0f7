/*
 * Checks the rules by which IsCommandEnabled and IsCommandChecked turn command ids on or off,
 * given a CommandState. The first two tests set fields by hand and compare each result with a
 * stated boolean. The third builds a state for each place and selection count through At. It
 * compares every listed command with a rule written as data. It then walks CommandTexts, so that
 * every command with texts must be a viewer command, in the table, or in a set checked on its own.
 * The last test splits each command's shortcut string and requires every key to have a single
 * owner.
 */
#include "ui/CommandRules.h"

#include "widgets/CommandIds.h"
#include "widgets/CommandTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace ui;

TEST(CommandRules, EachRuleAsTheCommandTableStatesIt) {
    // Builds a state for one location kind with either nothing selected or exactly one item
    // selected; every other field keeps CommandState's defaults.
    const auto state = [](int kind, bool selection) {
        CommandState s;
        s.locationKind = kind;
        s.hasSelection = selection;
        s.selectionCount = selection ? 1 : 0;
        return s;
    };
    // The location kinds as these cases pass them; the -1 that refresh uses below is none of them.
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
        {"print the viewer's picture", cmd::kPrint,
         [&] {
             // Mode 2 with nothing selected: print is expected on here, while the row above, with
             // the default mode and no selection, expects it off.
             CommandState s = state(kFolder, false);
             s.mode = 2;
             return s;
         }(),
         true},
        {"edit with a selection", cmd::kEditWith, state(kFolder, true), true},
        {"refresh always", cmd::kRefresh, state(-1, false), true},
        {"properties never", cmd::kProperties, state(kFolder, true), false},
    };
    // Each row is checked separately and prints its label on failure, so one wrong rule does not
    // hide the others.
    for (const Case& c : cases) {
        EXPECT_EQ(IsCommandEnabled(c.id, c.s), c.enabled) << c.what;
    }
}

TEST(CommandRules, PasteCopyZoomAndPreview) {
    // One state is changed step by step through this test, so each check sees every field set
    // before it; from the copy checks on, hasSelection stays true.
    CommandState s;
    s.locationKind = 0;
    s.clipboardHasFiles = true;
    EXPECT_TRUE(IsCommandEnabled(cmd::kPaste, s));
    // Kinds 1 to 3 turn paste off even though the clipboard holds files.
    for (int kind : {1, 2, 3}) {
        s.locationKind = kind;
        EXPECT_FALSE(IsCommandEnabled(cmd::kPaste, s)) << "paste needs a folder, kind " << kind;
    }
    s.locationKind = 0;
    // Back at kind 0 but in mode 2, paste is off again; copy with a selection follows the mode
    // too, off at 2 and on at 1.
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
    // The check mark follows previewShown alone, and the command stays enabled either way.
    EXPECT_FALSE(IsCommandChecked(cmd::kTogglePreview, s));
    s.previewShown = true;
    EXPECT_TRUE(IsCommandChecked(cmd::kTogglePreview, s));
    EXPECT_TRUE(IsCommandEnabled(cmd::kTogglePreview, s));
}

namespace {

// Where the browser stands, as the frame reports it.
enum Where { kInFolder, kInAlbum, kInBasket, kInSearch, kInDrives, kNowhere };

CommandState At(Where where, int selected) {
    CommandState s;
    // A drive list reports kind 0 like a folder and differs only by driveList; kNowhere is -1, and
    // the other places use their enum value, which lines up with kinds 0 to 3.
    s.locationKind = where == kInDrives ? 0 : where == kNowhere ? -1 : static_cast<int>(where);
    s.driveList = where == kInDrives;
    s.hasSelection = selected > 0;
    s.selectionCount = selected;
    // Clipboard files and a user album are set in every place, so in the table test only the place
    // and the selection count decide.
    s.clipboardHasFiles = true;
    s.nonSystemAlbumSelected = true;
    return s;
}

} // namespace

// Every command of the browser over empty, single and multiple selections
// in each kind of place: the rule as the command table gives it, written
// here as data (needs a selection; the places where it runs).
TEST(CommandRules, EveryBrowserCommandOverSelectionsAndPlaces) {
    using namespace cmd;
    // Six places, each tried with 0, 1 and 3 selected items, give 18 checks per rule.
    const std::set<Where> everywhere = {kInFolder, kInAlbum,  kInBasket,
                                        kInSearch, kInDrives, kNowhere};
    const std::set<Where> albumOnly = {kInAlbum};
    const std::set<Where> basketOnly = {kInBasket};
    const std::set<Where> notBasket = {kInFolder, kInAlbum, kInSearch, kInDrives, kNowhere};
    const std::set<Where> realFolder = {kInFolder};
    struct Rule {
        int id;
        bool needsSelection;
        std::set<Where> where;
    };
    const std::vector<Rule> rules = {
        {kRefresh, false, everywhere},
        {kSync, false, everywhere},
        {kViewer, false, everywhere},
        {kEditWith, true, everywhere},
        {kEditWithKey, true, everywhere},
        {kManageEditors, false, everywhere},
        {kBatchEdit, true, everywhere},
        // The batch tools say themselves when nothing is selected (string 154).
        {kBatchRename, false, everywhere},
        {kBatchResize, false, everywhere},
        {kRename, false, everywhere},
        {kRenameKey, false, everywhere},
        {kDelete, false, everywhere},
        {kRemoveFromAlbum, true, albumOnly},
        {kRemoveFromAllAlbums, true, everywhere},
        {kAddToBasket, true, notBasket},
        {kAddToBasketKey, true, notBasket},
        {kRemoveFromBasket, true, basketOnly},
        {kOpenContainingFolder, true, albumOnly},
        {kCopy, true, everywhere},
        {kPaste, false, realFolder}, // with files on the clipboard
        {kActivate, false, everywhere},
        {kPrint, true, everywhere},
        {kOrderPrints, false, everywhere},
        {kTogglePreview, false, everywhere},
        {kNewFolder, false, everywhere},
        {kInsertTopLevelAlbum, false, everywhere},
        {kImport, false, everywhere},
        {kThemeColors, false, everywhere},
        {kHelp, false, everywhere},
        {kOnlineHelp, false, everywhere},
        {kContactUs, false, everywhere},
        {kAboutOrvanta, false, everywhere},
        {kAbout, false, everywhere},
        {kBrowseBasket, false, everywhere},
        {kClearBasket, false, everywhere},
        {kCut, false, everywhere},
    };
    for (const Rule& rule : rules) {
        for (Where where : everywhere) {
            for (int selected : {0, 1, 3}) {
                // A command is expected on only when its selection need is met and the place is in
                // its set. For example, kRemoveFromBasket at kInAlbum with 3 selected gives true
                // and false, so off. kPaste at kInDrives is off because realFolder holds only
                // kInFolder, even though that state's kind is 0.
                const bool expected =
                    (!rule.needsSelection || selected > 0) && rule.where.count(where) > 0;
                EXPECT_EQ(IsCommandEnabled(rule.id, At(where, selected)), expected)
                    << "command " << rule.id << " at place " << where << " with " << selected
                    << " selected";
            }
        }
    }
    // The rest follow other state (the thumbnail size, the album tree, the
    // clipboard) and are checked on their own; every command with texts is
    // in one list or the other, so a new command cannot go without a rule.
    const std::set<int> ownState = {kZoomInThumbnails, kZoomOutThumbnails, kInsertAlbum, kEditAlbum,
                                    kDeleteAlbum,      kPublishAlbum,      kProperties};
    // Every command with texts must be a viewer command, be in ownState, or have a row in rules;
    // an id in none of them fails here with its number.
    for (const widgets::CommandText& text : widgets::CommandTexts()) {
        if (cmd::IsViewerCommand(text.id) || ownState.count(text.id) > 0) {
            continue;
        }
        EXPECT_TRUE(std::any_of(rules.begin(), rules.end(),
                                [&](const Rule& rule) { return rule.id == text.id; }))
            << "command " << text.id << " has no rule in the table";
    }
    // The album commands follow nonSystemAlbumSelected, not the selection: with nothing selected
    // in a folder they are on, and clearing that flag alone turns them off.
    for (int id : {kInsertAlbum, kEditAlbum, kDeleteAlbum, kPublishAlbum}) {
        CommandState s = At(kInFolder, 0);
        EXPECT_TRUE(IsCommandEnabled(id, s));
        s.nonSystemAlbumSelected = false;
        EXPECT_FALSE(IsCommandEnabled(id, s)) << id << " wants an album of the user's";
    }
    // The clipboard condition for paste, which the table holds true in every place.
    CommandState s = At(kInFolder, 1);
    s.clipboardHasFiles = false;
    EXPECT_FALSE(IsCommandEnabled(kPaste, s)) << "nothing to paste";
}

// The accelerator table: every key belongs to one command, and the
// browser's keys are those the table gives.
TEST(CommandRules, TheAcceleratorTableHasEachKeyOnce) {
    // Maps each key string to the first command id that claimed it.
    std::map<std::string, int> owner;
    for (const widgets::CommandText& text : widgets::CommandTexts()) {
        std::string keys = text.shortcuts;
        // Splits on ';'. When no separator is left, find gives npos and min clamps it to the size,
        // so the last piece runs to the end. For example, "Ctrl+C;Ctrl+Ins" yields "Ctrl+C" and
        // then "Ctrl+Ins", and an empty shortcut string yields no key.
        for (std::size_t from = 0; from < keys.size();) {
            const std::size_t end = std::min(keys.find(';', from), keys.size());
            const std::string key = keys.substr(from, end - from);
            // emplace leaves an existing entry alone and returns it, so a duplicate reports both
            // the first owner and the current id.
            const auto [it, fresh] = owner.emplace(key, text.id);
            EXPECT_TRUE(fresh) << key << " is the key of " << it->second << " and " << text.id;
            from = end + 1;
        }
    }
    const std::map<std::string, int> expected = {
        {"Ctrl+B", cmd::kAddToBasketKey},
        {"Ctrl+E", cmd::kEditWithKey},
        {"Ctrl+Shift+P", cmd::kOrderPrints},
        {"Ctrl+P", cmd::kPrint},
        {"Ctrl+M", cmd::kSync},
        {"Ctrl+Shift+R", cmd::kBatchRename},
        {"Ctrl+Alt+R", cmd::kBatchResize},
        {"Ctrl+Alt+Return", cmd::kActivate},
        {"F8", cmd::kThemeColors},
        {"Ctrl+C", cmd::kCopy},
        {"Ctrl+Ins", cmd::kCopy},
        {"Ctrl+X", cmd::kCut},
        {"Shift+Del", cmd::kCut},
        {"Ctrl+V", cmd::kPaste},
        {"Shift+Ins", cmd::kPaste},
        {"F2", cmd::kRenameKey},
        {"F5", cmd::kRefresh},
        {"F10", cmd::kTogglePreview},
        {"Ctrl+G", cmd::kImport},
        {"Ctrl+Z", cmd::kViewerUndo},
        {"Ctrl+L", cmd::kViewerRotateLeft},
        {"Alt+Left", cmd::kViewerScrollLeft},
    };
    // operator[] adds a 0 entry for a key that no command has, so a missing key fails unless the
    // expected id is itself 0.
    for (const auto& [key, id] : expected) {
        EXPECT_EQ(owner[key], id) << key;
    }
}
