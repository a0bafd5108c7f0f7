/*
 * Connects a Qt WebEngine view to web::NavigationPolicy. CHtmlPage passes each navigation,
 * new-window request and console message to the view, and CRequestGuard passes each request the
 * page makes while loading; AddressOf turns the QUrl into the Address the policy judges. A
 * navigation counts as the user's only when the event filter on the engine's child widgets has
 * seen a click or key press shortly before, and the first navigation after it uses that input up.
 * App links and external opens run later from the event loop. RegisterExternal and SetPageScript
 * add scripts that run when a document is created, so they apply from the next page on.
 */
#include "widgets/web/HtmlCtrl.h"

#include "platform/Process.h"
#include "platform/Shell.h"
#include "platform/ThreadChecks.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace web {

// The page of a CHtmlCtrl: hands every navigation, new-window request and
// console message to its view.
class CHtmlPage : public QWebEnginePage {
public:
    // The view is the page's Qt parent, but the view's destructor deletes the page itself, before
    // the other children.
    CHtmlPage(CHtmlCtrl* view) : QWebEnginePage(view), m_view(view) {
        // A link meant for a new window is judged as a click on it.
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest& request) {
                    // The engine's isUserInitiated stands in for a link click. An allowed address
                    // loads into this same page, so no second window ever opens; any other outcome
                    // leaves the request unanswered.
                    if (m_view->OnNavigationRequest(request.requestedUrl(),
                                                    request.isUserInitiated())) {
                        load(request.requestedUrl());
                    }
                });
    }

protected:
    // The third argument (main frame or not) is ignored, so frames are judged like the page. Only
    // NavigationTypeLinkClicked counts as a link; a typed address, reload, redirect or form
    // submission passes false, so it can never open externally. Returning false cancels the
    // navigation.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        return m_view->OnNavigationRequest(url, type == NavigationTypeLinkClicked);
    }
    // Never a second browser window.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override {
        m_view->OnConsoleMessage(static_cast<int>(level), message, source, line);
    }

private:
    CHtmlCtrl* m_view;
};

// Holds the page's own requests (pictures, style sheets, frames, scripts)
// to the policy. Called on the user-interface thread.
class CRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    CRequestGuard(CHtmlCtrl* view) : QWebEngineUrlRequestInterceptor(view), m_view(view) {}

    // A request that is not blocked goes ahead unchanged.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!m_view->OnRequest(info.requestUrl())) {
            info.block(true);
        }
    }

private:
    CHtmlCtrl* m_view;
};

// Has effect only before the QApplication exists. The sandbox variable is set only when it is
// unset or empty, so a value the user set stays.
void PrepareProcess() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (platform::RunsAsRoot() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

// The port stays -1 when the URL gives none, matching Address's default. rest is the decoded path,
// so "app:print" gives "print" and "about:blank" gives "blank". text is fully encoded, the form
// handed to the desktop's opener.
Address AddressOf(const QUrl& url) {
    Address address;
    address.text = url.toString(QUrl::FullyEncoded).toStdString();
    address.scheme = url.scheme().toLower().toStdString();
    address.host = url.host().toLower().toStdString();
    address.port = url.port();
    if (url.isLocalFile()) {
        address.localPath = url.toLocalFile().toStdString();
    }
    address.rest = url.path(QUrl::FullyDecoded).toStdString();
    return address;
}

} // namespace web

namespace {

// How long the user's click or key press lets the page leave for the web.
constexpr qint64 kUserActivationMs = 5000;

// Makes the registered object the page's window.external once the channel
// is up; pages wait for window.externalReady.
QString ExternalShim(const QString& wrapper) {
    // qwebchannel.js comes from Qt WebChannel's resources. Without it the shim is empty, and pages
    // never get window.externalReady.
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The default wrapper resolves with the channel's object unchanged. A given wrapper must
    // return something with then, because the script calls then on it.
    const QString wrap =
        wrapper.isEmpty() ? QStringLiteral("function (object) { return Promise.resolve(object); }")
                          : wrapper;
    return QString::fromUtf8(file.readAll()) + QStringLiteral(R"(
window.externalReady = new Promise(function (resolve) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
        (%1)(channel.objects.external).then(function (external) {
            window.external = external;
            resolve(external);
        });
    });
});
)")
                                                   .arg(wrap);
}

} // namespace

CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QWebEngineView(parent) {
    ORVANTA_ASSERT_UI_THREAD();
    m_page = new web::CHtmlPage(this);
    m_guard = new web::CRequestGuard(this);
    m_page->setUrlRequestInterceptor(m_guard);
    // Our pages never open windows by script; links for a new window still
    // arrive as new-window requests and are judged as clicks.
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Pages loaded from files cannot fetch web addresses.
    m_page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Loading a page does not take the keyboard focus.
    m_page->settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    setPage(m_page);
}

CHtmlCtrl::~CHtmlCtrl() {
    // The page goes before the channel and the guard it uses.
    delete m_page;
    m_page = nullptr;
}

void CHtmlCtrl::SetAppCommands(std::map<std::string, int> commands,
                               std::function<void(int)> onCommand) {
    m_appCommands = std::move(commands);
    m_onCommand = std::move(onCommand);
}

