#include "widgets/web/HtmlCtrl.h"

#include "LoopbackHttpListener.h"
#include "WebTestSupport.h"

#include <QObject>
#include <QWebEngineHistory>

#include <gtest/gtest.h>

namespace {

// The pages' window.external in this test.
class EchoExternal : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString Echo(const QString& text) {
        calls.push_back(text);
        return QStringLiteral("pong:") + text;
    }
    std::vector<QString> calls;
};

// Remembers the "app:" links that have no command.
class RecordingHtmlCtrl : public CHtmlCtrl {
public:
    std::vector<std::string> appLinks;

protected:
    void OnAppLink(const std::string& name) override { appLinks.push_back(name); }
};

constexpr int kSampleCommand = 4711;

} // namespace

// One browser for the whole policy: commands and other "app:" links, the
// external object through the promise, outside pages to the desktop's
// browser only on a click, files only from the allowed folder, and no
// request of the page's own leaving it.
TEST(HtmlCtrl, FollowsItsPolicyAndReachesTheExternalObject) {
    WebApplication();
    testsupport::ScopedTestHome home;
    testsupport::LoopbackHttpListener web;
    FakeOpener opener(home.Root() + "/bin");
    const std::string site = home.Root() + "/site";
    const std::string outside = home.Root() + "/outside";
    std::filesystem::create_directories(site);
    std::filesystem::create_directories(outside);
    const std::string remote = "http://" + web.HostAndPort();
    testsupport::WriteFile(outside + "/secret.html", "<title>secret</title>");
    testsupport::WriteFile(site + "/second.html", "<title>second</title><p>inside</p>");
    // A link out of the folder through a symbolic link inside it.
    std::filesystem::create_symlink(outside, site + "/escape");
    testsupport::WriteFile(
        site + "/page.html",
        "<!DOCTYPE html><html><head><title>page</title></head><body>"
        "<p><a id='command' href='app:sample'>command</a></p>"
        "<p><a id='other' href='APP:Other'>other</a></p>"
        "<p><a id='web' href='" +
            remote +
            "/page.html'>web</a></p>"
            "<p><a id='blank' target='_blank' href='" +
            remote +
            "/new.html'>new window</a></p>"
            "<p><a id='outside' href='file://" +
            outside +
            "/secret.html'>outside</a></p>"
            "<p><a id='escape' href='escape/secret.html'>escape</a></p>"
            "<p><a id='inside' href='second.html'>inside</a></p>"
            "<img src='" +
            remote + "/pixel.png'><iframe src='" + remote +
            "/frame.html'></iframe>"
            "<script>window.externalReady.then(function (external) {"
            "  external.Echo('ping', function (reply) { document.title = reply; });"
            "});</script></body></html>");

    EchoExternal external;
    RecordingHtmlCtrl view;
    std::vector<int> commands;
    view.SetAppCommands({{"sample", kSampleCommand}}, [&](int id) { commands.push_back(id); });
    view.Policy().AllowLocalFolder(site);
    view.RegisterExternal(&external);
    view.resize(800, 600);
    view.show();
    view.NavigateToFile(site + "/page.html");
    ASSERT_TRUE(WaitUntil([&] { return view.title() == "pong:ping"; }))
        << "the page never reached window.external: " << view.title().toStdString();
    EXPECT_EQ(external.calls, std::vector<QString>{QStringLiteral("ping")});
    const QString page = PageUrl(&view);

    ASSERT_TRUE(ClickElement(&view, "#command"));
    ASSERT_TRUE(WaitUntil([&] { return !commands.empty(); }));
    EXPECT_EQ(commands, std::vector<int>{kSampleCommand});
    ASSERT_TRUE(ClickElement(&view, "#other"));
    ASSERT_TRUE(WaitUntil([&] { return !view.appLinks.empty(); }));
    EXPECT_EQ(view.appLinks, std::vector<std::string>{"Other"});

    // A page cannot send the user to the web by itself: refused, not opened.
    RunScript(
        view.page(),
        QStringLiteral("location.href = '%1/script.html'; 1").arg(QString::fromStdString(remote)));
    ASSERT_TRUE(ClickElement(&view, "#web"));
    ASSERT_TRUE(ClickElement(&view, "#blank"));
    ASSERT_TRUE(opener.WaitForOpened(2));
    std::vector<std::string> opened = opener.Opened();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{remote + "/new.html", remote + "/page.html"}));

    // Files: the two ways out of the folder are refused, the way in is taken.
    ASSERT_TRUE(ClickElement(&view, "#outside"));
    ASSERT_TRUE(ClickElement(&view, "#escape"));
    ASSERT_TRUE(ClickElement(&view, "#inside"));
    ASSERT_TRUE(WaitUntil([&] { return view.title() == "second"; }));
    std::vector<QString> visited;
    for (const QWebEngineHistoryItem& item : view.page()->history()->items()) {
        visited.push_back(item.url().toString());
    }
    EXPECT_EQ(
        visited,
        (std::vector<QString>{
            page, QUrl::fromLocalFile(QString::fromStdString(site + "/second.html")).toString()}));
    EXPECT_TRUE(web.Requests().empty()) << "the page reached the web: " << web.Requests()[0];
    EXPECT_EQ(opener.Opened().size(), 2u);
}

#include "HtmlCtrlTest.moc"
