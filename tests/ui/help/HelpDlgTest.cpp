#include "ui/HelpDlg.h"

#include "WebTestSupport.h"
#include "platform/Settings.h"
#include "ui/AlbumNavTree.h"
#include "ui/MiniBasket.h"
#include "widgets/CommandIds.h"
#include "widgets/ControlIds.h"
#include "widgets/FileListCtrl.h"
#include "widgets/ThemeColors.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

using ui::CHelpDlg;
using ui::CHelpHtmlCtrl;

namespace {

QString HomeUrl() {
    return QUrl::fromLocalFile(QString::fromStdString(testsupport::BinDir() + "/helphome.html"))
        .toString();
}

// A help window over the pages built beside the program, its browser's
// page loads and console errors counted.
struct HelpFixture {
    testsupport::ScopedTestHome home;
    platform::SettingsStore settings{home.ConfigHome() + "/Orvanta/Orvanta.conf"};
    std::vector<std::string> tips;
    std::vector<QString> errors;
    int loads = 0;
    std::unique_ptr<CHelpDlg> help;

    HelpFixture() {
        WebApplication();
        platform::MessageLoop::Instance().SetUiThread();
        help = std::make_unique<CHelpDlg>(
            settings, testsupport::BinDir(),
            [this](const std::string& name) { tips.push_back(name); }, nullptr);
        help->SetLocations({{"catalogue", "/data/me/db.db3"}, {"settings", "/cfg/Orvanta.conf"}});
        help->SetOnViewCreated([this](CHelpHtmlCtrl* view) {
            // A refused navigation ends as a failed load; only pages count.
            QObject::connect(view, &QWebEngineView::loadFinished,
                             [this](bool ok) { loads += ok ? 1 : 0; });
            view->SetConsoleHandler(
                [this](int level, const QString& message, const QString& source, int line) {
                    if (level >= 2) {
                        errors.push_back(source + ":" + QString::number(line) + " " + message);
                    }
                });
        });
    }

    CHelpHtmlCtrl* View() const { return help->View(); }

    // Waits for the next page to have loaded.
    bool NextLoad(const std::function<void()>& action) {
        const int before = loads;
        action();
        return WaitUntil([&] { return loads > before && View() != nullptr; });
    }

    bool ShowAndLoad() {
        return NextLoad([this] { help->ShowBeside(QRect(0, 0, 200, 200), 76); });
    }
};

} // namespace

