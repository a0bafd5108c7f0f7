/*
 * Builds the sync dialog's widgets once and lets CSyncWizard decide what they show. Every click,
 * the Enter key and each protocol message posted to the dialog's registered handle go to the
 * wizard. Refresh then copies the wizard's view back into visibility, texts and progress. The
 * login fields and the sync, progress and cancel widgets share one area and are told apart only by
 * visibility. The wizard's Open runs on the first show and its Close on the first done, so the
 * remembered login is read and written once per dialog.
 */
#include "online/ui/SyncDlg.h"

#include "imaging/draw/ImageDraw.h"
#include "online/Protocol.h"
#include "online/ServiceAddresses.h"
#include "platform/Messages.h"
#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"
#include "widgets/GlassButton.h"
#include "widgets/ProgramImages.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>

#include <cmath>

namespace {

constexpr QRgb kTextColor = 0xFF333333;
// The complete state's drawing leaves out the top and the bottom of the dialog.
constexpr int kCompleteTop = 100;
constexpr int kCompleteBottom = 70;
constexpr double kCompleteTextPoints = 10;

// Converts the wizard's std::string texts, read as UTF-8, for the widgets.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

CSyncDlg::CSyncDlg(QWidget* parent, online::CProtocol_v1& protocol,
                   online::SyncWizardOptions options)
    : CThemeDlg(ctl::kSyncDialog, parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("SyncDlg"));
    SetTitle(QStringLiteral("Orvanta - Sync Wizard"));
    setFixedSize(kWidth, kHeight);
    // The handle is registered before the wizard exists because the wizard's constructor takes it;
    // messages posted to it arrive in OnMessage on this dialog.
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    m_wizard = std::make_unique<online::CSyncWizard>(protocol, m_handle, std::move(options));
    BuildControls();
    // Sets each control's visibility from the wizard's first state before the dialog is ever
    // shown.
    Refresh();
}

CSyncDlg::~CSyncDlg() {
    // Messages of a request still running go nowhere from now on.
    platform::MessageLoop::Instance().Unregister(m_handle);
}

// The constructor's default: web pages open through online::OpenWebPage, and sign-up uses the
// service's sign-up address; a caller may pass other options instead.
online::SyncWizardOptions CSyncDlg::DefaultOptions() {
    online::SyncWizardOptions options;
    options.openWebPage = [](const std::string& url) { online::OpenWebPage(url); };
    options.signupUrl = online::ServiceSignupUrl();
    return options;
}

// Besides placing the widget, tags it with the id that Control looks up.
void CSyncDlg::Place(QWidget* widget, int id, const QRect& rect) {
    widget->setGeometry(rect);
    widget->setProperty("controlId", id);
}

// Searches only the dialog's direct children, which is where every placed control lives, and
// returns the first whose id matches, or null.
QWidget* CSyncDlg::Control(int id) const {
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->property("controlId").toInt() == id) {
            return child;
        }
    }
    return nullptr;
}

