#pragma once

// The catalogue object a worker job makes for itself at its start and
// destroys at its end: both connections with the busy time-out, commits that
// do not wait for the disk (see CCatalog::RelaxCommitFlushes), and the
// listings that make file objects of its rows through the registry. Its
// connections belong to the job's thread.

#include "catalogue/Catalog.h"
#include "files/objects/CatalogListing.h"
#include "files/objects/FileObjectRegistry.h"

struct JobCatalog {
    CCatalog catalog;
    CCatalogListing listing;

    explicit JobCatalog(CFileObjectRegistry& registry)
        : catalog(registry.CatalogPath(), ConnectionUse::OneThread), listing(catalog, registry) {
        if (catalog.OpenMain()) {
            catalog.RelaxCommitFlushes();
        }
    }
};
