// orvanta-cli search, show and albums: read-only views of the catalogue.

#include "cli/CliSupport.h"

#include "catalogue/Catalog.h"
#include "cli/CliText.h"
#include "files/objects/CatalogListing.h"
#include "files/objects/FileObjectRegistry.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace cli {
namespace {

// The catalogue opened for reading by a command; null after reporting why not.
std::unique_ptr<CCatalog> OpenForCommand(CatalogueLocation& where, int& status) {
    // On failure the status comes from CatalogueError and null is returned; on success the
    // caller's status is left untouched.
    std::string error;
    if (!OpenUserCatalogue(where, error)) {
        status = CatalogueError(error);
        return nullptr;
    }
    auto catalog = std::make_unique<CCatalog>(where.catalogPath);
    if (!catalog->OpenMain()) {
        status = CatalogueError("cannot open the catalogue " + where.catalogPath);
        return nullptr;
    }
    return catalog;
}

void PrintField(const char* name, const std::string& value) {
    std::cout << name << ": " << EscapedText(value) << "\n";
}

// Marks are joined in a fixed order: both set gives "metadata modified, file modified", and
// neither gives "none".
void PrintRecord(CCatalog& catalog, const std::string& path, AssetRecord& record) {
    bool metaModified = false, fileModified = false;
    catalog.ReadAssetMarks(record.assetId, metaModified, fileModified);
    std::string marks;
    if (metaModified) {
        marks = "metadata modified";
    }
    if (fileModified) {
        marks += marks.empty() ? "file modified" : ", file modified";
    }
    PrintField("path", path);
    PrintField("asset id", std::to_string(record.assetId));
    PrintField("folder id", std::to_string(record.folderId));
    PrintField("kind", record.isfolder ? "folder" : record.isimage ? "image" : "file");
    PrintField("marks", marks.empty() ? "none" : marks);
    PrintField("timescanned", record.timescanned.Format());
    PrintField("timesynced", record.timesynced.Format());
    // Only images go on to the fields below.
    if (!record.isimage) {
        return;
    }
    PrintField("width", std::to_string(record.width));
    PrintField("height", std::to_string(record.height));
    PrintField("type", std::to_string(record.type));
    // A negative rating means there is none and prints as "none".
    PrintField("rating", record.rating < 0 ? "none" : std::to_string(record.rating));
    // Pairing each name with a pointer into the record keeps one fixed output order and sends
    // every text through PrintField's escaping.
    const std::pair<const char*, const std::string*> texts[] = {
        {"description", &record.description},
        {"title", &record.title},
        {"artist", &record.artist},
        {"copyright", &record.copyright},
        {"usercomment", &record.usercomment},
        {"equipmake", &record.equipmake},
        {"equipmodel", &record.equipmodel},
        {"orientation", &record.orientation},
        {"datetaken", &record.datetaken},
        {"exposuretime", &record.exposuretime},
        {"fnumber", &record.fnumber},
        {"exposureprog", &record.exposureprog},
        {"isospeed", &record.isospeed},
        {"shutterspeed", &record.shutterspeed},
        {"aperture", &record.aperture},
        {"brightness", &record.brightness},
        {"exposurebios", &record.exposurebios},
        {"maxaperture", &record.maxaperture},
        {"meteringmode", &record.meteringmode},
        {"lightsource", &record.lightsource},
        {"flash", &record.flash},
        {"focallength", &record.focallength},
    };
    for (const auto& [name, value] : texts) {
        PrintField(name, *value);
    }
    // The maker note is the camera maker's binary block, not text.
    std::cout << "makernote: " << BinaryValueText(record.makernote) << "\n";
    std::string keywords;
    // Keyword ids are looked up one by one and joined by "; " in the record's order.
    for (std::int32_t id : record.keywordIds) {
        keywords += (keywords.empty() ? "" : "; ") + catalog.LookupKeywordText(id);
    }
    PrintField("keywords", keywords);
    std::vector<AlbumRef> albums;
    catalog.ListAlbumsOfAsset(&record, true, albums);
    catalog.ListAlbumsOfAsset(&record, false, albums);
    std::string names;
    // Each album prints as its title and id, such as "Trips (12)", with the albums separated by
    // commas.
    for (const AlbumRef& album : albums) {
        names += (names.empty() ? "" : ", ") + album.title + " (" + std::to_string(album.id) + ")";
    }
    PrintField("albums", names);
}

// Walks the tree depth first from parent, printing each album indented two spaces per level before
// its own children.
void PrintAlbums(CCatalog& catalog, std::int32_t parent, int depth) {
    std::vector<std::unique_ptr<AlbumInfo>> albums;
    catalog.ListChildAlbums(parent, albums);
    for (const auto& album : albums) {
        // When both flags are set, system wins over automatic.
        const char* kind = album->system != 0      ? "system"
                           : album->automatic != 0 ? "automatic"
                                                   : "user";
        std::cout << std::string(static_cast<size_t>(depth) * 2, ' ') << album->id << "  "
                  << EscapedText(album->name) << "  (" << kind
                  << (album->published != 0 ? ", published" : "") << ", "
                  << catalog.CountAlbumMembers(*album) << " members)\n";
        // Recursion stops past level 64, so a chain of parents that loops back ends after 65
        // levels rather than running on.
        if (depth < 64) {
            PrintAlbums(catalog, album->id, depth + 1);
        }
    }
}

} // namespace

