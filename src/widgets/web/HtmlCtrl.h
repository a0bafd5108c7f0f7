#pragma once

// CHtmlCtrl: the embedded browser of the program's windows (the help window,
// the online print ordering), a Qt WebEngine view with a page of our own.
// The page asks web::NavigationPolicy about every navigation and request:
// "app:" links become commands of the hosting window (from a table of link
// names and command ids) or go to OnAppLink; links to outside web pages open
// in the desktop's browser; files load only from the folders the host
// allowed. A window may register a script object that its pages reach as
// `window.external` (through Qt WebChannel); the pages wait for it with
//
//     window.externalReady.then(function (external) {
//         external.Method(arg, function (result) { ... });
//     });
//
// because the object arrives asynchronously and its methods answer through
// a callback. The browser's own context menu can be suppressed.
// User-interface thread only. The process must have been prepared with
// web::PrepareProcess() before its QApplication was made.

#include "widgets/web/NavigationPolicy.h"

#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <map>
#include <string>

class QWebChannel;

namespace web {
class CHtmlPage;
class CRequestGuard;

// Before the QApplication is made: the attribute WebEngine needs to share
// its drawing with the widgets, and, when the program runs as root, the
// engine's sandbox switched off (the engine refuses to start under root
// otherwise, and takes the whole process with it).
void PrepareProcess();

// QUrl's parts as the policy wants them.
Address AddressOf(const QUrl& url);
} // namespace web

class CHtmlCtrl : public QWebEngineView {
public:
    // Console messages of the page: level (0 info, 1 warning, 2 error),
    // text, source address and line.
    using ConsoleHandler =
        std::function<void(int level, const QString& message, const QString& source, int line)>;

    explicit CHtmlCtrl(QWidget* parent = nullptr);
    ~CHtmlCtrl() override;

    // Where the pages may go; set up before the first navigation.
    web::NavigationPolicy& Policy() { return m_policy; }
    const web::NavigationPolicy& Policy() const { return m_policy; }

    // "app:" links whose name is in `commands` send its command id to
    // `onCommand`; any other name goes to OnAppLink.
    void SetAppCommands(std::map<std::string, int> commands, std::function<void(int)> onCommand);

    void SetContextMenuSuppressed(bool suppressed);
    bool IsContextMenuSuppressed() const { return m_contextMenuSuppressed; }

    // Makes `external` the pages' `window.external`: its public slots and
    // Q_INVOKABLE methods can be called, its properties read. Before the
    // first navigation; the object must outlive this view. A `wrapper`, a
    // script function expression taking the channel's object and returning
    // a promise of what the pages get instead, lets a window shape what its
    // pages see (window.externalReady resolves with that).
    void RegisterExternal(QObject* external, const QString& wrapper = {});
    // A script of the host's own that runs in every page it shows before
    // the page's own scripts (in a world of its own; the document is shared).
    // Replaces an earlier script of the same name; takes effect with the
    // next page.
    void SetPageScript(const QString& name, const QString& source);

    void Navigate(const QUrl& url);
    void NavigateToFile(const std::string& path);
    // Shows a document written by the window itself; its relative links
    // and style sheets resolve against `base`.
    void WriteDocument(const QString& html, const QUrl& base);

    void SetConsoleHandler(ConsoleHandler handler) { m_console = std::move(handler); }

    // Where the page's navigations and requests end up (CHtmlPage calls them).
    // `linkClicked`: the engine calls it a followed link, which it also does
    // for a page's script; only after the user's own click or key press in
    // the view does it count as the user's.
    bool OnNavigationRequest(const QUrl& url, bool linkClicked);
    bool OnRequest(const QUrl& url);
    void OnConsoleMessage(int level, const QString& message, const QString& source, int line);

protected:
    // An "app:" link without a command. Does nothing here.
    virtual void OnAppLink(const std::string& name);
    // Hands a web or mail address to the desktop's opener (xdg-open).
    virtual void OpenExternally(const std::string& address);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunAppLink(const std::string& name);
    // The user's last click or key press in the view, taken by the first
    // navigation that follows it within a few seconds.
    bool TakeUserActivation();

    web::NavigationPolicy m_policy;
    web::CHtmlPage* m_page = nullptr;
    web::CRequestGuard* m_guard = nullptr;
    QWebChannel* m_channel = nullptr;
    std::map<std::string, int> m_appCommands;
    std::function<void(int)> m_onCommand;
    ConsoleHandler m_console;
    bool m_contextMenuSuppressed = false;
    QElapsedTimer m_userActivation; // valid from the user's input until a navigation takes it
};
