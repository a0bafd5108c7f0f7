/*
 * Builds a word search over the help pages and renders its results as an HTML page. Load reads
 * helphome.html and then every .html file under the folder's "help" directory, and AddPage walks
 * each one with a small tag reader to split it into sections at h1 to h3 headings outside nav and
 * footer, with whitespace collapsed. Search keeps only the sections that hold every query word
 * somewhere, ranks them and attaches an escaped extract. HelpResultsPage puts those hits into
 * kResultsTemplate. Each hit points into the index's section list, so Load or AddPage must not run
 * between Search and the rendering of its hits.
 */
#include "ui/HelpPages.h"

#include "platform/HtmlText.h"
#include "platform/Utf8.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace ui {
namespace {

// The results page of a search: the style sheet, the query and the list
// go into the three marked places.
constexpr char kResultsTemplate[] =
    "<html><head><title>Orvanta Help</title><link type='text/css' rel='stylesheet' "
    "href='%REPLACE_ME_STYLE%' media='all'/> \t\t\t\t</head><body scroll=auto><div "
    "id='mainwrapper'><h1>Results for '%REPLACE_ME_TITLE%'</h1>%REPLACE_ME_LIST%</div></body>"
    "</html>";

constexpr size_t kMaxHits = 40;
// 4 << 20 is 4194304 bytes, the read limit passed to ReadWholeFile for each page.
constexpr std::uint64_t kMaxPageBytes = 4 << 20;
constexpr size_t kSnippetBefore = 70;
constexpr size_t kSnippetLength = 220;

// Only A to Z change, and UTF-8 lead and continuation bytes pass through untouched. Lower
// therefore keeps every byte offset of its input, which lets Snippet take positions found in the
// lowered text and use them on the original.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
    return text;
}

// A page's text; false when it cannot be read.
bool ReadPage(const std::string& path, std::string& html) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, kMaxPageBytes, bytes)) {
        return false;
    }
    html.assign(bytes.begin(), bytes.end());
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The entities our pages use, by name.
const std::map<std::string, unsigned>& NamedEntities() {
    static const std::map<std::string, unsigned> entities = {
        {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
        {"apos", '\''},     {"nbsp", 0xA0},    {"mdash", 0x2014}, {"ndash", 0x2013},
        {"hellip", 0x2026}, {"rarr", 0x2192},  {"larr", 0x2190},  {"rsaquo", 0x203A},
        {"lsaquo", 0x2039}, {"middot", 0xB7},  {"times", 0xD7},   {"copy", 0xA9},
        {"rsquo", 0x2019},  {"lsquo", 0x2018}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
        {"bull", 0x2022},   {"deg", 0xB0},     {"minus", 0x2212},
    };
    return entities;
}

// A '&' is decoded only when a ';' comes at most 10 bytes after it: "&amp;" has its ';' at offset
// 4 and becomes "&". A bare '&' or an unknown name such as "&foo;" is copied as it is. "&#169;"
// and "&#xA9;" both give code 169.
std::string DecodeEntities(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string::npos;
        if (semicolon == std::string::npos || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, semicolon - i - 1);
        unsigned code = 0;
        // A name of just "#" has size 1, so it goes to the named lookup, is not found there, and
        // stays literal.
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            // When strtoul finds no digits it returns 0. Any code that AppendUtf8 rejects is
            // written as the replacement character.
            code = static_cast<unsigned>(
                std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
        } else if (const auto found = NamedEntities().find(name); found != NamedEntities().end()) {
            code = found->second;
        } else {
            out += text[i];
            continue;
        }
        if (!platform::AppendUtf8(out, code)) {
            out += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
        }
        i = semicolon;
    }
    return out;
}

// A tag read at `pos` (just after its '<'); `end` is set after its '>'.
HtmlTag ReadTag(const std::string& html, size_t pos, size_t& end) {
    // The name stops at a '/' only after its first byte, so "</p>" reads as "/p" and "<br/>" reads
    // as "br". Names and attribute names are lowered, and an attribute with no '=' is stored with
    // an empty value.
    HtmlTag tag;
    size_t i = pos;
    while (i < html.size() && !IsSpace(html[i]) && html[i] != '>' && !(html[i] == '/' && i > pos)) {
        tag.name += LowerAscii(html[i++]);
    }
    while (i < html.size() && html[i] != '>') {
        if (IsSpace(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        std::string name;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' &&
               html[i] != '/') {
            name += LowerAscii(html[i++]);
        }
        while (i < html.size() && IsSpace(html[i])) {
            ++i;
        }
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsSpace(html[i])) {
                ++i;
            }
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                // If a quote is never closed, the value takes the rest of the document and the tag
                // ends there.
                const size_t close = html.find(quote, i);
                const size_t stop = close == std::string::npos ? html.size() : close;
                value = html.substr(i, stop - i);
                i = std::min(html.size(), stop + 1);
            } else {
                while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') {
                    value += html[i++];
                }
            }
        }
        if (!name.empty()) {
            tag.attributes[name] = DecodeEntities(value);
        }
    }
    // end is one past the '>', and it is clamped to the size when the document stops inside a tag.
    end = std::min(html.size(), i + 1);
    return tag;
}