// The words are joined with single spaces, so "search red car" searches for "red car". A help word
// anywhere prints the usage, and nothing is searched.
int RunSearch(const std::vector<std::string>& args) {
    std::string query;
    for (const std::string& arg : args) {
        if (IsHelp(arg)) {
            std::cout << kSearchUsage;
            return kExitOk;
        }
        query += (query.empty() ? "" : " ") + arg;
    }
    if (query.empty()) {
        return UsageError("search needs a query", kSearchUsage);
    }
    CatalogueLocation where;
    int status = kExitOk;
    std::unique_ptr<CCatalog> catalog = OpenForCommand(where, status);
    if (!catalog) {
        return status;
    }
    CFileObjectRegistry registry(where.catalogPath);
    CFileObjectTable hits;
    CCatalogListing(*catalog, registry).QuickSearch(query, hits);
    // Hits are sorted by full path, so the output order does not depend on the order of the
    // listing.
    std::sort(hits.begin(), hits.end(), [](const CFileObjectPtr& a, const CFileObjectPtr& b) {
        return a->GetFullPath() < b->GetFullPath();
    });
    for (const CFileObjectPtr& hit : hits) {
        std::cout << EscapedText(hit->GetFullPath()) << "\n";
    }
    return kExitOk;
}

int RunShow(const std::vector<std::string>& args) {
    // Every argument is checked for help before any path is looked up.
    for (const std::string& arg : args) {
        if (IsHelp(arg)) {
            std::cout << kShowUsage;
            return kExitOk;
        }
    }
    if (args.empty()) {
        return UsageError("show needs at least one path", kShowUsage);
    }
    CatalogueLocation where;
    int status = kExitOk;
    std::unique_ptr<CCatalog> catalog = OpenForCommand(where, status);
    if (!catalog) {
        return status;
    }
    bool first = true;
    for (const std::string& arg : args) {
        // The path is split at its last slash, and the folder keeps the slash: "/p/2020/a.jpg"
        // gives folder "/p/2020/" and file "a.jpg". With no slash, npos + 1 wraps to 0, so the
        // whole text is the file name and the folder is empty.
        const std::string path = AbsolutePath(arg);
        const size_t slash = path.rfind('/');
        AssetRecord record;
        record.fileName = path.substr(slash + 1);
        record.folderId = catalog->FindFolderId(path.substr(0, slash + 1));
        if (!catalog->LookupAsset(&record)) {
            std::cerr << "orvanta-cli: " << EscapedText(path) << ": not in the catalogue\n";
            // A missing path is reported and the rest are still shown; the exit status stays
            // kExitNotFound even if later paths are found.
            status = kExitNotFound;
            continue;
        }
        // A blank line separates records and never comes before the first one.
        if (!first) {
            std::cout << "\n";
        }
        first = false;
        PrintRecord(*catalog, path, record);
    }
    return status;
}

int RunAlbums(const std::vector<std::string>& args) {
    // Only the first argument is checked for help; any other use of arguments is a usage error.
    if (!args.empty()) {
        if (IsHelp(args[0])) {
            std::cout << kAlbumsUsage;
            return kExitOk;
        }
        return UsageError("albums takes no arguments", kAlbumsUsage);
    }
    CatalogueLocation where;
    int status = kExitOk;
    std::unique_ptr<CCatalog> catalog = OpenForCommand(where, status);
    if (!catalog) {
        return status;
    }
    // The walk starts at parent id 0 with no indent.
    PrintAlbums(*catalog, 0, 0);
    return kExitOk;
}

} // namespace cli