// The pages load in the program's colours, each "app:" link of the home page
// reaches ShowTip with its name and leaves the page as it is, a web link
// goes to the desktop's browser, the pages show this user's own paths, the
// search finds words of the pages, Home comes back, and the switch is kept.
TEST(HelpWindow, ShowsThePagesFollowsItsLinksSearchesAndKeepsItsSwitch) {
    HelpFixture fx;
    FakeOpener opener(fx.home.Root() + "/bin");
    EXPECT_EQ(fx.help->windowTitle(), QStringLiteral("Orvanta - Interactive Help"));
    EXPECT_TRUE(fx.help->StartupSwitch()->isChecked()) << "ShowHelp starts as 1";
    ASSERT_TRUE(fx.ShowAndLoad());
    CHtmlCtrl* view = fx.View();
    EXPECT_EQ(PageUrl(view), HomeUrl());
    EXPECT_EQ(view->title(), QStringLiteral("Orvanta Help"));
    EXPECT_EQ(view->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_EQ(RunScript(view->page(), "getComputedStyle(document.body).backgroundColor").toString(),
              QStringLiteral("rgb(30, 30, 30)"))
        << "the black preset's list colour";

    for (const char* name : {"albumpane", "addalbum", "filepane", "minibasket", "sync"}) {
        const size_t before = fx.tips.size();
        ASSERT_TRUE(ClickElement(view, QStringLiteral("a[href=\"app:%1\"]").arg(name))) << name;
        ASSERT_TRUE(WaitUntil([&] { return fx.tips.size() > before; })) << name;
        EXPECT_EQ(fx.tips.back(), name);
    }
    ASSERT_TRUE(ClickElement(view, "a[href^=\"https:\"]"));
    ASSERT_TRUE(opener.WaitForOpened(1));
    EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://www.orvantaphoto.net/help/"});
    EXPECT_EQ(PageUrl(view), HomeUrl()) << "links away never navigate the help";
    EXPECT_EQ(fx.tips.size(), 5u);

    ASSERT_TRUE(fx.NextLoad([&] { ClickElement(view, "a[href=\"help/files.html\"]"); }));
    EXPECT_TRUE(WaitForScript(view->page(), "document.querySelector('[data-location=catalogue]')"
                                            ".textContent == '/data/me/db.db3'"));
    EXPECT_EQ(RunScript(view->page(), "document.querySelector('[data-location=thumbnails]')"
                                      ".textContent")
                  .toString(),
              QStringLiteral("~/.local/share/Orvanta/Thumbs"))
        << "a place the program did not name keeps its usual text";

    // Search: typed, Enter, a results page; a result leads into the pages.
    fx.help->SearchBox()->setText(QStringLiteral("slideshow"));
    ASSERT_TRUE(fx.NextLoad([&] { QTest::keyClick(fx.help->SearchBox(), Qt::Key_Return); }));
    EXPECT_TRUE(fx.help->isVisible()) << "Enter in the search box is no default button";
    EXPECT_EQ(view->title(), QStringLiteral("Orvanta Help"));
    EXPECT_EQ(RunScript(view->page(), "document.querySelector('h1').textContent").toString(),
              QStringLiteral("Results for 'slideshow'"));
    EXPECT_GE(RunScript(view->page(), "document.querySelectorAll('ol.results a').length").toInt(),
              2);
    EXPECT_EQ(RunScript(view->page(), "getComputedStyle(document.querySelector('mark'))"
                                      ".backgroundColor")
                  .toString(),
              QStringLiteral("rgb(253, 163, 5)"))
        << "the style sheet reached the results page";
    ASSERT_TRUE(fx.NextLoad([&] { ClickElement(view, "ol.results a"); }));
    EXPECT_TRUE(PageUrl(view).contains(QStringLiteral("/help/"))) << PageUrl(view).toStdString();
    fx.help->SearchBox()->setText(QStringLiteral("xylophone"));
    ASSERT_TRUE(fx.NextLoad([&] { fx.help->Search(fx.help->SearchBox()->text()); }));
    EXPECT_EQ(RunScript(view->page(), "document.querySelectorAll('.results-none').length").toInt(),
              1);
    ASSERT_TRUE(fx.NextLoad([&] { QTest::mouseClick(fx.help->HomeButton(), Qt::LeftButton); }));
    EXPECT_EQ(PageUrl(view), HomeUrl());

    // The switch is written when it changes; Close hides the window and
    // lets the browser go.
    fx.help->StartupSwitch()->setChecked(false);
    EXPECT_EQ(fx.settings.GetInt("", "ShowHelp", 1), 0);
    QTest::mouseClick(fx.help->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(fx.help->isVisible());
    EXPECT_EQ(fx.View(), nullptr);
    EXPECT_EQ(fx.settings.GetInt("", "ShowHelp", 1), 0);
    CHelpDlg again(fx.settings, testsupport::BinDir(), nullptr, nullptr);
    EXPECT_FALSE(again.StartupSwitch()->isChecked());

    // Shown again, in the grey preset: a fresh browser in the new colours.
    SetGreyPreset();
    ASSERT_TRUE(fx.ShowAndLoad());
    const QString background =
        RunScript(fx.View()->page(), "getComputedStyle(document.body).backgroundColor").toString();
    SetBlackPreset();
    EXPECT_EQ(background, QStringLiteral("rgb(213, 213, 213)"));
    EXPECT_TRUE(fx.errors.empty()) << (fx.errors.empty() ? "" : fx.errors.front().toStdString());
}

// The frame makes the help hidden, shows it at start-up while "ShowHelp" is
// set and from the Help command, at its right edge; a pane link blinks the
// pane's outline; Online Help and Contact Us go to the desktop's browser.
TEST(HelpWindow, OpensWithTheFrameAndPointsAtItsPanes) {
    WebApplication();
    FrameFixture fx;
    FakeOpener opener(fx.home.Root() + "/bin");
    ui::CMainFrame& frame = fx.Make(760, 540);
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_FALSE(frame.HelpWindow()->isVisible());
    frame.RestoreState({});
    EXPECT_EQ(fx.settings.GetInt("", "ShowHelp", 0), 1);
    frame.ShowAtStart();
    CHelpDlg* help = frame.HelpWindow();
    ASSERT_TRUE(help->isVisible());
    // The offscreen screen has no room beside the frame: over its panes,
    // below the band.
    const QRect area = help->screen()->availableGeometry();
    const QRect f = frame.geometry();
    ASSERT_LT(area.right() - f.right(), help->width());
    EXPECT_EQ(help->geometry().right(), f.right());
    EXPECT_EQ(help->geometry().top(), f.top() + 76);
    EXPECT_EQ(help->height(), std::min(680, area.bottom() + 1 - f.top() - 76));
    ASSERT_TRUE(WaitUntil([&] {
        return help->View() != nullptr && help->View()->title() == QStringLiteral("Orvanta Help");
    }));

    // Each link outlines its pane of the frame.
    const struct {
        const char* name;
        const QWidget* pane;
    } panes[] = {{"albumpane", frame.AlbumTree()},
                 {"filepane", frame.FileList()},
                 {"minibasket", frame.MiniBasket()}};
    for (const auto& p : panes) {
        ASSERT_NE(p.pane, nullptr) << p.name;
        const QRect target(p.pane->mapTo(&frame, QPoint(0, 0)), p.pane->size());
        // On a loaded machine the page may still move under the pointer
        // after the link's place was taken: a click that found nothing is
        // made again.
        bool outlined = false;
        for (int attempt = 0; attempt < 3 && !outlined; ++attempt) {
            ASSERT_TRUE(
                ClickElement(help->View(), QStringLiteral("a[href=\"app:%1\"]").arg(p.name)))
                << p.name;
            outlined = WaitUntil([&] { return frame.TipTarget() == target; }, 8);
        }
        ASSERT_TRUE(outlined) << p.name << ": tip " << frame.TipTarget().width() << "x"
                              << frame.TipTarget().height() << ", pane " << target.width() << "x"
                              << target.height();
        EXPECT_TRUE(WaitUntil([&] { return frame.IsTipOutlineShown(); })) << p.name;
    }

    QTest::mouseClick(help->CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());
    frame.OnCommand(cmd::kHelp);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return help->View() != nullptr; }));

    frame.OnCommand(cmd::kOnlineHelp);
    frame.OnCommand(cmd::kContactUs);
    ASSERT_TRUE(opener.WaitForOpened(2));
    std::vector<std::string> opened = opener.Opened();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://www.orvantaphoto.net/contact/",
                                                "https://www.orvantaphoto.net/help/"}));

    // Closing the frame closes the help too, or the program would go on
    // running with the help alone.
    frame.close();
    EXPECT_FALSE(help->isVisible());
}
