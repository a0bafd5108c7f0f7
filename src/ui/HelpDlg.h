#pragma once

// CHelpDlg: the interactive help, a themed modeless window (template 152,
// "Orvanta - Interactive Help") that shows the program's help pages
// ("helphome.html" and the pages beside it, styled by "helpstyle.css") in
// an embedded browser. Its "app:" links point at a part of the main window
// (the frame's ShowTip); links to the web open in the desktop's browser. It
// has a search box over the pages, a Home button, a "Show on startup"
// switch kept as "ShowHelp", and Close, which hides it. The browser is made
// when the window is shown and let go when it is closed, so the program
// carries the engine's weight only while the help is open.
// User-interface thread only.

#include "ui/HelpPages.h"
#include "widgets/ThemeDlg.h"
#include "widgets/web/HtmlCtrl.h"

#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace platform {
class SettingsStore;
}

namespace ui {

// The help pages' browser: "app:" links call the main frame's ShowTip.
class CHelpHtmlCtrl : public CHtmlCtrl {
public:
    CHelpHtmlCtrl(std::function<void(const std::string&)> showTip, QWidget* parent);

protected:
    void OnAppLink(const std::string& name) override;

private:
    std::function<void(const std::string&)> m_showTip;
};

// Where the help window goes beside the main window (`frame`, screen
// coordinates) on a screen whose free area is `area`: to the frame's right
// when the screen has room there, so the panes its links point at stay in
// sight; otherwise over the frame's right side from `overlapTop` down (the
// frame's panes begin there), so the frame's title band with its buttons
// and search box stays in reach, the window made shorter for it down to
// `minimum`. Always inside the area.
QRect HelpWindowPlace(const QRect& frame, int overlapTop, const QSize& help, const QSize& minimum,
                      const QRect& area);

class CHelpDlg : public CThemeDlg {
public:
    // A place of the program's files, as the pages show it ("catalogue",
    // "/home/me/.local/share/Orvanta/db.db3").
    using Locations = std::vector<std::pair<std::string, std::string>>;

    // `folder`: where helphome.html and helpstyle.css are (the program's
    // resource directory). `showTip` receives the names of "app:" links.
    CHelpDlg(platform::SettingsStore& settings, std::string folder,
             std::function<void(const std::string&)> showTip, QWidget* parent);
    ~CHelpDlg() override;

    // What window.external.Locations() tells the pages.
    void SetLocations(Locations locations) { m_locations = std::move(locations); }

    // Shows the window beside the main window (HelpWindowPlace) and gives
    // it the focus.
    void ShowBeside(const QRect& frame, int overlapTop);

    // The search box's search: a results page for a non-empty text.
    void Search(const QString& text);
    // The home page again.
    void GoHome();

    bool ShowOnStartup() const;
    std::string HomePage() const;
    // Null while the window is hidden (and until its first paint).
    CHelpHtmlCtrl* View() const { return m_view; }
    QLineEdit* SearchBox() const { return m_search; }
    QCheckBox* StartupSwitch() const { return m_startup; }
    QPushButton* HomeButton() const { return m_home; }
    QPushButton* CloseButton() const { return m_close; }
    // Calls back when the browser has been made (tests, the first page).
    void SetOnViewCreated(std::function<void(CHelpHtmlCtrl*)> onCreated) {
        m_onViewCreated = std::move(onCreated);
    }

    // Close and Cancel: the switch is written, the window hides and lets
    // its browser go; it stays for the next Help command.
    void done(int result) override;

protected:
    void OnDraw(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildControls();
    void CreateView();
    void ReleaseView();
    void WriteSwitch();
    QString ThemeScript() const;

    platform::SettingsStore& m_settings;
    std::string m_folder;
    std::function<void(const std::string&)> m_showTip;
    std::function<void(CHelpHtmlCtrl*)> m_onViewCreated;
    Locations m_locations;
    HelpIndex m_index;
    bool m_indexLoaded = false;
    // The browser is made after the window's first paint, so the window
    // (and the main window behind it) show at once.
    bool m_viewPending = false;
    QObject* m_external = nullptr;

    QLineEdit* m_search = nullptr;
    QPushButton* m_home = nullptr;
    QPushButton* m_close = nullptr;
    QCheckBox* m_startup = nullptr;
    QWidget* m_viewPlace = nullptr;
    QVBoxLayout* m_viewLayout = nullptr;
    CHelpHtmlCtrl* m_view = nullptr;
};

} // namespace ui