void CSyncDlg::BuildControls() {
    m_stateText = new QLabel(this);
    m_stateText->setWordWrap(true);
    m_stateText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Rectangles overlap: the login rows (y 130 to 188) share their space with the sync button
    // (136 to 226) and the progress group (130 to 198), and Refresh shows only one group at a
    // time.
    Place(m_stateText, ctl::kSyncStateText, QRect(20, 24, 400, 98));

    m_emailLabel = new QLabel(QStringLiteral("Email:"), this);
    Place(m_emailLabel, ctl::kSyncEmailLabel, QRect(40, 130, 80, 24));
    m_email = new QLineEdit(this);
    m_email->setAccessibleName(QStringLiteral("Email"));
    Place(m_email, ctl::kSyncEmail, QRect(124, 130, 270, 24));
    m_passwordLabel = new QLabel(QStringLiteral("Password:"), this);
    Place(m_passwordLabel, ctl::kSyncPasswordLabel, QRect(40, 164, 80, 24));
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("Password"));
    Place(m_password, ctl::kSyncPassword, QRect(124, 164, 270, 24));
    m_emailLabel->setBuddy(m_email);
    m_passwordLabel->setBuddy(m_password);

    m_login = new CGlassButton(QStringLiteral("Login"), QStringLiteral("images/login.png"), this);
    Place(m_login, ctl::kSyncLogin, QRect(124, 204, 120, 34));
    connect(m_login, &QAbstractButton::clicked, this, [this] { OnLogin(); });
    m_createAccount = new CGlassButton(QStringLiteral("Create Account"),
                                       QStringLiteral("images/create_account.png"), this);
    Place(m_createAccount, ctl::kSyncCreateAccount, QRect(254, 204, 140, 34));
    connect(m_createAccount, &QAbstractButton::clicked, this,
            [this] { m_wizard->CreateAccount(); });

    m_sync =
        new CGlassButton(QStringLiteral("Sync to server"), QStringLiteral("images/sync.png"), this);
    Place(m_sync, ctl::kSyncToServer, QRect(120, 136, 200, 90));
    connect(m_sync, &QAbstractButton::clicked, this, [this] { OnSync(); });

    m_message = new QLabel(QStringLiteral("MESSAGE"), this);
    Place(m_message, ctl::kSyncMessage, QRect(40, 130, 360, 20));
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    Place(m_progress, ctl::kSyncProgress, QRect(40, 156, 360, 16));
    m_fileName = new QLabel(QStringLiteral("FILENAME"), this);
    Place(m_fileName, ctl::kSyncFileName, QRect(40, 178, 360, 20));
    m_cancel = new CGlassButton(QStringLiteral("Cancel Sync"), QString(), this);
    Place(m_cancel, ctl::kSyncCancel, QRect(160, 214, 120, 34));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_wizard->CancelSync(); });

    // The href is not read; any activation opens the account pages.
    m_accountLink = new QLabel(QStringLiteral("<a href=\"account\">Go to my account...</a>"), this);
    m_accountLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                           Qt::LinksAccessibleByKeyboard);
    Place(m_accountLink, ctl::kSyncAccountLink, QRect(kWidth / 2 - 20, 240, 200, 20));
    connect(m_accountLink, &QLabel::linkActivated, this, [this] { m_wizard->OpenAccountPages(); });

    m_remember = new QCheckBox(QStringLiteral("Remember my login information"), this);
    Place(m_remember, ctl::kSyncRemember, QRect(20, 306, 260, 22));
    m_close = new CGlassButton(QStringLiteral("Close"), QString(), this);
    Place(m_close, ctl::kCancel, QRect(320, 300, 100, 34));
    // Goes through done, so the wizard's Close runs just as it does for Escape.
    connect(m_close, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });

    for (CGlassButton* button : {m_login, m_createAccount, m_sync, m_cancel, m_close}) {
        button->SetFaceColor(QColor(250, 250, 250));
    }
}

void CSyncDlg::showEvent(QShowEvent* event) {
    CThemeDlg::showEvent(event);
    // Later shows, after a hide, keep the fields as the user left them; the remembered login is
    // loaded only on the first show.
    if (m_opened) {
        return;
    }
    m_opened = true;
    const online::RememberedLogin login = m_wizard->Open();
    m_remember->setChecked(login.autoLogin);
    m_email->setText(Text(login.email));
    m_password->setText(Text(login.password));
    Refresh();
    (m_email->text().isEmpty() ? m_email : m_password)->setFocus();
}

void CSyncDlg::OnLogin() {
    m_wizard->Login(m_email->text().toStdString(), m_password->text().toStdString());
}

void CSyncDlg::OnSync() {
    // StartSync may change the state at once, so the view is refreshed here rather than waiting
    // for a message.
    m_wizard->StartSync();
    Refresh();
}

void CSyncDlg::keyPressEvent(QKeyEvent* event) {
    // Return and keypad Enter are kept from QDialog, which would otherwise press a default button;
    // the wizard is given both fields and decides from its state what Enter means.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_wizard->Enter(m_email->text().toStdString(), m_password->text().toStdString());
        Refresh();
        return;
    }
    CThemeDlg::keyPressEvent(event); // Escape closes, as Close does
}

void CSyncDlg::done(int result) {
    // done can run more than once (Close, Escape, a later call), so the flag lets the wizard's
    // Close run only the first time; it receives the checkbox and both fields.
    if (!m_closed) {
        m_closed = true;
        m_wizard->Close(m_remember->isChecked(), m_email->text().toStdString(),
                        m_password->text().toStdString());
    }
    CThemeDlg::done(result);
}