// Walks a document: `onTag` for every tag, `onText` for the text between
// them (entities decoded). Comments, declarations and the insides of
// <script> and <style> are passed over.
template <typename OnTag, typename OnText>
void WalkHtml(const std::string& html, OnTag onTag, OnText onText) {
    size_t i = 0;
    while (i < html.size()) {
        const size_t open = html.find('<', i);
        if (open != i) {
            const size_t stop = open == std::string::npos ? html.size() : open;
            onText(DecodeEntities(html.substr(i, stop - i)));
            if (open == std::string::npos) {
                return;
            }
        }
        // Comments skip to just past "-->". Any other "<!" or "<?" form skips to the next '>', and
        // an unclosed one ends the walk.
        if (html.compare(open, 4, "<!--") == 0) {
            const size_t close = html.find("-->", open + 4);
            i = close == std::string::npos ? html.size() : close + 3;
            continue;
        }
        if (html.compare(open, 2, "<!") == 0 || html.compare(open, 2, "<?") == 0) {
            const size_t close = html.find('>', open);
            i = close == std::string::npos ? html.size() : close + 1;
            continue;
        }
        size_t end = 0;
        HtmlTag tag = ReadTag(html, open + 1, end);
        i = end;
        if (tag.name == "script" || tag.name == "style") {
            // The end tag is searched in a lowered copy, so "</SCRIPT" also matches. i stops at
            // the "</" so that the next turn of the loop reports the end tag itself. The opening
            // tag is still passed to onTag after its contents are skipped.
            const size_t close = Lower(html).find("</" + tag.name, i);
            i = close == std::string::npos ? html.size() : close;
        }
        onTag(tag);
    }
}

bool IsHeading(const std::string& name) {
    return name == "h1" || name == "h2" || name == "h3";
}

bool IsHeadingEnd(const std::string& name) {
    // This matches "/h1", "/h2" and "/h3": three bytes with a leading '/'.
    return name.size() == 3 && name[0] == '/' && IsHeading(name.substr(1));
}

// Tags inside a word's run of text: no space is put in their place.
bool IsInline(const std::string& name) {
    static const std::set<std::string> inlineTags = {
        "a",    "/a",    "b",     "/b",     "strong", "/strong", "em",   "/em",
        "i",    "/i",    "code",  "/code",  "kbd",    "/kbd",    "span", "/span",
        "mark", "/mark", "small", "/small", "abbr",   "/abbr"};
    return inlineTags.count(name) != 0;
}

// Every whitespace run becomes one space, and none is put at the start of an empty out. The check
// is on out.back(), so runs that span several calls also collapse: "a \n" followed by " b" gives
// "a b". A decoded &nbsp; is not in IsSpace and is kept.
void AppendCollapsed(std::string& out, const std::string& text) {
    for (char c : text) {
        if (IsSpace(c)) {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
            continue;
        }
        out += c;
    }
}

std::string Trimmed(const std::string& text) {
    // Only ' ' is trimmed, since AppendCollapsed has already turned every other whitespace
    // character into a space.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> QueryWords(const std::string& query) {
    std::vector<std::string> words;
    std::string word;
    // The space added at the end flushes the last word. Words are lowered and duplicates dropped,
    // so "Copy copy  DB" gives {"copy", "db"}.
    for (char c : query + " ") {
        if (!IsSpace(c)) {
            word += LowerAscii(c);
            continue;
        }
        if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) {
            words.push_back(word);
        }
        word.clear();
    }
    return words;
}

size_t CountOf(const std::string& haystack, const std::string& word) {
    size_t count = 0;
    // Matches are counted without overlap, so "aa" in "aaaa" counts 2.
    for (size_t at = haystack.find(word); at != std::string::npos;
         at = haystack.find(word, at + word.size())) {
        ++count;
    }
    return count;
}

// Moves a byte offset back onto the start of a UTF-8 character.
size_t CharStart(const std::string& text, size_t pos) {
    // A byte of the form 10xxxxxx is a continuation byte. Stepping back past those keeps a cut
    // from splitting a character.
    while (pos > 0 && pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) {
        --pos;
    }
    return pos;
}

