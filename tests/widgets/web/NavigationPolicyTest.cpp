// Where the embedded browser may go: the policy alone, over addresses
// taken apart as the browser hands them over.

#include "widgets/web/NavigationPolicy.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using web::Address;
using web::NavigationAction;

Address Web(const std::string& scheme, const std::string& host, int port = -1) {
    Address address;
    address.scheme = scheme;
    address.host = host;
    address.port = port;
    address.text = scheme + "://" + host + (port >= 0 ? ":" + std::to_string(port) : "") + "/x";
    return address;
}

// Only scheme, localPath and text are filled, and host and port keep their defaults. The path is
// passed as given, including ".." parts and relative names, so the cases below test how the policy
// treats them.
Address File(const std::string& path) {
    Address address;
    address.scheme = "file";
    address.localPath = path;
    address.text = "file://" + path;
    return address;
}

// For schemes with no host, everything after the colon goes into rest. For example, Other("app",
// "sync") has text "app:sync".
Address Other(const std::string& scheme, const std::string& rest) {
    Address address;
    address.scheme = scheme;
    address.rest = rest;
    address.text = scheme + ":" + rest;
    return address;
}

// Each test gets its own home root, holding pages/index.html, test.html, secret.txt and a symlink
// pages/escape.html that points at secret.txt.
class NavigationPolicyTest : public testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        m_pages = m_home.Root() + "/pages";
        fs::create_directories(m_pages);
        for (const std::string& name : {m_pages + "/index.html", m_home.Root() + "/test.html",
                                        m_home.Root() + "/secret.txt"}) {
            // Each file gets one character so that it exists on disk. The temporary stream closes
            // at the end of the statement.
            std::ofstream(name) << "x";
        }
        // A link inside the allowed folder that leads out of it.
        fs::create_symlink(m_home.Root() + "/secret.txt", m_pages + "/escape.html");
        // Three allowances are set: the whole pages folder, the single file test.html and one
        // origin. Because secret.txt is in none of them, reaching it through "..", through the
        // symlink or by a direct click must be refused.
        m_policy.AllowLocalFolder(m_pages);
        m_policy.AllowLocalFile(m_home.Root() + "/test.html");
        m_policy.AllowOrigin("http://127.0.0.1:8080");
    }

    testsupport::ScopedTestHome m_home;
    std::string m_pages;
    web::NavigationPolicy m_policy;
};

// Each row holds an address, whether the user clicked, and the expected action. The same address
// can expect different actions by click: an outside https page is refused without a click and
// opened externally with one, and a data address loads only when not clicked.
TEST_F(NavigationPolicyTest, DecidesEachKindOfAddress) {
    const std::string root = m_home.Root();
    struct Case {
        Address address;
        bool userClick;
        NavigationAction action;
    } cases[] = {
        {File(m_pages + "/index.html"), false, NavigationAction::Load},
        {File(root + "/test.html"), false, NavigationAction::Load},
        {File(root + "/secret.txt"), true, NavigationAction::Refuse},
        {File(m_pages + "/../secret.txt"), false, NavigationAction::Refuse},
        {File(m_pages + "/escape.html"), false, NavigationAction::Refuse},
        {File("relative.html"), false, NavigationAction::Refuse},
        {Web("http", "127.0.0.1", 8080), false, NavigationAction::Load},
        {Web("http", "127.0.0.1", 8081), false, NavigationAction::Refuse},
        {Web("https", "example.org"), false, NavigationAction::Refuse},
        {Web("https", "example.org"), true, NavigationAction::OpenExternally},
        {Other("mailto", "a@example.org"), true, NavigationAction::OpenExternally},
        {Other("javascript", "alert(1)"), true, NavigationAction::Refuse},
        {Other("app", "sync"), false, NavigationAction::AppLink},
        {Other("data", "text/html,x"), false, NavigationAction::Load},
        {Other("data", "text/html,x"), true, NavigationAction::Refuse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_policy.Decide(c.address, c.userClick).action, c.action)
            << c.address.text << " click " << c.userClick;
    }
    // An app link carries its rest as the target, here "sync".
    EXPECT_EQ(m_policy.Decide(Other("app", "sync"), false).target, "sync");
}

// Requests follow the same allowances. The test expects a ws address on the allowed host and port
// to pass, and an outside https address to pass only once confinement is turned off.
TEST_F(NavigationPolicyTest, ConfinesRequestsUnlessToldOtherwise) {
    EXPECT_TRUE(m_policy.MayRequest(File(m_pages + "/index.html")));
    EXPECT_FALSE(m_policy.MayRequest(File(m_home.Root() + "/secret.txt")));
    EXPECT_TRUE(m_policy.MayRequest(Web("ws", "127.0.0.1", 8080)));
    EXPECT_FALSE(m_policy.MayRequest(Web("https", "example.org")));
    m_policy.SetConfineRequests(false);
    EXPECT_TRUE(m_policy.MayRequest(Web("https", "example.org")));

    // Any web origin: every http and https page, still no other file.
    web::NavigationPolicy open;
    open.AllowAnyWebOrigin();
    EXPECT_EQ(open.Decide(Web("https", "example.org"), false).action, NavigationAction::Load);
    EXPECT_EQ(open.Decide(File(m_home.Root() + "/test.html"), false).action,
              NavigationAction::Refuse);
    // The expected origin has its host lowercased and gains https's default port 443.
    EXPECT_EQ(web::OriginOf(Web("https", "Example.ORG")), "https://example.org:443");
}

} // namespace