std::intptr_t CSyncDlg::OnMessage(const platform::Message& message) {
    bool changed = false;
    switch (message.id) {
    case platform::kMsgSyncState:
        // Each wizard handler reports whether the view changed, so Refresh runs only when
        // something is new; a started request always refreshes.
        changed = m_wizard->OnSyncState(static_cast<int>(message.wParam));
        break;
    case platform::kMsgRequestStarted:
        changed = true;
        break;
    case platform::kMsgRequestDone:
        changed = m_wizard->OnRequestDone(static_cast<int>(message.wParam),
                                          static_cast<int>(message.lParam));
        break;
    case platform::kMsgTransferProgress:
        if (auto* info = static_cast<online::FileTransferInfo*>(message.payload.get())) {
            changed = m_wizard->OnTransferProgress(*info);
        }
        break;
    default:
        break;
    }
    if (changed) {
        Refresh();
    }
    return 0;
}

void CSyncDlg::Refresh() {
    const online::SyncWizardView& view = m_wizard->View();
    // Visibility comes from the state alone, through ControlsOf, while the texts and the
    // percentage come from the rest of the view.
    const online::WizardControls controls = online::ControlsOf(view.state);
    m_stateText->setText(QString::fromUtf8(online::WizardStateText(view.state)));
    for (QWidget* widget : std::initializer_list<QWidget*>{m_emailLabel, m_passwordLabel, m_email,
                                                           m_password, m_login, m_createAccount}) {
        widget->setVisible(controls.loginFields);
    }
    m_sync->setVisible(controls.syncButton);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_progress, m_cancel, m_message, m_fileName}) {
        widget->setVisible(controls.progress);
    }
    // The link also needs an account address; with an empty viewUrl it stays hidden even in states
    // that allow it.
    m_accountLink->setVisible(controls.accountLink && !view.viewUrl.empty());
    m_message->setText(Text(view.message));
    // Long names are cut in the middle to the label's width (360 from BuildControls), so both ends
    // stay readable.
    m_fileName->setText(m_fileName->fontMetrics().elidedText(Text(view.fileName), Qt::ElideMiddle,
                                                             m_fileName->width()));
    m_progress->setValue(view.percent);
    // Repaints the whole dialog so that OnDraw can add or drop the complete state's drawing.
    update();
}

void CSyncDlg::OnDraw(QPainter& painter) {
    const online::SyncWizardView& view = m_wizard->View();
    if (view.state != online::kWizardComplete) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With the fixed 440 by 360 size, the band is at x 0, y 100, 440 wide and 360 - 100 - 70 = 190
    // high.
    const QRect band(0, kCompleteTop, width(), height() - kCompleteTop - kCompleteBottom);
    const QSize picture = widgets::ProgramImageSize(QStringLiteral("Atom.png"));
    // With an empty size the picture is skipped and the text is still drawn.
    if (!picture.isEmpty()) {
        const double half = band.width() / 2.0;
        // The picture fits the band's left half and is never enlarged. For a 256 by 256 picture,
        // the scale is min(220 / 256, 190 / 256, 1) = 0.742, so it is drawn 190 by 190 at (16,
        // 101): centred in the half and moved one pixel right and down.
        const double scale = std::min(
            {half / picture.width(), static_cast<double>(band.height()) / picture.height(), 1.0});
        const QSize size(static_cast<int>(std::lround(picture.width() * scale)),
                         static_cast<int>(std::lround(picture.height() * scale)));
        const QPoint topLeft(band.left() + static_cast<int>((half - size.width()) / 2) + 1,
                             band.top() + (band.height() - size.height()) / 2 + 1);
        painter.drawPixmap(QRect(topLeft, size),
                           widgets::ProgramImage(QStringLiteral("Atom.png"),
                                                 painter.device()->devicePixelRatioF()));
    }
    // The text starts 20 pixels left of the centre, at x 200, and runs to band.right() (439), so
    // it is 239 wide and overlaps the picture's half slightly.
    const QRect textRect(band.left() + band.width() / 2 - 20, band.top(),
                         band.right() - (band.left() + band.width() / 2 - 20), band.height());
    imaging::DrawText(QColor::fromRgba(kTextColor), 0, painter, Text(view.completeText),
                      kCompleteTextPoints, Qt::AlignLeft, Qt::AlignVCenter, textRect);
    painter.restore();
}

namespace online {

void RunSyncWizard(QWidget* parent, CProtocol_v1& protocol) {
    ORVANTA_ASSERT_UI_THREAD();
    // The dialog lives on the stack: exec blocks until it closes, and the destructor unregisters
    // the handle before this function returns.
    CSyncDlg dialog(parent, protocol);
    dialog.exec();
}

} // namespace online
