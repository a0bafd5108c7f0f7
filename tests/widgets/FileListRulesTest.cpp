// The file list's rules apart from its window: keys, rename, drops, the
// payload of drags and the clipboard, the tooltip's text, frame pacing.

#include "widgets/FileDropPayload.h"
#include "widgets/FileListDrop.h"
#include "widgets/FileListKeys.h"
#include "widgets/FileListRename.h"
#include "widgets/FileListTip.h"
#include "widgets/FramePacer.h"

#include "files/objects/FileObjectRegistry.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace widgets;

// KeyActionFor takes the list's location as a plain int, and the four constants are the location
// values these rows use. The read-only rows show that arrows, delete and enter are all ignored
// there, whatever else applies.
TEST(FileListKeys, EachKeyWithItsModifiersInEachLocation) {
    constexpr int kFolder = 0;
    constexpr int kAlbum = 1;
    constexpr int kBasket = 2;
    constexpr int kSearch = 3;
    // Each modifier set is four flags, and the named sets show their order: ctrl, shift, alt,
    // keypad. The set none relies on default construction.
    const KeyModifiers none;
    const KeyModifiers ctrl{true, false, false, false};
    const KeyModifiers shift{false, true, false, false};
    const KeyModifiers ctrlShift{true, true, false, false};
    const KeyModifiers alt{false, false, true, false};
    const KeyModifiers ctrlAlt{true, false, true, false};
    // The fourth flag tells the keypad's plus and minus apart from the main keyboard's. Only ctrl
    // together with it zooms, while plain ctrl+plus passes on.
    const KeyModifiers ctrlKeypad{true, false, false, true};
    using A = ListKeyAction;
    struct Case {
        const char* rule;
        ListKey key;
        KeyModifiers mods;
        int location;
        bool readOnly;
        ListKeyAction action;
    } cases[] = {
        {"arrows move the cursor", ListKey::Left, none, kFolder, false, A::Navigate},
        {"with ctrl too", ListKey::PageDown, ctrl, kSearch, false, A::Navigate},
        {"with shift too", ListKey::End, shift, kAlbum, false, A::Navigate},
        {"alt + arrows are the viewer's", ListKey::Left, alt, kFolder, false, A::PassOn},
        {"enter activates", ListKey::Enter, none, kFolder, false, A::Activate},
        {"ctrl+alt+enter is the window's", ListKey::Enter, ctrlAlt, kFolder, false, A::PassOn},
        {"delete asks 157", ListKey::Delete, none, kFolder, false, A::AskDelete},
        {"delete asks 157 in an album", ListKey::Delete, none, kAlbum, false, A::AskDelete},
        {"shift+delete is Cut's", ListKey::Delete, shift, kFolder, false, A::PassOn},
        {"ctrl+shift+delete asks 155", ListKey::Delete, ctrlShift, kSearch, false,
         A::AskRemoveFromAllAlbums},
        {"ctrl+delete in the basket asks 158", ListKey::Delete, ctrl, kBasket, false,
         A::AskRemoveFromBasket},
        {"ctrl+delete in an album asks 156", ListKey::Delete, ctrl, kAlbum, false,
         A::AskRemoveFromAlbum},
        {"ctrl+delete in a folder does nothing", ListKey::Delete, ctrl, kFolder, false, A::Ignore},
        {"ctrl+delete in a search does nothing", ListKey::Delete, ctrl, kSearch, false, A::Ignore},
        {"ctrl + keypad plus zooms in", ListKey::Plus, ctrlKeypad, kFolder, false, A::ZoomIn},
        {"ctrl + keypad minus zooms out", ListKey::Minus, ctrlKeypad, kFolder, false, A::ZoomOut},
        {"ctrl + the main keyboard's plus is not the list's", ListKey::Plus, ctrl, kFolder, false,
         A::PassOn},
        {"other keys pass on", ListKey::Other, none, kFolder, false, A::PassOn},
        {"read-only ignores arrows", ListKey::Down, none, kFolder, true, A::Ignore},
        {"read-only ignores delete", ListKey::Delete, none, kFolder, true, A::Ignore},
        {"read-only ignores enter", ListKey::Enter, none, kFolder, true, A::Ignore},
    };
    // Each row's rule text goes into the failure message, so a mismatch names the rule and not
    // just a position in the table.
    for (const Case& c : cases) {
        EXPECT_EQ(KeyActionFor(c.key, c.mods, c.location, c.readOnly), c.action) << c.rule;
    }
}

