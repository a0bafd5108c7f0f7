/*
 * Tests rename planning without touching files except to create clashes. NewName builds a name
 * from the prefix, the zero-padded position and the suffix, and keeps the source's last extension.
 * InScope and ParseDigits decide which items count and how wide the numbers are, and CheckPattern
 * rejects patterns that cannot form a plain file name. PlanRename turns a selection into rows
 * whose states say which renames may go ahead. Positions number the whole selection, items outside
 * the scope included, and clashes are judged against files on disk and against names freed or
 * taken earlier in the same plan.
 */
#include "batch/RenamePattern.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace batch;

namespace {

// Builds options in member order: prefix, suffix, digits, scope; images only is the default scope.
RenameOptions Pattern(std::string prefix, int digits, std::string suffix = "",
                      RenameScope scope = RenameScope::ImagesOnly) {
    return {std::move(prefix), std::move(suffix), digits, scope};
}

} // namespace

TEST(RenamePattern, NewNamesNumberTheWholeSelectionAndKeepTheExtension) {
    // Digits set a minimum width and never cut a number: position 123 with 2 digits gives
    // Image123. Only the text after the last dot of the file name is the extension, so
    // archive.tar.gz keeps .gz and a dot in a directory name gives none. "%" passes through as
    // plain text.
    struct Case {
        RenameOptions options;
        std::size_t position;
        std::string path;
        std::string name;
    } cases[] = {
        {Pattern("Image", 4), 0, "/p/a.JPG", "Image0000.JPG"},
        {Pattern("Image", 4), 1, "/p/b.png", "Image0001.png"},
        {Pattern("Image", 0), 1, "/p/b.png", "Image1.png"},
        {Pattern("Image", 2), 123, "/p/b.png", "Image123.png"},
        {Pattern("Holiday ", 3, " (Rome)"), 7, "/p/IMG_7.jpeg", "Holiday 007 (Rome).jpeg"},
        {Pattern("x", 1), 0, "/p/no extension", "x0"},
        {Pattern("x", 1), 0, "/p.d/archive.tar.gz", "x0.gz"},
        {Pattern("x", 1), 0, "/photos.2024/README", "x0"},
        {Pattern("100% ", 1, "%d"), 5, "/p/a.jpg", "100% 5%d.jpg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewName(c.options, c.position, c.path), c.name) << c.path;
    }
}

TEST(RenamePattern, ScopesAndDigitsField) {
    // ImagesOnly takes only items marked as images, AllFiles takes any item that is not a folder,
    // and AllFilesAndFolders takes folders too. ParseDigits reads the leading digits, gives 0 when
    // there are none, and saturates on a huge number.
    const RenameItem folder{"/p/trip", true, false};
    const RenameItem photo{"/p/a.jpg", false, true};
    const RenameItem notes{"/p/a.txt", false, false};
    EXPECT_FALSE(InScope(folder, RenameScope::ImagesOnly));
    EXPECT_TRUE(InScope(photo, RenameScope::ImagesOnly));
    EXPECT_FALSE(InScope(notes, RenameScope::ImagesOnly));
    EXPECT_FALSE(InScope(folder, RenameScope::AllFiles));
    EXPECT_TRUE(InScope(notes, RenameScope::AllFiles));
    EXPECT_TRUE(InScope(folder, RenameScope::AllFilesAndFolders));

    EXPECT_EQ(ParseDigits("4"), 4);
    EXPECT_EQ(ParseDigits(""), 0);
    EXPECT_EQ(ParseDigits("12x"), 12);
    EXPECT_GT(ParseDigits("99999999999999999999"), 255) << "saturates instead of wrapping";
}

// The cases expect NoText when prefix and suffix are both empty, Separator for a slash or NUL
// byte, LeadingDot for a name starting with a dot and TooLong past the length limit. A trailing
// dot is allowed, and 250 letters with 6 digits counts as too long, as does a saturated digit
// count.
TEST(RenamePattern, PatternsThatCannotBeUsed) {
    struct Case {
        RenameOptions options;
        PatternProblem problem;
    } cases[] = {
        {Pattern("Image", 4), PatternProblem::None},
        {Pattern("", 4, "-x"), PatternProblem::None},
        {Pattern("", 4), PatternProblem::NoText},
        {Pattern("", 0), PatternProblem::NoText},
        {Pattern("2024/", 4), PatternProblem::Separator},
        {Pattern("a", 4, "/b"), PatternProblem::Separator},
        {Pattern("../up", 4), PatternProblem::Separator},
        {Pattern(std::string("a\0b", 3), 4), PatternProblem::Separator},
        {Pattern(".hidden", 4), PatternProblem::LeadingDot},
        {Pattern("a.", 4), PatternProblem::None},
        {Pattern(std::string(250, 'a'), 6), PatternProblem::TooLong},
        {Pattern("a", ParseDigits("99999999999")), PatternProblem::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckPattern(c.options), c.problem)
            << c.options.prefix << "|" << c.options.suffix;
    }
    // Even unchecked, a huge digit count never builds a huge string.
    EXPECT_LE(NewName(Pattern("a", 1 << 30), 1, "/p/x.jpg").size(), kMaxNameBytes + 8);
}

// The folder at position 0 and notes.txt at position 3 are skipped but keep their positions, so
// a.jpg is numbered 1, b.png 2 and c.jpg 4.
TEST(RenamePattern, APlanCountsSkippedItemsAndNeverTakesAnotherFilesName) {
    testsupport::ScopedTestHome home;
    const std::string d = home.Root() + "/p/";
    fs::create_directories(d + "trip");
    for (const char* name : {"a.jpg", "b.png", "c.jpg", "Image0003.jpg", "notes.txt"}) {
        testsupport::WriteFile(d + name, name);
    }
    const std::vector<RenameItem> items = {
        {d + "trip", true, false},       {d + "a.jpg", false, true}, {d + "b.png", false, true},
        {d + "notes.txt", false, false}, {d + "c.jpg", false, true},
    };
    const std::vector<RenameRow> rows = PlanRename(items, Pattern("Image", 4));
    ASSERT_EQ(rows.size(), 3u) << "the folder and the text file are outside the scope";
    EXPECT_EQ(rows[0].position, 1u);
    EXPECT_EQ(rows[0].from, "a.jpg");
    EXPECT_EQ(rows[0].to, "Image0001.jpg") << "the folder before it still counts";
    EXPECT_EQ(rows[1].to, "Image0002.png");
    EXPECT_EQ(rows[2].to, "Image0004.jpg");

    // c.jpg at position 3 would become Image0003.jpg, which another file has.
    const std::vector<RenameRow> taken = PlanRename(
        {items[1], items[2], {d + "notes.txt", false, true}, items[4]}, Pattern("Image", 4));
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[3].to, "Image0003.jpg");
    EXPECT_EQ(taken[3].state, RowState::NameTaken);
    EXPECT_EQ(CountRows(taken, RowState::NameTaken), 1u);
    EXPECT_EQ(CountRows(taken, RowState::Ready), 3u);
}

