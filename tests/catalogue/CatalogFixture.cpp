/*
 * Test helpers that give each test its own copy of the template catalogue and run SQL on a
 * catalogue file through short-lived raw SQLite connections. TemplateCatalog copies the template
 * into a scoped home, opens a CCatalog on the copy, and can reopen it with another path or URI.
 * RawExec and RawColumn each open, use and close one connection per call. On failure they throw
 * std::runtime_error carrying SQLite's message.
 */
#include "CatalogFixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {

std::string TemplateCatalogPath() {
    return BinDir() + "/db.db3";
}

// copy_file throws if the target already exists, so a home holds at most one such copy.
std::string CopyTemplateCatalog(const ScopedTestHome& home) {
    std::string path = home.Root() + "/catalogue.db3";
    std::filesystem::copy_file(TemplateCatalogPath(), path);
    return path;
}

namespace {

// Owns one connection for the length of a single helper call; the destructor closes it even when
// the helper throws.
struct Db {
    sqlite3* handle = nullptr;
    explicit Db(const std::string& path) {
        if (sqlite3_open(path.c_str(), &handle) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + path);
        }
        // A job of the program under test may be writing: wait as the
        // program's own connections do.
        sqlite3_busy_timeout(handle, 10000);
    }
    ~Db() { sqlite3_close(handle); }
};

} // namespace

void RawExec(const std::string& path, const std::string& sql) {
    Db db(path);
    char* error = nullptr;
    if (sqlite3_exec(db.handle, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string text = error != nullptr ? error : "error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

std::vector<std::string> RawColumn(const std::string& path, const std::string& sql) {
    Db db(path);
    std::vector<std::string> out;
    // Keeps only the first column of each row, and records SQL NULL as the text NULL.
    auto collect = [](void* data, int, char** values, char**) {
        static_cast<std::vector<std::string>*>(data)->push_back(values[0] != nullptr ? values[0]
                                                                                     : "NULL");
        return 0;
    };
    char* error = nullptr;
    if (sqlite3_exec(db.handle, sql.c_str(), collect, &out, &error) != SQLITE_OK) {
        std::string text = error != nullptr ? error : "error";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
    return out;
}

// m_path is built from m_home, which relies on m_home being declared, and so constructed, before
// m_path.
TemplateCatalog::TemplateCatalog() : m_path(CopyTemplateCatalog(m_home)) {
    Reopen(m_path);
}

void TemplateCatalog::Reopen(const std::string& path) {
    // The old catalogue is destroyed before the new one is built, so two CCatalog objects never
    // hold the file at once.
    m_catalog.reset();
    m_catalog = std::make_unique<CCatalog>(path);
    if (!m_catalog->OpenMain()) {
        throw std::runtime_error("cannot open the catalogue " + path);
    }
}

// Returns the first column of the first row, or an empty string when there are no rows.
std::string TemplateCatalog::Value(const std::string& sql) const {
    std::vector<std::string> rows = Column(sql);
    return rows.empty() ? std::string() : rows.front();
}

} // namespace testsupport
