/*
 * Tests the help support. HtmlTags scans tags and gives their names and decoded attributes.
 * HelpIndex splits pages into sections at headings, finds sections holding every word, and returns
 * them with a marked snippet. HelpResultsPage renders such hits as a page. The second half reads
 * the help pages shipped beside the program through BinDir. It checks that every link and anchor
 * resolves, that every heading can be linked and found, and that the search page's examples agree
 * with ParseQuickSearch.
 */
#include "ui/HelpPages.h"

#include "catalogue/QuickSearchParser.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using ui::HelpHit;
using ui::HelpIndex;
using ui::HtmlTag;

namespace {

// Three small pages with the traps of real ones: navigation around the
// content, headings with and without ids, entities, a script.
HelpIndex FixtureIndex() {
    HelpIndex index;
    // The script's word must not be indexed, and the heading ids become the anchors that hits
    // report.
    index.AddPage("helphome.html",
                  "<html><head><title>Orvanta Help</title><script>var rating = 1;</script></head>"
                  "<body><h1 id='top'>Welcome</h1><p>Start with a folder.</p>"
                  "<h2 id='tour'>Tour</h2><p>The Mini-Basket collects photos.</p></body></html>");
    // The nav and footer mention ratings and tags, which the search cases expect to be ignored.
    // The h3 has no id, so its section's anchor is empty, and the code element holds an entity the
    // index must decode.
    index.AddPage("help/search.html",
                  "<html><head><title>Quick search</title></head><body>"
                  "<nav><a href='../helphome.html'>Help home</a> &rsaquo; Ratings everywhere</nav>"
                  "<h1>Quick search</h1><p>One line finds photos.</p>"
                  "<h2 id='ratings'>Ratings</h2><p>Use <code>rating:&gt;3</code> for the best "
                  "photos; a rating needs a sign.</p>"
                  "<h3>Stars</h3><p>Zero to five stars, caf&#233; style.</p>"
                  "<footer><a href='x.html'>Next: tags and ratings</a></footer></body></html>");
    index.AddPage("help/organise.html",
                  "<html><head><title>Tags</title></head><body><h2 id='tags'>Tags</h2>"
                  "<p>Separate tags with semicolons. Ratings are stars.</p></body></html>");
    return index;
}

std::vector<std::string> HitAnchors(const std::vector<HelpHit>& hits) {
    std::vector<std::string> anchors;
    for (const HelpHit& hit : hits) {
        // Joins page and anchor with '#', so a heading without an id shows as "page#".
        anchors.push_back(hit.section->page + "#" + hit.section->anchor);
    }
    return anchors;
}

} // namespace

TEST(HelpPages, TagsComeWithTheirAttributesAndCommentsAndScriptsAreSkipped) {
    const std::vector<HtmlTag> tags = ui::HtmlTags(
        "<!DOCTYPE html><!-- <a href='commented.html'> --><A HREF=\"a.html#x\" class=show>"
        "<img src=pic.png alt='a &amp; b'><script>if (a < b) { '<a href=no.html>' }</script>"
        "<a href='it&#39;s.html' download></a>");
    std::vector<std::string> names;
    for (const HtmlTag& tag : tags) {
        names.push_back(tag.name);
    }
    // The doctype and the comment produce no tag, and names come back in lower case. The script's
    // text is skipped, though its opening and closing tags are kept. A closing tag keeps its
    // slash.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "img", "script", "/script", "a", "/a"}));
    EXPECT_EQ(tags[0].attributes.at("href"), "a.html#x");
    EXPECT_EQ(tags[0].attributes.at("class"), "show");
    EXPECT_EQ(tags[1].attributes.at("src"), "pic.png");
    // Attribute values lose their quotes, whether single, double or none, and have entities
    // decoded; an attribute with no value is still present.
    EXPECT_EQ(tags[1].attributes.at("alt"), "a & b");
    EXPECT_EQ(tags[4].attributes.at("href"), "it's.html");
    EXPECT_EQ(tags[4].attributes.count("download"), 1u);
}