// An extract of `text` around the first word found, escaped, the words
// wrapped in <mark>.
std::string Snippet(const std::string& text, const std::vector<std::string>& words) {
    const std::string lower = Lower(text);
    size_t first = std::string::npos;
    for (const std::string& word : words) {
        first = std::min(first, lower.find(word));
    }
    // When every word is only in the heading or title, the extract starts at the beginning of the
    // text.
    if (first == std::string::npos) {
        first = 0;
    }
    // Worked example: the first word at 100 gives begin 30. begin then moves just past the next
    // space if that space comes before the word; otherwise it moves back onto a character start.
    size_t begin = first > kSnippetBefore ? first - kSnippetBefore : 0;
    if (begin > 0) {
        const size_t space = text.find(' ', begin);
        begin = space != std::string::npos && space < first ? space + 1 : CharStart(text, begin);
    }
    // The extract is at most 220 bytes long. It is cut back to the last space after the first
    // word, or to a character start, so the word itself is never cut off.
    size_t end = std::min(text.size(), begin + kSnippetLength);
    if (end < text.size()) {
        const size_t space = text.rfind(' ', end);
        end = space != std::string::npos && space > first ? space : CharStart(text, end);
    }
    // Which bytes of the extract belong to a word of the query.
    std::vector<bool> marked(end - begin, false);
    for (const std::string& word : words) {
        // Here the search steps by 1, so overlapping matches of a word are all marked.
        for (size_t at = lower.find(word, begin); at != std::string::npos && at < end;
             at = lower.find(word, at + 1)) {
            for (size_t k = at; k < std::min(end, at + word.size()); ++k) {
                marked[k - begin] = true;
            }
        }
    }
    // A mark and a space are put on whichever side the text was cut.
    std::string out = begin > 0 ? "\xE2\x80\xA6 " : "";
    bool inMark = false;
    for (size_t k = begin; k < end; ++k) {
        if (marked[k - begin] != inMark) {
            out += inMark ? "</mark>" : "<mark>";
            inMark = !inMark;
        }
        // Each byte is escaped on its own, so a mark tag is opened or closed only where marking
        // starts or stops.
        out += platform::EscapeHtml(std::string_view(&text[k], 1));
    }
    if (inMark) {
        out += "</mark>";
    }
    if (end < text.size()) {
        out += " \xE2\x80\xA6";
    }
    return out;
}

// Fills the marked places of a template in one pass, so that text put in
// one place is never read as another place's mark.
std::string FillTemplate(const std::string& text,
                         const std::vector<std::pair<std::string, std::string>>& values) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [mark, value] : values) {
            // At each position the marks are tried in the given order. A value that contains a
            // mark, such as a query "%REPLACE_ME_LIST%", is copied and never scanned again.
            if (text.compare(i, mark.size(), mark) == 0) {
                out += value;
                i += mark.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += text[i++];
        }
    }
    return out;
}

std::string ResultList(const std::vector<HelpHit>& hits) {
    if (hits.empty()) {
        return "<p class='results-none'>No help topic holds every word you searched for. Try "
               "fewer or shorter words, or start again from the <a href='helphome.html'>help "
               "home page</a>.</p>";
    }
    std::string list = "<p class='results-summary'>" + std::to_string(hits.size()) +
                       (hits.size() == 1 ? " topic" : " topics") +
                       " found.</p><ol class='results'>";
    for (const HelpHit& hit : hits) {
        // Every hit comes from Search, so section points to a section that is still held in the
        // index.
        const HelpSection& section = *hit.section;
        std::string href = section.page;
        if (!section.anchor.empty()) {
            href += "#" + section.anchor;
        }
        // The section before a page's first heading has no heading, so it shows the page title
        // instead.
        const std::string heading = section.heading.empty() ? section.pageTitle : section.heading;
        list += "<li><a href='" + platform::EscapeHtml(href) + "'><span class='result-page'>" +
                platform::EscapeHtml(section.pageTitle) + "</span><span class='result-heading'>" +
                platform::EscapeHtml(heading) + "</span></a><p class='result-snippet'>" +
                hit.snippet + "</p></li>";
    }
    return list + "</ol>";
}

} // namespace

// Closing tags are included too, named with a leading '/', for example "/a".
std::vector<HtmlTag> HtmlTags(const std::string& html) {
    std::vector<HtmlTag> tags;
    WalkHtml(
        html, [&](const HtmlTag& tag) { tags.push_back(tag); }, [](const std::string&) {});
    return tags;
}

