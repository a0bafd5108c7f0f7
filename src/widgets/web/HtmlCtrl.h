#pragma once

// CHtmlCtrl: the embedded browser behind CHtmlView, a Qt WebEngine view
// with a page of our own. The page asks web::NavigationPolicy about every
// navigation and request: "app:" links become commands of the hosting
// window (from a table of link names and command ids) or go to its
// app-link handler; links to outside web pages open in the desktop's
// browser (xdg-open), and only after the user's own click or key press in
// the view; files load only from the folders the host allowed. Pages reach
// the registered script object through Qt WebChannel and a small script
// that resolves `window.externalReady`. Windows get it through
// web::CreateHtmlView (the module "orvanta-web.so"); the browser's tests
// link it directly. User-interface thread only.

#include "widgets/HtmlView.h"

#include <QElapsedTimer>
#include <QWebEngineView>

class QWebChannel;

namespace web {
class CHtmlPage;
class CRequestGuard;

// QUrl's parts as the policy wants them.
Address AddressOf(const QUrl& url);

// A CHtmlCtrl with `parent`: the module's factory, and the one the
// browser's tests hand to SetHtmlViewFactory.
CHtmlView* CreateHtmlCtrl(QWidget* parent);
} // namespace web

class CHtmlCtrl : public QWebEngineView, public CHtmlView {
public:
    explicit CHtmlCtrl(QWidget* parent = nullptr);
    ~CHtmlCtrl() override;

    // ---- CHtmlView ----
    QWidget* Widget() override { return this; }
    web::NavigationPolicy& Policy() override { return m_policy; }
    void SetAppCommands(std::map<std::string, int> commands,
                        std::function<void(int)> onCommand) override;
    void SetAppLinkHandler(std::function<void(const std::string&)> onAppLink) override {
        m_onAppLink = std::move(onAppLink);
    }
    void SetContextMenuSuppressed(bool suppressed) override;
    void RegisterExternal(QObject* external) override;
    void SetPageScript(const QString& name, const QString& source) override;
    void SetBackgroundColor(const QColor& color) override;
    void Navigate(const QUrl& url) override;
    void NavigateToFile(const std::string& path) override;
    void WriteDocument(const QString& html, const QUrl& base) override;
    void RunScript(const QString& script, std::function<void(const QVariant&)> onResult) override;
    QUrl Url() const override;
    QString Title() const override;
    void SetOnLoadFinished(std::function<void(bool ok)> onLoadFinished) override {
        m_onLoadFinished = std::move(onLoadFinished);
    }
    void SetConsoleHandler(ConsoleHandler handler) override { m_console = std::move(handler); }

    bool IsContextMenuSuppressed() const { return m_contextMenuSuppressed; }

    // Where the page's navigations and requests end up (CHtmlPage calls them).
    // `linkClicked`: the engine calls it a followed link, which it also does
    // for a page's script; only after the user's own click or key press in
    // the view does it count as the user's.
    bool OnNavigationRequest(const QUrl& url, bool linkClicked);
    bool OnRequest(const QUrl& url);
    void OnConsoleMessage(int level, const QString& message, const QString& source, int line);

protected:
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
    std::function<void(const std::string&)> m_onAppLink;
    std::function<void(bool)> m_onLoadFinished;
    ConsoleHandler m_console;
    bool m_contextMenuSuppressed = false;
    QElapsedTimer m_userActivation; // valid from the user's input until a navigation takes it
};