// NextRenameStep compares the old and new names. An empty or identical name reopens the editor. A
// change of case alone still renames. A changed, added or dropped extension asks first. The
// extension is only what follows the last dot and is compared without regard to case, so
// "archive.tar.gz" to "backup.tar.GZ" compares "gz" with "GZ" and renames.
TEST(FileListRename, TheTypedNameReopensAsksOrRenames) {
    struct Case {
        const char* oldName;
        const char* newName;
        RenameStep step;
    } cases[] = {
        {"IMG_1.JPG", "", RenameStep::Reopen},
        {"IMG_1.JPG", "IMG_1.JPG", RenameStep::Reopen},
        {"IMG_1.JPG", "img_1.jpg", RenameStep::Rename}, // two names on this system
        {"IMG_1.JPG", "beach.jpg", RenameStep::Rename},
        {"IMG_1.JPG", "IMG_1.png", RenameStep::AskExtension},
        {"IMG_1.JPG", "IMG_1", RenameStep::AskExtension},
        {"notes", "notes.txt", RenameStep::AskExtension},
        {"archive.tar.gz", "backup.tar.GZ", RenameStep::Rename},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextRenameStep(c.oldName, c.newName), c.step) << c.oldName << " -> " << c.newName;
    }
    // ExtensionOf keeps only what follows the last dot, with its case unchanged, so "a.b.JPG"
    // gives "JPG". A name with no dot gives an empty string.
    EXPECT_EQ(ExtensionOf("a.b.JPG"), "JPG");
    EXPECT_EQ(ExtensionOf("noext"), "");
}

// CheckRename looks at the disk, so the folder is really created with a.jpg and b.jpg. Only then
// can Exists and SourceGone be seen.
TEST(FileListRename, WhatStandsInTheWayIsFoundBeforeTheRename) {
    testsupport::ScopedTestHome home;
    const std::string folder = home.Root() + "/pics/";
    std::filesystem::create_directories(folder);
    testsupport::WriteFile(folder + "a.jpg", "a");
    testsupport::WriteFile(folder + "b.jpg", "b");
    struct Case {
        std::string path;
        std::string newName;
        RenameProblem problem;
    } cases[] = {
        {folder + "a.jpg", "c.jpg", RenameProblem::None},
        {folder + "a.jpg", "b.jpg", RenameProblem::Exists},
        {folder + "a.jpg", "sub/c.jpg", RenameProblem::BadName},
        {folder + "a.jpg", "..", RenameProblem::BadName},
        {folder + "a.jpg", std::string(255, 'x'), RenameProblem::None},
        {folder + "a.jpg", std::string(256, 'x'), RenameProblem::TooLong},
        {folder + "gone.jpg", "c.jpg", RenameProblem::SourceGone},
        {folder + "a.jpg", "line\nbreak 50% \"quoted\" 'it''s'.jpg", RenameProblem::None},
    };
    // The length boundary is exact: 255 one-byte characters pass and 256 give TooLong. Among these
    // rows, only a slash or ".." count as BadName. Quotes, a percent sign and a line break are all
    // allowed in a name.
    for (const Case& c : cases) {
        EXPECT_EQ(CheckRename(c.path, c.newName), c.problem) << c.newName;
    }
    // RenameProblemText puts the conflicting new name in double quotes, and only that quoted part
    // is checked.
    EXPECT_NE(RenameProblemText(RenameProblem::Exists, "b.jpg", "a.jpg").find("\"b.jpg\""),
              std::string::npos);
}

// "/p/a.jpg" and "/é" are expected as 20 header bytes, then each name with a zero byte after every
// character and two zero bytes ending it. Its 8 characters give 18 bytes and the 2 of "/é" give 6.
// Two more zero bytes close the list. The explicit lengths are needed because the literals contain
// embedded zeros.
TEST(FileDropPayload, TheHeaderAndNamesAreTheFileDropStructure) {
    const std::string bytes = EncodeFileDrop({"/p/a.jpg", "/é"});
    const std::string expected = std::string("\x14\0\0\0"
                                             "\0\0\0\0"
                                             "\0\0\0\0"
                                             "\0\0\0\0"
                                             "\x01\0\0\0",
                                             20) +
                                 std::string("/\0p\0/\0a\0.\0j\0p\0g\0\0\0", 18) +
                                 std::string("/\0\xE9\0\0\0", 6) + std::string("\0\0", 2);
    EXPECT_EQ(bytes, expected);
    // Decoding gives back the UTF-8 text, so é survives the trip into two-byte characters and
    // back.
    EXPECT_EQ(DecodeFileDrop(bytes), (std::vector<std::string>{"/p/a.jpg", "/é"}));
}

