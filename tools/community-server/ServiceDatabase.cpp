/*
 * Implements the SQLite wrapper: Database owns one connection and hands out Statements, each
 * owning a prepared statement, and Transaction brackets work between BEGIN IMMEDIATE and COMMIT or
 * ROLLBACK. Columns are read with Int and Text after Step returns true, and each SQLite failure
 * becomes a DatabaseError carrying SQLite's message.
 */
#include "ServiceDatabase.h"

#include <sqlite3.h>

namespace community {

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
        SQLITE_OK) {
        throw DatabaseError(sqlite3_errmsg(db));
    }
}

Statement::~Statement() {
    sqlite3_finalize(m_statement);
}

Statement& Statement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_statement, index, value);
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed string may go away before Step.
    sqlite3_bind_text(m_statement, index, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw DatabaseError(sqlite3_errmsg(m_db));
}

void Statement::Run() {
    while (Step()) {
    }
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(m_statement, column);
}

std::string Statement::Text(int column) const {
    // A NULL column reads as an empty string; the length comes from column_bytes, so embedded zero
    // bytes are kept.
    const auto* text = sqlite3_column_text(m_statement, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

Database::Database(const std::string& path) {
    // sqlite3_open can leave a handle even when it fails, so that handle is closed before
    // throwing.
    if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "cannot open database";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(message);
    }
    // Waits up to ten seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
}

Database::~Database() {
    sqlite3_close(m_db);
}

void Database::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "statement failed";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

std::int64_t Database::LastRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

Transaction::Transaction(Database& db) : m_db(db) {
    // IMMEDIATE takes the write lock at once, so any wait for the lock happens here rather than at
    // the first write.
    m_db.Execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            m_db.Execute("ROLLBACK");
        } catch (const DatabaseError&) {
        }
    }
}

void Transaction::Commit() {
    // If COMMIT throws, m_done stays false and the destructor tries a rollback, whose own failure
    // is swallowed because a destructor must not throw.
    m_db.Execute("COMMIT");
    m_done = true;
}

} // namespace community
