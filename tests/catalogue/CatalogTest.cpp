#include "catalogue/Catalog.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

TEST(CheckCatalogueFile, AcceptsOnlyAFileWithTheCatalogueTables) {
    testsupport::ScopedTestHome home;
    const std::string good = testsupport::CopyTemplateCatalog(home);
    const std::string text = home.Root() + "/notes.db3";
    testsupport::WriteFile(text, "these are holiday notes, not a database at all");
    const std::string empty = home.Root() + "/empty.db3";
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
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}

TEST(RelaxCommitFlushes, CommitsOfTheMainConnectionNoLongerWaitForTheDisk) {
    testsupport::TemplateCatalog t;
    auto synchronous = [&] {
        return t.Catalog().MainDb().Query("PRAGMA synchronous").ColumnInt(0);
    };
    EXPECT_EQ(synchronous(), 2) << "FULL by default";
    EXPECT_TRUE(t.Catalog().RelaxCommitFlushes());
    EXPECT_EQ(synchronous(), 1) << "NORMAL";
}
