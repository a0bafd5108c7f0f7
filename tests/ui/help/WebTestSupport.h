#pragma once

// What the browser tests share: the application prepared for the engine
// (offscreen, without the GPU), scripts run in a page with their result,
// clicks on a page's elements with the mouse, and a stand-in for the
// desktop's opener that writes down what it was asked to open.

#include "FrameTestSupport.h"

#include "widgets/web/HtmlCtrl.h"

#include <QEventLoop>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline QApplication& WebApplication() {
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    setenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false", 0);
    static const bool prepared = [] {
        web::PrepareProcess();
        return true;
    }();
    (void)prepared;
    return TestApplication();
}

// Runs the event loop until `done` holds; false when it never does (a
// harness time-out, not a timing assertion). The loop waits for events
// rather than sleeping between rounds, so the engine's many small tasks on
// this thread run at full speed.
inline bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    bool reached = false;
    QTimer poll;
    poll.callOnTimeout([&] {
        platform::MessageLoop::Instance().DrainPending();
        if (done()) {
            reached = true;
            loop.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return reached;
}

// The value of a script in the page's main world; an invalid QVariant when
// it never answered.
inline QVariant RunScript(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    WaitUntil([&] { return done; });
    return result;
}

// Waits until a script's value is true.
inline bool WaitForScript(QWebEnginePage* page, const QString& script) {
    return WaitUntil([&] { return RunScript(page, script).toBool(); });
}

// Clicks the first element that matches `selector` with the left button,
// in its middle, after scrolling it into view. False when there is none.
inline bool ClickElement(CHtmlCtrl* view, const QString& selector) {
    const QVariant rect = RunScript(
        view->page(), QStringLiteral("(function () {"
                                     "  var e = document.querySelector('%1');"
                                     "  if (!e) return null;"
                                     "  e.scrollIntoView({block: 'center'});"
                                     "  var r = e.getBoundingClientRect();"
                                     "  return [r.left + r.width / 2, r.top + r.height / 2];"
                                     "})()")
                          .arg(selector));
    const QVariantList point = rect.toList();
    if (point.size() != 2 || view->focusProxy() == nullptr) {
        return false;
    }
    // The engine takes input only once the page, scrolled, has been drawn.
    RunScript(view->page(), QStringLiteral("window.drawnForTest = false;"
                                           "requestAnimationFrame(function () {"
                                           "  requestAnimationFrame(function () {"
                                           "    window.drawnForTest = true; }); }); 1"));
    if (!WaitForScript(view->page(), QStringLiteral("window.drawnForTest"))) {
        return false;
    }
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {},
                      QPoint(qRound(point[0].toDouble()), qRound(point[1].toDouble())));
    return true;
}

inline QString PageUrl(CHtmlCtrl* view) {
    return view->page()->url().toString();
}

// An xdg-open of our own first on PATH, for as long as it lives: it writes
// each address it is given on a line of its log.
class FakeOpener {
public:
    explicit FakeOpener(const std::string& folder) : m_log(folder + "/opened.txt") {
        std::filesystem::create_directories(folder);
        const std::string script = folder + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_log << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = getenv("PATH");
        m_oldPath = path != nullptr ? path : "";
        setenv("PATH", (folder + ":" + m_oldPath).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", m_oldPath.c_str(), 1); }

    std::vector<std::string> Opened() const {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Waits until `count` addresses were opened (the opener runs detached).
    bool WaitForOpened(size_t count) const {
        return WaitUntil([&] { return Opened().size() >= count; });
    }

private:
    std::string m_log;
    std::string m_oldPath;
};