TEST(FileDropPayload, EveryNameComesBackByteForByte) {
    const std::vector<std::string> names = {
        "/p/line\nbreak.jpg",
        "/p/\"quoted\" 'single'.jpg",
        "/p/100% real #1 ?.jpg",
        std::string("/p/latin1 \xE9t\xE9.jpg"), // no UTF-8
        std::string("/p/cut \xC3.jpg"),         // a sequence cut short
        "/p/" + std::string(251, 'n') + ".jpg", // 255 bytes
        "/p/emoji \xF0\x9F\x93\xB7.jpg",
        "/p/space and +plus&amp;.jpg",
    };
    // The names include invalid UTF-8, a truncated sequence and a 255-byte name. Both the
    // file-drop form and the URI list must return each of them byte for byte.
    EXPECT_EQ(DecodeFileDrop(EncodeFileDrop(names)), names);
    EXPECT_EQ(DecodeUriList(EncodeUriList(names)), names);
    const std::string uris = EncodeUriList({"/p/a b\n%.jpg"});
    EXPECT_EQ(uris, "file:///p/a%20b%0A%25.jpg\r\n");
    // The GNOME copied-files form is the word copy, then one file URI per line. Lines are joined
    // by a single newline, with none after the last.
    EXPECT_EQ(EncodeGnomeCopiedFiles({"/a", "/b c"}), "copy\nfile:///a\nfile:///b%20c");
}

// Malformed file-drop data gives an empty list rather than part of one, and names that are not
// absolute paths are dropped.
TEST(FileDropPayload, OutsideDataGivesOnlyLocalAbsolutePaths) {
    EXPECT_TRUE(DecodeFileDrop("").empty());
    // Nineteen zero bytes are one short of the 20-byte header.
    EXPECT_TRUE(DecodeFileDrop(std::string(19, '\0')).empty()) << "short header";
    std::string badOffset = EncodeFileDrop({"/a"});
    // Overwriting the first header byte must make the decoder return nothing.
    badOffset[0] = '\x7F';
    EXPECT_TRUE(DecodeFileDrop(badOffset).empty());
    std::string unterminated = EncodeFileDrop({"/abc"});
    // Encoding "/abc" gives 12 bytes after the header. Removing 5 of them drops both closing zero
    // pairs and half of the 'c', so no complete name is left.
    unterminated.resize(unterminated.size() - 5); // no closing zeros, half a unit
    EXPECT_TRUE(DecodeFileDrop(unterminated).empty());
    // "relative" is left out while "/ok" is kept.
    EXPECT_EQ(DecodeFileDrop(EncodeFileDrop({"relative", "/ok"})),
              (std::vector<std::string>{"/ok"}));
    const std::string narrow =
        std::string("\x14\0\0\0", 4) + std::string(16, '\0') + std::string("/x\0/y\0\0", 7);
    // The decoder also reads names stored with one byte per character, each ended by a single
    // zero, with one more zero ending the list.
    EXPECT_EQ(DecodeFileDrop(narrow), (std::vector<std::string>{"/x", "/y"}));
    // Only local file URIs survive. Comment lines, other schemes and other hosts go. FILE and
    // localhost are matched without regard to case, and the one-slash form file:/e is accepted.
    // Bare LF line ends work. A URI that decodes to a NUL is dropped. The unfinished escape %2
    // stays as literal text.
    EXPECT_EQ(DecodeUriList("# comment\r\nhttp://host/a.jpg\r\nfile://otherhost/b\r\n"
                            "FILE://localhost/c%20d\nfile:/e\n\nfile:///nul%00x\r\nfile:///f%2"),
              (std::vector<std::string>{"/c d", "/e", "/f%2"}));
}

// Before Start, Passed is true because no drag of ours is under way. After Start, the zone is left
// only when the pointer is more than 100 pixels away on an axis. The point (600,400) is 141 pixels
// away in a straight line but exactly 100 on each axis, so it still counts as inside. Once left,
// the zone stays passed until End.
TEST(FileListDrop, DeadZoneAndEffects) {
    DragDeadZone zone;
    EXPECT_TRUE(zone.Passed(0, 0)) << "no drag of ours";
    zone.Start(500, 500);
    EXPECT_FALSE(zone.Passed(550, 500)) << "50 pixels";
    EXPECT_FALSE(zone.Passed(600, 400)) << "exactly 100";
    EXPECT_TRUE(zone.Passed(601, 500));
    EXPECT_TRUE(zone.Passed(500, 500)) << "passed for the rest of the drag";
    zone.End();
    // After End, a new Start resets the zone, and a negative offset of 101 counts just as a
    // positive one does.
    zone.Start(0, 0);
    EXPECT_TRUE(zone.Passed(0, -101));

    struct Case {
        const char* rule;
        DropState state;
        DropEffect effect;
    } cases[] = {
        {"copy over a folder", {true, true, false, false, false}, DropEffect::Copy},
        {"move with ctrl", {true, true, false, false, true}, DropEffect::Move},
        {"nothing at the moment of entering", {true, true, true, false, false}, DropEffect::None},
        {"nothing inside the dead zone", {true, true, false, true, true}, DropEffect::None},
        {"an album refuses", {false, true, false, false, false}, DropEffect::None},
        {"no files, no drop", {true, false, false, false, false}, DropEffect::None},
    };
    // From the rule texts: a target that accepts, with files, gives Copy, or Move with ctrl held.
    // The entering moment, the dead zone, an album target or having no files each give None.
    for (const Case& c : cases) {
        EXPECT_EQ(DropEffectFor(c.state), c.effect) << c.rule;
    }
}

