/*
 * Runs the help window: a modeless themed dialog with a home button, a search box, a web view
 * inside a holder widget, a show-on-startup check box and a close button. The view is made lazily:
 * showEvent marks it pending, the next paint schedules CreateView on a zero timer, and done
 * releases it again. Pages load from the help folder, take the program's colours through an
 * injected script, and can read the program's paths through CHelpExternal. Search reads the help
 * index on first use and writes a results page into the view. HelpWindowPlace puts the window
 * beside the main frame within a screen area.
 */
#include "ui/HelpDlg.h"

#include "platform/HtmlText.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "ui/HelpTheme.h"
#include "ui/Strings.h"
#include "widgets/ControlIds.h"
#include "widgets/ProgramImages.h"
#include "widgets/ThemeColorsQt.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdio>

namespace ui {
namespace {

// The default size, and below it the smallest size the user may resize to.
constexpr int kWidth = 540;
constexpr int kHeight = 680;
constexpr int kMinWidth = 400;
constexpr int kMinHeight = 380;
constexpr char kShowHelp[] = "ShowHelp";

// The glass buttons: a light face (0xFAFAFA) with the sheen of the
// program's bars over its upper half.
QString GlassButtonStyle() {
    return QStringLiteral(
        "QPushButton{color:#1e1e1e;border:1px solid #a9a9a9;border-radius:4px;"
        "padding:3px 16px;min-width:56px;min-height:18px;"
        "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #ffffff,stop:0.48 #fafafa,"
        "stop:0.52 #ededed,stop:1 #f6f6f6);}"
        "QPushButton:hover{border-color:#107ea9;}"
        "QPushButton:pressed{background:#e1e1e1;}"
        "QPushButton:focus{border-color:#107ea9;}");
}

// The rounded search box.
QString SearchBoxStyle() {
    return QStringLiteral("QLineEdit{border:1px solid #a9a9a9;border-radius:11px;"
                          "padding:2px 4px;background:#ffffff;color:#1e1e1e;"
                          "selection-background-color:#107ea9;}"
                          "QLineEdit:focus{border-color:#107ea9;}");
}

// What the help pages may ask the program: where its files are, so the
// pages can show this user's own paths.
class CHelpExternal : public QObject {
    Q_OBJECT
public:
    // Keeps a pointer to the dialog's m_locations, not a copy, so each call sees the map as it
    // stands then.
    CHelpExternal(const CHelpDlg::Locations* locations, QObject* parent)
        : QObject(parent), m_locations(locations) {}

    // Q_INVOKABLE so the pages can call it; the map is rebuilt from m_locations on every call.
    Q_INVOKABLE QVariantMap Locations() const {
        QVariantMap map;
        for (const auto& [name, path] : *m_locations) {
            map.insert(QString::fromStdString(name), QString::fromStdString(path));
        }
        return map;
    }

private:
    const CHelpDlg::Locations* m_locations;
};

} // namespace

CHelpHtmlCtrl::CHelpHtmlCtrl(std::function<void(const std::string&)> showTip, QWidget* parent)
    : CHtmlCtrl(parent), m_showTip(std::move(showTip)) {}

// Links that name program tips go to showTip; with no callback they do nothing.
void CHelpHtmlCtrl::OnAppLink(const std::string& name) {
    if (m_showTip) {
        m_showTip(name);
    }
}

CHelpDlg::CHelpDlg(platform::SettingsStore& settings, std::string folder,
                   std::function<void(const std::string&)> showTip, QWidget* parent)
    : CThemeDlg(ctl::kHelpDialog, parent), m_settings(settings), m_folder(std::move(folder)),
      m_showTip(std::move(showTip)) {
    ORVANTA_ASSERT_UI_THREAD();
    // The trailing slash lets HomePage and Search append file names directly.
    if (!m_folder.empty() && m_folder.back() != '/') {
        m_folder += '/';
    }
    setObjectName(QStringLiteral("HelpDlg"));
    SetTitle(QString::fromUtf8(kHelpTitle));
    setModal(false);
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kWidth, kHeight);
    BuildControls();
    // Read with a default of 1, so help shows on startup until the user turns it off.
    m_startup->setChecked(m_settings.GetInt("", kShowHelp, 1) != 0);
    // Each toggle writes the setting at once, and done writes it again on close.
    connect(m_startup, &QCheckBox::toggled, this, [this] { WriteSwitch(); });
    // Must exist before any view, since CreateView registers it with the page.
    m_external = new CHelpExternal(&m_locations, this);
}

// m_external is a child of the dialog. Deleting the view here, before Qt deletes the children,
// ends its pages first, and clearing m_view keeps anything from reaching the freed widget.
CHelpDlg::~CHelpDlg() {
    // The browser goes before the object its pages reach.
    delete m_view;
    m_view = nullptr;
}

void CHelpDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 8, 4);
    layout->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    m_home = new QPushButton(QString::fromUtf8(kHelpHome), this);
    m_home->setObjectName(QStringLiteral("button%1").arg(ctl::kHelpHome));
    top->addWidget(m_home);
    top->addStretch(1);
    auto* label = new QLabel(QString::fromUtf8(kHelpSearchLabel), this);
    top->addWidget(label);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edit%1").arg(ctl::kHelpSearch));
    m_search->setPlaceholderText(QString::fromUtf8(kHelpSearchPlaceholder));
    m_search->setStyleSheet(SearchBoxStyle());
    m_search->setFixedWidth(240);
    m_search->setClearButtonEnabled(false);
    label->setBuddy(m_search);
    m_search->addAction(QIcon(widgets::ProgramImage(QStringLiteral("search.png"))),
                        QLineEdit::LeadingPosition);
    QAction* go = m_search->addAction(QIcon(widgets::ProgramImage(QStringLiteral("go.png"))),
                                      QLineEdit::TrailingPosition);
    go->setObjectName(QStringLiteral("go"));
    // chopped(1) drops the label's last character for the tooltip.
    go->setToolTip(QString::fromUtf8(kHelpSearchLabel).chopped(1));
    connect(go, &QAction::triggered, this, [this] { Search(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { Search(m_search->text()); });
    top->addWidget(m_search);
    layout->addLayout(top);

    // The browser's place: the page's own colour until the pages show.
    m_viewPlace = new QWidget(this);
    m_viewPlace->setObjectName(QStringLiteral("place%1").arg(ctl::kHelpBrowser));
    // Auto-fill paints the holder with its palette's Window colour, which CreateView sets to the
    // page colour.
    m_viewPlace->setAutoFillBackground(true);
    m_viewLayout = new QVBoxLayout(m_viewPlace);
    m_viewLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewPlace, 1);

    auto* bottom = new QHBoxLayout;
    m_startup = new QCheckBox(QString::fromUtf8(kHelpShowOnStartup), this);
    m_startup->setObjectName(QStringLiteral("check%1").arg(ctl::kHelpShowOnStartup));
    bottom->addWidget(m_startup);
    bottom->addStretch(1);
    m_close = new QPushButton(QString::fromUtf8(kHelpClose), this);
    m_close->setObjectName(QStringLiteral("button%1").arg(ctl::kOk));
    bottom->addWidget(m_close);
    bottom->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
    layout->addLayout(bottom);

    // Enter belongs to the search box, never to a default button.
    for (QPushButton* button : {m_home, m_close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setStyleSheet(GlassButtonStyle());
    }
    connect(m_home, &QPushButton::clicked, this, [this] { GoHome(); });
    connect(m_close, &QPushButton::clicked, this, [this] { accept(); });
    // The platform's Find key focuses the search box and selects its text, so typing replaces it.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
}

bool CHelpDlg::ShowOnStartup() const {
    return m_startup->isChecked();
}

std::string CHelpDlg::HomePage() const {
    return m_folder + "helphome.html";
}

// Puts the window just right of the frame, level with its top; with an empty area, that place is
// the answer. Otherwise the size is capped to the area. When there is no room on the right, the
// window covers the frame's right side from overlapTop, its height cut to what is left below that
// line but never under the minimum. Finally the window is clamped into the area.
QRect HelpWindowPlace(const QRect& frame, int overlapTop, const QSize& help, const QSize& minimum,
                      const QRect& area) {
    QRect place(QPoint(frame.right() + 1, frame.top()), help);
    if (area.isEmpty()) {
        return place;
    }
    place.setWidth(std::min(help.width(), area.width()));
    place.setHeight(std::min(help.height(), area.height()));
    // With area right 1919, frame right 1599 and width 540: 320 < 540, so x becomes 1060. With
    // overlapTop 100 and bottom 1079, below is 980, and the height stays min(680, max(980, 380)) =
    // 680.
    if (area.right() - frame.right() < place.width()) {
        const int below = area.bottom() + 1 - overlapTop;
        place.setHeight(std::min(place.height(), std::max(below, minimum.height())));
        place.moveTopLeft(QPoint(frame.right() + 1 - place.width(), overlapTop));
    }
    // The clamp bounds are valid because the size was already capped to the area.
    place.moveLeft(std::clamp(place.left(), area.left(), area.right() + 1 - place.width()));
    place.moveTop(std::clamp(place.top(), area.top(), area.bottom() + 1 - place.height()));
    return place;
}

void CHelpDlg::ShowBeside(const QRect& frame, int overlapTop) {
    ORVANTA_ASSERT_UI_THREAD();
    // Uses the screen under the frame's centre, or the primary screen when no screen is there;
    // availableGeometry leaves out areas such as task bars.
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    setGeometry(HelpWindowPlace(frame, overlapTop, size(), minimumSize(), area));
    show();
    raise();
    activateWindow();
}

void CHelpDlg::showEvent(QShowEvent* event) {
    CThemeDlg::showEvent(event);
    // A show without a view asks for one on the next paint; a show that still has a view asks for
    // none.
    m_viewPending = m_view == nullptr;
}

void CHelpDlg::paintEvent(QPaintEvent* event) {
    CThemeDlg::paintEvent(event);
    if (!m_viewPending) {
        return;
    }
    // The engine starts once the window has shown itself.
    m_viewPending = false;
    // The zero timer creates the view after this paint returns. The check drops the request if the
    // window was hidden, or a view appeared, in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && m_view == nullptr) {
            CreateView();
        }
    });
}