// The flag only reports the state; PreventContextMenu is what stops the context menu event.
void CHtmlCtrl::SetContextMenuSuppressed(bool suppressed) {
    m_contextMenuSuppressed = suppressed;
    setContextMenuPolicy(suppressed ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
}

void CHtmlCtrl::RegisterExternal(QObject* external, const QString& wrapper) {
    ORVANTA_ASSERT_UI_THREAD();
    // The channel is made on the first call and reused afterwards.
    if (m_channel == nullptr) {
        m_channel = new QWebChannel(this);
        m_page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
    }
    m_channel->registerObject(QStringLiteral("external"), external);
    QWebEngineScript shim;
    shim.setName(QStringLiteral("orvanta-external"));
    shim.setSourceCode(ExternalShim(wrapper));
    // The shim runs in MainWorld, the page's own script world, so page scripts can see
    // window.external. It runs in the top frame only.
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(false);
    QWebEngineScriptCollection& scripts = m_page->scripts();
    // Earlier copies of the shim are removed first, so a page runs only the latest wrapper.
    for (const QWebEngineScript& old : scripts.find(shim.name())) {
        scripts.remove(old);
    }
    scripts.insert(shim);
}

void CHtmlCtrl::SetPageScript(const QString& name, const QString& source) {
    ORVANTA_ASSERT_UI_THREAD();
    QWebEngineScriptCollection& scripts = m_page->scripts();
    for (const QWebEngineScript& old : scripts.find(name)) {
        scripts.remove(old);
    }
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    // ApplicationWorld keeps this script's globals apart from the page's own scripts while both
    // share the DOM.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    scripts.insert(script);
}

void CHtmlCtrl::Navigate(const QUrl& url) {
    ORVANTA_ASSERT_UI_THREAD();
    m_page->load(url);
}

void CHtmlCtrl::NavigateToFile(const std::string& path) {
    Navigate(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void CHtmlCtrl::WriteDocument(const QString& html, const QUrl& base) {
    ORVANTA_ASSERT_UI_THREAD();
    m_page->setHtml(html, base);
}

// TakeUserActivation is evaluated first and always uses up the pending input, even when
// linkClicked is false. So a navigation started by script or a redirect also spends the user's
// last click.
bool CHtmlCtrl::OnNavigationRequest(const QUrl& url, bool linkClicked) {
    const bool userClick = TakeUserActivation() && linkClicked;
    const web::NavigationDecision decision = m_policy.Decide(web::AddressOf(url), userClick);
    // What the decision starts runs after the engine's callback has
    // returned: a handler may well close this window.
    QPointer<CHtmlCtrl> self(this);
    switch (decision.action) {
    case web::NavigationAction::Load:
        return true;
    case web::NavigationAction::AppLink:
        // The zero timer with this as context drops the call if the view is destroyed, and the
        // QPointer check guards the lambda as well. The decision's target is copied into the
        // lambda, not referenced.
        QTimer::singleShot(0, this, [self, name = decision.target] {
            if (self) {
                self->RunAppLink(name);
            }
        });
        return false;
    case web::NavigationAction::OpenExternally:
        QTimer::singleShot(0, this, [self, address = decision.target] {
            if (self) {
                self->OpenExternally(address);
            }
        });
        return false;
    case web::NavigationAction::Refuse:
        return false;
    }
    // Reached only by a value outside the listed actions.
    return false;
}

// Each widget child that gets polished is watched. Removing the filter first keeps a child that is
// polished again from being filtered twice.
bool CHtmlCtrl::event(QEvent* event) {
    // The engine draws and takes input in a child widget of its own.
    if (event->type() == QEvent::ChildPolished) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            child->removeEventFilter(this);
            child->installEventFilter(this);
        }
    }
    return QWebEngineView::event(event);
}

// Only a mouse release, key press or touch end restarts the timer. The event is never consumed, so
// the engine still receives it.
bool CHtmlCtrl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::TouchEnd:
        m_userActivation.start();
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

// The window is 5000 ms: a click at 0 ms lets a navigation at 4999 ms count, while one at 5000 ms
// does not. The timer is invalidated in every case, so a second navigation after the same click
// gets false.
bool CHtmlCtrl::TakeUserActivation() {
    const bool active =
        m_userActivation.isValid() && m_userActivation.elapsed() < kUserActivationMs;
    m_userActivation.invalidate();
    return active;
}

bool CHtmlCtrl::OnRequest(const QUrl& url) {
    return m_policy.MayRequest(web::AddressOf(url));
}

void CHtmlCtrl::OnConsoleMessage(int level, const QString& message, const QString& source,
                                 int line) {
    // Messages are dropped while no handler is set.
    if (m_console) {
        m_console(level, message, source, line);
    }
}

// The command table wins. A name that is in the table still goes to OnAppLink when no onCommand
// was given.
void CHtmlCtrl::RunAppLink(const std::string& name) {
    const auto command = m_appCommands.find(name);
    if (command != m_appCommands.end() && m_onCommand) {
        m_onCommand(command->second);
        return;
    }
    OnAppLink(name);
}

void CHtmlCtrl::OnAppLink(const std::string&) {}

void CHtmlCtrl::OpenExternally(const std::string& address) {
    platform::ShellOpen(address);
}
