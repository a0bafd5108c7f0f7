// The list of printing companies: the list the program ships, which entries
// a list may hold, the user's list before the installation's, and which
// addresses the wizard may show.

#include "online/PrintProviders.h"

#include "TestEnv.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace testsupport;

namespace {

// Ends with a slash, so names such as kPrintTestPage or "printproviders.xml" can be appended
// directly.
std::string Resources() {
    return SourceDir() + "/resources/";
}

// List("") gives a well-formed root with no entries, which the user-list test counts as offering
// nothing.
std::string List(const std::string& entries) {
    return "<?xml version=\"1.0\"?>\n<printproviders>\n" + entries + "</printproviders>\n";
}

// Name and start go into the attributes unescaped, so callers pass values without quotes, '<' or
// '&'.
std::string Entry(const std::string& name, const std::string& start) {
    return "<provider name=\"" + name + "\" start=\"" + start + "\"/>\n";
}

// "/nonexistent" as the configuration folder means no user list exists, so only the shipped list
// is loaded.
TEST(PrintProviders, ShippedListHasEightCompaniesAndTheTestPageFirst) {
    const std::vector<online::PrintProvider> providers =
        online::LoadPrintProviders("/nonexistent", Resources());
    ASSERT_EQ(providers.size(), 8u);
    EXPECT_TRUE(providers[0].isTestPage);
    // The test page entry comes back as the canonical absolute path of the file, not as the
    // relative name written in the list.
    EXPECT_EQ(providers[0].startPage,
              std::filesystem::canonical(Resources() + online::kPrintTestPage).string());
    for (std::size_t i = 1; i < providers.size(); ++i) {
        EXPECT_FALSE(providers[i].isTestPage) << providers[i].name;
        // rfind anchored at position 0 can only match there, so this is a prefix check for https.
        EXPECT_EQ(providers[i].startPage.rfind("https://", 0), 0u) << providers[i].name;
        EXPECT_FALSE(providers[i].name.empty());
    }
    // The expected name holds a plain '&', so the attribute must come out of the XML parser
    // already decoded.
    EXPECT_EQ(providers[7].name, "Sorrelbay Photo Books & Prints"); // unescaped
}

// Each case parses a list with a single entry and expects one provider or none. The entries kept
// are http or https pages with a host, and the test page in any spelling that resolves to the same
// file, including one through "..". Other local files, other resources, missing files, other
// schemes, an empty start and an empty name are all dropped.
TEST(PrintProviders, EntriesThatCannotBeShownAreLeftOut) {
    struct Case {
        const char* name;
        std::string start;
        bool kept;
    };
    // The absolute form of the test page, used to show that an absolute start is accepted as well
    // as the relative one.
    const std::string testPage = Resources() + online::kPrintTestPage;
    const Case cases[] = {
        {"Web", "https://prints.example/start?x=1", true},
        {"Plain web", "http://127.0.0.1:8080/prints/", true},
        {"Test page, relative", online::kPrintTestPage, true},
        {"Test page, absolute", testPage, true},
        {"Test page, by a detour", "printorder/../printorder/testpage.html", true},
        {"Other local file", "/etc/passwd", false},
        {"Other resource", "printproviders.xml", false},
        {"Missing file", "printorder/missing.html", false},
        {"File URL", "file:///etc/passwd", false},
        {"Other scheme", "ftp://prints.example/", false},
        {"Script", "javascript:alert(1)", false},
        {"No host", "https://", false},
        {"Empty", "", false},
        {"", "https://prints.example/", false},
    };
    for (const Case& c : cases) {
        const auto providers =
            online::ParsePrintProviders(List(Entry(c.name, c.start)), Resources());
        // Streaming the name and the start identifies which case failed.
        EXPECT_EQ(providers.size(), c.kept ? 1u : 0u) << c.name << ": " << c.start;
    }
}

// A usable user list replaces the shipped list entirely instead of adding to it. An unclosed root,
// text that is not XML, or a list with no entries counts as offering nothing and falls back to the
// eight shipped entries.
TEST(PrintProviders, TheUsersListComesFirstUnlessItOffersNothing) {
    ScopedTestHome home;
    const std::string config = home.ConfigHome() + "/Orvanta";
    std::filesystem::create_directories(config);
    // The user list sits in the program's folder under the scoped configuration home, under the
    // same file name the loader looks for.
    const std::string userList = config + "/" + online::kPrintProvidersFile;

    ASSERT_TRUE(WriteFile(userList, List(Entry("Local shop", "http://127.0.0.1:9/prints/"))));
    auto providers = online::LoadPrintProviders(config, Resources());
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(providers[0].name, "Local shop");

    for (const std::string& broken :
         {std::string("<printproviders>"), std::string("not xml"), List("")}) {
        ASSERT_TRUE(WriteFile(userList, broken));
        EXPECT_EQ(online::LoadPrintProviders(config, Resources()).size(), 8u) << broken;
    }
    // The user list still holds the last broken text, and the test home root is passed as the
    // resources folder. The fallback therefore finds nothing usable, and the result is an empty
    // list rather than an error.
    EXPECT_TRUE(online::LoadPrintProviders(config, home.Root()).empty());
}

// Only http and https pages are allowed, plus file URLs that point at exactly the test page, with
// or without a query or fragment, and with an empty or "localhost" host. Other files, other hosts,
// relative file URLs, undecodable escapes, about, data, javascript and ftp addresses, and the
// empty string are refused.
TEST(PrintProviders, OnlyWebPagesAndTheTestPageMayBeShown) {
    const std::string testPage = Resources() + online::kPrintTestPage;
    // Built with FileUrl, so the allowed cases match the form the wizard itself produces for the
    // test page.
    const std::string testUrl = online::FileUrl(testPage);
    struct Case {
        std::string address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://prints.example/done?order=1", true},
        {"http://127.0.0.1:1234/prints/failed", true},
        {testUrl, true},
        {testUrl + "?result=sent", true},
        {testUrl + "#top", true},
        {"file://localhost" + testPage, true},
        {"file:///etc/passwd", false},
        {online::FileUrl(Resources() + "printproviders.xml"), false},
        {"file://otherhost" + testPage, false},
        {"file:relative/testpage.html", false},
        {"file:///bad%2", false},
        {"about:blank", false},
        {"data:text/html,<b>x</b>", false},
        {"javascript:alert(1)", false},
        {"ftp://prints.example/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // testPage is passed as the only local file that may be shown.
        EXPECT_EQ(online::IsPrintPageAddress(c.address, testPage), c.allowed) << c.address;
    }
}

// Paths with a space, a literal '%', non-ASCII UTF-8 bytes, '#' and '?' must survive FileUrl and
// then FileUrlPath unchanged. For that to work, FileUrl must also encode the '%' in "100%.html";
// otherwise decoding would not give the same path back.
TEST(PrintProviders, FileUrlsCarryAnyPath) {
    for (const std::string path :
         {"/photos/a b/100%.html", "/fotos/\xC3\xA9t\xC3\xA9/x#y?.html", "/plain/file.html"}) {
        const std::string url = online::FileUrl(path);
        // A raw space, '#' or '?' would end the path early or turn the rest into a query or
        // fragment.
        EXPECT_EQ(url.find_first_of(" #?"), std::string::npos) << url;
        EXPECT_EQ(online::FileUrlPath(url), path);
    }
    // A path that decodes to a NUL byte gives "", and so does a URL that is not a file URL, so
    // callers cannot tell these apart from an empty path.
    EXPECT_EQ(online::FileUrlPath("file:///a%00b"), "");
    EXPECT_EQ(online::FileUrlPath("https://x/"), "");
}

} // namespace
