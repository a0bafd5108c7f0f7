#pragma once

// The catalogue's listings into file objects: quick-search results, the
// members of a system album (its statement) and of an album (its links).
// It reads asset rows through a catalogue object and makes their file
// objects through the registry; a member whose file is gone from disk
// leaves the catalogue and is not listed. Belongs to the thread that owns
// the catalogue object (a job, orvanta-cli).

#include "catalogue/Catalog.h"
#include "files/objects/FileObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CFileObjectRegistry;

class CCatalogListing {
public:
    CCatalogListing(CCatalog& catalog, CFileObjectRegistry& registry)
        : m_catalog(catalog), m_registry(registry) {}

    // Runs the search text's terms and lists the results.
    void QuickSearch(const std::string& text, CFileObjectTable& table);
    // Runs a statement whose column 0 is asset ids and lists them.
    void RunIdQuery(const std::string& statement, CFileObjectTable& table);
    // Lists the catalogue object's current result set.
    void ListSearchResults(CFileObjectTable& table);
    void ListAlbumAssets(std::int32_t albumId, CFileObjectTable& table);

private:
    // Lists the assets of the ids (ascending) a batch at a time; the ones
    // whose files are gone leave the catalogue instead. A removal that fails
    // ends the listing with the batches added before.
    void ListAssets(const std::vector<std::int32_t>& sortedIds, CFileObjectTable& table);

    CCatalog& m_catalog;
    CFileObjectRegistry& m_registry;
};
