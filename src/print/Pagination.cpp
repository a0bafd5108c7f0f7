/*
 * Formats the page counter: page 2 of 5 gives "2 of 5".
 */
#include "print/Pagination.h"

#include <cstdio>

namespace print {

std::string PageLabel(int page, int pageCount) {
    char text[32];
    std::snprintf(text, sizeof text, "%d of %d", page, pageCount);
    return text;
}

} // namespace print
