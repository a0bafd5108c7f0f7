#pragma once

// Text put into HTML (the help pages, rich tooltips, the reference
// service's pages): & < > and both quotes as entities, so that it stays
// text in element content and in quoted attributes alike. Any thread.

#include <string>
#include <string_view>

namespace platform {

inline std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

} // namespace platform
