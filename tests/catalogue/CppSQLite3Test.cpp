/*
 * Tests for the CppSQLite3 wrapper: the text of its own errors and SQLite's, walking rows, quote
 * escaping, bound statements the connection keeps and reuses, busy timeouts, and the listed() SQL
 * function fed by SetListedIds. MessageOf runs an action and turns a thrown CppSQLite3Exception
 * into its message. That lets each case compare a whole error string, including the code in
 * brackets.
 */
#include "catalogue/CppSQLite3.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

namespace {

// Returns "no exception" when the action completes; exceptions of any other type pass on to the
// test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CppSQLite3Exception& e) {
        return e.ErrorMessage();
    }
    return "no exception";
}

} // namespace

TEST(CppSQLite3, ErrorsOfTheLayerCarryTheirFixedTexts) {
    // Never opened, so both entry points throw the wrapper's own code 1000 without reaching
    // SQLite.
    CppSQLite3DB never;
    EXPECT_EQ(MessageOf([&] { never.Execute("SELECT 1"); }),
              "CPPSQLITE_ERROR[1000]: Database not open");
    EXPECT_EQ(MessageOf([&] { never.Query("SELECT 1"); }),
              "CPPSQLITE_ERROR[1000]: Database not open");

    testsupport::ScopedTestHome home;
    CppSQLite3DB db;
    db.Open(home.Root() + "/x.db3");
    // The query has two columns, so indexes 3 and -1 both fall outside 0 and 1.
    CppSQLite3Query query = db.Query("SELECT 1, 2");
    EXPECT_EQ(MessageOf([&] { query.ColumnInt(3); }),
              "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_EQ(MessageOf([&] { query.ColumnText(-1); }),
              "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    // After Finalize the query has no statement left, so even IsEnd throws.
    query.Finalize();
    EXPECT_EQ(MessageOf([&] { query.IsEnd(); }),
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
}

TEST(CppSQLite3, SqliteErrorsNameTheirCode) {
    testsupport::ScopedTestHome home;
    CppSQLite3DB db;
    db.Open(home.Root() + "/new.db3");
    EXPECT_EQ(MessageOf([&] { db.Query("SELECT id FROM albums"); }),
              "SQLITE_ERROR[1]: no such table: albums");
    db.Execute("CREATE TABLE t (k INTEGER UNIQUE)");
    db.Execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(MessageOf([&] { db.Execute("INSERT INTO t VALUES (1)"); }),
              "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: t.k");
    // A code the wrapper does not name reads as UNKNOWN_ERROR, as 26 does here.
    EXPECT_STREQ(CppSQLite3Exception::ErrorCodeAsString(26), "UNKNOWN_ERROR");
    EXPECT_STREQ(CppSQLite3Exception::ErrorCodeAsString(101), "SQLITE_DONE");
}

TEST(CppSQLite3, QueriesWalkTheirRowsAndNullsReadAsEmpty) {
    testsupport::ScopedTestHome home;
    CppSQLite3DB db;
    db.Open(home.Root() + "/rows.db3");
    db.Execute("CREATE TABLE t (n INTEGER, s TEXT)");
    EXPECT_TRUE(db.Query("SELECT n FROM t").IsEnd()) << "no row: at the end at once";

    for (int i = 0; i < 3; ++i) {
        // Execute returns 0 for each of these inserts, and LastRowId follows the rowids 1, 2, 3.
        EXPECT_EQ(db.Execute(FormatSql("INSERT INTO t VALUES (%d, '%s')", i,
                                       EscapeSql("Bob's party").c_str())),
                  0);
        EXPECT_EQ(db.LastRowId(), i + 1);
    }
    // The NULL row reads as 0 through ColumnInt and as empty text through ColumnText, giving "0|".
    db.Execute("INSERT INTO t VALUES (NULL, NULL)");
    CppSQLite3Query q = db.Query("SELECT n, s FROM t ORDER BY rowid");
    std::vector<std::string> texts;
    for (; !q.IsEnd(); q.Next()) {
        texts.push_back(std::to_string(q.ColumnInt(0)) + "|" + q.ColumnText(1));
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"0|Bob's party", "1|Bob's party", "2|Bob's party", "0|"}));
    db.Execute("DELETE FROM t WHERE n < 2");
    // Rows 0 and 1 match n < 2. The NULL row does not, because NULL < 2 is not true.
    EXPECT_EQ(db.RowsChanged(), 2);
}

