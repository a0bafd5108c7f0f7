/*
 * Builds the embedded browser that shows a print company's pages, and the plain widget that holds
 * it as wizard page 1. The constructor sets the navigation policy, hooks the external object into
 * each page through the print wrapper script, and cancels every download this page starts. When a
 * trace variable is set, it also copies the page's console messages to stderr. CallFunction runs a
 * short script in the page's main world and later reports, through a callback, when the named
 * global function was not there.
 */
#include "online/ui/OPWHtmlCtrl.h"

#include "online/PrintProviders.h"
#include "online/ui/ImpIDispatch.h"
#include "online/ui/PrintPageScript.h"
#include "platform/ThreadChecks.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <cstdio>
#include <cstdlib>

COPWHtmlCtrl::COPWHtmlCtrl(CImpIDispatch* external, const std::string& testPagePath,
                           QWidget* parent)
    : CHtmlCtrl(parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("OPWHtmlCtrl"));
    web::NavigationPolicy& policy = Policy();
    // A company's pages may go anywhere on the web and take their pictures
    // and scripts from anywhere; of the local files only the test page, and
    // a link to another site stays inside too (a page cannot hand the
    // desktop's browser an address).
    policy.AllowAnyWebOrigin();
    policy.AllowLocalFile(testPagePath);
    // Kept off so that the one allowed local file, the test page, cannot read other files on the
    // disk through file URLs.
    page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    RegisterExternal(external, online::ui::PrintExternalWrapper());
    // Nothing a page offers is saved: the wizard has no place for files.
    connect(page()->profile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                // The profile may serve other pages too, so this check limits cancelling to
                // downloads started from this control's page.
                if (download->page() == page()) {
                    download->cancel();
                }
            });
    // Tracing is on when the variable merely exists, whatever its value. Each console line is
    // printed as "page source:line: message", and the level argument is ignored.
    if (std::getenv("ORVANTA_PRINT_TRACE") != nullptr) {
        SetConsoleHandler([](int, const QString& message, const QString& source, int line) {
            std::fprintf(stderr, "page %s:%d: %s\n", qPrintable(source), line, qPrintable(message));
        });
    }
}

void COPWHtmlCtrl::Load(const QUrl& url) {
    Navigate(url);
}

void COPWHtmlCtrl::Blank() {
    WriteDocument(QString(), QUrl(QStringLiteral("about:blank")));
}

void COPWHtmlCtrl::CallFunction(const QString& name, std::function<void()> missing) {
    ORVANTA_ASSERT_UI_THREAD();
    // The script yields false when window has no function of that name and true otherwise. An
    // exception thrown by the function is logged to the page console and does not turn the result
    // false.
    const QString script = QStringLiteral("(function () {"
                                          "  if (typeof window.%1 !== 'function') { return false; }"
                                          "  try { window.%1(); } catch (e) { console.error(e); }"
                                          "  return true;"
                                          "})()")
                               .arg(name);
    // The result arrives later from the page. The QPointer lets the callback notice that this
    // control has been destroyed in the meantime, and then skip missing.
    QPointer<COPWHtmlCtrl> self(this);
    page()->runJavaScript(script, QWebEngineScript::MainWorld,
                          [self, missing = std::move(missing)](const QVariant& found) {
                              // Any result that does not convert to true counts as missing.
                              if (self && !found.toBool()) {
                                  missing();
                              }
                          });
}

COPWMainHtmlPage::COPWMainHtmlPage(CImpIDispatch* external, const std::string& testPagePath,
                                   QWidget* parent)
    : QWidget(parent) {
    // The wizard's Control(id) finds this page by its controlId property.
    setProperty("controlId", 329);
    m_browser = new COPWHtmlCtrl(external, testPagePath, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}