void CHelpDlg::OnDraw(QPainter& painter) {
    if (m_viewPlace == nullptr) {
        return;
    }
    painter.setPen(QColor(0xA9, 0xA9, 0xA9));
    painter.setBrush(Qt::NoBrush);
    // adjusted moves the rectangle's top-left out by one pixel, so the grey line frames the
    // holder.
    painter.drawRect(m_viewPlace->geometry().adjusted(-1, -1, 0, 0));
}

QString CHelpDlg::ThemeScript() const {
    // concat keeps any sheets the page already adopted and appends the theme's sheet after them.
    const std::string css = HelpThemeCss(HelpPaletteFor(g_themeColors));
    // The program's colours come after the page's own style sheet, so they win.
    return QStringLiteral("(function () {"
                          "  var sheet = new CSSStyleSheet();"
                          "  sheet.replaceSync('%1');"
                          "  document.adoptedStyleSheets = "
                          "      document.adoptedStyleSheets.concat([sheet]);"
                          "})();")
        .arg(QString::fromStdString(css));
}

void CHelpDlg::CreateView() {
    ORVANTA_ASSERT_UI_THREAD();
    const HelpPalette palette = HelpPaletteFor(g_themeColors);
    QPalette place = m_viewPlace->palette();
    // The holder and the page background both take the page colour, so the area keeps one colour
    // before and during the first load.
    place.setColor(QPalette::Window, ToQColor(palette.page));
    m_viewPlace->setPalette(place);

    m_view = new CHelpHtmlCtrl(m_showTip, m_viewPlace);
    m_view->setObjectName(QStringLiteral("browser%1").arg(ctl::kHelpBrowser));
    m_view->SetContextMenuSuppressed(true);
    // The folder policy, external object and page script are all set before GoHome at the end
    // navigates, so the first page loads with them in place.
    m_view->Policy().AllowLocalFolder(m_folder);
    m_view->RegisterExternal(m_external);
    m_view->SetPageScript(QStringLiteral("orvanta-theme"), ThemeScript());
    m_view->page()->setBackgroundColor(ToQColor(palette.page));
    m_viewLayout->addWidget(m_view);
    m_view->show();
    // Called each time a view is made, so a caller can reach the new view.
    if (m_onViewCreated) {
        m_onViewCreated(m_view);
    }
    GoHome();
}

void CHelpDlg::ReleaseView() {
    if (m_view == nullptr) {
        return;
    }
    // Taken out of the layout and hidden now so the holder is empty at once; with m_view cleared,
    // the next show or GoHome builds a new view.
    m_viewLayout->removeWidget(m_view);
    m_view->hide();
    // Later: this may run inside one of the browser's own callbacks.
    m_view->deleteLater();
    m_view = nullptr;
}

void CHelpDlg::GoHome() {
    ORVANTA_ASSERT_UI_THREAD();
    // Creating the view also goes home, through the GoHome call at the end of CreateView.
    if (m_view == nullptr) {
        CreateView();
        return;
    }
    const std::string home = HomePage();
    if (platform::PathExists(home)) {
        m_view->NavigateToFile(home);
        return;
    }
    // kHelpMissing is formatted with the folder into a fixed buffer, where snprintf cuts off
    // longer text. Escaping makes characters in the folder name show as text.
    char text[1024];
    std::snprintf(text, sizeof text, kHelpMissing, m_folder.c_str());
    m_view->WriteDocument(QStringLiteral("<html><body><p>%1</p></body></html>")
                              .arg(QString::fromStdString(platform::EscapeHtml(text))),
                          QUrl::fromLocalFile(QString::fromStdString(m_folder)));
}

void CHelpDlg::Search(const QString& text) {
    ORVANTA_ASSERT_UI_THREAD();
    const QString query = text.trimmed();
    if (query.isEmpty()) {
        return;
    }
    if (m_view == nullptr) {
        CreateView();
    }
    // The index is read on the first search only; later searches reuse it.
    if (!m_indexLoaded) {
        m_index.Load(m_folder);
        m_indexLoaded = true;
    }
    const std::vector<HelpHit> hits = m_index.Search(query.toStdString());
    // The results page links the help style sheet by file URL and is written with the folder as
    // its base, so relative links in it resolve inside the help folder.
    const QString style =
        QUrl::fromLocalFile(QString::fromStdString(m_folder + "helpstyle.css")).toString();
    const std::string html = HelpResultsPage(query.toStdString(), hits, style.toStdString());
    m_view->WriteDocument(QString::fromStdString(html),
                          QUrl::fromLocalFile(QString::fromStdString(m_folder)));
}

void CHelpDlg::WriteSwitch() {
    m_settings.WriteInt("", kShowHelp, m_startup->isChecked() ? 1 : 0);
}

void CHelpDlg::done(int result) {
    ORVANTA_ASSERT_UI_THREAD();
    // The switch is saved and the dialog is closed before the view is released.
    WriteSwitch();
    CThemeDlg::done(result);
    ReleaseView();
}

} // namespace ui

#include "HelpDlg.moc"
