#pragma once

// A small SQLite wrapper for the reference service: one connection, and
// statements with bound parameters (never text pasted into SQL). Errors
// throw DatabaseError. One thread at a time uses a connection.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace community {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::int64_t value);
    Statement& Bind(int index, std::string_view value);
    // Steps once; true while a row is there.
    bool Step();
    // Runs to the end.
    void Run();
    std::int64_t Int(int column) const;
    std::string Text(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

class Database {
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void Execute(const char* sql);
    Statement Prepare(std::string_view sql) { return Statement(m_db, sql); }
    std::int64_t LastRowId() const;

private:
    sqlite3* m_db = nullptr;
};

// BEGIN … COMMIT, rolled back when left by an exception.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void Commit();

private:
    Database& m_db;
    bool m_done = false;
};

} // namespace community