TEST(CppSQLite3, EscapingDoublesEveryQuote) {
    EXPECT_EQ(EscapeSql("it's 'quoted'"), "it''s ''quoted''");
    EXPECT_EQ(EscapeSql(""), "");
    // FormatSql substitutes printf-style, and the doubled quote keeps the literal closed at its
    // own quote mark.
    EXPECT_EQ(FormatSql("SELECT '%s', %d", EscapeSql("O'Neil").c_str(), -1),
              "SELECT 'O''Neil', -1");
}

// b reads t before a changes t's schema; b's next query must see the new column m with its default
// 7.
TEST(CppSQLite3, AStatementAfterASchemaChangeOnAnotherConnectionStillRuns) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Root() + "/schema.db3";
    CppSQLite3DB a, b;
    a.Open(path);
    b.Open(path);
    a.Execute("CREATE TABLE t (n INTEGER)");
    EXPECT_TRUE(b.Query("SELECT n FROM t").IsEnd());
    a.Execute("ALTER TABLE t ADD COLUMN m INTEGER DEFAULT 7");
    a.Execute("INSERT INTO t (n) VALUES (1)");
    CppSQLite3Query q = b.Query("SELECT m FROM t");
    ASSERT_FALSE(q.IsEnd());
    EXPECT_EQ(q.ColumnInt(0), 7);
}

TEST(CppSQLite3, ABusyCatalogueFailsAfterTheTimeOut) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Root() + "/busy.db3";
    testsupport::RawExec(path, "CREATE TABLE t (n INTEGER)");
    CppSQLite3DB writer, other;
    writer.Open(path);
    other.Open(path);
    // Gives other 50 ms: it fails while writer holds the exclusive lock and succeeds once writer
    // commits.
    other.SetBusyTimeout(50);
    writer.Execute("BEGIN EXCLUSIVE");
    EXPECT_EQ(MessageOf([&] { other.Execute("INSERT INTO t VALUES (1)"); }),
              "SQLITE_BUSY[5]: database is locked");
    writer.Execute("COMMIT");
    EXPECT_EQ(other.Execute("INSERT INTO t VALUES (1)"), 0);
}

TEST(CppSQLite3, KeptStatementsBindTheirValuesAndReleaseTheDatabaseAfterEveryRun) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Root() + "/kept.db3";
    CppSQLite3DB db, other;
    db.Open(path);
    other.Open(path);
    other.SetBusyTimeout(50);
    db.Execute("CREATE TABLE t (k INTEGER UNIQUE, s TEXT)");
    const std::string insert = "INSERT INTO t (k, s) VALUES (?, ?)";

    db.ExecuteBound(insert, {1, std::string("Bob's party")});
    // A text ends at its first NUL, as it does in a formatted statement.
    db.ExecuteBound(insert, {2, std::string("cut\0off", 7)});
    // The two bound inserts got rowids 1 and 2, in order.
    EXPECT_EQ(db.LastRowId(), 2);
    EXPECT_EQ(MessageOf([&] {
                  db.ExecuteBound(insert, {1, std::string("again")});
              }),
              "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed: t.k");
    // The statement has two placeholders but gets one value, and the mismatch is reported as
    // SQLITE_RANGE.
    EXPECT_EQ(MessageOf([&] { db.ExecuteBound(insert, {3}); }),
              "SQLITE_RANGE[25]: wrong number of values for the statement");
    // Neither the runs nor the failures leave the database held.
    EXPECT_EQ(other.Execute("INSERT INTO t VALUES (3, 'other')"), 0);
    other.Execute("ALTER TABLE t ADD COLUMN m INTEGER DEFAULT 7");
    // The statement kept for this SQL text predates column m; it still runs, and the row gets m's
    // default.
    db.ExecuteBound(insert, {4, std::string("after the change")});

    CppSQLite3Query q = other.Query("SELECT k, s, typeof(s), m FROM t ORDER BY k");
    std::vector<std::string> rows;
    for (; !q.IsEnd(); q.Next()) {
        rows.push_back(q.ColumnText(0) + "|" + q.ColumnText(1) + "|" + q.ColumnText(2) + "|" +
                       q.ColumnText(3));
    }
    // typeof is text in row 2, so the NUL-cut value was stored as text; every row carries m = 7.
    EXPECT_EQ(rows, (std::vector<std::string>{"1|Bob's party|text|7", "2|cut|text|7",
                                              "3|other|text|7", "4|after the change|text|7"}));
    q.Finalize();
    EXPECT_NO_THROW(db.Close()) << "the kept statements are finalized with the connection";
}

