/*
 * Tests for catalogue-level behaviour. They cover CheckCatalogueFile's accept or reject decision
 * with its error text, and RelaxCommitFlushes changing the synchronous setting according to the
 * journal mode. They also cover when CCatalog::WriteGroup's rows become visible through the
 * fixture's reads.
 */
#include "catalogue/Catalog.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

TEST(CheckCatalogueFile, AcceptsOnlyAFileWithTheCatalogueTables) {
    testsupport::ScopedTestHome home;
    const std::string good = testsupport::CopyTemplateCatalog(home);
    const std::string text = home.Root() + "/notes.db3";
    // A text file with a .db3 name, which SQLite rejects as not a database.
    testsupport::WriteFile(text, "these are holiday notes, not a database at all");
    const std::string empty = home.Root() + "/empty.db3";
    // Has an assets table but no albums table, so the error names albums as missing.
    testsupport::RawExec(empty, "CREATE TABLE assets (id INTEGER)");
    struct Case {
        std::string path;
        bool accepted;
        const char* reason;
    } cases[] = {
        {good, true, ""}, {text, false, "not a database"}, {empty, false, "no such table: albums"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(catalogue::CheckCatalogueFile(c.path, error), c.accepted) << c.path;
        // find of an empty string always succeeds, so the accepted file passes with any error
        // text; only the rejections are checked for their reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}

// Only the write-ahead log keeps a relaxed commit safe from a power cut; a
// catalogue with a rollback journal keeps flushing every commit.
TEST(RelaxCommitFlushes, CommitsOfTheMainConnectionNoLongerWaitForTheDiskInWalMode) {
    struct Case {
        const char* journal;
        bool relaxed;
        int synchronous; // 2 FULL, 1 NORMAL
    } cases[] = {{"wal", true, 1}, {"delete", false, 2}, {"truncate", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        testsupport::ScopedTestHome home;
        const std::string path = testsupport::CopyTemplateCatalog(home);
        // Each case sets its journal mode on the copy before the catalogue opens it.
        testsupport::RawExec(path, std::string("PRAGMA journal_mode=") + c.journal);
        CCatalog catalog(path);
        ASSERT_TRUE(catalog.OpenMain());
        auto synchronous = [&] {
            return catalog.MainDb().Query("PRAGMA synchronous").ColumnInt(0);
        };
        EXPECT_EQ(synchronous(), 2) << "FULL by default";
        EXPECT_EQ(catalog.RelaxCommitFlushes(), c.relaxed);
        EXPECT_EQ(synchronous(), c.synchronous);
    }
}

// A write group commits its statements together: another connection sees
// none of its rows before the commit and all of them after; a statement
// that fails inside it leaves the others in place.
TEST(WriteGroup, ItsRowsAppearTogetherAtTheCommit) {
    testsupport::TemplateCatalog t;
    CCatalog& catalog = t.Catalog();
    auto count = [&] { return t.Value("SELECT COUNT(*) FROM assets"); };
    AssetRecord first, second;
    first.folderId = second.folderId = 1;
    first.fileName = "a.jpg";
    second.fileName = "b.jpg";
    {
        // This group is left by scope without a Commit. The next block counts its row as
        // committed, so leaving scope commits.
        CCatalog::WriteGroup group(catalog);
        EXPECT_TRUE(group.Open());
        EXPECT_TRUE(catalog.InsertAsset(&first));
        EXPECT_THROW(catalog.MainDb().Execute("INSERT INTO nosuchtable VALUES (1)"),
                     CppSQLite3Exception);
        // A statement that throws inside the group leaves the group open.
        EXPECT_TRUE(group.Open());
    }
    EXPECT_FALSE(catalog.MainDb().InTransaction());
    {
        CCatalog::WriteGroup group(catalog);
        EXPECT_TRUE(catalog.InsertAsset(&second));
        EXPECT_EQ(count(), "1") << "the first group committed when it went, the second not yet";
        EXPECT_TRUE(group.Commit());
        EXPECT_FALSE(group.Open());
        EXPECT_EQ(count(), "2");
        // A second Commit with nothing open still returns true.
        EXPECT_TRUE(group.Commit()) << "nothing left to commit";
    }
}
