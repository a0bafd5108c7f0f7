/*
 * Builds the list of folders the computer scan records but does not enter, and checks a folder
 * against that list by its exact path.
 */
#include "files/browse/ScanExclusions.h"

#include "platform/Paths.h"

#include <algorithm>

std::vector<std::string> ScanExclusions(const std::string& thumbnailDir) {
    std::vector<std::string> folders = {"/proc", "/sys", "/dev",  "/run", "/usr",
                                        "/etc",  "/var", "/boot", "/snap"};
    for (const std::string& folder :
         {thumbnailDir, platform::ProgramDirectory(), platform::DataHome(), platform::CacheHome(),
          platform::ConfigHome()}) {
        if (!folder.empty()) {
            folders.push_back(platform::WithoutTrailingSlash(folder));
        }
    }
    return folders;
}

bool IsExcludedFromScan(const std::vector<std::string>& exclusions, const std::string& folder) {
    // Both sides are compared without a trailing slash, so a folder given with one still matches;
    // only exact paths match, so /usr does not exclude /usr/lib.
    const std::string path = platform::WithoutTrailingSlash(folder);
    return std::find(exclusions.begin(), exclusions.end(), path) != exclusions.end();
}
