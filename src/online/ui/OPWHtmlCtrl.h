#pragma once

// Page 1 of the print ordering wizard: the print company's own pages in the
// program's embedded browser. COPWHtmlCtrl is the browser: web pages load
// inside (a company's pages may span its hosts), files only when they are
// the program's own test page, downloads never; the pages reach the wizard
// through window.external (CImpIDispatch, made by PrintExternalWrapper).
// The browser keeps its own context menu and keys. User-interface thread.

#include "widgets/web/HtmlCtrl.h"

#include <QWidget>

#include <functional>
#include <string>

class CImpIDispatch;

class COPWHtmlCtrl : public CHtmlCtrl {
public:
    COPWHtmlCtrl(CImpIDispatch* external, const std::string& testPagePath, QWidget* parent);

    void Load(const QUrl& url);
    // An empty page in place of the company's, so that its scripts stop.
    void Blank();
    // Calls the loaded page's global function `name` (no arguments);
    // `missing` runs when the page has none.
    void CallFunction(const QString& name, std::function<void()> missing);
};

class COPWMainHtmlPage : public QWidget {
public:
    COPWMainHtmlPage(CImpIDispatch* external, const std::string& testPagePath, QWidget* parent);
    COPWHtmlCtrl* Browser() const { return m_browser; }

private:
    COPWHtmlCtrl* m_browser = nullptr;
};
