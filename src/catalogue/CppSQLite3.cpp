/*
 * Wraps the SQLite C interface in a connection, a row cursor and one exception type, and turns
 * every failing result code into a thrown CppSQLite3Exception. Query and Execute compile a
 * statement on each call and step it once. Query hands the first row, or the end, to a
 * CppSQLite3Query that finalizes the statement when done. ExecuteBound and QueryBound instead
 * reuse a statement kept per text in m_kept, and the query resets it rather than finalizing it
 * when it ends. The connection counts the queries reading a kept statement in m_lent, each of
 * which lowers the count through its own pointer, and Close refuses while any remain.
 */
#include "catalogue/CppSQLite3.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Detail texts for the errors this layer raises itself, always with kCppSqliteError: a query on a
// closed connection reports "CPPSQLITE_ERROR[1000]: Database not open".
constexpr const char* kDatabaseNotOpen = "Database not open";
constexpr const char* kNullStatement = "Null Virtual Machine pointer";
constexpr const char* kInvalidField = "Invalid field index requested";

// With no connection there is nothing to ask SQLite for, so the detail is empty.
std::string ErrorText(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : std::string();
}

// listed(id): whether the id is one of the connection's listed ids.
void ListedFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
    // The user data is the connection's m_listed, registered in Open and read on every call, so
    // ids set later by SetListedIds apply without registering the function again.
    const auto* listed =
        static_cast<const std::span<const std::int32_t>*>(sqlite3_user_data(context));
    const sqlite3_int64 id = sqlite3_value_int64(arguments[0]);
    // Only integer values count, and the range check comes before the narrowing cast: 4294967301
    // would otherwise become 5 and match id 5. binary_search relies on the ids being ascending.
    const bool found =
        sqlite3_value_type(arguments[0]) == SQLITE_INTEGER && id >= INT32_MIN && id <= INT32_MAX &&
        std::binary_search(listed->begin(), listed->end(), static_cast<std::int32_t>(id));
    sqlite3_result_int(context, found ? 1 : 0);
}

} // namespace

// CppSQLite3Exception(SQLITE_BUSY, "x") gives the message "SQLITE_BUSY[5]: x".
CppSQLite3Exception::CppSQLite3Exception(int errorCode, const std::string& detail)
    : m_errorCode(errorCode) {
    m_message = std::string(ErrorCodeAsString(errorCode)) + "[" + std::to_string(errorCode) +
                "]: " + detail;
}

// Only the codes listed here get a name; any other code reads UNKNOWN_ERROR.
const char* CppSQLite3Exception::ErrorCodeAsString(int errorCode) {
    switch (errorCode) {
    case SQLITE_OK:
        return "SQLITE_OK";
    case SQLITE_ERROR:
        return "SQLITE_ERROR";
    case SQLITE_INTERNAL:
        return "SQLITE_INTERNAL";
    case SQLITE_PERM:
        return "SQLITE_PERM";
    case SQLITE_ABORT:
        return "SQLITE_ABORT";
    case SQLITE_BUSY:
        return "SQLITE_BUSY";
    case SQLITE_LOCKED:
        return "SQLITE_LOCKED";
    case SQLITE_NOMEM:
        return "SQLITE_NOMEM";
    case SQLITE_READONLY:
        return "SQLITE_READONLY";
    case SQLITE_INTERRUPT:
        return "SQLITE_INTERRUPT";
    case SQLITE_IOERR:
        return "SQLITE_IOERR";
    case SQLITE_CORRUPT:
        return "SQLITE_CORRUPT";
    case SQLITE_NOTFOUND:
        return "SQLITE_NOTFOUND";
    case SQLITE_FULL:
        return "SQLITE_FULL";
    case SQLITE_CANTOPEN:
        return "SQLITE_CANTOPEN";
    case SQLITE_PROTOCOL:
        return "SQLITE_PROTOCOL";
    case SQLITE_EMPTY:
        return "SQLITE_EMPTY";
    case SQLITE_SCHEMA:
        return "SQLITE_SCHEMA";
    case SQLITE_TOOBIG:
        return "SQLITE_TOOBIG";
    case SQLITE_CONSTRAINT:
        return "SQLITE_CONSTRAINT";
    case SQLITE_MISMATCH:
        return "SQLITE_MISMATCH";
    case SQLITE_MISUSE:
        return "SQLITE_MISUSE";
    case SQLITE_NOLFS:
        return "SQLITE_NOLFS";
    case SQLITE_AUTH:
        return "SQLITE_AUTH";
    case SQLITE_FORMAT:
        return "SQLITE_FORMAT";
    case SQLITE_RANGE:
        return "SQLITE_RANGE";
    case SQLITE_ROW:
        return "SQLITE_ROW";
    case SQLITE_DONE:
        return "SQLITE_DONE";
    case kCppSqliteError:
        return "CPPSQLITE_ERROR";
    default:
        return "UNKNOWN_ERROR";
    }
}

