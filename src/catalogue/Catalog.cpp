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

CCatalog::CCatalog(const std::string& path) : m_path(path) {
    m_searchDb.SetBusyTimeout(kBusyTimeoutMs);
    m_mainDb.SetBusyTimeout(kBusyTimeoutMs);
    m_searchResults.reserve(17);
    try {
        m_searchDb.Open(m_path);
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
        m_mainDb.Open(m_path);
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}

bool CCatalog::RelaxCommitFlushes() {
    try {
        m_mainDb.Execute("PRAGMA synchronous=NORMAL;");
        return true;
    } catch (const CppSQLite3Exception&) {
        return false;
    }
}
