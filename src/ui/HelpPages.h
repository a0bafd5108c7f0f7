#pragma once

// The help pages as text: a small reader of our own HTML (tags with their
// attributes, and the readable text between them), the search over the
// pages' sections that the help window's search box runs, and the results
// page it shows. Plain C++ (no Qt), so the search is tested without a
// browser; the help window calls it on the user-interface thread.

#include <map>
#include <string>
#include <vector>

namespace ui {

// A tag of a page: its lower-case name ("a", "/a" for the end tag) and
// attributes (lower-case names, values with entities decoded).
struct HtmlTag {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// Every tag of a document, in order (comments, scripts and style sheets
// are skipped over).
std::vector<HtmlTag> HtmlTags(const std::string& html);

// One part of a help page: from a heading to the next heading.
struct HelpSection {
    std::string page;      // the page's name below the help folder ("help/search.html")
    std::string pageTitle; // the page's <title>
    std::string anchor;    // the heading's id ("" for the part above the first heading)
    std::string heading;   // the heading's text
    std::string text;      // the readable text, spaces collapsed
};

struct HelpHit {
    const HelpSection* section = nullptr;
    int score = 0;
    std::string snippet; // HTML: an extract of the text with the words marked
};

class HelpIndex {
public:
    // Reads helphome.html and every page in help/ below `folder`; false
    // when the home page is missing.
    bool Load(const std::string& folder);
    // One page, by its name below the help folder.
    void AddPage(const std::string& name, const std::string& html);

    // The sections holding every word of the query (letter case ignored, a
    // word may be part of a longer one), the best first: words in the
    // heading count most, then in the page's title, then in the text.
    std::vector<HelpHit> Search(const std::string& query) const;

    const std::vector<HelpSection>& Sections() const { return m_sections; }

private:
    std::vector<HelpSection> m_sections;
};

// The results page: the results template with the escaped query, the
// style sheet's address and the list of hits (links to their sections).
std::string HelpResultsPage(const std::string& query, const std::vector<HelpHit>& hits,
                            const std::string& styleHref);

} // namespace ui