// ---- CppSQLite3Query ----

CppSQLite3Query::CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool endOfRows,
                                 bool ownsStatement)
    : m_db(db), m_statement(statement), m_endOfRows(endOfRows),
      m_columnCount(statement != nullptr ? sqlite3_column_count(statement) : 0),
      m_ownsStatement(ownsStatement) {}

// The source gives up its statement, ownership flag and lent counter, so its destructor finalizes
// nothing and the connection's count drops only once.
CppSQLite3Query::CppSQLite3Query(CppSQLite3Query&& other) noexcept
    : m_db(other.m_db), m_statement(std::exchange(other.m_statement, nullptr)),
      m_endOfRows(other.m_endOfRows), m_columnCount(other.m_columnCount),
      m_ownsStatement(std::exchange(other.m_ownsStatement, false)),
      m_lent(std::exchange(other.m_lent, nullptr)) {}

// The statement held before the move is ended first; a failure there is dropped because a noexcept
// move cannot throw.
CppSQLite3Query& CppSQLite3Query::operator=(CppSQLite3Query&& other) noexcept {
    if (this != &other) {
        try {
            Finalize();
        } catch (const CppSQLite3Exception&) {
        }
        m_db = other.m_db;
        m_statement = std::exchange(other.m_statement, nullptr);
        m_endOfRows = other.m_endOfRows;
        m_columnCount = other.m_columnCount;
        m_ownsStatement = std::exchange(other.m_ownsStatement, false);
        m_lent = std::exchange(other.m_lent, nullptr);
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query() {
    try {
        Finalize();
    } catch (const CppSQLite3Exception&) {
        // No exception leaves a destructor.
    }
}

// Default-constructed, moved-from and finalized queries have no statement, so every accessor
// raises on them instead of passing null to SQLite.
void CppSQLite3Query::CheckStatement() const {
    if (m_statement == nullptr) {
        throw CppSQLite3Exception(kCppSqliteError, kNullStatement);
    }
}

// m_columnCount is fixed when the query is made, so asking for column 2 of a two-column query
// raises.
void CppSQLite3Query::CheckColumn(int column) const {
    CheckStatement();
    if (column < 0 || column >= m_columnCount) {
        throw CppSQLite3Exception(kCppSqliteError, kInvalidField);
    }
}

bool CppSQLite3Query::IsEnd() const {
    CheckStatement();
    return m_endOfRows;
}

// The current row is already loaded when the query comes from Query or QueryBound, so callers read
// it before the first Next.
void CppSQLite3Query::Next() {
    CheckStatement();
    int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE) {
        m_endOfRows = true;
        return;
    }
    if (rc == SQLITE_ROW) {
        return;
    }
    // The message is copied before finalizing or resetting, since those later calls may change the
    // connection's error text.
    std::string detail = ErrorText(m_db);
    if (!m_ownsStatement) {
        Finalize(); // the connection's kept statement: reset for its next run
        throw CppSQLite3Exception(rc, detail);
    }
    // Finalizing after a failed step returns that step's error; SQLITE_ERROR is used if it returns
    // OK, so the exception never carries SQLITE_OK.
    rc = sqlite3_finalize(m_statement);
    m_statement = nullptr;
    throw CppSQLite3Exception(rc != SQLITE_OK ? rc : SQLITE_ERROR, detail);
}

int CppSQLite3Query::ColumnCount() const {
    CheckStatement();
    return m_columnCount;
}

int CppSQLite3Query::ColumnType(int column) const {
    CheckColumn(column);
    return sqlite3_column_type(m_statement, column);
}

// sqlite3_column_bytes is read after sqlite3_column_text, so the length is that of the UTF-8 text,
// and bytes after an embedded NUL are kept.
std::string CppSQLite3Query::ColumnText(int column) const {
    CheckColumn(column);
    const unsigned char* text = sqlite3_column_text(m_statement, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}

void CppSQLite3Query::ColumnTextInto(int column, std::string& text) const {
    CheckColumn(column);
    const unsigned char* value = sqlite3_column_text(m_statement, column);
    if (value == nullptr) {
        text.clear();
        return;
    }
    text.assign(reinterpret_cast<const char*>(value),
                static_cast<size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::string CppSQLite3Query::ColumnName(int column) const {
    CheckColumn(column);
    const char* name = sqlite3_column_name(m_statement, column);
    return name != nullptr ? std::string(name) : std::string();
}

int CppSQLite3Query::ColumnInt(int column) const {
    CheckColumn(column);
    return sqlite3_column_int(m_statement, column);
}

long long CppSQLite3Query::ColumnInt64(int column) const {
    CheckColumn(column);
    return sqlite3_column_int64(m_statement, column);
}

bool CppSQLite3Query::ColumnIsNull(int column) const {
    return ColumnType(column) == SQLITE_NULL;
}

// Once m_statement is null, a second call returns at once; the destructor and move assignment rely
// on this.
void CppSQLite3Query::Finalize() {
    if (m_statement == nullptr) {
        return;
    }
    if (!m_ownsStatement) {
        // A kept statement of the connection: ready for its next run, with
        // no hold on the database meanwhile.
        sqlite3_reset(m_statement);
        // Clearing the bindings drops the pointers to caller texts bound without a copy, which may
        // be gone by the next run.
        sqlite3_clear_bindings(m_statement);
        m_statement = nullptr;
        if (m_lent != nullptr) {
            // The connection's count is lowered once and the pointer forgotten, so Close can go
            // ahead once every reader is done.
            --*std::exchange(m_lent, nullptr);
        }
        return;
    }
    int rc = sqlite3_finalize(m_statement);
    m_statement = nullptr;
    // Only owned statements raise here, with the code that finalize reports.
    if (rc != SQLITE_OK) {
        throw CppSQLite3Exception(rc, ErrorText(m_db));
    }
}

// ---- CppSQLite3DB ----

CppSQLite3DB::~CppSQLite3DB() {
    try {
        Close();
    } catch (const CppSQLite3Exception&) {
        // No exception leaves a destructor.
    }
}

// Any connection already open is closed first, which raises while kept statements are still lent
// out.
void CppSQLite3DB::Open(const std::string& path, ConnectionUse use) {
    Close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (use == ConnectionUse::OneThread) {
        flags |= SQLITE_OPEN_NOMUTEX;
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, so the message is taken from it
    // and it is closed before raising.
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string detail = ErrorText(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw CppSQLite3Exception(rc, detail);
    }
    // The stored timeout is applied here because SetBusyTimeout called before Open only records
    // it.
    SetBusyTimeout(m_busyTimeoutMs);
    // Not in triggers or views: the ids belong to this process.
    sqlite3_create_function_v2(m_db, "listed", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &m_listed,
                               ListedFunction, nullptr, nullptr, nullptr);
}

// Kept statements are finalized before sqlite3_close, which fails with SQLITE_BUSY while any
// statement of the connection is still unfinalized.
void CppSQLite3DB::Close() {
    if (m_db == nullptr) {
        return;
    }
    if (m_lent != 0) {
        // Their statements would be finalized under them.
        throw CppSQLite3Exception(SQLITE_BUSY, "queries of the connection are still open");
    }
    FinalizeKept();
    int rc = sqlite3_close(m_db);
    if (rc != SQLITE_OK) {
        std::string detail = ErrorText(m_db);
        // The handle stays usable so its statements can still be finalized; a
        // second close then releases it.
        throw CppSQLite3Exception(rc, detail);
    }
    m_db = nullptr;
}

void CppSQLite3DB::SetBusyTimeout(int milliseconds) {
    m_busyTimeoutMs = milliseconds;
    if (m_db != nullptr) {
        sqlite3_busy_timeout(m_db, milliseconds);
    }
}

void CppSQLite3DB::CheckDatabase() const {
    if (m_db == nullptr) {
        throw CppSQLite3Exception(kCppSqliteError, kDatabaseNotOpen);
    }
}

// Only the first statement of the text is compiled: no tail pointer is asked for, so anything
// after it is ignored.
sqlite3_stmt* CppSQLite3DB::Prepare(const std::string& statement) {
    CheckDatabase();
    sqlite3_stmt* prepared = nullptr;
    // prepare_v2 re-prepares after a schema change by itself, which is the
    // retry the older interface needed by hand.
    int rc = sqlite3_prepare_v2(m_db, statement.c_str(), static_cast<int>(statement.size()),
                                &prepared, nullptr);
    if (rc != SQLITE_OK) {
        std::string detail = ErrorText(m_db);
        // On failure prepared may be null, which sqlite3_finalize accepts.
        sqlite3_finalize(prepared);
        throw CppSQLite3Exception(rc, detail);
    }
    if (prepared == nullptr) {
        // Only white space or a comment: nothing to run.
        throw CppSQLite3Exception(SQLITE_MISUSE, "empty statement");
    }
    return prepared;
}

// A statement that yields rows runs only up to its first row before it is finalized; the value
// returned is finalize's code.
int CppSQLite3DB::Execute(const std::string& statement) {
    sqlite3_stmt* prepared = Prepare(statement);
    int rc = sqlite3_step(prepared);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        return sqlite3_finalize(prepared);
    }
    // Every failed step raises, a busy time-out included: callers treat an
    // exception as the failure of their operation, so a write that never
    // happened is not reported as done.
    std::string detail = ErrorText(m_db);
    sqlite3_finalize(prepared);
    throw CppSQLite3Exception(rc, detail);
}

// Finalize results are ignored; the map is emptied in any case, so no handle is finalized twice.
void CppSQLite3DB::FinalizeKept() {
    for (auto& [text, prepared] : m_kept) {
        sqlite3_finalize(prepared);
    }
    m_kept.clear();
}

// Statements are kept by their exact text, so two spellings of one statement make two entries.
// Prepare runs before emplace, so a statement that fails to compile leaves no entry.
sqlite3_stmt* CppSQLite3DB::Bind(const std::string& statement,
                                 std::initializer_list<SqlValue> values, bool& owned) {
    auto kept = m_kept.find(statement);
    if (kept == m_kept.end()) {
        kept = m_kept.emplace(statement, Prepare(statement)).first;
    }
    sqlite3_stmt* prepared = kept->second;
    // A busy kept statement has been stepped and not reset, so an open query is still reading it.
    // Resetting it would pull the rows from under that query, so a fresh statement is compiled and
    // handed over as owned.
    owned = sqlite3_stmt_busy(prepared) != 0;
    if (owned) {
        prepared = Prepare(statement);
    }
    // On an error a fresh statement is finalized, while the kept one only loses its bindings and
    // stays in the map for the next call.
    auto fail = [&](int rc, const std::string& detail) {
        if (owned) {
            sqlite3_finalize(prepared);
        } else {
            sqlite3_clear_bindings(prepared);
        }
        throw CppSQLite3Exception(rc, detail);
    };
    // Checked before anything is bound: "UPDATE t SET a=? WHERE id=?" given one value raises
    // SQLITE_RANGE.
    if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(prepared)) {
        fail(SQLITE_RANGE, "wrong number of values for the statement");
    }
    int index = 1;
    for (const SqlValue& value : values) {
        // Texts are bound without a copy: they must outlive the statement's run.
        const int rc = value.IsText()
                           ? sqlite3_bind_text(prepared, index, value.Text(), -1, SQLITE_STATIC)
                           : sqlite3_bind_int64(prepared, index, value.Number());
        if (rc != SQLITE_OK) {
            fail(rc, ErrorText(m_db));
        }
        ++index;
    }
    return prepared;
}

// The query that QueryBound returns is destroyed at the end of this statement, which resets or
// finalizes it; its destructor catches any error raised there, so only a failed step reaches the
// caller.
int CppSQLite3DB::ExecuteBound(const std::string& statement,
                               std::initializer_list<SqlValue> values) {
    // One step, as Execute takes; the query's end readies the kept statement
    // again (no binding outlives this call) and ends its hold on the database.
    QueryBound(statement, values);
    return SQLITE_OK;
}

CppSQLite3Query CppSQLite3DB::QueryBound(const std::string& statement,
                                         std::initializer_list<SqlValue> values) {
    bool owned;
    sqlite3_stmt* prepared = Bind(statement, values, owned);
    // The query finalizes what it owns and resets what it does not.
    CppSQLite3Query query(m_db, prepared, false, owned);
    // The count rises before the first step, so the Finalize on failure below, or later the
    // query's own end, brings it back down exactly once.
    if (!owned) {
        query.m_lent = &m_lent;
        ++m_lent;
    }
    const int rc = sqlite3_step(prepared);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
        // A statement that yields no rows leaves the query at its end at once.
        query.m_endOfRows = rc == SQLITE_DONE;
        return query;
    }
    const std::string detail = ErrorText(m_db);
    query.Finalize();
    throw CppSQLite3Exception(rc, detail);
}

// The first step runs here, so the query returned already holds row one, or is at its end when
// there are no rows.
CppSQLite3Query CppSQLite3DB::Query(const std::string& statement) {
    sqlite3_stmt* prepared = Prepare(statement);
    int rc = sqlite3_step(prepared);
    if (rc == SQLITE_DONE) {
        return CppSQLite3Query(m_db, prepared, true, true);
    }
    if (rc == SQLITE_ROW) {
        return CppSQLite3Query(m_db, prepared, false, true);
    }
    std::string detail = ErrorText(m_db);
    sqlite3_finalize(prepared);
    throw CppSQLite3Exception(rc, detail);
}

// sqlite3_get_autocommit returns zero only between BEGIN and the end of that transaction; a closed
// connection counts as outside one.
bool CppSQLite3DB::InTransaction() const {
    return m_db != nullptr && sqlite3_get_autocommit(m_db) == 0;
}

long long CppSQLite3DB::LastRowId() const {
    CheckDatabase();
    return sqlite3_last_insert_rowid(m_db);
}

int CppSQLite3DB::RowsChanged() const {
    CheckDatabase();
    return sqlite3_changes(m_db);
}

// O'Brien becomes O''Brien, ready to go between single quotes; eight bytes of headroom take a few
// quotes without growing the string again.
std::string EscapeSql(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out;
}

// sortedIds must not be empty. {3,4,7,9} spans 7 values against 2*4=8, so it forms a range; {1,50}
// spans 50 against 4, so it does not. Working in int64 keeps last - first + 1 from overflowing for
// ids near both ends of int32.
bool IdsFormRange(std::span<const std::int32_t> sortedIds) {
    const std::int64_t first = sortedIds.front();
    const std::int64_t last = sortedIds.back();
    // At most one row in two read for nothing.
    return last - first + 1 <= 2 * static_cast<std::int64_t>(sortedIds.size());
}

// With column "id", {3,4,7,9} gives "(id BETWEEN 3 AND 9)" and {1,50} gives "(id IN (1,50))".
std::string SqlIdCondition(const char* column, std::span<const std::int32_t> sortedIds) {
    if (IdsFormRange(sortedIds)) {
        return FormatSql("(%s BETWEEN %d AND %d)", column, sortedIds.front(), sortedIds.back());
    }
    std::string list = std::string("(") + column + " IN (";
    for (std::size_t i = 0; i < sortedIds.size(); ++i) {
        if (i != 0) {
            list += ',';
        }
        list += std::to_string(sortedIds[i]);
    }
    return list + "))";
}

// vsnprintf runs twice, first with no buffer to learn the length; one call uses up a va_list,
// hence the copy. A format error or an empty result gives an empty string.
std::string FormatSql(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (needed > 0) {
        // One extra byte holds the NUL that vsnprintf writes; the string leaves it out.
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        out.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}
