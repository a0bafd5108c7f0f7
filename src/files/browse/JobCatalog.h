#pragma once

// The catalogue object a worker job makes for itself at its start and
// destroys at its end: both connections with the busy time-out, and the
// listings that make file objects of its rows through the registry.

#include "catalogue/Catalog.h"
#include "files/objects/CatalogListing.h"
#include "files/objects/FileObjectRegistry.h"

struct JobCatalog {
    CCatalog catalog;
    CCatalogListing listing;

    explicit JobCatalog(CFileObjectRegistry& registry)
        : catalog(registry.CatalogPath()), listing(catalog, registry) {
        catalog.OpenMain();
    }
};