bool HelpIndex::Load(const std::string& folder) {
    m_sections.clear();
    const std::filesystem::path root(folder);
    std::string home;
    // Only an unreadable home page fails the load. A missing "help" directory sets error, which
    // ends the loop at once, and subpages that cannot be read are skipped.
    if (!ReadPage((root / "helphome.html").string(), home)) {
        return false;
    }
    AddPage("helphome.html", home);
    std::error_code error;
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::directory_iterator(root / "help", error)) {
        if (entry.path().extension() == ".html") {
            pages.push_back(entry.path());
        }
    }
    // The paths are sorted, so the sections come in a fixed order: the home page first, then the
    // subpages by path. Search's stable sort keeps that order among equal scores.
    std::sort(pages.begin(), pages.end());
    for (const std::filesystem::path& page : pages) {
        std::string html;
        if (ReadPage(page.string(), html)) {
            AddPage("help/" + page.filename().string(), html);
        }
    }
    return true;
}

void HelpIndex::AddPage(const std::string& name, const std::string& html) {
    // The first section holds the text before the first heading. It has no anchor and no heading.
    std::vector<HelpSection> sections(1);
    sections.back().page = name;
    std::string title;
    bool inTitle = false;
    bool inHeading = false;
    int hiddenDepth = 0; // inside <nav> or <footer>: links around the page, not its content
    WalkHtml(
        html,
        [&](const HtmlTag& tag) {
            if (tag.name == "title" || tag.name == "/title") {
                inTitle = tag.name == "title";
            } else if (tag.name == "nav" || tag.name == "footer") {
                ++hiddenDepth;
            } else if ((tag.name == "/nav" || tag.name == "/footer") && hiddenDepth > 0) {
                --hiddenDepth;
            } else if (IsHeading(tag.name) && hiddenDepth == 0) {
                sections.emplace_back();
                sections.back().page = name;
                const auto id = tag.attributes.find("id");
                sections.back().anchor = id == tag.attributes.end() ? "" : id->second;
                inHeading = true;
            } else if (IsHeadingEnd(tag.name)) {
                inHeading = false;
            }
            // Block tags such as </p> add a space so that words on either side do not run
            // together. Inline tags add nothing, which keeps "<b>re</b>do" as one word.
            if (!IsInline(tag.name)) {
                AppendCollapsed(inHeading ? sections.back().heading : sections.back().text, " ");
            }
        },
        [&](const std::string& text) {
            if (inTitle) {
                title += text;
            } else if (hiddenDepth == 0) {
                AppendCollapsed(inHeading ? sections.back().heading : sections.back().text, text);
            }
        });
    std::string pageTitle;
    AppendCollapsed(pageTitle, title);
    pageTitle = Trimmed(pageTitle);
    for (HelpSection& section : sections) {
        section.pageTitle = pageTitle;
        section.heading = Trimmed(section.heading);
        section.text = Trimmed(section.text);
        // Sections with neither heading nor text are dropped, for example an empty lead-in before
        // the first h1.
        if (!section.heading.empty() || !section.text.empty()) {
            m_sections.push_back(std::move(section));
        }
    }
}

std::vector<HelpHit> HelpIndex::Search(const std::string& query) const {
    const std::vector<std::string> words = QueryWords(query);
    std::vector<HelpHit> hits;
    if (words.empty()) {
        return hits;
    }
    for (const HelpSection& section : m_sections) {
        const std::string heading = Lower(section.heading);
        const std::string title = Lower(section.pageTitle);
        const std::string text = Lower(section.text);
        int score = 0;
        bool all = true;
        for (const std::string& word : words) {
            const size_t inText = CountOf(text, word);
            const bool inHeading = heading.find(word) != std::string::npos;
            const bool inTitle = title.find(word) != std::string::npos;
            // All query words must appear somewhere in the section: in its text, its heading or
            // its page title.
            if (inText == 0 && !inHeading && !inTitle) {
                all = false;
                break;
            }
            // Worked example: a word in the heading (10) and in the title (4), with 7 occurrences
            // in the text (capped at 5), adds 19 to the score.
            score += (inHeading ? 10 : 0) + (inTitle ? 4 : 0) +
                     static_cast<int>(std::min<size_t>(inText, 5));
        }
        if (!all) {
            continue;
        }
        HelpHit hit;
        hit.section = &section;
        hit.score = score;
        hit.snippet = Snippet(section.text, words);
        hits.push_back(std::move(hit));
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const HelpHit& a, const HelpHit& b) { return a.score > b.score; });
    // Only the 40 best-scored hits are kept.
    if (hits.size() > kMaxHits) {
        hits.resize(kMaxHits);
    }
    return hits;
}

std::string HelpResultsPage(const std::string& query, const std::vector<HelpHit>& hits,
                            const std::string& styleHref) {
    // The style link and the query are escaped. The list is already HTML built by ResultList, so
    // it goes in as it is.
    return FillTemplate(kResultsTemplate, {{"%REPLACE_ME_STYLE%", platform::EscapeHtml(styleHref)},
                                           {"%REPLACE_ME_TITLE%", platform::EscapeHtml(query)},
                                           {"%REPLACE_ME_LIST%", ResultList(hits)}});
}

} // namespace ui