TEST(HelpPages, SearchFindsSectionsHoldingEveryWordBestFirst) {
    const HelpIndex index = FixtureIndex();
    struct Case {
        const char* query;
        std::vector<std::string> anchors; // in order
    };
    // "ratings" ranks the section whose heading holds it above one that has it only in the text.
    // Matches are per section, not per page, so "stars rating" misses search.html, whose ratings
    // and Stars sections each hold just one of the words. Case and entities do not matter, and
    // "mini" finds "Mini-Basket". A word found nowhere, or a query of blanks, gives no hits.
    const Case cases[] = {
        // The heading counts most; "ratings" in a footer, a <nav> or a script is not content.
        {"ratings", {"help/search.html#ratings", "help/organise.html#tags"}},
        {"RATING:>3", {"help/search.html#ratings"}},
        {"stars rating", {"help/organise.html#tags"}},
        {"mini", {"helphome.html#tour"}},
        {"caf\xC3\xA9", {"help/search.html#"}},
        {"welcome", {"helphome.html#top"}},
        {"semicolons nowhere", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitAnchors(index.Search(c.query)), c.anchors) << c.query;
    }
}

TEST(HelpPages, SnippetsMarkTheWordsAndEscapeThePage) {
    HelpIndex index;
    std::string longText;
    for (int i = 0; i < 40; ++i) {
        // Forty fillers on each side put the match far enough from both ends that the snippet must
        // be cut at both.
        longText += "filler\xC3\xA9 ";
    }
    index.AddPage("help/a.html", "<h2 id='a'>A</h2><p>" + longText +
                                     "Type &lt;b&gt; and <b>Tags</b> &amp; more tags here, " +
                                     longText + "</p>");
    const std::vector<HelpHit> hits = index.Search("tags");
    ASSERT_EQ(hits.size(), 1u);
    const std::string& snippet = hits[0].snippet;
    // The page's escaped text stays escaped, the <b> markup is dropped, and both matches are
    // marked whatever their case.
    EXPECT_NE(snippet.find("&lt;b&gt; and <mark>Tags</mark> &amp; more <mark>tags</mark>"),
              std::string::npos)
        << snippet;
    // rfind at position 0 tests for a prefix: the snippet must open with the cut marker and a
    // space.
    EXPECT_EQ(snippet.rfind("\xE2\x80\xA6 ", 0), 0u) << "cut at the front: " << snippet;
    EXPECT_NE(snippet.find(" \xE2\x80\xA6"), std::string::npos) << "cut at the end";
    EXPECT_LT(snippet.size(), longText.size());
    // Never half a character at a cut.
    for (size_t i = 0; i + 1 < snippet.size(); ++i) {
        const auto c = static_cast<unsigned char>(snippet[i]);
        if (c == 0xC3) {
            EXPECT_EQ(static_cast<unsigned char>(snippet[i + 1]), 0xA9u);
        }
    }
}

TEST(HelpPages, TheResultsPageShowsTheQueryAsTextOnly) {
    const HelpIndex index = FixtureIndex();
    // Markup, a quote and a placeholder in the query must all come out as plain text.
    const std::string hostile = "'</h1><script>alert(1)</script> %REPLACE_ME_LIST%";
    const std::string page =
        ui::HelpResultsPage(hostile, index.Search("ratings"), "file:///opt/o'dd/helpstyle.css");
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    // The quote becomes &#39; and the placeholder appears literally, so it is not replaced after
    // the query is inserted.
    EXPECT_NE(page.find("<h1>Results for '&#39;&lt;/h1&gt;&lt;script&gt;alert(1)&lt;/script&gt; "
                        "%REPLACE_ME_LIST%'</h1>"),
              std::string::npos)
        << page;
    // The stylesheet address is escaped the same way inside its single-quoted attribute.
    EXPECT_NE(page.find("href='file:///opt/o&#39;dd/helpstyle.css'"), std::string::npos);
    EXPECT_NE(page.find("<title>Orvanta Help</title>"), std::string::npos);
    EXPECT_NE(page.find("2 topics found."), std::string::npos);
    EXPECT_NE(page.find("<a href='help/search.html#ratings'>"), std::string::npos);

    // With no hits, the page gets the results-none class and a link back to the help home.
    const std::string none = ui::HelpResultsPage("zebra", {}, "helpstyle.css");
    EXPECT_NE(none.find("class='results-none'"), std::string::npos);
    EXPECT_NE(none.find("<a href='helphome.html'>"), std::string::npos);
}

