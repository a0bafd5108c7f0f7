/*
 * Runs the print ordering wizard dialog. It owns the order model, the window.external object and
 * four stacked pages, and serves as the model's host for loading, clearing and scripting the
 * company's page and for closing. Every user action, browser load signal and upload message goes
 * to the model first, and then Refresh rebuilds every widget from the model's PrintOrderView.
 * Upload messages arrive through a handle registered with the platform message loop in the
 * constructor and unregistered in the destructor, after the model has been destroyed. g_current
 * allows only one wizard to run at a time.
 */
#include "online/ui/OnlinePrintWizard.h"

#include "online/PrintUpload.h"
#include "online/Strings.h"
#include "online/ui/ImpIDispatch.h"
#include "online/ui/OPWHtmlCtrl.h"
#include "online/ui/OnlinePrintPages.h"
#include "online/ui/PrintWizardIds.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "widgets/GlassButton.h"

#include <algorithm>

#include <QImageReader>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QWebEngineView>

namespace {

// The constructor sets this and the destructor clears it if it still points there.
// RunOnlinePrintWizard checks it and raises the open wizard instead of opening a second one.
COnlinePrintWizard* g_current = nullptr;

// A page load that finishes within this many milliseconds never shows the waiting page.
constexpr int kWaitingPageDelayMs = 250;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 30;
const QColor kHeaderTitle(0x1F, 0x23, 0x29);
const QColor kHeaderSubtitle(0x5F, 0x66, 0x70);
const QColor kRule(0xD9, 0xDD, 0xE2);

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// What the manifest says about a selected file: the catalogue's pixel size,
// else the size its header tells.
online::ManifestPhoto PhotoOf(const CFileObject& object) {
    // The catalogue's size is used when both dimensions are positive. For an image without it, the
    // file header is read without orientation, so the dimensions are those stored in the file, and
    // an unreadable header gives -1 by -1.
    online::ManifestPhoto photo;
    photo.path = object.GetFullPath();
    photo.isImage = object.isimage;
    photo.width = object.width;
    photo.height = object.height;
    if (photo.isImage && (photo.width <= 0 || photo.height <= 0)) {
        QImageReader reader(QString::fromStdString(photo.path));
        reader.setAutoTransform(false);
        const QSize size = reader.size();
        photo.width = size.isValid() ? size.width() : -1;
        photo.height = size.isValid() ? size.height() : -1;
    }
    return photo;
}

// A stack of two prints, the program's mark for ordering them.
void DrawPrintsMark(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Each print is 66% by 74% of the box. The back print is offset right and up, the front print
    // left and down, and each is rotated about its own centre by +8 and -6 degrees.
    const QRectF back(box.left() + box.width() * 0.22, box.top() + box.height() * 0.04,
                      box.width() * 0.66, box.height() * 0.74);
    const QRectF front(box.left() + box.width() * 0.06, box.top() + box.height() * 0.2,
                       box.width() * 0.66, box.height() * 0.74);
    for (const auto& [rect, angle] : {std::pair{back, 8.0}, std::pair{front, -6.0}}) {
        painter.save();
        painter.translate(rect.center());
        painter.rotate(angle);
        const QRectF paper(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height());
        painter.setPen(QPen(QColor(0xB8, 0xBE, 0xC6), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(paper, 2, 2);
        // The picture is inset 4 pixels and leaves the bottom 22% of the paper as a white margin.
        const QRectF picture = paper.adjusted(4, 4, -4, -paper.height() * 0.22);
        QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
        sky.setColorAt(0, QColor(0x7F, 0xB2, 0xE5));
        sky.setColorAt(1, QColor(0xD6, 0xE8, 0xF7));
        painter.setPen(Qt::NoPen);
        painter.setBrush(sky);
        painter.drawRect(picture);
        QPainterPath hills;
        hills.moveTo(picture.bottomLeft());
        hills.lineTo(picture.left() + picture.width() * 0.35,
                     picture.top() + picture.height() * 0.45);
        hills.lineTo(picture.left() + picture.width() * 0.6,
                     picture.top() + picture.height() * 0.75);
        hills.lineTo(picture.left() + picture.width() * 0.8,
                     picture.top() + picture.height() * 0.55);
        hills.lineTo(picture.bottomRight());
        hills.closeSubpath();
        painter.setBrush(QColor(0x4C, 0x8C, 0x4A));
        painter.drawPath(hills);
        painter.restore();
    }
    painter.restore();
}

} // namespace

COnlinePrintWizard::COnlinePrintWizard(QWidget* parent, const CFileObjectRefTable& files,
                                       const CThumbnailManager* thumbnails,
                                       OnlinePrintOptions options)
    : CThemeDlg(online::ui::kIddProviderList, parent) {
    ORVANTA_ASSERT_UI_THREAD();
    g_current = this;
    setObjectName(QStringLiteral("OnlinePrintWizard"));
    setFixedSize(kWidth, kHeight);
    // The model's photos and the upload page both come from m_files in the same order, so a photo
    // index means the same file in both.
    for (const CFileObjectPtr& file : files) {
        m_files.Add(file);
    }
    std::vector<online::ManifestPhoto> photos;
    for (const CFileObjectPtr& file : m_files) {
        photos.push_back(PhotoOf(*file));
    }
    // An empty provider list in the options means the installed providers are loaded.
    if (options.providers.empty()) {
        options.providers = online::LoadPrintProviders();
    }
    online::PrintOrderOptions modelOptions;
    modelOptions.testPagePath = options.testPagePath;
    modelOptions.connectTimeoutSeconds = options.connectTimeoutSeconds;
    modelOptions.stallSeconds = options.stallSeconds;
    // Registered before the model is built, because the model is given m_handle; OnMessage then
    // handles the upload messages.
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    online::PrintOrderHost& host = *this;
    m_model = std::make_unique<online::CPrintOrderWizard>(std::move(photos), options.providers,
                                                          host, m_handle, modelOptions);
    // Parented to the wizard, so Qt deletes it with the dialog. After a page's property call it
    // refreshes the wizard.
    m_external = new CImpIDispatch(*m_model, this);
    m_external->SetChanged([this] { Refresh(); });

    m_pages = new QStackedWidget(this);
    // The pages are added in this order, so a stack index equals the model's page number. Refresh
    // relies on this when it switches pages.
    m_providerPage = new COPWProviderList(m_model->Providers(), m_pages);
    m_companyPage = new COPWMainHtmlPage(m_external, options.testPagePath, m_pages);
    m_downloadPage = new COPWDownloadProgress(m_pages);
    m_uploadPage = new COPWUploadProgress(m_files, thumbnails, m_pages);
    for (QWidget* page : std::initializer_list<QWidget*>{m_providerPage, m_companyPage,
                                                         m_downloadPage, m_uploadPage}) {
        m_pages->addWidget(page);
    }
    // BuildControls has to run before Connect, which connects the buttons it creates.
    BuildControls();
    Connect();
    // A one-shot timer. When it fires, it marks the waiting page as due and refreshes, and only
    // then can page 2 appear.
    m_waitingPageDelay.setSingleShot(true);
    m_waitingPageDelay.setInterval(kWaitingPageDelayMs);
    connect(&m_waitingPageDelay, &QTimer::timeout, this, [this] {
        m_waitingPageDue = true;
        Refresh();
    });
}

COnlinePrintWizard::~COnlinePrintWizard() {
    // The model's upload cancels and waits for its thread when it goes;
    // messages still on their way then find no window.
    m_model.reset();
    platform::MessageLoop::Instance().Unregister(m_handle);
    if (g_current == this) {
        g_current = nullptr;
    }
}

OnlinePrintOptions COnlinePrintWizard::DefaultOptions() {
    OnlinePrintOptions options;
    options.testPagePath = online::PrintTestPagePath(platform::ResourceDirectory());
    return options;
}

COnlinePrintWizard* COnlinePrintWizard::Current() {
    return g_current;
}

void COnlinePrintWizard::BuildControls() {
    const QRect body = BodyRect();
    // The page stack fills the body between the header on top and the button row at the bottom.
    m_pages->setGeometry(body.left(), body.top() + kHeaderHeight, body.width(),
                         body.height() - kHeaderHeight - kButtonRowHeight);
    m_back = new CGlassButton(QStringLiteral("< Back"), QString(), this);
    m_next = new CGlassButton(QStringLiteral("Next >"), QString(), this);
    m_finish = new CGlassButton(QStringLiteral("Finish"), QString(), this);
    m_cancel = new CGlassButton(QStringLiteral("Cancel"), QString(), this);
    const std::pair<CGlassButton*, int> ids[] = {{m_back, online::ui::kWizardBack},
                                                 {m_next, online::ui::kWizardNext},
                                                 {m_finish, online::ui::kWizardFinish},
                                                 {m_cancel, online::ui::kWizardCancel}};
    for (const auto& [button, id] : ids) {
        button->setProperty("controlId", id);
        // OR-ing 0xFF000000 into kBodyColor sets full alpha on the RGB value.
        button->SetFaceColor(QColor::fromRgb(0xFF000000u | kBodyColor));
        button->resize(kButtonWidth, kButtonHeight);
    }
}

void COnlinePrintWizard::PlaceButtons() {
    const QRect body = BodyRect();
    // The buttons are centred vertically in the button row. Cancel sits 16 pixels from the right
    // edge; with body.right() = 599 it is at x 488, Finish at 378 after a 14-pixel gap, and Next
    // at 276. When Finish is hidden, Next takes x 378.
    const int y = body.bottom() + 1 - kButtonRowHeight + (kButtonRowHeight - kButtonHeight) / 2;
    int x = body.right() + 1 - 16 - kButtonWidth;
    m_cancel->move(x, y);
    x -= 14;
    for (CGlassButton* button : {m_finish, m_next, m_back}) {
        if (button->isHidden()) {
            continue;
        }
        x -= kButtonWidth;
        button->move(x, y);
        x -= 6;
    }
}

void COnlinePrintWizard::Connect() {
    m_providerPage->onSelect = [this](int row) {
        m_model->SelectProvider(row);
        Refresh();
    };
    // Activating a row works like Next.
    m_providerPage->onActivate = [this] {
        m_model->Next();
        Refresh();
    };
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        m_model->Back();
        Refresh();
    });
    connect(m_next, &QAbstractButton::clicked, this, [this] {
        m_model->Next();
        Refresh();
    });
    connect(m_finish, &QAbstractButton::clicked, this, [this] {
        m_model->Finish();
        Refresh();
    });
    // Cancel goes through reject, so the model decides whether and when the dialog closes.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { reject(); });
    COPWHtmlCtrl* browser = m_companyPage->Browser();
    // The browser's load signals drive the model's download state, with progress given as a
    // percentage out of 100.
    connect(browser, &QWebEngineView::loadStarted, this, [this] {
        m_model->DownloadBegin();
        Refresh();
    });
    connect(browser, &QWebEngineView::loadProgress, this, [this](int progress) {
        m_model->DownloadProgress(100, progress);
        Refresh();
    });
    connect(browser, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_model->DownloadComplete(ok);
        Refresh();
    });
}

