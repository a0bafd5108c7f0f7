#pragma once

// The user's catalogue made from the installation's template (the empty
// catalogue with its schema and system albums). Any thread; safe against
// another process doing the same at the same time.

#include <string>

namespace catalogue {

// Copies the template to `catalogPath` when there is no catalogue there.
// A catalogue file of zero bytes (left by a full disk or a copy that died)
// holds nothing and counts as none: it is filled from the template, and the
// journal files beside it, which belong to no database, are removed. Any
// other file, even one that is not a database, is left as it is. False
// when there is still no catalogue file with content afterwards.
bool InstallCatalogTemplate(const std::string& templatePath, const std::string& catalogPath);

} // namespace catalogue