// PlanDrop gives one step per dropped path against a target folder, with a flag for move or copy.
// Each step's kind says what will be done with the path or why it is skipped.
TEST(FileListDrop, APlanLeavesOutWhatCannotGo) {
    testsupport::ScopedTestHome home;
    const std::string root = home.Root() + "/pics";
    std::filesystem::create_directories(root + "/sub/inner");
    testsupport::WriteFile(root + "/a.jpg", "a");
    const auto kinds = [](const std::vector<DropStep>& steps) {
        std::vector<DropStep::Kind> out;
        for (const DropStep& step : steps) {
            out.push_back(step.kind);
        }
        return out;
    };
    const std::vector<std::string> paths = {root + "/a.jpg", root + "/gone.jpg", root + "/sub"};
    // Into sub/inner, a.jpg moves, gone.jpg is skipped as missing, and sub is skipped because the
    // target lies inside it. The next plan shows the same result with no trailing slash on the
    // target.
    EXPECT_EQ(kinds(PlanDrop(paths, root + "/sub/inner/", true)),
              (std::vector<DropStep::Kind>{DropStep::Move, DropStep::SkipGone,
                                           DropStep::SkipIntoItself}));
    EXPECT_EQ(kinds(PlanDrop(paths, root + "/sub", false)),
              (std::vector<DropStep::Kind>{DropStep::Copy, DropStep::SkipGone,
                                           DropStep::SkipIntoItself}));
    // Copying a folder is skipped even when the target is outside it.
    EXPECT_EQ(kinds(PlanDrop({root + "/sub"}, home.Root(), false)),
              (std::vector<DropStep::Kind>{DropStep::SkipFolderCopy}));
    // "/subway" begins with the text "/sub" but is not inside it, so the move goes ahead. The
    // inside check has to compare whole path parts.
    EXPECT_EQ(kinds(PlanDrop({root + "/sub"}, root + "/subway", true)),
              (std::vector<DropStep::Kind>{DropStep::Move}))
        << "a name that only begins alike";
    // DropReport takes the plan, the paths whose operation failed and the move flag. It writes a
    // line for each skipped or failed path, headed by its file name. When nothing was skipped or
    // failed, it returns an empty string.
    const std::string report =
        DropReport(PlanDrop(paths, root + "/sub/inner", true), {root + "/a.jpg"}, true);
    EXPECT_NE(report.find("gone.jpg: it is no longer there."), std::string::npos);
    EXPECT_NE(report.find("sub: a folder cannot go into itself."), std::string::npos);
    EXPECT_NE(report.find("a.jpg: it could not be moved."), std::string::npos);
    EXPECT_EQ(DropReport(PlanDrop({root + "/a.jpg"}, root, false), {}, false), "");
}

// Below 1024 the exact count in bytes is shown. Above that, values go in units of 1024 with three
// digits, cut rather than rounded. 10239/1024 = 9.999 shows as 9.99, 12345/1024 = 12.06 as 12.0,
// and 1048575/1024 = 1023.99 as 1023 KB. GB is the last unit, so 5 TiB shows as 5120 GB.
TEST(FileListTip, SizesAsTheShellWritesThem) {
    struct Case {
        std::uint64_t size;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},       {1023, "1023 bytes"},    {1024, "1.00 KB"},
        {1536, "1.50 KB"},    {10239, "9.99 KB"},      {12345, "12.0 KB"},
        {123456, "120 KB"},   {1048575, "1023 KB"},    {1048576, "1.00 MB"},
        {5000000, "4.76 MB"}, {1073741824, "1.00 GB"}, {5497558138880, "5120 GB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByteSize(c.size), c.text) << c.size;
    }
}

