/*
 * Helpers shared by the orvanta-cli commands: usage texts, error printing that returns the
 * matching exit status, path resolution, and opening of the user's catalogue. OpenUserCatalogue
 * must run before a command touches the catalogue. It fixes the data, catalogue and thumbnail
 * locations for the rest of the program, installs the catalogue from the template when needed,
 * routes message boxes to stderr, upgrades the schema, and only then checks the file.
 */
#include "cli/CliSupport.h"

#include "catalogue/Catalog.h"
#include "catalogue/CatalogTemplate.h"
#include "files/thumbnails/CachePaths.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <climits>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace cli {
namespace {

// Message boxes (the schema upgrade's, for instance) become lines on stderr.
class ConsoleMessages : public platform::MessageBoxPresenter {
public:
    // Every box is answered with its first button, so a prompt never waits for input; what that
    // answer means depends on the order of buttons the caller gave.
    platform::MessageBoxAnswer Present(const platform::MessageBoxRequest& request) override {
        std::cerr << "orvanta-cli: " << request.text << "\n";
        return platform::FirstButton(request.buttons);
    }
};

} // namespace

const char kIndexUsage[] =
    "usage: orvanta-cli index [--failures] [--file-limit SECONDS] DIR...\n"
    "Records every file below the folders in the catalogue, with thumbnails and\n"
    "metadata for the pictures, as the desktop program's computer scan does.\n"
    "  --failures            list each picture that failed, with the reason\n"
    "  --file-limit SECONDS  give up on a picture whose reading takes longer\n"
    "                        (default 120); it counts as failed\n"
    "Ctrl-C stops after the current file; a second Ctrl-C stops at once.\n";
const char kSearchUsage[] =
    "usage: orvanta-cli search QUERY...\n"
    "Runs the quick search (words, \"phrases\", tag:, filename:, rating:<n, =n, >n)\n"
    "and prints one full path per line.\n";
const char kShowUsage[] =
    "usage: orvanta-cli show PATH...\n"
    "Prints the catalogue's record of each file: ids, marks, metadata, rating,\n"
    "keywords and albums. Exit status 3 when a file is not in the catalogue.\n";
const char kAlbumsUsage[] = "usage: orvanta-cli albums\n"
                            "Prints the album tree with ids, kinds and member counts.\n";

bool IsHelp(const std::string& arg) {
    return arg == "--help" || arg == "-h";
}

int UsageError(const std::string& message, const char* usage) {
    std::cerr << "orvanta-cli: " << message << "\n" << usage;
    return kExitUsage;
}

int CatalogueError(const std::string& message) {
    std::cerr << "orvanta-cli: " << message << "\n";
    return kExitNoCatalogue;
}

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    std::string absolute;
    // realpath resolves links and dot segments but fails for a path that does not exist. An
    // absolute path is then kept as given, and a relative one is joined to the working directory,
    // or to an empty string when that cannot be read.
    if (realpath(path.c_str(), resolved) != nullptr) {
        absolute = resolved;
    } else if (!path.empty() && path.front() == '/') {
        absolute = path;
    } else {
        char cwd[PATH_MAX];
        absolute = platform::JoinPath(getcwd(cwd, sizeof cwd) != nullptr ? cwd : "", path);
    }
    // The trailing slash is dropped in every case, so "/photos/" and "/photos" give the same text.
    return platform::WithoutTrailingSlash(absolute);
}

bool OpenUserCatalogue(CatalogueLocation& where, std::string& error) {
    const std::string data = platform::AppDataDirectory();
    if (!platform::CreateDirectories(data)) {
        error = "cannot create the data folder " + data;
        return false;
    }
    where.catalogPath = platform::JoinPath(data, "db.db3");
    where.thumbnailDir = platform::JoinPath(data, "Thumbs");
    // The result is not checked; a thumbnail folder that cannot be made does not stop the
    // catalogue from opening.
    platform::CreateDirectory(where.thumbnailDir);
    files::SetThumbnailDir(where.thumbnailDir);
    catalogue::SetCatalogPath(where.catalogPath);
    const std::string templatePath = platform::JoinPath(platform::ResourceDirectory(), "db.db3");
    if (!catalogue::InstallCatalogTemplate(templatePath, where.catalogPath)) {
        error = "there is no catalogue at " + where.catalogPath +
                " (or only an empty file) and it cannot be made from the template " + templatePath;
        return false;
    }
    // Installed before the upgrade below, so that any message box the upgrade shows is printed to
    // stderr and answered at once.
    platform::SetMessageBoxPresenter(std::make_shared<ConsoleMessages>());
    {
        // The scope closes this catalogue before CheckCatalogueFile looks at the file. When
        // OpenMain fails, the upgrade is skipped and the check below decides the outcome.
        CCatalog catalog(where.catalogPath);
        if (catalog.OpenMain()) {
            catalog.UpgradeSchema();
        }
    }
    std::string reason;
    if (!catalogue::CheckCatalogueFile(where.catalogPath, reason)) {
        error = "cannot open the catalogue " + where.catalogPath + ": " + reason;
        return false;
    }
    return true;
}

} // namespace cli
