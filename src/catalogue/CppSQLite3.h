#pragma once

// The thin layer every SQL statement of the program runs through: a
// connection, the rows of a query, and the one error type. Text is UTF-8.
// A connection and its queries belong to one thread.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

inline constexpr int kCppSqliteError = 1000;
inline constexpr int kBusyTimeoutMs = 60000;

class CppSQLite3Exception {
public:
    // Message: "<code name>[<code>]: <detail>".
    CppSQLite3Exception(int errorCode, const std::string& detail);
    virtual ~CppSQLite3Exception() = default;

    int ErrorCode() const { return m_errorCode; }
    const std::string& ErrorMessage() const { return m_message; }

    static const char* ErrorCodeAsString(int errorCode);

private:
    int m_errorCode;
    std::string m_message;
};

class CppSQLite3Query {
public:
    CppSQLite3Query() = default;
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool endOfRows, bool ownsStatement);
    CppSQLite3Query(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query& operator=(CppSQLite3Query&& other) noexcept;
    CppSQLite3Query(const CppSQLite3Query&) = delete;
    CppSQLite3Query& operator=(const CppSQLite3Query&) = delete;
    virtual ~CppSQLite3Query();

    bool IsEnd() const;
    void Next();
    int ColumnCount() const;
    int ColumnType(int column) const;
    // SQL NULL reads as "" and 0.
    std::string ColumnText(int column) const;
    // The same into `text`, which keeps its buffer: for reading many rows.
    void ColumnTextInto(int column, std::string& text) const;
    // The column's name as the statement gives it (its alias, else the column).
    std::string ColumnName(int column) const;
    int ColumnInt(int column) const;
    long long ColumnInt64(int column) const;
    bool ColumnIsNull(int column) const;
    void Finalize();

private:
    friend class CppSQLite3DB;

    void CheckStatement() const;
    void CheckColumn(int column) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    bool m_endOfRows = true;
    int m_columnCount = 0;
    bool m_ownsStatement = false;
    // For a kept statement: its connection's count of them being read.
    int* m_lent = nullptr;
};

// A value for one `?` of a parameterised statement: a number, or a text that
// ends at its first NUL, as it would in a formatted statement. It refers to
// the caller's string, which must last the call it is passed to.
class SqlValue {
public:
    SqlValue(int number) : m_number(number) {}
    SqlValue(const std::string& text) : m_text(text.c_str()) {}

    bool IsText() const { return m_text != nullptr; }
    long long Number() const { return m_number; }
    const char* Text() const { return m_text; }

private:
    long long m_number = 0;
    const char* m_text = nullptr;
};

// Who uses a connection: any thread, one after another (SQLite then locks
// the connection for every call), or only the thread that made it (a job's
// own connection), which saves those locks.
enum class ConnectionUse { AnyThread, OneThread };

class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Creates an empty database when the file does not exist.
    void Open(const std::string& path, ConnectionUse use = ConnectionUse::AnyThread);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    void SetBusyTimeout(int milliseconds);

    // For statements that return no rows. Returns a result code (0 on success).
    int Execute(const std::string& statement);
    CppSQLite3Query Query(const std::string& statement);
    // Runs a statement that returns no rows with its `?`s taking the values in
    // order. Its compiled form is kept for the connection's next run of the
    // same text, which saves parsing it again: for writes made row by row.
    int ExecuteBound(const std::string& statement, std::initializer_list<SqlValue> values);
    // The same for a query: its rows are read as Query's are, and the kept
    // statement is ready again once the query is finalized or destroyed.
    CppSQLite3Query QueryBound(const std::string& statement,
                               std::initializer_list<SqlValue> values);

    // The ids the connection's SQL function listed(id) is true of from now
    // on, ascending (none at first). The span must outlive its use. With a
    // range of ids, "AND listed(id)" has SQLite skip the rows of other ids
    // before it reads their further columns.
    void SetListedIds(std::span<const std::int32_t> sortedIds) { m_listed = sortedIds; }

    // Inside a transaction begun with BEGIN (and not yet ended, nor rolled
    // back by SQLite itself after an error).
    bool InTransaction() const;
    long long LastRowId() const;
    int RowsChanged() const;

private:
    sqlite3_stmt* Prepare(const std::string& statement);
    // The kept statement of the text with the values bound (a fresh one, to
    // finalize, when the kept one is still being read: `owned` says which).
    sqlite3_stmt* Bind(const std::string& statement, std::initializer_list<SqlValue> values,
                       bool& owned);
    void CheckDatabase() const;
    void FinalizeKept();

    sqlite3* m_db = nullptr;
    // The compiled statements of ExecuteBound and QueryBound, by their text.
    std::unordered_map<std::string, sqlite3_stmt*> m_kept;
    // Queries reading a kept statement now: the connection cannot close.
    int m_lent = 0;
    std::span<const std::int32_t> m_listed;
    int m_busyTimeoutMs = kBusyTimeoutMs;
};

// Doubles every single quote, the one escaping statement texts get.
std::string EscapeSql(const std::string& text);

// The condition that `column` is one of the ids (ascending, not empty): a
// range when the ids fill most of it (the rows in between that are no ids
// come back too, for the caller to skip), otherwise the list. A range reads
// faster than a long list takes to parse.
std::string SqlIdCondition(const char* column, std::span<const std::int32_t> sortedIds);
// Whether SqlIdCondition gives the range of those ids.
bool IdsFormRange(std::span<const std::int32_t> sortedIds);

// printf-style formatting of a statement template.
std::string FormatSql(const char* format, ...) __attribute__((format(printf, 1, 2)));
