/*
 * Keeps one live object per full path and the folder and keyword id caches, all under one
 * re-entrant lock. GetFileObject finds or builds an object: a new one is stored in the map as the
 * registry's own handle, and the caller gets a second handle to it. The catalogue is read, or a
 * row added, under the same lock. Unregister runs once only the map's handle is left; it drops
 * that entry and saves a changed object through a catalogue object of its own. The rekey calls
 * keep the map and the folder cache in step with renames and moves on disk.
 */
#include "files/objects/FileObjectRegistry.h"

#include "platform/ThreadChecks.h"

CFileObjectRegistry::CFileObjectRegistry() : CFileObjectRegistry(catalogue::GetCatalogPath()) {}

// Room for 1024 entries up front, so the first listings do not rehash the map again and again.
CFileObjectRegistry::CFileObjectRegistry(const std::string& catalogPath) : m_catalog(catalogPath) {
    m_catalog.OpenMain();
    m_objects.reserve(1024);
}

CFileObjectRegistry::~CFileObjectRegistry() {
    std::unordered_map<std::string, CFileObjectPtr> objects;
    {
        std::lock_guard lock(m_lock);
        // The entries are swapped out under the lock and detached there. Their handles are let go
        // only as the local map is destroyed when the function returns, after the lock is
        // released, and nothing is saved.
        objects.swap(m_objects);
        // Handles that outlive the registry (a fault elsewhere) must not reach back into it.
        for (auto& [path, handle] : objects) {
            handle->DetachFromRegistry();
        }
    }
}

CFileObjectPtr CFileObjectRegistry::GetFileObject(const std::string& path, std::int32_t folderId,
                                                  bool skipCatalog) {
    std::lock_guard lock(m_lock);
    auto found = m_objects.find(path);
    if (found != m_objects.end()) {
        // A live object is returned as it stands; folderId and skipCatalog are not applied to it.
        return found->second;
    }
    // The cell starts with a count of 1 for `handle`; the emplace copy adds the map's handle, so
    // the count is 2 on return.
    CFileObjectPtr handle(new CFileObjectPtr::Cell(path, this));
    ++m_created;
    handle->folderId = folderId;
    m_objects.emplace(path, handle);
    if (!skipCatalog) {
        m_catalog.LookupAsset(handle.get());
        // An assetId of -1 after the lookup means the catalogue has no row for the path, so one is
        // inserted.
        if (handle->assetId == -1) {
            m_catalog.InsertAsset(handle.get());
        }
    }
    return handle;
}

void CFileObjectRegistry::Unregister(CFileObject* object) {
    auto found = m_objects.find(object->GetFullPath());
    // The entry under this path may belong to another object, for example after RekeyFileObject
    // filed this one elsewhere; that entry is left untouched.
    if (found == m_objects.end() || found->second.get() != object) {
        return;
    }
    // The map's handle is moved out before the erase, so the object stays alive through the save
    // below.
    CFileObjectPtr last = std::move(found->second);
    m_objects.erase(found);
    if (object->metaModified) {
        // A fresh catalogue object on the same path, not m_catalog, because a release can happen
        // on any thread. If it fails to open, the changes are not saved.
        CCatalog catalog(m_catalog.Path());
        if (catalog.OpenMain()) {
            catalog.SaveAssetOnRelease(object);
        }
    }
    // `last` goes here, the final handle: the object is destroyed.
}

CCatalog& CFileObjectRegistry::Catalog() {
    ORVANTA_ASSERT_UI_THREAD();
    return m_catalog;
}

// "/p/a//" gives "/p/a/", "/p/a" gives "/p/a/", and an empty path gives "/".
std::string CFileObjectRegistry::NormaliseFolderPath(const std::string& path) {
    std::string normalised = path;
    while (!normalised.empty() && normalised.back() == '/') {
        normalised.pop_back();
    }
    normalised += '/';
    return normalised;
}

std::int32_t CFileObjectRegistry::FolderIdForPath(const std::string& path) {
    const std::string normalised = NormaliseFolderPath(path);
    std::lock_guard lock(m_lock);
    // A miss asks the catalogue while the lock is held; a -1 answer is not cached, so it is asked
    // again next time.
    return m_folders.IdOf(normalised,
                          [this](const std::string& p) { return m_catalog.LookupFolderId(p); });
}

std::string CFileObjectRegistry::FolderPathForId(std::int32_t folderId) {
    std::lock_guard lock(m_lock);
    return m_folders.TextOf(folderId,
                            [this](std::int32_t id) { return m_catalog.LookupFolderPath(id); });
}

std::int32_t CFileObjectRegistry::KeywordIdForName(const std::string& keyword) {
    std::lock_guard lock(m_lock);
    // The keyword is taken as spelt, so "Beach" and "beach" are cached under different keys.
    return m_keywords.IdOf(keyword,
                           [this](const std::string& k) { return m_catalog.LookupKeywordId(k); });
}

std::string CFileObjectRegistry::KeywordNameForId(std::int32_t keywordId) {
    std::lock_guard lock(m_lock);
    return m_keywords.TextOf(keywordId,
                             [this](std::int32_t id) { return m_catalog.LookupKeywordText(id); });
}

void CFileObjectRegistry::RekeyFileObject(const std::string& oldPath, const std::string& newPath) {
    std::lock_guard lock(m_lock);
    auto found = m_objects.find(oldPath);
    if (found == m_objects.end()) {
        return;
    }
    CFileObjectPtr handle = std::move(found->second);
    m_objects.erase(found);
    if (!newPath.empty()) {
        // Any object already filed under newPath is displaced, and its map handle is released by
        // this assignment.
        m_objects[newPath] = std::move(handle);
    }
    // With an empty new path `handle` is the map's handle going away here.
}

std::size_t CFileObjectRegistry::LiveObjectCount() {
    std::lock_guard lock(m_lock);
    return m_objects.size();
}

std::size_t CFileObjectRegistry::CreatedObjectCount() {
    std::lock_guard lock(m_lock);
    return m_created;
}

void CFileObjectRegistry::RekeyFolder(const std::string& oldPath, const std::string& newPath) {
    const std::string from = NormaliseFolderPath(oldPath);
    const std::string to = NormaliseFolderPath(newPath);
    std::lock_guard lock(m_lock);
    // The id is read before ForgetIf, which drops the folder's own row along with those below it.
    const std::optional<std::int32_t> id = m_folders.CachedId(from);
    m_folders.ForgetIf(
        [&from](const std::string& path) { return path.compare(0, from.size(), from) == 0; });
    if (id) {
        m_folders.Remember(to, *id);
    }
}

std::vector<CFileObjectPtr> CFileObjectRegistry::LiveObjectsBelow(const std::string& folder) {
    const std::string prefix = NormaliseFolderPath(folder);
    std::lock_guard lock(m_lock);
    std::vector<CFileObjectPtr> below;
    for (const auto& [path, handle] : m_objects) {
        // With folder "/p/a" the prefix is "/p/a/": "/p/a/x.jpg" and "/p/a/s/y.jpg" are included,
        // while "/p/ab.jpg" and a path equal to the prefix itself are not.
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
            below.push_back(handle);
        }
    }
    return below;
}