// ---- The pages the program ships, as built beside it ----

namespace {

namespace fs = std::filesystem;

struct Page {
    std::string name; // below the program's folder
    std::vector<HtmlTag> tags;
    // The id of every tag on the page: the anchors that links into this page may use.
    std::set<std::string> ids;
};

// helphome.html plus the .html files directly inside the help folder, keyed by their path below
// BinDir; files in deeper folders are not read.
std::map<std::string, Page> ShippedPages() {
    const fs::path root = testsupport::BinDir();
    std::vector<std::string> names = {"helphome.html"};
    for (const auto& entry : fs::directory_iterator(root / "help")) {
        if (entry.path().extension() == ".html") {
            names.push_back("help/" + entry.path().filename().string());
        }
    }
    std::map<std::string, Page> pages;
    for (const std::string& name : names) {
        Page page;
        page.name = name;
        page.tags = ui::HtmlTags(testsupport::ReadFile((root / name).string()));
        for (const HtmlTag& tag : page.tags) {
            if (const auto id = tag.attributes.find("id"); id != tag.attributes.end()) {
                page.ids.insert(id->second);
            }
        }
        pages[name] = std::move(page);
    }
    return pages;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// "help/../helpstyle.css" as "helpstyle.css".
std::string Resolve(const std::string& from, const std::string& relative) {
    // Joins the link to the folder of the page it appears on, then normalises the path lexically
    // without touching the disk.
    return (fs::path(from).parent_path() / relative).lexically_normal().generic_string();
}

} // namespace

TEST(HelpPages, EveryLinkOfTheShippedPagesLeadsSomewhere) {
    const std::map<std::string, Page> pages = ShippedPages();
    ASSERT_GE(pages.size(), 2u) << "no help pages beside the program in " << testsupport::BinDir();
    // Every app: link must name one of these, and each must be linked at least once.
    const std::set<std::string> tipNames = {"albumpane", "addalbum", "filepane", "minibasket",
                                            "sync"};
    std::set<std::string> tipsLinked;
    // The home page is the starting point, so it counts as reached without any link.
    std::set<std::string> reached = {"helphome.html"};
    for (const auto& [name, page] : pages) {
        for (const HtmlTag& tag : page.tags) {
            for (const char* attribute : {"href", "src"}) {
                const auto found = tag.attributes.find(attribute);
                if (found == tag.attributes.end()) {
                    continue;
                }
                const std::string& link = found->second;
                const std::string where = name + ": " + attribute + "=" + link;
                // app: links stand for the panes and have no file behind them.
                if (StartsWith(link, "app:")) {
                    EXPECT_EQ(tipNames.count(link.substr(4)), 1u) << where;
                    tipsLinked.insert(link.substr(4));
                    continue;
                }
                if (StartsWith(link, "https://") || StartsWith(link, "mailto:")) {
                    // Opened by the desktop's browser; content is never fetched from outside.
                    EXPECT_STREQ(attribute, "href") << where;
                    EXPECT_EQ(tag.name, "a") << where;
                    continue;
                }
                // Past the allowed schemes, any colon stops the test at once.
                ASSERT_EQ(link.find(':'), std::string::npos)
                    << "an address of no kind we ship: " << where;
                const size_t hash = link.find('#');
                // A link starting with '#' stays on its own page. Otherwise the part before '#' is
                // resolved against the page, so "../helpstyle.css" on a page in help/ is checked
                // as "helpstyle.css".
                const std::string file = hash == 0 ? name : Resolve(name, link.substr(0, hash));
                const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
                // Every relative target must exist beside the program, style sheets and pictures
                // as well as pages.
                EXPECT_TRUE(fs::is_regular_file(fs::path(testsupport::BinDir()) / file)) << where;
                if (!anchor.empty()) {
                    const auto target = pages.find(file);
                    ASSERT_NE(target, pages.end()) << where;
                    EXPECT_EQ(target->second.ids.count(anchor), 1u) << "no such anchor: " << where;
                }
                // Only html pages count as reached, and every page other than the home must be the
                // target of some link.
                if (pages.count(file) != 0) {
                    reached.insert(file);
                }
            }
        }
    }
    EXPECT_EQ(tipsLinked, tipNames) << "every pane has a link that points at it";
    for (const auto& [name, page] : pages) {
        EXPECT_EQ(reached.count(name), 1u) << name << " is linked from no page";
    }
}

TEST(HelpPages, EveryHeadingOfTheShippedPagesCanBeLinkedAndSearched) {
    HelpIndex index;
    ASSERT_TRUE(index.Load(testsupport::BinDir()));
    for (const ui::HelpSection& section : index.Sections()) {
        if (section.heading.empty()) {
            continue; // the text above the first heading
        }
        // A heading needs an id unless it repeats the page title or sits on the home page.
        const bool topHeading =
            section.heading == section.pageTitle || section.page == "helphome.html";
        EXPECT_TRUE(!section.anchor.empty() || topHeading)
            << section.page << ": \"" << section.heading << "\" has no id to link to";
        EXPECT_FALSE(section.pageTitle.empty()) << section.page;
    }
    // A word from each part of the program finds its page.
    const std::pair<const char*, const char*> words[] = {
        {"slideshow", "help/viewer.html"},      {"wallet", "help/print.html"},
        {"acquire wizard", "help/import.html"}, {"publish", "help/sync.html"},
        {"resized", "help/batch.html"},         {"db.db3", "help/files.html"},
        {"--file-limit", "help/cli.html"},      {"filename:", "help/search.html"},
    };
    // A word only has to find its page among the hits, not at the top.
    for (const auto& [query, page] : words) {
        const std::vector<HelpHit> hits = index.Search(query);
        EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const HelpHit& hit) {
            return hit.section->page == page;
        })) << query;
    }
}