TEST(RenamePattern, NamesFreedEarlierInTheRunAreFreeAndOwnNamesAreUnchanged) {
    testsupport::ScopedTestHome home;
    const std::string d = home.Root() + "/";
    for (const char* name : {"Image0000.jpg", "Image0001.jpg", "x.jpg", "y.jpg"}) {
        testsupport::WriteFile(d + name, name);
    }
    const RenameItem zero{d + "Image0000.jpg", false, true};
    const RenameItem one{d + "Image0001.jpg", false, true};
    const RenameItem x{d + "x.jpg", false, true};
    const RenameItem y{d + "y.jpg", false, true};

    // Image0001 cannot move onto Image0000, so it keeps its name for itself.
    std::vector<RenameRow> rows = PlanRename({one, y}, Pattern("Image", 4));
    EXPECT_EQ(rows[0].state, RowState::NameTaken) << "Image0000 is not in the run";
    EXPECT_EQ(rows[1].state, RowState::NameTaken) << "Image0001 did not move after all";

    // Items that already carry their planned names are Unchanged, and x at position 2 gets
    // Image0002.
    rows = PlanRename({zero, one, x}, Pattern("Image", 4));
    EXPECT_EQ(rows[0].state, RowState::Unchanged);
    EXPECT_EQ(rows[1].state, RowState::Unchanged);
    EXPECT_EQ(rows[2].state, RowState::Ready);

    // Shifting up: x wants Image0001 while its owner has not moved yet.
    rows = PlanRename({y, x, one}, Pattern("Image", 4));
    EXPECT_EQ(rows[1].to, "Image0001.jpg");
    EXPECT_EQ(rows[1].state, RowState::NameTaken);
    EXPECT_EQ(rows[2].to, "Image0002.jpg");
    EXPECT_EQ(rows[2].state, RowState::Ready);

    // Renumbering down: Image0001 gives up its name to the item after it.
    std::filesystem::rename(d + "Image0000.jpg", d + "z.jpg");
    const RenameItem z{d + "z.jpg", false, true};
    rows = PlanRename({one, z}, Pattern("Image", 4));
    EXPECT_EQ(rows[0].to, "Image0000.jpg");
    EXPECT_EQ(rows[0].state, RowState::Ready);
    EXPECT_EQ(rows[1].to, "Image0001.jpg");
    EXPECT_EQ(rows[1].state, RowState::Ready) << "freed by the row before it";
}

TEST(RenamePattern, TenThousandItemsPlanWithUniqueNamesPastTheDigitWidth) {
    // Width 3 is exceeded from position 1000 onward. None of these paths exists on disk, so every
    // planned name is free and all 10000 rows are Ready.
    testsupport::ScopedTestHome home;
    std::vector<RenameItem> items;
    for (int i = 0; i < 10000; ++i) {
        items.push_back({home.Root() + "/IMG_" + std::to_string(i) + ".JPG", false, true});
    }
    const std::vector<RenameRow> rows = PlanRename(items, Pattern("Holiday ", 3));
    ASSERT_EQ(rows.size(), 10000u);
    EXPECT_EQ(rows[999].to, "Holiday 999.JPG");
    EXPECT_EQ(rows[1000].to, "Holiday 1000.JPG") << "wider numbers are never cut";
    EXPECT_EQ(CountRows(rows, RowState::Ready), 10000u);
}
