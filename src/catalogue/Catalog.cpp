#include "catalogue/Catalog.h"

#include "platform/SharedValue.h"

namespace catalogue {
namespace {

platform::SharedValue<std::string> g_catalogPath;

} // namespace

void SetCatalogPath(const std::string& path) {
    g_catalogPath.Set(path);
}

std::string GetCatalogPath() {
    return g_catalogPath.Get();
}

bool CheckCatalogueFile(const std::string& path, std::string& error) {
    try {
        CppSQLite3DB db;
        db.Open(path);
        CppSQLite3Query check = db.Query("SELECT COUNT(*) FROM assets, albums WHERE 0");
        return true;
    } catch (const CppSQLite3Exception& e) {
        error = e.ErrorMessage();
        return false;
    }
}

} // namespace catalogue

CCatalog::CCatalog() : CCatalog(catalogue::GetCatalogPath()) {}

CCatalog::CCatalog(const std::string& path, ConnectionUse use) : m_path(path), m_use(use) {
    m_searchDb.SetBusyTimeout(kBusyTimeoutMs);
    m_mainDb.SetBusyTimeout(kBusyTimeoutMs);
    m_searchResults.reserve(17);
    try {
        m_searchDb.Open(m_path, m_use);
        m_searchDb.Execute("PRAGMA synchronous=OFF;");
    } catch (const CppSQLite3Exception&) {
        // Searches then find nothing; every other operation has its own connection.
    }
    m_searchPrefixes = {"rating:", "filename:", "tag:"};
}

CCatalog::~CCatalog() {
    try {
        m_mainDb.Close();
    } catch (const CppSQLite3Exception&) {
    }
    m_searchPrefixes.clear();
    m_searchResults.clear();
    try {
        m_searchDb.Close();
    } catch (const CppSQLite3Exception&) {
    }
}

bool CCatalog::OpenMain() {
    try {
        m_mainDb.Open(m_path, m_use);
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

bool CCatalog::RelaxCommitFlushes() {
    try {
        // With a rollback journal a power cut during a relaxed commit can
        // damage the file; only the write-ahead log keeps it sound.
        {
            CppSQLite3Query mode = m_mainDb.Query("PRAGMA journal_mode;");
            if (mode.IsEnd() || mode.ColumnText(0) != "wal") {
                return false;
            }
        }
        m_mainDb.Execute("PRAGMA synchronous=NORMAL;");
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

CCatalog::WriteGroup::WriteGroup(CCatalog& catalog) : m_db(catalog.m_mainDb) {
    try {
        // Takes the write lock now (waiting as any write would), so that no
        // statement of the group fails halfway for want of it.
        m_open = m_db.Execute("BEGIN IMMEDIATE;") == 0;
    } catch (const CppSQLite3Exception&) {
        // The statements then commit one by one, as without a group.
    }
}

CCatalog::WriteGroup::~WriteGroup() {
    Commit();
}

bool CCatalog::WriteGroup::Commit() {
    if (!m_open) {
        // Never began (each statement committed by itself), or committed.
        return true;
    }
    m_open = false;
    if (!m_db.InTransaction()) {
        return false; // given up by SQLite after an error
    }
    try {
        if (m_db.Execute("COMMIT;") == 0) {
            return true;
        }
    } catch (const CppSQLite3Exception&) {
    }
    try {
        // Never leave the connection inside a transaction.
        m_db.Execute("ROLLBACK;");
    } catch (const CppSQLite3Exception&) {
        // SQLite already rolled it back (a full disk, for instance).
    }
    return false;
}
