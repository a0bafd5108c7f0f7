#pragma once

// CHtmlView: the embedded browser as the program's windows see it (the
// help window, the online print ordering). The browser itself (CHtmlCtrl,
// Qt WebEngine, src/widgets/web) lives in a module of its own,
// "orvanta-web.so", loaded the first time a window asks for a browser: the
// engine brings its graphics set-up with it, and a program that links it
// pays for that at every start, help or no help.
//
// A window makes one with web::CreateHtmlView, says where its pages may go
// (Policy(): "app:" links come to the window, outside web pages open in
// the desktop's browser on the user's click, files load only from allowed
// folders), may register a script object that its pages reach as
// `window.external` once `window.externalReady` resolves:
//
//     window.externalReady.then(function (external) {
//         external.Method(arg, function (result) { ... });
//     });
//
// and navigates. The view is a widget owned by its parent.
// User-interface thread only.

#include "widgets/NavigationPolicy.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <map>
#include <string>

class QColor;
class QObject;
class QWidget;

class CHtmlView {
public:
    // Console messages of the page: level (0 info, 1 warning, 2 error),
    // text, source address and line.
    using ConsoleHandler =
        std::function<void(int level, const QString& message, const QString& source, int line)>;

    virtual ~CHtmlView() = default;

    // The widget to place in a layout; its parent owns it (and this).
    virtual QWidget* Widget() = 0;

    // Where the pages may go; set up before the first navigation.
    virtual web::NavigationPolicy& Policy() = 0;
    // "app:" links whose name is in `commands` send its command id to
    // `onCommand`; any other name goes to the app-link handler.
    virtual void SetAppCommands(std::map<std::string, int> commands,
                                std::function<void(int)> onCommand) = 0;
    virtual void SetAppLinkHandler(std::function<void(const std::string&)> onAppLink) = 0;
    // The browser's own context menu.
    virtual void SetContextMenuSuppressed(bool suppressed) = 0;

    // Makes `external` the pages' `window.external`: its public slots and
    // Q_INVOKABLE methods can be called, its properties read. Before the
    // first navigation; the object must outlive the view.
    virtual void RegisterExternal(QObject* external) = 0;
    // A script of the host's own that runs in every page before the page's
    // own scripts (in a world of its own; the document is shared). Replaces
    // an earlier script of the same name; takes effect with the next page.
    virtual void SetPageScript(const QString& name, const QString& source) = 0;
    // What shows before a page has drawn itself.
    virtual void SetBackgroundColor(const QColor& color) = 0;

    virtual void Navigate(const QUrl& url) = 0;
    virtual void NavigateToFile(const std::string& path) = 0;
    // Shows a document written by the window itself; its relative links
    // and style sheets resolve against `base`.
    virtual void WriteDocument(const QString& html, const QUrl& base) = 0;
    // Runs a script in the page; `onResult` gets its value.
    virtual void RunScript(const QString& script,
                           std::function<void(const QVariant&)> onResult) = 0;

    virtual QUrl Url() const = 0;
    virtual QString Title() const = 0;
    virtual void SetOnLoadFinished(std::function<void(bool ok)> onLoadFinished) = 0;
    virtual void SetConsoleHandler(ConsoleHandler handler) = 0;
};

namespace web {

// Before the QApplication is made: when the program runs as root, the
// engine's sandbox is switched off (the engine refuses to start under root
// otherwise, taking the whole process with it).
void PrepareProcess();

// A new browser with `parent`, or null when the browser module cannot be
// loaded (`error` then says why).
CHtmlView* CreateHtmlView(QWidget* parent, std::string* error = nullptr);

// Makes CreateHtmlView use `factory` instead of the module: for programs
// that link the browser themselves (the browser's tests). Null restores
// the module.
using HtmlViewFactory = CHtmlView* (*)(QWidget* parent);
void SetHtmlViewFactory(HtmlViewFactory factory);

// The module's name, and the function it exports (an HtmlViewFactory).
inline constexpr char kModuleName[] = "orvanta-web.so";
inline constexpr char kModuleFactory[] = "OrvantaCreateHtmlView";

} // namespace web