void COnlinePrintWizard::showEvent(QShowEvent* event) {
    CThemeDlg::showEvent(event);
    // The model is opened only once, on the first show; showing the dialog again after hiding it
    // skips this.
    if (m_opened) {
        return;
    }
    m_opened = true;
    m_model->Open();
    Refresh();
    m_providerPage->List()->setFocus();
}

QWidget* COnlinePrintWizard::Control(int id) const {
    // Searches all descendants and returns the first match in findChildren's order, or null when
    // none matches. A widget without the property reads as 0.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

int COnlinePrintWizard::ShownPage() const {
    return m_pages->currentIndex();
}

// Cancel and any other reject path only ask the model; the dialog closes when the model calls
// CloseWizard.
void COnlinePrintWizard::reject() {
    ORVANTA_ASSERT_UI_THREAD();
    m_model->Cancel();
    Refresh();
}

// ---- What the model asks ----

void COnlinePrintWizard::LoadPage(const std::string& address) {
    m_companyPage->Browser()->Load(QUrl(Text(address)));
}

void COnlinePrintWizard::ClearPage() {
    m_companyPage->Browser()->Blank();
}

void COnlinePrintWizard::CallPageScript(const std::string& function) {
    // After the button's handler has returned.
    const QString name = Text(function);
    // The std::string is captured by value, so it is still valid when the deferred call runs. When
    // the page has no such function, the model's ScriptMissing is told and the view is refreshed.
    QTimer::singleShot(0, this, [this, name, function] {
        m_companyPage->Browser()->CallFunction(name, [this, function] {
            m_model->ScriptMissing(function);
            Refresh();
        });
    });
}

void COnlinePrintWizard::CloseWizard(int code) {
    // Never from inside a page's call or a message handler: the wizard may
    // go as soon as exec() returns.
    m_closing = true;
    QTimer::singleShot(0, this, [this, code] { done(code); });
}

// ---- Messages of the upload ----

std::intptr_t COnlinePrintWizard::OnMessage(const platform::Message& message) {
    // Unknown ids return 0 without a refresh. A file message without a payload passes nothing to
    // the model, but Refresh still runs.
    switch (message.id) {
    case online::kMsgPrintUploadFile:
        if (const auto* path = static_cast<const std::string*>(message.payload.get())) {
            m_model->OnUploadFile(static_cast<int>(message.wParam),
                                  static_cast<int>(message.lParam), *path);
        }
        break;
    case online::kMsgPrintUploadProgress:
        // wParam is passed unchanged, and lParam becomes an unsigned byte count.
        m_model->OnUploadProgress(message.wParam, static_cast<std::uint64_t>(message.lParam));
        break;
    case online::kMsgPrintUploadDone:
        m_model->OnUploadDone(static_cast<int>(message.wParam));
        break;
    default:
        return 0;
    }
    Refresh();
    return 0;
}

// ---- Showing the model ----

void COnlinePrintWizard::Refresh() {
    const online::PrintOrderView& view = m_model->View();
    SetTitle(Text(view.caption));
    // When the model enters the download page, the current page stays in view and the timer
    // starts. For example, a load that ends at 120 ms moves the model to another page, which stops
    // the timer, so page 2 is never seen.
    int shown = view.page;
    if (view.page == online::kPageDownload && !m_waitingPageDue) {
        if (!m_waitingPageDelay.isActive()) {
            m_waitingPageDelay.start();
        }
        shown = m_pages->currentIndex(); // a fast load never shows the waiting page
    }
    // Any other page stops the timer and clears the flag, so the next download waits the full
    // delay again.
    if (view.page != online::kPageDownload) {
        m_waitingPageDelay.stop();
        m_waitingPageDue = false;
    }
    m_pages->setCurrentIndex(shown);
    // While the waiting page is held back, the header keeps the texts of the page still in view.
    if (shown == view.page) {
        m_headerTitle = view.headerTitle;
        m_headerSubtitle = view.headerSubtitle;
    }
    // All pages are updated, including hidden ones, so each is current when it is switched to.
    m_providerPage->ShowSelection(view.provider);
    m_downloadPage->Show(view);
    m_uploadPage->Show(view);
    m_back->setEnabled(view.buttons.back && !m_closing);
    m_next->setEnabled(view.buttons.next && !m_closing);
    m_finish->setEnabled(view.buttons.finish && !m_closing);
    // Finish is hidden when it is not offered, and PlaceButtons, which skips hidden buttons,
    // closes the gap it leaves.
    m_finish->setVisible(view.buttons.finish);
    m_cancel->setEnabled(view.cancelEnabled && !m_closing);
    PlaceButtons();
    // Only the strip where the header texts are drawn is repainted.
    update(0, kBandHeight, width(), kHeaderHeight);
}

void COnlinePrintWizard::OnDraw(QPainter& painter) {
    const QRect body = BodyRect();
    DrawHeader(painter, QRect(body.left(), body.top(), body.width(), kHeaderHeight));
    painter.setPen(kRule);
    // A rule marks the top of the button row that PlaceButtons centres the buttons in.
    const int buttonsTop = body.bottom() + 1 - kButtonRowHeight;
    painter.drawLine(body.left(), buttonsTop, body.right(), buttonsTop);
}

void COnlinePrintWizard::DrawHeader(QPainter& painter, const QRect& area) const {
    // While a fast load keeps the company's page in view, so does its header.
    painter.fillRect(area, Qt::white);
    painter.setPen(kRule);
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    // The mark is 46 by 44 and sits 62 pixels from the right edge; the text area stops 90 pixels
    // from the right to clear it.
    DrawPrintsMark(painter, QRectF(area.right() - 62, area.top() + 10, 46, 44));
    const QRect text = area.adjusted(24, 12, -90, -10);
    QFont title = font();
    title.setPointSizeF(10.5);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(kHeaderTitle);
    const QString heading = Text(m_headerTitle);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                     painter.fontMetrics().elidedText(heading, Qt::ElideRight, text.width()));
    QFont subtitle = font();
    subtitle.setPointSizeF(9);
    painter.setFont(subtitle);
    painter.setPen(kHeaderSubtitle);
    // The subtitle is indented 14 pixels and starts 22 pixels below the title's top.
    const QRect below = text.adjusted(14, 22, 0, 0);
    painter.drawText(
        below, Qt::AlignLeft | Qt::AlignTop,
        painter.fontMetrics().elidedText(Text(m_headerSubtitle), Qt::ElideRight, below.width()));
}

namespace online {

int RunOnlinePrintWizard(QWidget* parent, const CFileObjectRefTable& files,
                         const CThumbnailManager* thumbnails) {
    ORVANTA_ASSERT_UI_THREAD();
    // When no file is an image, the function shows a message and returns kWizardClosed. It also
    // returns kWizardClosed after raising a wizard that is already open. Otherwise it returns the
    // code that CloseWizard passed to done().
    const bool anyImage = std::any_of(files.begin(), files.end(),
                                      [](const CFileObjectPtr& file) { return file->isimage; });
    if (!anyImage) {
        platform::ShowMessageBox(kSelectImagesMessage, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::None, kAppName);
        return kWizardClosed;
    }
    if (COnlinePrintWizard::Current() != nullptr) {
        COnlinePrintWizard::Current()->raise();
        return kWizardClosed;
    }
    COnlinePrintWizard wizard(parent, files, thumbnails);
    return wizard.exec();
}

} // namespace online