TEST(CppSQLite3, AKeptQueryServesAgainAfterItsRowsWereLeftOrFailed) {
    testsupport::ScopedTestHome home;
    CppSQLite3DB db;
    db.Open(home.Root() + "/kept-query.db3");
    db.Execute("CREATE TABLE t (n INTEGER)");
    for (int n = 1; n <= 4; ++n) {
        db.ExecuteBound("INSERT INTO t (n) VALUES (?)", {n});
    }
    // Fails at run time on the first row above the bound (the rows come in
    // the order they were inserted).
    const std::string select =
        "SELECT CASE WHEN n > ? THEN abs((-9223372036854775807 - 1) * (n / n)) ELSE n END "
        "FROM t";
    // Reads every row the kept query yields for the bound, and leaves the query when it goes out
    // of scope.
    auto rowsUpTo = [&](int bound) {
        std::vector<int> rows;
        CppSQLite3Query q = db.QueryBound(select, {bound});
        for (; !q.IsEnd(); q.Next()) {
            rows.push_back(q.ColumnInt(0));
        }
        return rows;
    };
    // With bound 2 the third row takes the overflowing branch, so the walk throws. With bound 4 no
    // row does, so all four rows come back.
    EXPECT_EQ(MessageOf([&] { rowsUpTo(2); }), "SQLITE_ERROR[1]: integer overflow");
    EXPECT_EQ(rowsUpTo(4), (std::vector<int>{1, 2, 3, 4}));
    {
        // first stays on its first row while second is stepped once, so each holds its own
        // position.
        CppSQLite3Query first = db.QueryBound(select, {4});
        // Asked again while the first is being read: both read their own rows.
        CppSQLite3Query second = db.QueryBound(select, {4});
        second.Next();
        EXPECT_EQ(first.ColumnInt(0), 1);
        EXPECT_EQ(second.ColumnInt(0), 2);
        // Close refuses while first and second are alive; both end at the closing brace.
        EXPECT_EQ(MessageOf([&] { db.Close(); }),
                  "SQLITE_BUSY[5]: queries of the connection are still open");
    }
    EXPECT_EQ(rowsUpTo(4).size(), 4u) << "left halfway, the kept statement starts anew";
    EXPECT_NO_THROW(db.Close());
}

TEST(CppSQLite3, ListedIsTrueOfTheListedIdsOnly) {
    testsupport::ScopedTestHome home;
    CppSQLite3DB db;
    db.Open(home.Root() + "/listed.db3");
    db.Execute("CREATE TABLE t (n)");
    // The values mix integers with the text '3', the real 3.0, a NULL and an integer above the
    // 32-bit range, so listed() is tried on each kind of stored value.
    for (const char* value : {"1", "2", "3", "4", "5", "'3'", "3.0", "NULL", "4294967299"}) {
        db.Execute(std::string("INSERT INTO t VALUES (") + value + ")");
    }
    auto listed = [&] {
        std::string found;
        CppSQLite3Query q = db.Query("SELECT n FROM t WHERE listed(n) ORDER BY rowid");
        for (; !q.IsEnd(); q.Next()) {
            found += q.ColumnText(0) + " ";
        }
        return found;
    };
    EXPECT_EQ(listed(), "") << "none at first";
    const std::vector<std::int32_t> ids = {2, 3, 5};
    // listed() is true of a value only when it is an integer in the set.
    db.SetListedIds(ids);
    // Only integers: not the text '3', the real 3.0, nor 2^32 + 3.
    EXPECT_EQ(listed(), "2 3 5 ");
    db.SetListedIds({});
    EXPECT_EQ(listed(), "");
}