// FileTipText builds HTML table rows in which every value is escaped: & as &amp;, < and > as &lt;
// and &gt;, ' as &#39; and " as &quot;. Links carry a msg attribute: "_FOLDER_" plus the escaped
// folder, or "_ALBUM_" plus the album id.
TEST(FileListTip, TheTextEscapesEveryValueAndLinksTheFolderAndAlbums) {
    testsupport::ScopedTestHome home;
    CFileObjectRegistry registry(testsupport::CopyTemplateCatalog(home));
    CFileObjectPtr photo = registry.GetFileObject("/it's <here>/a&b.jpg", -1, true);
    photo->title = "Tom's \"best\"";
    photo->width = 4000;
    photo->SetSize(1536);
    // The first list holds the published albums as name-and-id pairs and the second the
    // unpublished ones. An empty list shows as None.
    const std::string text = FileTipText(*photo, {{"Trip <2009>", 7}}, {});
    EXPECT_NE(text.find("<td>File Name:</td><td>a&amp;b.jpg</td>"), std::string::npos);
    EXPECT_NE(text.find("<a msg='_FOLDER_/it&#39;s &lt;here&gt;/'>/it&#39;s &lt;here&gt;/</a>"),
              std::string::npos);
    EXPECT_NE(text.find("<td>Title:</td><td>Tom&#39;s &quot;best&quot;</td>"), std::string::npos);
    EXPECT_NE(text.find("<td>Size:</td><td>1.50 KB</td>"), std::string::npos);
    EXPECT_NE(text.find("<td>Width:</td><td>4000</td>"), std::string::npos);
    // A height that has not been read yet gives an empty cell rather than 0.
    EXPECT_NE(text.find("<td>Height:</td><td></td>"), std::string::npos) << "not read yet";
    EXPECT_NE(
        text.find("<ul><b>Published Albums</b></ul><br><a msg='_ALBUM_7'>Trip &lt;2009&gt;</a>"),
        std::string::npos);
    EXPECT_NE(text.find("<ul><b>UnPublished Albums</b></ul><br>None"), std::string::npos);
    // AlbumLinks joins the links with a comma and a space.
    EXPECT_EQ(AlbumLinks({{"A", 1}, {"B", 22}}),
              "<a msg='_ALBUM_1'>A</a>, <a msg='_ALBUM_22'>B</a>");

    // ParseTipLink reads a msg back. "_ALBUM_" must be followed by a number, otherwise the kind is
    // None. A folder comes back as written, apostrophe and all. Fields that do not apply stay -1
    // or empty.
    struct Case {
        const char* message;
        TipLink::Kind kind;
        int album;
        const char* folder;
    } cases[] = {
        {"_ALBUM_12", TipLink::Album, 12, ""},
        {"_ALBUM_x", TipLink::None, -1, ""},
        {"_FOLDER_/home/me/it's/", TipLink::Folder, -1, "/home/me/it's/"},
        {"", TipLink::None, -1, ""},
    };
    for (const Case& c : cases) {
        const TipLink link = ParseTipLink(c.message);
        EXPECT_EQ(link.kind, c.kind) << c.message;
        EXPECT_EQ(link.albumId, c.album) << c.message;
        EXPECT_EQ(link.folder, c.folder) << c.message;
    }
}

// The pacer is set to 16 ms frames. Request says whether to show a change at once. Otherwise the
// change is left pending until DueAt, and the loop plays the frame timer by calling Shown once
// that time is reached.
TEST(FramePacer, AFloodIsShownOncePerFrame) {
    FramePacer pacer(16.0);
    EXPECT_TRUE(pacer.Request(100.0)) << "the first change is shown at once";
    pacer.Shown(100.0);
    int shown = 1;
    for (double t = 100.5; t < 200.0; t += 0.5) { // 200 events in 100 ms
        if (pacer.Request(t)) {
            pacer.Shown(t);
            ++shown;
        } else if (pacer.Pending() && t >= pacer.DueAt()) {
            pacer.Shown(t); // the frame timer fires
            ++shown;
        }
    }
    // 200 requests over 100 ms must give about one frame per 16 ms: with integer division, between
    // 6 and 8 frames.
    EXPECT_LE(shown, 100 / 16 + 2);
    EXPECT_GE(shown, 100 / 16);
    // After the flood, any pending frame is due no later than one frame past its end, at 200 + 16.
    EXPECT_FALSE(pacer.Pending() && pacer.DueAt() > 216.0);
    // A new pacer shows its first request at once, even at time zero.
    EXPECT_TRUE(FramePacer(16.0).Request(0.0));
}