// The search page's examples say what each search finds; the row's
// data-terms attribute says which terms that is, and the parser must agree.
TEST(HelpPages, TheSearchExamplesMeanWhatTheParserDoes) {
    const std::string html = testsupport::ReadFile(testsupport::BinDir() + "/help/search.html");
    const std::vector<HtmlTag> tags = ui::HtmlTags(html);
    // The text of each example's <code>, found after its row's tag.
    size_t searchFrom = 0;
    int rows = 0;
    for (const HtmlTag& tag : tags) {
        const auto terms = tag.attributes.find("data-terms");
        if (tag.name != "tr" || terms == tag.attributes.end()) {
            continue;
        }
        // The raw text is searched in step with the tags: each row with data-terms moves
        // searchFrom past its </code>, so the next row's search starts after it.
        const size_t row = html.find("data-terms=", searchFrom);
        // 6 is the length of "<code>", so open points at the example's first character.
        const size_t open = html.find("<code>", row) + 6;
        const size_t close = html.find("</code>", open);
        searchFrom = close;
        std::string query = html.substr(open, close - open);
        for (const auto& [entity, text] :
             std::vector<std::pair<std::string, std::string>>{{"&gt;", ">"}, {"&lt;", "<"}}) {
            // Only &gt; and &lt; are turned back into characters before parsing.
            for (size_t at = query.find(entity); at != std::string::npos; at = query.find(entity)) {
                query.replace(at, entity.size(), text);
            }
        }
        std::string parsed;
        // Each term is written with a prefix for its kind and joined with ", "; for example, a
        // rating term with op '>' and 3 stars becomes "rating:>3".
        for (const SearchTerm& term : ParseQuickSearch(query)) {
            parsed += parsed.empty() ? "" : ", ";
            switch (term.kind) {
            case SearchTerm::Kind::FreeText:
                parsed += "text:" + term.value;
                break;
            case SearchTerm::Kind::Tag:
                parsed += "tag:" + term.value;
                break;
            case SearchTerm::Kind::FileName:
                parsed += "file:" + term.value;
                break;
            case SearchTerm::Kind::Rating:
                parsed += std::string("rating:") + term.op + std::to_string(term.stars);
                break;
            }
        }
        EXPECT_EQ(parsed, terms->second) << "example " << query;
        ++rows;
    }
    // At least ten rows must have been compared, so a page whose table was not found cannot pass
    // with nothing checked.
    EXPECT_GE(rows, 10) << "the examples table was not found";
}
